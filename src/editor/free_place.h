// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "editor/free_texels.h"

namespace vellumor {

struct FreePlace {
    int left = 0;
    int top = 0;  // map row
    bool operator==(const FreePlace&) const = default;
};

// The first place of `width` x `height` free pixels that lies inside one 256-row page of the
// map: pages in order, then the highest top row, then the leftmost column. Nothing when no page
// has room (or the size is not 1 to 256 each way).
std::optional<FreePlace> findFreePlace(const FreeTexels& free, int width, int height);

}  // namespace vellumor
