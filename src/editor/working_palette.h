// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "document/wad_document.h"

namespace vellumor {

// The editor's colours: 47 columns by 7 rows. Rows 0 to 5 form the grid that is sampled from the
// map; row 6 lies below it and keeps whatever the user puts there.
class WorkingPalette {
public:
    static constexpr int kColumns = 47;
    static constexpr int kRows = 7;
    static constexpr int kSampledRows = 6;
    static constexpr int kSampleSpacing = 100;  // map rows between sampled rows

    RgbTriple& operator()(int c, int r) { return m_entries[std::size_t(c)][std::size_t(r)]; }
    const RgbTriple& operator()(int c, int r) const {
        return m_entries[std::size_t(c)][std::size_t(r)];
    }
    static bool holds(int c, int r) { return c >= 0 && c < kColumns && r >= 0 && r < kRows; }

    bool operator==(const WorkingPalette&) const = default;

private:
    std::array<std::array<RgbTriple, kRows>, kColumns> m_entries{};
};

// The map pixel sampled for grid cell (c, r): column c of map row 100 r, black where the map has
// no such row.
RgbTriple paletteSample(const TextureMap& map, int c, int r);

// Cell geometry on a 10-pixel pitch. A cell is a 9 x 9 filled box; its outline runs on the gap
// lines around it, so neighbouring cells share one outline side.
struct PixelBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;  // included
    int y2 = 0;  // included
    bool operator==(const PixelBox&) const = default;
};
constexpr int kCellPitch = 10;
inline PixelBox cellBox(int c, int r) {
    return {kCellPitch * c, kCellPitch * r, kCellPitch * c + 8, kCellPitch * r + 8};
}
inline PixelBox cellOutline(int c, int r) {
    return {kCellPitch * c - 1, kCellPitch * r - 1, kCellPitch * c + 9, kCellPitch * r + 9};
}

// The cell a pointer position names; the gap lines right of and below a cell count to it.
struct Cell {
    int c = 0;
    int r = 0;
    bool operator==(const Cell&) const = default;
};
Cell cellAt(int x, int y);

}  // namespace vellumor
