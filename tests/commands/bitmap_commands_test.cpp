// SPDX-License-Identifier: MIT
// The bitmap commands through the dialog seam: every kind of bitmap a paint program writes
// becomes the map, refused files change nothing, and the saved file loads back the same.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/bitmap_commands.h"
#include "commands/messages.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "ui/program_state.h"

namespace vellumor {
namespace {

using testing::BmpFields;
using testing::Bytes;
using testing::ScriptedDialogs;
using testing::TempDir;

// Builds a document holding only a patterned map of `rows` rows. MapBytes is set to match it: rows
// * kMapRowBytes.
WadDocument documentWithMap(int rows, int seed = 0) {
    WadDocument document;
    document.TextureMap = testing::patternMap(rows, seed);
    document.MapBytes = rows * kMapRowBytes;
    return document;
}

// A folder with a template, and the map model holding a patterned map.
struct ModelFixture {
    TempDir dir;
    Gdi gdi;
    // Members are built before the constructor body runs, so the model gets the template's path
    // before the template file is written.
    MapModel map{gdi, dir.file("template24.bmp")};

    explicit ModelFixture(int rows) {
        // The template is a 3 x 5 24-bit bitmap written into the temporary folder. The
        // missing-template test later points the model elsewhere to make loads fail.
        testing::writeFile(dir.file("template24.bmp"), testing::bmpBytes(testing::plain24(3, 5)));
        map.replaceDocument(documentWithMap(rows));
    }
    const WadDocument& document() const { return map.document(); }
    // Copies the surface bitmap's raw bytes, so a refused load can be shown to leave the drawn
    // surface unchanged as well as the document.
    Bytes surfaceBytes() const {
        const Bitmap& s = *map.surfacePixels();
        return Bytes(s.bits(), s.bits() + s.byteCount());
    }
};

// Pixels of the pattern stored by each format, and the value the map must read back.
struct FormatCase {
    const char* name;
    // Builds the file's fields. Each builder encodes the same pattern, or the form of it that its
    // palette or runs can hold.
    BmpFields (*make)();
    int channelBits;  // 8, or 5 / 6 for 16-bit files: compare that many top bits
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

// Every file is kRows rows of 256 pixels, the only width the loader accepts.
constexpr int kRows = 3;

BmpFields topDown24() {
    return testing::plain24(256, kRows, true);
}
BmpFields bottomUp24() {
    return testing::plain24(256, kRows);
}

// Builds a 32-bit bitmap with compression 3 (bitfields) and pixel bytes in B, G, R, A order.
// infoSize picks the header: 40, 108 or 124 bytes, the sizes of BITMAPINFOHEADER, V4 and V5. The
// fourth mask is the alpha mask or 0.
BmpFields bits32(std::uint32_t infoSize, bool alpha) {
    BmpFields f;
    f.height = kRows;
    f.bitCount = 32;
    f.compression = 3;
    f.infoSize = infoSize;
    f.masks[0] = 0x00FF0000;
    f.masks[1] = 0x0000FF00;
    f.masks[2] = 0x000000FF;
    f.masks[3] = alpha ? 0xFF000000 : 0;
    // Rows are stored bottom-up: stored row 0 holds image row kRows - 1, so the loader must flip
    // them.
    for (int stored = 0; stored < kRows; ++stored) {
        for (int x = 0; x < 256; ++x) {
            const RgbTriple p = testing::patternPixel(x, kRows - 1 - stored);
            // Alpha (or the unused byte) varies; the map keeps the colour as stored.
            f.pixels.insert(f.pixels.end(), {p.B, p.G, p.R, std::uint8_t(x * 13)});
        }
    }
    return f;
}
BmpFields v4Alpha() {
    return bits32(108, true);
}
BmpFields v5Alpha() {
    return bits32(124, true);
}
BmpFields v5NoAlpha() {
    return bits32(124, false);
}
BmpFields v3Bitfields32() {
    return bits32(40, false);
}

// In the 565 case, compression 3 comes with explicit masks. The 555 case sets no compression and
// no masks.
BmpFields bits16(bool is565) {
    BmpFields f;
    f.height = kRows;
    f.bitCount = 16;
    if (is565) {
        f.compression = 3;
        f.masks[0] = 0xF800;
        f.masks[1] = 0x07E0;
        f.masks[2] = 0x001F;
    }
    for (int stored = 0; stored < kRows; ++stored) {
        for (int x = 0; x < 256; ++x) {
            const RgbTriple p = testing::patternPixel(x, kRows - 1 - stored);
            // Each channel keeps only its top bits. In 565, R = 200 becomes 200 >> 3 = 25 in bits
            // 11-15, and green keeps 6 bits. In 555 every channel keeps 5 bits and red starts at
            // bit 10.
            const std::uint16_t v =
                is565 ? std::uint16_t((p.R >> 3) << 11 | (p.G >> 2) << 5 | p.B >> 3)
                      : std::uint16_t((p.R >> 3) << 10 | (p.G >> 3) << 5 | p.B >> 3);
            testing::put16(f.pixels, v);
        }
    }
    return f;
}
BmpFields bits565() {
    return bits16(true);
}
BmpFields bits555() {
    return bits16(false);
}

// A palette of the pattern's first row; pixel (x, y) uses entry (x + y) & 255.
std::vector<std::uint8_t> patternPalette() {
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < 256; ++i) {
        const RgbTriple p = testing::patternPixel(i, 0);
        palette.insert(palette.end(), {p.B, p.G, p.R, 0});
    }
    return palette;
}
RgbTriple palettedPixel(int x, int y) {
    return testing::patternPixel((x + y) & 255, 0);
}

BmpFields paletted8() {
    BmpFields f;
    f.height = kRows;
    f.bitCount = 8;
    f.palette = patternPalette();
    for (int stored = 0; stored < kRows; ++stored) {
        // Stored row `stored` holds image row y = kRows - 1 - stored. The uint8_t cast wraps x + y
        // to (x + y) & 255, which is the entry palettedPixel expects.
        for (int x = 0; x < 256; ++x) f.pixels.push_back(std::uint8_t(x + kRows - 1 - stored));
    }
    return f;
}

// RLE8: runs of 4 equal pixels, so (x, y) uses entry (x / 4 * 4 + y) & 255.
RgbTriple rlePixel(int x, int y) {
    // x / 4 * 4 rounds down to the first pixel of the run: x = 6 gives 4.
    return palettedPixel(x / 4 * 4, y);
}
BmpFields rle8() {
    // Starts from paletted8 to reuse its header and palette, then replaces the pixels with RLE8
    // codes (compression 1).
    BmpFields f = paletted8();
    f.compression = 1;
    f.pixels.clear();
    for (int stored = 0; stored < kRows; ++stored) {
        for (int x = 0; x < 256; x += 4) {
            // Each pair is a count of 4 followed by a palette index, meaning four equal pixels. 64
            // such runs cover a 256-pixel row.
            f.pixels.insert(f.pixels.end(), {4, std::uint8_t(x + kRows - 1 - stored)});
        }
        // {0, 0} ends a row, and the {0, 1} after the last row ends the bitmap.
        f.pixels.insert(f.pixels.end(), {0, 0});
    }
    f.pixels.insert(f.pixels.end(), {0, 1});
    return f;
}

class BitmapFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BitmapFormats, LoadBitmapMakesTheFilesPixelsTheMap) {
    const FormatCase& c = GetParam();
    // The model starts with 600 rows. A 3-row result therefore shows the map is replaced, size
    // included, rather than overwritten in place.
    ModelFixture f(600);
    testing::writeFile(f.dir.file("in.bmp"), testing::bmpBytes(c.make()));
    ScriptedDialogs dialogs;
    dialogs.paths = {f.dir.file("in.bmp")};
    const FileResult result = LoadBitmap(f.map, dialogs);
    ASSERT_TRUE(result.isDone()) << result.reason;
    EXPECT_EQ(dialogs.requests.at(0).title, "load Bitmap");
    EXPECT_EQ(dialogs.requests.at(0).filter,
              "Bitmap or PNG image|*.bmp *.png|Windows Bmp|*.bmp|PNG image|*.png");
    // 768 bytes per row: 256 pixels of 3 bytes each.
    EXPECT_EQ(f.document().MapBytes, 768 * kRows);
    ASSERT_EQ(f.document().TextureMap.rows(), kRows);

