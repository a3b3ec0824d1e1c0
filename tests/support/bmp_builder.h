// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "document/wad_document.h"
#include "support/files.h"

namespace vellumor::testing {

// The fields of a Windows bitmap file, written as given so tests can also build files that lie.
struct BmpFields {
    std::int32_t width = 256;
    std::int32_t height = 1;  // negative: rows stored top first
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;          // 0 plain, 1 RLE8, 3 bit fields
    std::uint32_t infoSize = 40;            // 40, 108 (V4) or 124 (V5)
    std::uint32_t masks[4] = {0, 0, 0, 0};  // R, G, B, A (bit fields)
    std::vector<std::uint8_t> palette;      // B, G, R, 0 entries
    Bytes pixels;                           // stored rows, as given
};

inline void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
inline void put16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline Bytes bmpBytes(const BmpFields& f) {
    const bool trailingMasks = f.infoSize == 40 && f.compression == 3;
    const std::uint32_t offBits =
        14 + f.infoSize + (trailingMasks ? 12 : 0) + std::uint32_t(f.palette.size());
    Bytes out{'B', 'M'};
    put32(out, offBits + std::uint32_t(f.pixels.size()));
    put32(out, 0);
    put32(out, offBits);
    put32(out, f.infoSize);
    put32(out, std::uint32_t(f.width));
    put32(out, std::uint32_t(f.height));
    put16(out, 1);
    put16(out, f.bitCount);
    put32(out, f.compression);
    put32(out, std::uint32_t(f.pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, std::uint32_t(f.palette.size() / 4));
    put32(out, 0);
    if (trailingMasks) {
        for (int i = 0; i < 3; ++i) put32(out, f.masks[i]);
    }
    if (f.infoSize >= 108) {
        for (std::uint32_t m : f.masks) put32(out, m);
        put32(out, 0x73524742);  // 'sRGB'
        out.resize(out.size() + 36 + 12, 0);
        if (f.infoSize >= 124) {
            put32(out, 4);  // rendering intent
            out.resize(out.size() + 12, 0);
        }
    }
    out.insert(out.end(), f.palette.begin(), f.palette.end());
    out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    return out;
}

// The test pattern: every pixel of a small map differs from its neighbours in every channel.
inline RgbTriple patternPixel(int x, int y) {
    return {std::uint8_t(x * 7 + y * 31), std::uint8_t(x + y * 3 + 100),
            std::uint8_t(x ^ (y * 77))};
}

inline TextureMap patternMap(int rows, int seed = 0) {
    TextureMap map = TextureMap::uninitialized(rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < TextureMap::kWidth; ++x) map(x, y) = patternPixel(x + seed, y);
    }
    return map;
}

// Plain 24-bit rows of `width` pixels from `pixel`, stored top first or bottom first.
inline Bytes rows24(int width, int rows, bool topDown,
                    const std::function<RgbTriple(int, int)>& pixel) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes out(std::size_t(rowBytes) * std::size_t(rows), 0);
    for (int stored = 0; stored < rows; ++stored) {
        const int y = topDown ? stored : rows - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const RgbTriple p = pixel(x, y);
            std::uint8_t* b = &out[std::size_t(stored) * rowBytes + std::size_t(x) * 3];
            b[0] = p.B;
            b[1] = p.G;
            b[2] = p.R;
        }
    }
    return out;
}

inline BmpFields plain24(int width, int rows, bool topDown = false) {
    BmpFields f;
    f.width = width;
    f.height = topDown ? -rows : rows;
    f.pixels = rows24(width, rows, topDown, patternPixel);
    return f;
}

}  // namespace vellumor::testing
