// SPDX-License-Identifier: MIT
#include "editor/free_place.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vellumor {

namespace {

using Row = FreeTexels::RowMask;

// Bit x of the result is bit x + shift of `row`: moving each column's state `shift` columns left.
Row shiftedDown(const Row& row, int shift) {
    Row out{};
    const int words = shift / 64, bits = shift % 64;
    for (int word = 0; word + words < int(row.size()); ++word) {
        out[std::size_t(word)] = row[std::size_t(word + words)] >> bits;
        if (bits != 0 && word + words + 1 < int(row.size())) {
            out[std::size_t(word)] |= row[std::size_t(word + words + 1)] << (64 - bits);
        }
    }
    return out;
}

void andInto(Row& into, const Row& other) {
    for (std::size_t word = 0; word < into.size(); ++word) into[word] &= other[word];
}

// Bit x is set where columns x to x + width - 1 are all free; past the map's right edge counts
// as covered, so no place sticks out of it.
Row fitsAcross(const Row& covered, int width) {
    Row fits;
    for (std::size_t word = 0; word < fits.size(); ++word) fits[word] = ~covered[word];
    // Runs of doubling length, then one last step for the rest of the width.
    int run = 1;
    while (run * 2 <= width) {
        andInto(fits, shiftedDown(fits, run));
        run *= 2;
    }
    if (run < width) andInto(fits, shiftedDown(fits, width - run));
    return fits;
}

bool any(const Row& row) {
    for (std::uint64_t word : row) {
        if (word != 0) return true;
    }
    return false;
}

int lowestBit(const Row& row) {
    for (std::size_t word = 0; word < row.size(); ++word) {
        if (row[word] != 0) return int(word) * 64 + std::countr_zero(row[word]);
    }
    return -1;
}

}  // namespace

std::optional<FreePlace> findFreePlace(const FreeTexels& free, int width, int height) {
    if (width < 1 || width > kMapWidth || height < 1 || height > FreeTexels::kPageRows) return {};
    std::vector<Row> fits;
    fits.reserve(FreeTexels::kPageRows);
    for (int pageTop = 0; pageTop + height <= free.rows(); pageTop += FreeTexels::kPageRows) {
        const int pageRows = std::min(FreeTexels::kPageRows, free.rows() - pageTop);
        fits.clear();
        for (int y = pageTop; y < pageTop + pageRows; ++y) {
            fits.push_back(fitsAcross(free.coveredRow(y), width));
        }
        // Row y then holds the columns where rows y to y + height - 1 all fit: doubling again.
        int run = 1;
        auto down = [&fits](int by) {
            for (std::size_t y = 0; y + std::size_t(by) < fits.size(); ++y) {
                andInto(fits[y], fits[y + std::size_t(by)]);
            }
            fits.resize(fits.size() - std::size_t(by));
        };
        while (run * 2 <= height) {
            down(run);
            run *= 2;
        }
        if (run < height) down(height - run);
        for (std::size_t y = 0; y < fits.size(); ++y) {
            if (any(fits[y])) return FreePlace{lowestBit(fits[y]), pageTop + int(y)};
        }
    }
    return {};
}

}  // namespace vellumor