    // Paletted and RLE files can only hold the colours their palette entries and runs give. The
    // expected pixel is therefore chosen by the prefix of the case name.
    auto expected = [&](int x, int y) {
        if (std::strncmp(c.name, "Rle", 3) == 0) return rlePixel(x, y);
        if (std::strncmp(c.name, "Paletted", 8) == 0) return palettedPixel(x, y);
        return testing::patternPixel(x, y);
    };
    // The shift drops the low bits a channel cannot store. 8-bit cases shift by 0 and compare
    // exactly. 5-bit cases shift by 3, so R values of 200 and 207 both compare as 25. The green
    // shift is 2 only when channelBits is 6.
    const int shift[3] = {8 - c.channelBits, c.channelBits == 6 ? 2 : 8 - c.channelBits,
                          8 - c.channelBits};
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < 256; ++x) {
            const RgbTriple got = f.document().TextureMap(x, y), want = expected(x, y);
            ASSERT_EQ(got.R >> shift[0], want.R >> shift[0]) << x << "," << y;
            ASSERT_EQ(got.G >> shift[1], want.G >> shift[1]) << x << "," << y;
            ASSERT_EQ(got.B >> shift[2], want.B >> shift[2]) << x << "," << y;
        }
    }
    // The map surface is rebuilt from the new map at 24 bits.
    EXPECT_TRUE(f.map.surfaceMatchesMap());
    // The view's image now has the 3 rows of the loaded map, not the fixture's 600.
    EXPECT_EQ(f.map.image().rows(), kRows);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BitmapFormats,
    ::testing::Values(FormatCase{"TopDown24", topDown24, 8},
                      FormatCase{"BottomUp24", bottomUp24, 8}, FormatCase{"V4Alpha32", v4Alpha, 8},
                      FormatCase{"V5Alpha32", v5Alpha, 8}, FormatCase{"V5NoAlpha32", v5NoAlpha, 8},
                      FormatCase{"BitFields32", v3Bitfields32, 8},
                      FormatCase{"Bits565", bits565, 5}, FormatCase{"Bits555", bits555, 5},
                      FormatCase{"Paletted8", paletted8, 8}, FormatCase{"Rle8", rle8, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadBitmap, RefusedFilesChangeNothing) {
    // Each lambda makes one malformed file. The table below gives the start of the reason each one
    // must produce.
    const auto truncated = [] {
        BmpFields fields = testing::plain24(256, 4);
        fields.pixels.resize(768 * 2);  // the header promises 4 rows
        return testing::bmpBytes(fields);
    };
    const auto zeroHeight = [] {
        BmpFields fields = testing::plain24(256, 1);
        fields.height = 0;
        return testing::bmpBytes(fields);
    };
    const auto lyingOffset = [] {
        // Bytes 10 and 11 are the low half of the BMP file header's pixel-data offset. Setting
        // them makes the offset at least 0xFFF0 = 65520.
        Bytes bytes = testing::bmpBytes(testing::plain24(256, 2));
        bytes[10] = 0xF0;  // pixels said to start past the end
        bytes[11] = 0xFF;
        return bytes;
    };
    const auto headerOnly = [] {
        Bytes bytes = testing::bmpBytes(testing::plain24(256, 2));
        // 30 bytes keeps the 14-byte file header and only part of the info header.
        bytes.resize(30);
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // the start of it
    };
    // Widths of 255, 257 and 1 bracket the required 256, and width 1 must use the singular
    // "pixel". Empty, text, zero-height and header-only files are "not a bitmap". A truncated file
    // or a lying offset gives "ends before the last row".
    const Case cases[] = {
        {"narrow", testing::bmpBytes(testing::plain24(255, 2)),
         "The bitmap is 255 pixels wide; a texture map is 256 pixels wide"},
        {"wide", testing::bmpBytes(testing::plain24(257, 2)), "The bitmap is 257 pixels wide"},
        {"one pixel wide", testing::bmpBytes(testing::plain24(1, 2)),
         "The bitmap is 1 pixel wide; a texture map is 256 pixels wide"},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'}, "The file is not a bitmap"},
        {"empty", Bytes{}, "The file is not a bitmap"},
        {"zero height", zeroHeight(), "The file is not a bitmap"},
        {"truncated", truncated(), "The file ends before the last row"},
        {"lying offset", lyingOffset(), "The file ends before the last row"},
        {"header only", headerOnly(), "The file is not a bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture f(4);
        // The document, the surface handle and the surface bytes are each snapshotted here and
        // compared after the refused load.
        const WadDocument before = f.document();
        const Bytes surfaceBefore = f.surfaceBytes();
        const Handle surface = f.map.MapSurface();
        testing::writeFile(f.dir.file("in.bmp"), c.bytes);
        ScriptedDialogs dialogs;
        dialogs.paths = {f.dir.file("in.bmp")};
        const FileResult result = LoadBitmap(f.map, dialogs);
        EXPECT_TRUE(result.isFailed());
        EXPECT_EQ(result.path, f.dir.file("in.bmp"));
        EXPECT_EQ(result.reason.rfind(c.reason, 0), 0u) << result.reason;
        EXPECT_EQ(f.document(), before);
        // Exactly one message is shown, built by failureMessage from kNotLoaded and this result.
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{failureMessage(kNotLoaded, result)});
        // The handle is unchanged, so a refused load does not build a new surface.
        EXPECT_EQ(f.map.MapSurface(), surface);
        EXPECT_EQ(f.surfaceBytes(), surfaceBefore);
    }
}

TEST(LoadBitmap, CancelOrMissingTemplateChangesNothing) {
    ModelFixture f(4);
    const WadDocument before = f.document();
    testing::writeFile(f.dir.file("in.bmp"), testing::bmpBytes(testing::plain24(256, 9)));
    ScriptedDialogs dialogs;  // no path: cancelled, and no message
    // Cancelling returns nothingWasChosen and, unlike a cancelled save below, shows no message.
    EXPECT_TRUE(LoadBitmap(f.map, dialogs).nothingWasChosen());
    EXPECT_TRUE(dialogs.messages.empty());
    dialogs.paths = {f.dir.file("in.bmp")};
    // The chosen file is a valid 256-wide bitmap, so the template path pointing at a missing file
    // is what makes this load fail.
    f.map.setTemplatePath(f.dir.file("none.bmp"));
    EXPECT_TRUE(LoadBitmap(f.map, dialogs).isFailed());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind(kNotLoaded, 0), 0u);
    // The single message starts with kNotLoaded and must include this error code text.
    EXPECT_NE(dialogs.messages[0].find("0x80040002"), std::string::npos);
    EXPECT_EQ(f.document(), before);
    // The failed load leaves the surface still matching the unchanged map.
    EXPECT_TRUE(f.map.surfaceMatchesMap());
}

