// SPDX-License-Identifier: MIT
// Images on their way into a texture: scaled with the colour key kept, refused with a reason
// when too large, cut short or no image, and read without changing Qt's program-wide limit.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <string>

#include "imaging/bitmap_file.h"
#include "imaging/texture_image.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/png_builder.h"

namespace vellumor {
namespace {

using testing::Bytes;

Bytes encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(bytes.begin(), bytes.end());
}

// An image whose pixels all differ, so that its PNG does not shrink to nothing.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(int((state = state * 1103515245 + 12345) >> 16) & 0xff, x, y);
    }
    return image;
}

// ----- Scale it to fit -----

constexpr QRgb kMagenta = 0xffff00ffu;

// An image whose left half is `left` and right half `right`, scaled into a texture: every texel
// of the left half is the left colour (the exact magenta when that is the key) and of the right
// half the right colour; nothing blends them.
struct HalvesCase {
    const char* name;
    int width, height;  // the image
    int textureWidth, textureHeight;
    QRgb left, right;
};

void PrintTo(const HalvesCase& c, std::ostream* out) {
    *out << c.name;
}

class ScaleHalves : public ::testing::TestWithParam<HalvesCase> {};

TEST_P(ScaleHalves, EveryTexelIsOneHalfsColourExactly) {
    const HalvesCase& c = GetParam();
    Picture image{c.width, c.height, {}};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            image.pixels.push_back(x < c.width / 2 ? c.left : c.right);
    const auto texel = [](QRgb p) {
        return qAlpha(p) < 128 ? kTransparent
                               : RgbTriple{std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)),
                                           std::uint8_t(qBlue(p))};
    };
    const std::vector<RgbTriple> texels = scaledTexels(image, c.textureWidth, c.textureHeight);
    ASSERT_EQ(texels.size(), std::size_t(c.textureWidth) * std::size_t(c.textureHeight));
    int wrong = 0;
    for (int y = 0; y < c.textureHeight; ++y) {
        for (int x = 0; x < c.textureWidth; ++x) {
            const RgbTriple expected = texel(x < c.textureWidth / 2 ? c.left : c.right);
            wrong +=
                texels[std::size_t(y) * std::size_t(c.textureWidth) + std::size_t(x)] != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleHalves,
    ::testing::Values(
        HalvesCase{"MagentaTwiceAsLarge", 32, 32, 64, 64, kMagenta, qRgb(40, 160, 60)},
        HalvesCase{"MagentaHalved", 64, 64, 32, 32, kMagenta, qRgb(40, 160, 60)},
        HalvesCase{"MagentaByNoWholeRatio", 30, 30, 64, 64, kMagenta, qRgb(40, 160, 60)},
        HalvesCase{"MagentaShrunkByNoWholeRatio", 100, 20, 64, 16, qRgb(9, 9, 9), kMagenta},
        // See-through pixels are the key whatever colour they hold.
        HalvesCase{"SeeThroughTwiceAsLarge", 32, 32, 64, 64, qRgba(10, 200, 30, 127),
                   qRgb(200, 30, 10)},
        HalvesCase{"WiderThanHigh", 8, 8, 32, 16, qRgb(0, 0, 255), qRgb(255, 0, 0)},
        HalvesCase{"HigherThanWide", 8, 8, 16, 32, qRgb(0, 0, 255), qRgb(255, 0, 0)},
        HalvesCase{"ShrunkIntoHigherThanWide", 64, 32, 16, 32, qRgb(0, 0, 255), qRgb(255, 0, 0)}),
    [](const ::testing::TestParamInfo<HalvesCase>& info) { return info.param.name; });

// Shrinking averages the colours a texel covers, weighted by how much of each it covers, half to
// even; the key takes no part, and a texel is the key only where it covers more than half.
TEST(ScaleToFit, ShrinkingAveragesTheColoursAndLeavesTheKeyOut) {
    const QRgb m = kMagenta;
    const Picture row{4, 1, {qRgb(10, 0, 0), qRgb(21, 0, 0), qRgb(30, 0, 0), qRgb(40, 0, 0)}};
    EXPECT_EQ(scaledTexels(row, 2, 1), (std::vector<RgbTriple>{{16, 0, 0}, {35, 0, 0}}));
    const Picture keyed{4, 1, {m, qRgb(100, 0, 0), qRgb(200, 0, 0), m}};
    EXPECT_EQ(scaledTexels(keyed, 2, 1), (std::vector<RgbTriple>{{100, 0, 0}, {200, 0, 0}}));
    const Picture mostlyKey{3, 1, {m, m, qRgb(90, 0, 0)}};
    EXPECT_EQ(scaledTexels(mostlyKey, 1, 1), (std::vector<RgbTriple>{kTransparent}));
    const Picture column{1, 3, {qRgb(90, 0, 0), qRgb(90, 0, 0), m}};
    EXPECT_EQ(scaledTexels(column, 1, 1), (std::vector<RgbTriple>{{90, 0, 0}}));
    // Three pixels into two: the middle one is split half and half.
    const Picture three{3, 1, {qRgb(0, 0, 0), qRgb(90, 0, 0), qRgb(180, 0, 0)}};
    EXPECT_EQ(scaledTexels(three, 2, 1), (std::vector<RgbTriple>{{30, 0, 0}, {150, 0, 0}}));
}

// ----- What a read says -----

struct ReasonCase {
    const char* name;
    Bytes (*bytes)();
    const char* reason;  // the start of the reason
};

void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(DecodeReasons, SayWhyAndLeaveThePictureAlone) {
    const Bytes bytes = GetParam().bytes();
    Picture out{1, 1, {7}};
    std::string reason;
    EXPECT_FALSE(decodePicture(bytes.data(), bytes.size(), out, reason));
    EXPECT_EQ(reason.substr(0, std::string(GetParam().reason).size()), GetParam().reason) << reason;
    EXPECT_EQ(out, (Picture{1, 1, {7}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeReasons,
    ::testing::Values(
        ReasonCase{"TooLarge", [] { return testing::pngWithoutPixels(30000, 30000); },
                   "The image is 30000 x 30000; at most 8192 x 8192 can be put into a texture"},
        ReasonCase{"OnePixelTooWide", [] { return testing::pngWithoutPixels(8193, 16); },
                   "The image is 8193 x 16; at most 8192 x 8192 can be put into a texture"},
        ReasonCase{"OnePixelTooHigh", [] { return testing::pngWithoutPixels(1, 8193); },
                   "The image is 1 x 8193; at most"},
        // The largest size is read, and fails only for want of pixels.
        ReasonCase{"LargestSizeWithoutPixels", [] { return testing::pngWithoutPixels(8192, 8192); },
                   "The image is damaged: "},
        ReasonCase{"PngCutShort",
                   [] {
                       const Bytes whole = encoded(noise(64, 64), "png");
                       return Bytes(whole.begin(), whole.begin() + long(whole.size() / 2));
                   },
                   "The image is cut short: its data ends before the image does"},
        ReasonCase{"BitmapCutShort",
                   [] {
                       const Bytes whole = encoded(noise(32, 32), "bmp");
                       return Bytes(whole.begin(), whole.end() - 100);
                   },
                   "The image is cut short: its data ends before the image does"},
        ReasonCase{"Text",
                   [] {
                       return Bytes{'n', 'o', 'p', 'e'};
                   },
                   "The file is not an image Vellumor can read"},
        ReasonCase{"Nothing", [] { return Bytes{}; },
                   "The file is not an image Vellumor can read"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return info.param.name; });

TEST(DecodeReasons, AClipboardsImageSaysWhatCannotBePasted) {
    const Bytes bytes = testing::pngWithoutPixels(30000, 30000);
    bool lent = false;
    EXPECT_EQ(lendDecodedPicture(bytes.data(), bytes.size(), "pasted",
                                 [&](const PictureRows&) { lent = true; }),
              "The image is 30000 x 30000; at most 8192 x 8192 can be pasted");
    EXPECT_FALSE(lent);
    const Bytes text{'n', 'o'};
    EXPECT_EQ(lendDecodedPicture(text.data(), text.size(), "pasted", [](const PictureRows&) {}),
              "The data is not an image Vellumor can read");
}

// ----- Qt's limit is the program's -----

// Qt's allocation limit as a test found it, put back however the test ends.
struct KeptLimit {
    int limit = QImageReader::allocationLimit();
    ~KeptLimit() { QImageReader::setAllocationLimit(limit); }
};

// A plain image: quick to write and read, however large.
QImage plain(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(20, 40, 60));
    return image;
}

TEST(DecodeLimit, ReadsLeaveQtsLimitAsTheyFoundIt) {
    const KeptLimit kept;
    testing::TempDir dir;
    const Bytes large = encoded(plain(2049, 2048), "png");
    testing::writeFile(dir.file("large.png"), large);
    testing::writeFile(dir.file("map.png"), encoded(plain(256, 600), "png"));
    testing::BmpFields bmp;
    bmp.height = 600;
    bmp.bitCount = 32;  // decoded by Qt, not read as the map's own layout
    bmp.pixels.assign(std::size_t(256) * 600 * 4, 0x40);
    testing::writeFile(dir.file("map.bmp"), testing::bmpBytes(bmp));

    Picture picture;
    EXPECT_TRUE(readPicture(dir.file("large.png"), picture).isDone());
    EXPECT_EQ(picture.width, 2049);
    TextureMap map;
    EXPECT_TRUE(readMapBitmap(dir.file("map.png"), map).isDone());
    EXPECT_TRUE(readMapBitmap(dir.file("map.bmp"), map).isDone());
    EXPECT_EQ(map.rows(), 600);
    EXPECT_EQ(QImageReader::allocationLimit(), kept.limit);
    // Qt's own decoding (the clipboard's, among others) still takes a large image.
    EXPECT_EQ(QImage::fromData(large.data(), int(large.size())).size(), QSize(2049, 2048));

    // A limit below what a read needs is raised for that read alone, and put back also when
    // the read fails.
    QImageReader::setAllocationLimit(1);
    const Bytes fourMiB = encoded(plain(1024, 1024), "png");
    testing::writeFile(dir.file("four-mib.png"), fourMiB);
    EXPECT_TRUE(readPicture(dir.file("four-mib.png"), picture).isDone());
    EXPECT_EQ(picture.width, 1024);
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
    std::string reason;
    EXPECT_FALSE(decodePicture(fourMiB.data(), fourMiB.size() - 20, picture, reason));
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
    bmp.height = 2048;
    bmp.pixels.assign(std::size_t(256) * 2048 * 4, 0x40);
    testing::writeFile(dir.file("tall.bmp"), testing::bmpBytes(bmp));
    testing::writeFile(dir.file("tall.png"), encoded(plain(256, 2048), "png"));
    EXPECT_TRUE(readMapBitmap(dir.file("tall.bmp"), map).isDone());
    EXPECT_TRUE(readMapBitmap(dir.file("tall.png"), map).isDone());
    EXPECT_EQ(map.rows(), 2048);
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
}

}  // namespace
}  // namespace vellumor
