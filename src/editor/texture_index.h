// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/wad_document.h"

namespace vellumor {

// Which textures cover a map pixel, for pointing at the map: the table's rectangles sorted into
// bands of rows, so a lookup reads the few records near the pixel instead of the whole table.
class TextureIndex {
public:
    static constexpr int kBandRows = 32;

    void rebuild(const std::vector<TextureRecord>& table);
    // The textures whose rectangles hold pixel (x, y), lowest number first.
    std::vector<int> texturesAt(int x, int y) const;

private:
    struct Entry {
        int texture;
        std::int32_t left, top, right, bottom;  // right and bottom exclusive
    };
    std::unordered_map<std::int64_t, std::vector<Entry>> m_bands;
};

}  // namespace vellumor
