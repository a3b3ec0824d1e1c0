// SPDX-License-Identifier: MIT
#include "editor/texture_index.h"

#include <algorithm>

#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

std::int64_t bandOf(std::int64_t row) {
    // Floor division, so rows above the map fall in bands of their own.
    return row >= 0 ? row / TextureIndex::kBandRows
                    : -((-row + TextureIndex::kBandRows - 1) / TextureIndex::kBandRows);
}

}  // namespace

void TextureIndex::rebuild(const std::vector<TextureRecord>& table) {
    m_bands.clear();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TextureRect rect = ComputeTextureRect(table[i]);
        const Entry entry{int(i), rect.TexLeft, rect.TexTop, rect.TexLeft + rect.TexWidth,
                          rect.TexTop + rect.TexHeight};
        // Only what lies on the map can be pointed at.
        if (entry.right <= 0 || entry.left >= kMapWidth || entry.bottom <= 0) continue;
        for (std::int64_t band = bandOf(std::max(entry.top, 0)); band <= bandOf(entry.bottom - 1);
             ++band) {
            m_bands[band].push_back(entry);
        }
    }
}

std::vector<int> TextureIndex::texturesAt(int x, int y) const {
    std::vector<int> found;
    const auto band = m_bands.find(bandOf(y));
    if (band == m_bands.end()) return found;
    for (const Entry& e : band->second) {
        if (x >= e.left && x < e.right && y >= e.top && y < e.bottom) found.push_back(e.texture);
    }
    return found;  // entries were added in table order
}

}  // namespace vellumor
