// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "document/wad_document.h"

namespace vellumor {

// The current texture's rectangle on the whole texture map, in map pixels: columns TexLeft to
// TexLeft + TexWidth - 1, rows TexTop to TexTop + TexHeight - 1, rows counted down through all
// the stacked 256-row tile pages. The position is 32-bit so that a record whose tile page or
// corner falls outside the 16-bit range keeps its true place instead of wrapping onto another.
struct TextureRect {
    std::int32_t TexLeft = 0;
    std::int32_t TexTop = 0;
    std::int16_t TexWidth = 1;   // 1 to 256
    std::int16_t TexHeight = 1;  // 1 to 256
    bool operator==(const TextureRect&) const = default;

    bool contains(std::int64_t x, std::int64_t y) const {
        return x >= TexLeft && x < std::int64_t(TexLeft) + TexWidth && y >= TexTop &&
               y < std::int64_t(TexTop) + TexHeight;
    }
};

// The rectangle a record describes. Width and Height store the size less one; (XCoord, YCoord)
// is the left or right column and the top or bottom row, as FlipX and FlipY say (set only when
// exactly 255); TileRef picks the 256-row page that YCoord counts within.
TextureRect ComputeTextureRect(const TextureRecord& record);

// `record` moved so that its rectangle's top-left corner is map pixel (left, top), its size and
// flips kept. The rectangle must lie inside the page of row `top`.
TextureRecord recordAt(TextureRecord record, int left, int top);

}  // namespace vellumor
