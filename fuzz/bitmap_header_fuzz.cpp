// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the program's own bitmap code alone, without the image library: the
// header check that every Load Bitmap runs first, and the plain 24-bit reader that reads the map's
// own layout (what Save As Bitmap writes) instead of the decoder. What the check lets through, the
// file must hold; what the reader returns must be the file's pixels, row for row.
// bitmap_fuzz, beside it, runs the whole reader, decoder included.
#include <cstdlib>
#include <cstring>

#include "base/bitmap_layout.h"
#include "imaging/bitmap_file.h"

using namespace vellumor;

namespace {

std::uint32_t field32(const std::uint8_t* data, std::size_t size, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= size) std::memcpy(&value, data + at, 4);
    return value;
}

std::uint16_t field16(const std::uint8_t* data, std::size_t size, std::size_t at) {
    std::uint16_t value = 0;
    if (at + 2 <= size) std::memcpy(&value, data + at, 2);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bmp;
    const std::span<const std::uint8_t> bytes(data, size);
    const BitmapHeaderCheck check = checkBitmapHeader(bytes);
    if (!check.reason.empty()) return 0;
    if (check.compressed) {
        if (check.plainMap || check.pixelsAccounted) std::abort();
        return 0;
    }
    // Uncompressed and accepted: the file holds every row the header gives.
    if (!check.pixelsAccounted) std::abort();
    if (!check.plainMap) return 0;

    // The map's own layout, read from the header here without the check's help.
    const std::int32_t height = std::int32_t(field32(data, size, kHeight));
    if (field32(data, size, kInfoSize) < kInfoHeaderBytes ||
        field32(data, size, kWidth) != std::uint32_t(kMapWidth) ||
        field16(data, size, kBitCount) != 24 ||
        field32(data, size, kCompression) != kUncompressed ||
        check.offBits != field32(data, size, kPixelOffset) ||
        check.rows != (height < 0 ? -std::int64_t(height) : height) ||
        check.topDown != (height < 0) || check.rows < 1 ||
        std::uint64_t(check.offBits) + std::uint64_t(check.rows) * kMapRowBytes > size) {
        std::abort();
    }

    TextureMap map = TextureMap::zeroed(1);
    map(3, 0) = {1, 2, 3};
    const TextureMap before = map;
    if (!readPlainMapBitmap(bytes, check, map).empty()) {
        if (!(map == before)) std::abort();
        return 0;
    }
    if (map.rows() != check.rows) std::abort();
    for (int y = 0; y < map.rows(); ++y) {
        const int stored = check.topDown ? y : map.rows() - 1 - y;
        const std::uint8_t* p = data + check.offBits + std::size_t(stored) * kMapRowBytes;
        for (int x = 0; x < kMapWidth; ++x, p += 3) {
            const RgbTriple pixel = map(x, y);
            if (pixel.R != p[2] || pixel.G != p[1] || pixel.B != p[0]) std::abort();
        }
    }
    return 0;
}
