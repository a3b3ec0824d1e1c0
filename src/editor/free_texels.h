#pragma once

#include <cstdint>
#include <vector>

#include "document/wad_document.h"

namespace vellumor {

// The map pixels that no record's rectangle covers, on a map of `rows` rows: the room left for
// new textures. Parts of rectangles off the map count for nothing.
std::int64_t countFreeTexels(const std::vector<TextureRecord>& table, int rows);

}  // namespace vellumor