TEST(SaveBitmap, SavedFileIs24BitAndLoadsBackAsTheSameMap) {
    ModelFixture f(37);
    // A pixel painted after the view was last drawn.
    f.map.fill({9, 30, 10, 31}, {1, 2, 3});
    ScriptedDialogs dialogs;
    // Two paths: the first answers the save dialog and the second answers the LoadBitmap call
    // further down.
    dialogs.paths = {f.dir.file("out.bmp"), f.dir.file("out.bmp")};
    const FileResult saved = SaveAsBitmap(f.map, dialogs);
    ASSERT_TRUE(saved.isDone()) << saved.reason;
    EXPECT_EQ(dialogs.requests.at(0).title, "Save Bitmap");
    EXPECT_EQ(dialogs.requests.at(0).filter,
              "Bitmap or PNG image|*.bmp *.png|Windows Bitmap|*.bmp|PNG image|*.png");
    EXPECT_EQ(dialogs.requests.at(0).mode, DialogMode::Save);

    const Bytes file = testing::readFile(f.dir.file("out.bmp"));
    // 54 header bytes plus 37 rows of 768 bytes. No row padding is needed, since 768 is a multiple
    // of 4.
    ASSERT_EQ(file.size(), 54u + 768 * 37);
    // Bytes 28-29 are the little-endian bits-per-pixel field.
    EXPECT_EQ(file[28] | file[29] << 8, 24);  // bits per pixel
    EXPECT_EQ(file[30], 0);                   // uncompressed

    const WadDocument painted = f.document();
    EXPECT_EQ(painted.TextureMap(9, 30), (RgbTriple{1, 2, 3}));
    // The map is replaced with a 2-row map of another seed, so loading the file back must restore
    // all 37 rows, including the painted pixel.
    f.map.replaceDocument(documentWithMap(2, 5));
    ASSERT_TRUE(LoadBitmap(f.map, dialogs).isDone());
    EXPECT_EQ(f.document().TextureMap, painted.TextureMap);
    EXPECT_EQ(f.document().MapBytes, 768 * 37);
    // Only the saved file and the template are left, so saving and loading leave no other files in
    // the folder.
    EXPECT_EQ(f.dir.entries(), (std::vector<std::string>{"out.bmp", "template24.bmp"}));

    dialogs.paths.clear();
    // A cancelled save returns nothingWasChosen and still shows kNotSaved, unlike a cancelled
    // load.
    EXPECT_TRUE(SaveAsBitmap(f.map, dialogs).nothingWasChosen());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{kNotSaved});
}

}  // namespace
}  // namespace vellumor
