// SPDX-License-Identifier: MIT
// Images into textures through Paste, Import Texture and an image editor's save: Scale keeps the
// colour key and the two sides of a texture that is not square, and an image that does not come
// in says why.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include "commands/bitmap_commands.h"
#include "commands/clipboard.h"
#include "commands/outside_editing.h"
#include "commands/texture_commands.h"
#include "commands/texture_transfer.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/png_builder.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_clipboard.h"
#include "ui/program_state.h"

namespace vellumor {
namespace {

using testing::Bytes;

// These are pure blue and red, the colours `halves` draws below.
constexpr RgbTriple kBlue{0, 0, 255}, kRed{255, 0, 0};

// The image is encoded into an in-memory buffer, PNG unless another Qt format name is given.
Bytes encoded(const QImage& image, const char* format = "png") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(bytes.begin(), bytes.end());
}

// `width` x `height`, the left half `left` and the right half `right`.
QImage halves(int width, int height, QRgb left, QRgb right) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? left : right);
    return image;
}

// Pixels are stored row by row as QRgb values, alpha included.
Picture pictureOf(const QImage& image) {
    Picture picture{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(image.pixel(x, y));
    return picture;
}

// Textures: 0 is 64 x 64 at (0, 0), 1 is 32 x 16 at (64, 0), 2 is 16 x 32 at (96, 0).
struct TransferFixture {
    testing::TempDir dir;
    Gdi gdi;
    MapModel map{gdi, dir.file("template24.bmp")};
    TextureEditor editor{map};
    testing::ScriptedDialogs dialogs;
    testing::StandInClipboard clipboard;

    TransferFixture() {
        testing::writeFile(dir.file("template24.bmp"), testing::bmpBytes(testing::plain24(3, 5)));
        WadDocument document;
        // Side lengths are stored one less, as in texture 0's 63 for its 64 texels.
        document.Textures = {{0, 0, 0, 255, 63, 255, 63},
                             {64, 0, 0, 255, 31, 255, 15},
                             {96, 0, 0, 255, 15, 255, 31}};
        document.NumTextures = 3;
        document.TextureMap = testing::patternMap(256);
        // MapBytes matches the 256 rows of the pattern map.
        document.MapBytes = 256 * kMapRowBytes;
        map.replaceDocument(document);
    }
    const TextureMap& pixels() const { return map.document().TextureMap; }
};

// How an image reaches the texture.
enum class Way { Paste, Import, OutsideSave };

struct SidesCase {
    const char* name;
    Way way;
    int texture;
};

// Gives gtest the case's name, not a dump of its bytes.
void PrintTo(const SidesCase& c, std::ostream* out) {
    *out << c.name;
}

class ScaleKeepsTheSides : public ::testing::TestWithParam<SidesCase> {};

// An 8 x 8 image, left half blue and right half red, scaled into a texture wider than high and
// one higher than wide: each half of the texture is its colour exactly, and nothing around it
// changes.
TEST_P(ScaleKeepsTheSides, EachHalfOfTheTextureIsItsColour) {
    const SidesCase& c = GetParam();
    TransferFixture f;
    const TextureMap before = f.pixels();
    const QImage image = halves(8, 8, qRgb(0, 0, 255), qRgb(255, 0, 0));
    // The texture is chosen so that every way targets the same rectangle.
    f.editor.selectTexture(std::int16_t(c.texture));
    const TextureRect rect = f.editor.TextureRect();
    // One Scale answer is scripted for the single size question each way asks.
    f.dialogs.answers = {Answer::Scale};
    if (c.way == Way::Paste) {
        f.clipboard.setImage(pictureOf(image));
        EXPECT_TRUE(PasteIntoTexture(f.map, f.editor, f.clipboard, f.dialogs));
    } else if (c.way == Way::Import) {
        testing::writeFile(f.dir.file("halves.png"), encoded(image));
        f.dialogs.paths = {f.dir.file("halves.png")};
        EXPECT_TRUE(ImportTexture(f.map, f.editor, f.dialogs).isDone());
    } else {
        // No fit is given, so the size question is asked as for the other ways.
        std::optional<Fit> fit;
        EXPECT_EQ(putImageIntoTexture(f.map, c.texture, rect, pictureOf(image), f.dialogs, fit),
                  PutOutcome::Put);
    }
    EXPECT_EQ(f.dialogs.questions.size(), 1u);
    EXPECT_TRUE(f.dialogs.messages.empty());
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Texture 1 (32 x 16 at (64, 0)) should be blue for x 64 to 79 and red for 80 to 95.
            // Pixels outside the rectangle must keep their old colour.
            const RgbTriple expected = !rect.contains(x, y)                   ? before(x, y)
                                       : x - rect.TexLeft < rect.TexWidth / 2 ? kBlue
                                                                              : kRed;
            // Mismatches are counted, not reported one by one, so a bad scale fails once.
            wrong += f.pixels()(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(f.map.surfaceMatchesMap());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleKeepsTheSides,
                         ::testing::Values(SidesCase{"PasteWide", Way::Paste, 1},
                                           SidesCase{"PasteHigh", Way::Paste, 2},
                                           SidesCase{"ImportWide", Way::Import, 1},
                                           SidesCase{"ImportHigh", Way::Import, 2},
                                           SidesCase{"OutsideSaveWide", Way::OutsideSave, 1},
                                           SidesCase{"OutsideSaveHigh", Way::OutsideSave, 2}),
                         [](const ::testing::TestParamInfo<SidesCase>& info) {
                             return info.param.name;
                         });

// A 32 x 32 image whose left half is the key scaled into 64 x 64: every texel is exactly magenta
// or exactly the colour, never pink, never a darker colour.
TEST(ScaleToFit, PasteKeepsTheColourKey) {
    TransferFixture f;
    // The left half is magenta (255, 0, 255), which must land as kTransparent.
    f.clipboard.setImage(pictureOf(halves(32, 32, qRgb(255, 0, 255), qRgb(30, 140, 90))));
    f.dialogs.answers = {Answer::Scale};
    ASSERT_TRUE(PasteIntoTexture(f.map, f.editor, f.clipboard, f.dialogs));
    int magenta = 0, colour = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Counts only exact matches on the correct side. A blended pink or a darker colour at
            // the seam would leave a count short of 32 * 64.
            magenta += f.pixels()(x, y) == kTransparent && x < 32;
            colour += f.pixels()(x, y) == RgbTriple{30, 140, 90} && x >= 32;
        }
    }
    EXPECT_EQ(magenta, 32 * 64);
    EXPECT_EQ(colour, 32 * 64);
}

