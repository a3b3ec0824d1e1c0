// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader Load Bitmap runs and checks what it accepts; the direct
// reader of plain 24-bit files must agree with the general decoder.
#include <QByteArray>
#include <QImage>

#include <cstdlib>

#include "imaging/bitmap_file.h"

using namespace vellumor;

namespace {

// Whether the general decoder, run on its own, gives exactly `map` for a plain 24-bit file (the
// ones the direct reader may take).
bool decoderAgrees(const std::uint8_t* data, std::size_t size, const TextureMap& map) {
    const bool plain24 = size >= 54 && data[28] == 24 && data[29] == 0 &&
                         (data[30] | data[31] | data[32] | data[33]) == 0;
    if (!plain24) return true;
    QImage image;
    if (!image.loadFromData(data, qsizetype(size), "BMP")) return true;
    image.convertTo(QImage::Format_RGB888);
    if (image.width() != TextureMap::kWidth || image.height() != map.rows()) return true;
    for (int y = 0; y < map.rows(); ++y) {
        const std::uint8_t* row = image.constScanLine(y);
        for (int x = 0; x < TextureMap::kWidth; ++x) {
            const RgbTriple p = map(x, y);
            if (p.R != row[3 * x] || p.G != row[3 * x + 1] || p.B != row[3 * x + 2]) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    TextureMap map = TextureMap::zeroed(2);
    map(7, 1) = {1, 2, 3};
    const TextureMap before = map;
    if (readMapBitmapBytes(bytes, map).empty()) {
        if (map.rows() < 1 || map.byteCount() != std::size_t(map.rows()) * TextureMap::kRowBytes) {
            std::abort();
        }
        if (!decoderAgrees(data, size, map)) std::abort();
    } else if (!(map == before)) {
        std::abort();
    }
    return 0;
}
