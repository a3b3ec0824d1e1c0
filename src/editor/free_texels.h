// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/wad_document.h"

namespace vellumor {

// The map pixels that no record's rectangle covers, on a map of `rows` rows: the room left for
// new textures. Parts of rectangles off the map count for nothing.
class FreeTexels {
public:
    static constexpr int kPageRows = 256;

    FreeTexels() = default;
    FreeTexels(const std::vector<TextureRecord>& table, int rows);

    int rows() const { return int(m_covered.size()); }
    bool isFree(int x, int y) const {
        return (m_covered[std::size_t(y)][std::size_t(x) / 64] >> (x % 64) & 1) == 0;
    }
    // Whether columns [left, left + width) of row y are all free.
    bool spanFree(int left, int width, int y) const;
    std::int64_t count() const { return m_free; }
    // The free pixels of page `page` (rows 256 * page onwards; the last page may be short).
    std::int64_t countOnPage(int page) const;

    // One bit per map pixel, set where a record covers it; a row is four words, column 0 in bit 0
    // of the first.
    using RowMask = std::array<std::uint64_t, kMapWidth / 64>;
    const RowMask& coveredRow(int y) const { return m_covered[std::size_t(y)]; }

private:
    std::vector<RowMask> m_covered;
    std::int64_t m_free = 0;
};

inline std::int64_t countFreeTexels(const std::vector<TextureRecord>& table, int rows) {
    return FreeTexels(table, rows).count();
}

// How many records other than `index` have a rectangle that overlaps its own on the map, so that
// painting one texture changes the others.
int countSharingRecords(const std::vector<TextureRecord>& table, int index, int rows);

}  // namespace vellumor