// ----- An image that does not come in says why -----

Bytes hugePng() {
    // The 30000 x 30000 size is declared but carries no pixels, so the size check must refuse it
    // before any decoding.
    return testing::pngWithoutPixels(30000, 30000);
}

Bytes cutPng() {
    QImage image(64, 64, QImage::Format_RGB32);
    // Varied pixels give the PNG a real amount of image data to cut into.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, x ^ y));
    const Bytes whole = encoded(image);
    // Keeps the first half of the bytes, so the header is whole and the image data ends early.
    return Bytes(whole.begin(), whole.begin() + long(whole.size() / 2));
}

struct RefusedCase {
    const char* name;
    // Builds the clipboard's bytes; an empty optional stands for an empty clipboard.
    std::optional<Bytes> (*clipboard)();
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class PasteRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PasteRefused, SaysWhyAndChangesNothing) {
    TransferFixture f;
    f.clipboard.encoded = GetParam().clipboard();
    const TextureMap before = f.pixels();
    EXPECT_FALSE(PasteIntoTexture(f.map, f.editor, f.clipboard, f.dialogs));
    // Exactly one message: a fixed opening, then the case's reason.
    EXPECT_EQ(f.dialogs.messages,
              std::vector<std::string>{std::string("The image could not be pasted into the "
                                                   "texture.\n\n") +
                                       GetParam().reason});
    EXPECT_TRUE(f.dialogs.questions.empty());
    EXPECT_EQ(f.pixels(), before);
    // No history step is made for a refused paste.
    EXPECT_FALSE(f.map.history().canUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteRefused,
    ::testing::Values(RefusedCase{"Empty", [] { return std::optional<Bytes>(); },
                                  "The clipboard is empty."},
                      RefusedCase{"TooLarge", [] { return std::optional<Bytes>(hugePng()); },
                                  "The image is 30000 x 30000; at most 8192 x 8192 can be pasted."},
                      RefusedCase{"CutShort", [] { return std::optional<Bytes>(cutPng()); },
                                  "The image is cut short: its data ends before the image does."},
                      RefusedCase{"NotAnImage",
                                  [] {
                                      // Two bytes that no image reader accepts.
                                      return std::optional<Bytes>(Bytes{'h', 'i'});
                                  },
                                  "The data is not an image Vellumor can read."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(ImportTexture, AFileThatIsTooLargeCutShortOrNoImageSaysWhichAndChangesNothing) {
    TransferFixture f;
    const TextureMap before = f.pixels();
    // The reasons differ from Paste's: "put into a texture" where Paste says "pasted", and "The
    // file" where it says "The data".
    for (const auto& [bytes, reason] :
         {std::pair{hugePng(),
                    "The image is 30000 x 30000; at most 8192 x 8192 can be put into a texture."},
          {cutPng(), "The image is cut short: its data ends before the image does."},
          {Bytes{'h', 'i'}, "The file is not an image Vellumor can read."}}) {
        testing::writeFile(f.dir.file("in.png"), bytes);
        f.dialogs.paths = {f.dir.file("in.png")};
        // Messages are cleared each round, so each holds just that file's message.
        f.dialogs.messages.clear();
        EXPECT_FALSE(ImportTexture(f.map, f.editor, f.dialogs).isDone());
        EXPECT_EQ(f.dialogs.messages,
                  std::vector<std::string>{"Error - File not Imported\n\n" + f.dir.file("in.png") +
                                           "\n" + reason});
    }
    // No file changed the map, and none raised a size question.
    EXPECT_EQ(f.pixels(), before);
    EXPECT_TRUE(f.dialogs.questions.empty());
}

// An image editor's save that cannot be put in says why, once for those bytes, instead of being
// dropped without a word.
TEST(OutsideSave, ASaveTooLargeSaysWhy) {
    TransferFixture f;
    OutsideEditing outside(
        f.map, f.dialogs, [](const std::string&) { return std::string(); },
        QString::fromStdString(f.dir.file("editing")));
    // A 1 ms settle lets the save be taken up soon after the write.
    outside.setSettleMilliseconds(1);
    ASSERT_TRUE(outside.start(0));
    const TextureMap before = f.pixels();
    testing::writeFile(outside.filePath(0), testing::pngWithoutPixels(30000, 30000));
    // Waits up to 5 seconds for the first message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.dialogs.messages.empty(); }, 5000));
    // The extra wait gives a second message time to appear, so the exact comparison shows the
    // reason was said once.
    QTest::qWait(50);
    EXPECT_EQ(f.dialogs.messages,
              std::vector<std::string>{"The image editor's save could not be put into the "
                                       "texture.\n\nThe image is 30000 x 30000; at most 8192 x "
                                       "8192 can be put into a texture."});
    EXPECT_EQ(f.pixels(), before);
}

// Reads lower no limit for the whole program: after a Load Bitmap and an Import Texture, Qt's
// own decoding takes a 2049 x 2048 image, and such an image is pasted.
TEST(ImageLimit, LoadBitmapAndImportLeaveQtsLimitAsTheyFoundIt) {
    TransferFixture f;
    const int limit = QImageReader::allocationLimit();
    QImage map(256, 600, QImage::Format_RGB32);
    map.fill(qRgb(1, 2, 3));
    testing::writeFile(f.dir.file("map.png"), encoded(map));
    f.dialogs.paths = {f.dir.file("map.png")};
    // A 256 x 600 map image is loaded first. The import that follows must also leave Qt's reader
    // limit as it was.
    ASSERT_TRUE(LoadBitmap(f.map, f.dialogs).isDone());
    testing::writeFile(f.dir.file("texture.png"),
                       encoded(halves(64, 64, qRgb(5, 5, 5), qRgb(6, 6, 6))));
    f.dialogs.paths = {f.dir.file("texture.png")};
    ASSERT_TRUE(ImportTexture(f.map, f.editor, f.dialogs).isDone());
    EXPECT_EQ(QImageReader::allocationLimit(), limit);

    const QImage large = halves(2049, 2048, qRgb(0, 0, 255), qRgb(255, 0, 0));
    const Bytes png = encoded(large);
    // Qt itself still decodes a 2049 x 2048 PNG after both reads.
    EXPECT_EQ(QImage::fromData(png.data(), int(png.size())).size(), QSize(2049, 2048));
    f.clipboard.encoded = png;
    f.dialogs.answers = {Answer::Scale};
    // 2049 x 2048 is within 8192 x 8192, so the paste takes it once Scale is answered.
    ASSERT_TRUE(PasteIntoTexture(f.map, f.editor, f.clipboard, f.dialogs));
    EXPECT_EQ(f.pixels()(0, 0), kBlue);
    // (0, 0) and (63, 63) are opposite corners of texture 0, so the image's left half landed blue
    // on the left and its right half red on the right.
    EXPECT_EQ(f.pixels()(63, 63), kRed);
    EXPECT_TRUE(f.dialogs.messages.empty());
}

}  // namespace
}  // namespace vellumor
