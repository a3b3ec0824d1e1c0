// SPDX-License-Identifier: MIT
// Paletted and greyscale images through the program's readers: a texture's image and a texture
// map give each pixel its palette colour. A see-through entry is the transparent magenta in a
// texture; a map keeps the colour stored under it, as it keeps every pixel's (alpha dropped).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/bitmap_file.h"
#include "imaging/texture_image.h"
#include "support/bmp_builder.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::Bytes;

constexpr int kRows = 3;

Bytes pngBytes(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return Bytes(encoded.begin(), encoded.end());
}

// The PNG's colour type and bit depth (IHDR), so that a case cannot quietly become another.
int pngColourType(const Bytes& png) {
    return png.size() > 25 ? png[25] : -1;
}
int pngBitDepth(const Bytes& png) {
    return png.size() > 24 ? png[24] : -1;
}
bool hasChunk(const Bytes& png, const char* type) {
    return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

// A palette of 7 entries, entry 3 see-through (with a colour of its own that must not show);
// pixel (x, y) uses entry (x + 2 y) % 7.
const QRgb kPalette[7] = {qRgb(0, 0, 0),        qRgb(255, 255, 255), qRgb(200, 16, 32),
                          qRgba(40, 50, 60, 0), qRgb(1, 2, 3),       qRgb(0, 128, 255),
                          qRgb(255, 0, 255)};
constexpr int kSeeThrough = 3;

int paletteIndex(int x, int y) {
    return (x + 2 * y) % 7;
}
RgbTriple storedColour(int x, int y) {
    const QRgb c = kPalette[paletteIndex(x, y)];
    return {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))};
}
RgbTriple paletteColour(int x, int y) {
    return paletteIndex(x, y) == kSeeThrough ? kTransparent : storedColour(x, y);
}

Bytes indexedPng(int width) {
    QImage image(width, kRows, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(std::begin(kPalette), std::end(kPalette)));
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, uint(paletteIndex(x, y)));
    }
    const Bytes png = pngBytes(image);
    EXPECT_EQ(pngColourType(png), 3);  // paletted
    EXPECT_TRUE(hasChunk(png, "tRNS"));
    return png;
}

std::uint8_t grey(int x, int y) {
    return std::uint8_t(x * 7 + y * 85);
}

Bytes greyPng(int width) {
    QImage image(width, kRows, QImage::Format_Grayscale8);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < width; ++x) image.scanLine(y)[x] = grey(x, y);
    }
    const Bytes png = pngBytes(image);
    EXPECT_EQ(pngColourType(png), 0);  // greyscale
    EXPECT_EQ(pngBitDepth(png), 8);
    return png;
}

// An 8-bit bitmap of 256 entries, rows bottom first and padded to 4 bytes.
RgbTriple bmpColour(int x, int y) {
    const int i = (x * 3 + y * 50) & 255;
    return {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 5)};
}

Bytes paletted8Bmp(int width) {
    testing::BmpFields f;
    f.width = width;
    f.height = kRows;
    f.bitCount = 8;
    for (int i = 0; i < 256; ++i) {
        f.palette.insert(f.palette.end(),
                         {std::uint8_t(i * 5), std::uint8_t(255 - i), std::uint8_t(i), 0});
    }
    const int rowBytes = (width + 3) / 4 * 4;
    for (int stored = 0; stored < kRows; ++stored) {
        const int y = kRows - 1 - stored;
        for (int x = 0; x < rowBytes; ++x) {
            // The padding bytes name an entry too, which must not show.
            f.pixels.push_back(std::uint8_t(x < width ? (x * 3 + y * 50) & 255 : 0xEE));
        }
    }
    return testing::bmpBytes(f);
}

struct FormatCase {
    const char* name;
    const char* file;
    int width;
    std::function<Bytes(int width)> make;
    std::function<RgbTriple(int x, int y)> colour;
    std::function<RgbTriple(int x, int y)> mapColour = {};  // where a map differs
};

const FormatCase kCases[] = {
    {"indexed PNG with a see-through entry", "in.png", 256, indexedPng, paletteColour,
     storedColour},
    {"indexed PNG, odd width", "in.png", 5, indexedPng, paletteColour},
    {"8-bit greyscale PNG", "in.png", 256, greyPng,
     [](int x, int y) {
         return RgbTriple{grey(x, y), grey(x, y), grey(x, y)};
     }},
    {"8-bit greyscale PNG, odd width", "in.png", 7, greyPng,
     [](int x, int y) {
         return RgbTriple{grey(x, y), grey(x, y), grey(x, y)};
     }},
    {"8-bit paletted BMP", "in.bmp", 256, paletted8Bmp, bmpColour},
    {"8-bit paletted BMP, padded rows", "in.bmp", 6, paletted8Bmp, bmpColour},
};

TEST(ImageFormats, PalettedAndGreyImagesGiveTheirPaletteColours) {
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const std::string path = dir.file(c.file);
        testing::writeFile(path, c.make(c.width));

        // As a texture's image (Import Texture, Paste, the image editor's saves).
        Picture picture;
        const FileResult read = readPicture(path, picture);
        ASSERT_TRUE(read.isDone()) << read.reason;
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, kRows);
        const std::vector<RgbTriple> texels = texelsOf(picture, c.width, kRows);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(texels[std::size_t(y * c.width + x)], c.colour(x, y))
                    << "texture texel " << x << ", " << y;
            }
        }

        // As a texture map (Load Bitmap), which is 256 pixels wide.
        if (c.width != TextureMap::kWidth) continue;
        TextureMap map;
        const FileResult loaded = readMapBitmap(path, map);
        ASSERT_TRUE(loaded.isDone()) << loaded.reason;
        ASSERT_EQ(map.rows(), kRows);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(map(x, y), (c.mapColour ? c.mapColour : c.colour)(x, y))
                    << "map pixel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace vellumor
