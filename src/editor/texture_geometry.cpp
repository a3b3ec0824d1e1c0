// SPDX-License-Identifier: MIT
#include "editor/texture_geometry.h"

namespace vellumor {

namespace {
constexpr std::uint8_t kFlipped = 255;
}  // namespace

TextureRect ComputeTextureRect(const TextureRecord& record) {
    TextureRect rect;
    rect.TexHeight = std::int16_t(record.Height + 1);
    rect.TexWidth = std::int16_t(record.Width + 1);
    // In 32 bits: a record with XCoord < Width lies partly left of the map rather than wrapping
    // to its right side, and any TileRef names its own page.
    rect.TexLeft =
        record.FlipX == kFlipped ? record.XCoord : std::int32_t(record.XCoord) - record.Width;
    const std::int32_t corner =
        std::int32_t(record.YCoord) + std::int32_t(record.TileRef) * kPageRows;
    rect.TexTop = record.FlipY == kFlipped ? corner : corner - record.Height;
    return rect;
}

TextureRecord recordAt(TextureRecord record, int left, int top) {
    const int row = top % kPageRows;
    record.TileRef = std::int16_t(top / kPageRows);
    record.XCoord = std::uint8_t(record.FlipX == kFlipped ? left : left + record.Width);
    record.YCoord = std::uint8_t(record.FlipY == kFlipped ? row : row + record.Height);
    return record;
}

}  // namespace vellumor
