#include "editor/free_texels.h"

#include <algorithm>
#include <array>
#include <bit>

#include "editor/texture_geometry.h"

namespace vellumor {

std::int64_t countFreeTexels(const std::vector<TextureRecord>& table, int rows) {
    if (rows <= 0) return 0;
    // One bit per map pixel, a row in four words: a rectangle marks its columns' mask on each of
    // its rows, so overlapping textures are counted once.
    using RowMask = std::array<std::uint64_t, kMapWidth / 64>;
    std::vector<RowMask> covered(std::size_t(rows), RowMask{});
    for (const TextureRecord& record : table) {
        const TextureRect rect = ComputeTextureRect(record);
        const std::int64_t left = std::max<std::int64_t>(rect.TexLeft, 0);
        const std::int64_t right =
            std::min<std::int64_t>(std::int64_t(rect.TexLeft) + rect.TexWidth, kMapWidth);
        const std::int64_t top = std::max<std::int64_t>(rect.TexTop, 0);
        const std::int64_t bottom =
            std::min<std::int64_t>(std::int64_t(rect.TexTop) + rect.TexHeight, rows);
        if (left >= right || top >= bottom) continue;
        RowMask mask{};
        for (std::size_t word = 0; word < mask.size(); ++word) {
            const std::int64_t from = std::max<std::int64_t>(left - 64 * std::int64_t(word), 0);
            const std::int64_t to = std::min<std::int64_t>(right - 64 * std::int64_t(word), 64);
            if (from >= to) continue;
            const std::uint64_t upTo = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
            mask[word] = upTo & ~((std::uint64_t(1) << from) - 1);
        }
        for (std::int64_t y = top; y < bottom; ++y) {
            RowMask& row = covered[std::size_t(y)];
            for (std::size_t word = 0; word < row.size(); ++word) row[word] |= mask[word];
        }
    }
    std::int64_t used = 0;
    for (const RowMask& row : covered) {
        for (std::uint64_t word : row) used += std::popcount(word);
    }
    return std::int64_t(rows) * kMapWidth - used;
}

}  // namespace vellumor
