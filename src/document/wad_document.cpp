// SPDX-License-Identifier: MIT
#include "document/wad_document.h"

#include <cstring>

namespace vellumor {

TextureMap TextureMap::uninitialized(int rows) {
    TextureMap map;
    if (rows > 0) {
        map.m_pixels = allocatePixels<RgbTriple>(std::size_t(rows) * kRowBytes);
        map.m_rows = rows;
    }
    return map;
}

TextureMap TextureMap::zeroed(int rows) {
    TextureMap map = uninitialized(rows);
    if (rows > 0) std::memset(static_cast<void*>(map.m_pixels.get()), 0, map.byteCount());
    return map;
}

TextureMap::TextureMap(const TextureMap& other) : TextureMap(uninitialized(other.m_rows)) {
    if (m_rows > 0) std::memcpy(m_pixels.get(), other.m_pixels.get(), byteCount());
}

TextureMap& TextureMap::operator=(const TextureMap& other) {
    if (this == &other) return *this;
    // A map of the same height is copied into the pixels held: no memory is taken anew. (A map
    // moved from holds no pixels, whatever its height says.)
    if (m_pixels && m_rows == other.m_rows) {
        std::memcpy(m_pixels.get(), other.m_pixels.get(), byteCount());
        return *this;
    }
    *this = TextureMap(other);
    return *this;
}

bool TextureMap::operator==(const TextureMap& other) const {
    if (m_rows != other.m_rows) return false;
    return m_rows == 0 || std::memcmp(m_pixels.get(), other.m_pixels.get(), byteCount()) == 0;
}

}  // namespace vellumor
