// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/pixels.h"
#include "document/pixel_memory.h"

namespace vellumor {

// Blocks move between file and memory unconverted, which needs a little-endian host.
static_assert(std::endian::native == std::endian::little);

// One 8-byte entry of the texture table, in file order.
struct TextureRecord {
    std::uint8_t XCoord = 0;
    std::uint8_t YCoord = 0;
    std::int16_t TileRef = 0;
    std::uint8_t FlipX = 0;
    std::uint8_t Width = 0;
    std::uint8_t FlipY = 0;
    std::uint8_t Height = 0;
    bool operator==(const TextureRecord&) const = default;
};
static_assert(sizeof(TextureRecord) == 8);
static_assert(offsetof(TextureRecord, TileRef) == 2 && offsetof(TextureRecord, Height) == 7);

struct TextureName {
    std::string Group;
    std::string Name;
    bool operator==(const TextureName&) const = default;
};

// The texture map: 256 columns by rows() rows, x the first index, rows top first.
class TextureMap {
public:
    static constexpr int kWidth = kMapWidth;
    static constexpr int kRowBytes = kMapRowBytes;

    TextureMap() = default;
    // Contents are left undefined: every caller fills the whole map at once.
    static TextureMap uninitialized(int rows);
    static TextureMap zeroed(int rows);

    TextureMap(const TextureMap& other);
    TextureMap& operator=(const TextureMap& other);
    TextureMap(TextureMap&&) noexcept = default;
    TextureMap& operator=(TextureMap&&) noexcept = default;

    int rows() const { return m_rows; }
    std::size_t byteCount() const { return std::size_t(m_rows) * kRowBytes; }
    bool empty() const { return m_rows == 0; }

    RgbTriple& operator()(int x, int y) { return m_pixels[std::size_t(y) * kWidth + x]; }
    const RgbTriple& operator()(int x, int y) const {
        return m_pixels[std::size_t(y) * kWidth + x];
    }
    RgbTriple* row(int y) { return m_pixels.get() + std::size_t(y) * kWidth; }
    const RgbTriple* row(int y) const { return m_pixels.get() + std::size_t(y) * kWidth; }

    std::span<std::uint8_t> bytes() {
        return {reinterpret_cast<std::uint8_t*>(m_pixels.get()), byteCount()};
    }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(m_pixels.get()), byteCount()};
    }

    bool operator==(const TextureMap& other) const;

private:
    PixelBlock<RgbTriple> m_pixels;
    int m_rows = 0;
};

// The front of a level file decoded into memory, plus everything after the map as opaque bytes,
// and the names of its textures.
struct WadDocument {
    std::int32_t WadVersion = 0;
    std::int32_t NumTextures = 0;
    std::vector<TextureRecord> Textures;
    std::int32_t MapBytes = 0;
    vellumor::TextureMap TextureMap;
    std::vector<std::uint8_t> WadTail;
    // Typed in the editor, kept beside the WAD in its names file (texture_names.h).
    std::vector<TextureName> TextureNames;
    // Lines of the names file that fit no texture, written back as they were.
    std::vector<std::string> KeptNameLines;

    bool operator==(const WadDocument&) const = default;
};

}  // namespace vellumor
