// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "support/files.h"

namespace vellumor::testing {

inline std::uint32_t pngCrc(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putPngChunk(Bytes& out, const char* type, const Bytes& data) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(data.size() >> shift));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const std::uint32_t crc = pngCrc(out.data() + start, out.size() - start);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(crc >> shift));
}

// A whole PNG file (8-bit RGBA) that announces `width` x `height` and holds no pixels: what a
// check of its header sees, and a decoder fails on for want of data.
inline Bytes pngWithoutPixels(std::uint32_t width, std::uint32_t height) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(std::uint8_t(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putPngChunk(out, "IHDR", header);
    putPngChunk(out, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // nothing, zlib'd
    putPngChunk(out, "IEND", {});
    return out;
}

}  // namespace vellumor::testing
