// SPDX-License-Identifier: MIT
#include "editor/free_texels.h"

#include <algorithm>
#include <bit>

#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

// Half-open in both directions and held in 64 bits, so a left plus a width can be summed without
// overflowing int.
struct Span {
    std::int64_t left, right, top, bottom;  // right and bottom exclusive
    bool empty() const { return left >= right || top >= bottom; }
};

// The part of a record's rectangle on a map of `rows` rows.
Span onMap(const TextureRecord& record, int rows) {
    // Both sums are taken in 64 bits before clamping. A rectangle wholly off the map comes out
    // with left >= right or top >= bottom, which empty() reports.
    const TextureRect rect = ComputeTextureRect(record);
    return {std::max<std::int64_t>(rect.TexLeft, 0),
            std::min<std::int64_t>(std::int64_t(rect.TexLeft) + rect.TexWidth, kMapWidth),
            std::max<std::int64_t>(rect.TexTop, 0),
            std::min<std::int64_t>(std::int64_t(rect.TexTop) + rect.TexHeight, rows)};
}

// Sets bits [left, right) across the row's words, with each word taking the span shifted into its
// own 0..64 range. For left 60 and right 70, word 0 gets bits 60 to 63 and word 1 gets bits 0 to
// 5. An upper bound of 64 is handled on its own because shifting by 64 is undefined.
FreeTexels::RowMask columnMask(std::int64_t left, std::int64_t right) {
    FreeTexels::RowMask mask{};
    for (std::size_t word = 0; word < mask.size(); ++word) {
        const std::int64_t from = std::max<std::int64_t>(left - 64 * std::int64_t(word), 0);
        const std::int64_t to = std::min<std::int64_t>(right - 64 * std::int64_t(word), 64);
        if (from >= to) continue;
        const std::uint64_t upTo = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
        mask[word] = upTo & ~((std::uint64_t(1) << from) - 1);
    }
    return mask;
}

std::int64_t coveredIn(const FreeTexels::RowMask& row) {
    std::int64_t used = 0;
    for (std::uint64_t word : row) used += std::popcount(word);
    return used;
}

}  // namespace

FreeTexels::FreeTexels(const std::vector<TextureRecord>& table, int rows) {
    // With no rows, the set stays empty and the free count stays 0.
    if (rows <= 0) return;
    // A rectangle marks its columns' mask on each of its rows, so overlaps are counted once.
    m_covered.assign(std::size_t(rows), RowMask{});
    for (const TextureRecord& record : table) {
        const Span span = onMap(record, rows);
        if (span.empty()) continue;
        const RowMask mask = columnMask(span.left, span.right);
        // Only the words the rectangle reaches: most textures lie within one or two.
        const std::size_t first = std::size_t(span.left) / 64;
        const std::size_t last = std::size_t(span.right - 1) / 64;
        for (std::int64_t y = span.top; y < span.bottom; ++y) {
            RowMask& row = m_covered[std::size_t(y)];
            for (std::size_t word = first; word <= last; ++word) row[word] |= mask[word];
        }
    }
    std::int64_t used = 0;
    for (const RowMask& row : m_covered) used += coveredIn(row);
    // Each covered pixel is one set bit however many rectangles cover it, so this subtraction
    // gives the exact free count.
    m_free = std::int64_t(rows) * kMapWidth - used;
}

bool FreeTexels::spanFree(int left, int width, int y) const {
    // Columns outside the map set no mask bits, so they are never tested.
    const RowMask mask = columnMask(left, std::int64_t(left) + width);
    const RowMask& row = m_covered[std::size_t(y)];
    for (std::size_t word = 0; word < row.size(); ++word) {
        if ((row[word] & mask[word]) != 0) return false;
    }
    return true;
}

std::int64_t FreeTexels::countOnPage(int page) const {
    // Clamping makes a page past the end give 0 and the last page short. With 300 rows, page 1 is
    // rows 256 to 299, which is 44 rows.
    const int top = std::clamp(page * kPageRows, 0, rows());
    const int bottom = std::clamp(top + kPageRows, 0, rows());
    std::int64_t used = 0;
    for (int y = top; y < bottom; ++y) used += coveredIn(m_covered[std::size_t(y)]);
    return std::int64_t(bottom - top) * kMapWidth - used;
}

int countSharingRecords(const std::vector<TextureRecord>& table, int index, int rows) {
    if (index < 0 || std::size_t(index) >= table.size()) return 0;
    const Span own = onMap(table[std::size_t(index)], rows);
    if (own.empty()) return 0;
    int sharing = 0;
    for (std::size_t other = 0; other < table.size(); ++other) {
        if (other == std::size_t(index)) continue;
        const Span span = onMap(table[other], rows);
        // An overlap test on half-open spans: rectangles that only touch at an edge do not count
        // as sharing.
        if (span.left < own.right && own.left < span.right && span.top < own.bottom &&
            own.top < span.bottom) {
            ++sharing;
        }
    }
    return sharing;
}

}  // namespace vellumor
