// SPDX-License-Identifier: MIT
// Writes small valid inputs for the fuzz targets into the folders given on the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/objects_builder.h"

namespace {

using vellumor::testing::bmpBytes;
using vellumor::testing::BmpFields;
using vellumor::testing::Bytes;

// Stored rows of `rowBytes` bytes each, a simple pattern.
Bytes patternRows(int rowBytes, int rows, int modulo = 256) {
    Bytes out(std::size_t(rowBytes) * std::size_t(rows));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::uint8_t((i + i / 97) % modulo);
    return out;
}

Bytes palette(int colours) {
    Bytes out;
    for (int i = 0; i < colours; ++i) {
        const std::uint8_t entry[4] = {std::uint8_t(i * 3), std::uint8_t(i * 5),
                                       std::uint8_t(i * 7), 0};
        out.insert(out.end(), entry, entry + 4);
    }
    return out;
}

Bytes bmp24(int width, int height) {
    return bmpBytes(
        {.width = width, .height = height, .pixels = patternRows((width * 3 + 3) / 4 * 4, height)});
}

// The map's own layout in the other forms the plain reader takes: rows stored top first, a gap
// before the pixels, a longer header, bytes after the last row.
Bytes plainTopDown() {
    return bmpBytes({.width = 256, .height = -2, .pixels = patternRows(768, 2)});
}
Bytes plainWithGap() {
    return bmpBytes(
        {.width = 256, .height = 2, .palette = Bytes(20, 9), .pixels = patternRows(768, 2)});
}
Bytes plainV4() {
    return bmpBytes({.width = 256, .height = 1, .infoSize = 108, .pixels = patternRows(768, 1)});
}
Bytes plainWithTail() {
    Bytes out = bmp24(256, 1);
    out.insert(out.end(), 5, 0xEE);
    return out;
}

// 8 bits a pixel, compressed with RLE8: one run of the row's index per row.
Bytes bmpRle8(int width, int height) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) {
            pixels.push_back(std::uint8_t(std::min(255, width - x)));
            pixels.push_back(std::uint8_t(y));
        }
        pixels.insert(pixels.end(), {0, 0});  // end of line
    }
    pixels.insert(pixels.end(), {0, 1});  // end of bitmap
    return bmpBytes({.width = width,
                     .height = height,
                     .bitCount = 8,
                     .compression = 1,
                     .palette = palette(256),
                     .pixels = pixels});
}

// 32 bits a pixel with a V5 header, bit-field masks and alpha, top row first.
Bytes bmpV5(int width, int height) {
    return bmpBytes({.width = width,
                     .height = -height,
                     .bitCount = 32,
                     .compression = 3,
                     .infoSize = 124,
                     .masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u},
                     .pixels = patternRows(width * 4, height)});
}

Bytes bmp8(int width, int height, int colours) {
    return bmpBytes({.width = width,
                     .height = height,
                     .bitCount = 8,
                     .palette = palette(colours),
                     .pixels = patternRows((width + 3) / 4 * 4, height, colours)});
}

// The RAW seed: a control byte, an 8-byte note and the map bytes it describes.
Bytes rawPair(std::int32_t numTextures, int rows) {
    const std::int32_t mapBytes = rows * 768;
    Bytes out(9);
    out[0] = 0x88;
    std::memcpy(out.data() + 1, &numTextures, 4);
    std::memcpy(out.data() + 5, &mapBytes, 4);
    const Bytes map = patternRows(768, rows);
    out.insert(out.end(), map.begin(), map.end());
    return out;
}

// A WAD of one map row with objects after it.
Bytes objectsWad(int records, const vellumor::testing::ObjectsFields& objects) {
    return vellumor::testing::wadWithTail(records, 1, vellumor::testing::objectsTail(objects));
}

bool save(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WAD_DIR BITMAP_DIR RAW_DIR\n", argv[0]);
        return 2;
    }
    using vellumor::testing::kSampleRecords;
    using vellumor::testing::makeWad;
    using vellumor::testing::manyObjects;
    using vellumor::testing::sampleObjects;
    const std::string wadDir = argv[1], bmpDir = argv[2], rawDir = argv[3];
    const bool ok = save(wadDir + "/one-row.wad", makeWad(1, 1, 0)) &&
                    save(wadDir + "/tail.wad", makeWad(3, 2, 17)) &&
                    save(wadDir + "/objects.wad", objectsWad(kSampleRecords, sampleObjects())) &&
                    save(wadDir + "/many-objects.wad", objectsWad(40, manyObjects(10, 6, 40))) &&
                    save(bmpDir + "/24-bit.bmp", bmp24(256, 3)) &&
                    save(bmpDir + "/narrow.bmp", bmp24(4, 2)) &&
                    save(bmpDir + "/24-bit-top-down.bmp", plainTopDown()) &&
                    save(bmpDir + "/24-bit-gap.bmp", plainWithGap()) &&
                    save(bmpDir + "/24-bit-v4.bmp", plainV4()) &&
                    save(bmpDir + "/24-bit-tail.bmp", plainWithTail()) &&
                    save(bmpDir + "/rle8.bmp", bmpRle8(256, 2)) &&
                    save(bmpDir + "/v5-32-bit.bmp", bmpV5(256, 2)) &&
                    save(bmpDir + "/paletted.bmp", bmp8(256, 3, 16)) &&
                    save(rawDir + "/pair.bin", rawPair(2, 2));
    return ok ? 0 : 1;
}
