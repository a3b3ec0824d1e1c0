// Writes small valid inputs for the fuzz targets into the folders given on the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/wad_document.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
void put16(Bytes& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

Bytes wad(int numTextures, int rows, int tail) {
    Bytes out;
    put32(out, 3);
    put32(out, std::uint32_t(numTextures));
    for (int i = 0; i < numTextures; ++i) {
        const std::uint8_t record[8] = {std::uint8_t(i), 2, 0, 0, 255, 3, 255, 3};
        out.insert(out.end(), record, record + 8);
    }
    put32(out, std::uint32_t(rows * 768));
    for (int i = 0; i < rows * 768; ++i) out.push_back(std::uint8_t(i * 7));
    for (int i = 0; i < tail; ++i) out.push_back(std::uint8_t(i));
    return out;
}

// A bottom-up 24-bit bitmap, `width` by `height`.
Bytes bmp24(int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    put32(out, std::uint32_t(54 + rowBytes * height));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, std::uint32_t(rowBytes * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = 0; y < height; ++y) {
        for (int b = 0; b < rowBytes; ++b) out.push_back(std::uint8_t(b + y));
    }
    return out;
}

// An 8-bit paletted bitmap, compressed with RLE8.
Bytes bmpRle8(int width, int height) {
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) {
            const int run = std::min(255, width - x);
            pixels.push_back(std::uint8_t(run));
            pixels.push_back(std::uint8_t(y));
        }
        pixels.push_back(0);
        pixels.push_back(0);  // end of line
    }
    pixels.push_back(0);
    pixels.push_back(1);  // end of bitmap
    Bytes out = {'B', 'M'};
    const std::uint32_t offset = 54 + 256 * 4;
    put32(out, offset + std::uint32_t(pixels.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, 8);
    put32(out, 1);  // RLE8
    put32(out, std::uint32_t(pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; ++i) put32(out, std::uint32_t(i * 0x010101));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A 32-bit bitmap with a V5 header: bit-field masks and an alpha channel.
Bytes bmpV5(int width, int height) {
    const std::uint32_t offset = 14 + 124;
    Bytes out = {'B', 'M'};
    put32(out, offset + std::uint32_t(width * height * 4));
    put32(out, 0);
    put32(out, offset);
    put32(out, 124);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(-height));  // top row first
    put16(out, 1);
    put16(out, 32);
    put32(out, 3);  // bit fields
    put32(out, std::uint32_t(width * height * 4));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
        put32(out, mask);
    }
    put32(out, 0x73524742);          // sRGB
    out.resize(out.size() + 48, 0);  // end points and gamma
    put32(out, 4);                   // rendering intent
    out.resize(out.size() + 12, 0);  // profile, reserved
    for (int i = 0; i < width * height; ++i) put32(out, std::uint32_t(i * 0x01030507u));
    return out;
}

// An uncompressed 8-bit bitmap with a palette of `colours` entries.
Bytes bmp8(int width, int height, int colours) {
    const int rowBytes = (width + 3) / 4 * 4;
    const std::uint32_t offset = 54 + std::uint32_t(colours) * 4;
    Bytes out = {'B', 'M'};
    put32(out, offset + std::uint32_t(rowBytes * height));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);
    put32(out, std::uint32_t(rowBytes * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, std::uint32_t(colours));
    put32(out, 0);
    for (int i = 0; i < colours; ++i) put32(out, std::uint32_t(i * 0x00030507));
    for (int y = 0; y < height; ++y) {
        for (int b = 0; b < rowBytes; ++b) out.push_back(std::uint8_t((b + y) % colours));
    }
    return out;
}

// The RAW seed: a control byte, an 8-byte note and the map bytes it describes.
Bytes rawPair(int numTextures, int rows) {
    Bytes out = {0x88};
    put32(out, std::uint32_t(numTextures));
    put32(out, std::uint32_t(rows * 768));
    for (int i = 0; i < rows * 768; ++i) out.push_back(std::uint8_t(i * 5));
    return out;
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
    const std::string wadDir = argv[1], bmpDir = argv[2], rawDir = argv[3];
    bool ok =
        save(wadDir + "/one-row.wad", wad(1, 1, 0)) && save(wadDir + "/tail.wad", wad(3, 2, 17)) &&
        save(bmpDir + "/24-bit.bmp", bmp24(256, 3)) && save(bmpDir + "/narrow.bmp", bmp24(4, 2)) &&
        save(bmpDir + "/rle8.bmp", bmpRle8(256, 2)) &&
        save(bmpDir + "/v5-32-bit.bmp", bmpV5(256, 2)) &&
        save(bmpDir + "/paletted.bmp", bmp8(256, 3, 16)) &&
        save(rawDir + "/pair.bin", rawPair(2, 2));
    return ok ? 0 : 1;
}
