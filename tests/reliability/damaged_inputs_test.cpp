// SPDX-License-Identifier: MIT
// Damaged inputs of every reader in one place: each is refused with a reason, nothing changed.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "commands/bitmap_commands.h"
#include "commands/raw_commands.h"
#include "commands/wad_commands.h"
#include "document/raw_file.h"
#include "document/wad_file.h"
#include "imaging/bitmap_file.h"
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

// Reads a built WAD whole, then sets the name at index 3, so the baseline holds a value a refused
// read could overwrite or reset, and any such change shows when later tests compare against it.
WadDocument loadedDocument() {
    const Bytes bytes = testing::makeWad(4, 3, 11, 9);
    MemorySource source(bytes);
    WadDocument document;
    EXPECT_EQ(readWad(source, document, WadReadScope::Whole), "");
    document.TextureNames[3] = {"group", "name"};
    return document;
}

// Every prefix length from 0 bytes to the whole file is read in both scopes. A prefix shorter than
// mapEnd must be refused and leave the document equal to `before`. A longer prefix must be
// accepted.
TEST(DamagedWad, EveryCutBeforeTheMapEndsIsRefusedAndEveryLaterCutIsTheTail) {
    const Bytes good = testing::makeWad(2, 1, 5, 4);
    // The map offset for two textures plus 768 bytes, one map row: the first length at which the
    // header and a whole row are present.
    const std::size_t mapEnd = std::size_t(wadMapOffset(2)) + 768;
    const WadDocument before = loadedDocument();
    for (std::size_t length = 0; length <= good.size(); ++length) {
        SCOPED_TRACE(length);
        const std::span<const std::uint8_t> prefix(good.data(), length);
        for (WadReadScope scope : {WadReadScope::Whole, WadReadScope::ImageOnly}) {
            // A fresh copy for each attempt, so one read's changes cannot leak into the next
            // comparison.
            WadDocument document = before;
            MemorySource source(prefix);
            const std::string reason = readWad(source, document, scope);
            if (length < mapEnd) {
                EXPECT_NE(reason, "");
                EXPECT_EQ(document, before);
            } else {
                EXPECT_EQ(reason, "");
                if (scope == WadReadScope::Whole) {
                    // Only the whole read keeps what follows the map; a prefix 10 bytes past
                    // mapEnd gives a tail of 10 bytes.
                    EXPECT_EQ(document.WadTail.size(), length - mapEnd);
                }
            }
        }
    }
}

TEST(DamagedWad, LyingCountsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        std::int32_t numTextures;
        std::int32_t mapBytes;
    };
    // The header counts are set apart from the bytes that follow, which always hold one texture
    // entry and two map rows. "largest map size" is INT32_MAX / 768 * 768 = 2147483136, a whole
    // number of rows, so only its size beyond the 1536 bytes present can refuse it.
    const Case cases[] = {
        {"zero textures", 0, 768},
        {"negative textures", -1, 768},
        {"most negative textures", INT32_MIN, 768},
        {"largest texture count", INT32_MAX, 768},
        {"map size zero", 1, 0},
        {"map size negative", 1, -768},
        {"map size most negative", 1, INT32_MIN},
        {"map size not whole rows", 1, 768 * 2 + 1},
        {"map size just under a row", 1, 767},
        {"largest map size", 1, INT32_MAX / 768 * 768},
    };
    const WadDocument before = loadedDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::WadFields fields;
        fields.numTextures = c.numTextures;
        fields.textures.resize(1);
        fields.mapBytes = c.mapBytes;
        // Two rows of 768 bytes, whatever mapBytes claims.
        fields.map.assign(768 * 2, 0x5A);
        const Bytes bytes = testing::wadBytes(fields);
        WadDocument document = before;
        MemorySource source(bytes);
        EXPECT_NE(readWad(source, document, WadReadScope::Whole), "");
        EXPECT_EQ(document, before);
    }
}

// Writes little-endian: 55 at offset 10 becomes the bytes 37 00 00 00.
void put32At(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// Starts from plain24(256, 2) and lets a case change one field before the file is built, so every
// other field stays consistent.
Bytes withHeader(std::function<void(BmpFields&)> change) {
    BmpFields fields = testing::plain24(256, 2);
    change(fields);
    return testing::bmpBytes(fields);
}

// Offsets follow the BMP layout: 10 holds where pixels start, 14 the info header's size. A 24-bit
// file without a palette starts its pixels at 54, so 55 is one byte late.
Bytes patched(std::size_t at, std::uint32_t value) {
    Bytes bytes = testing::bmpBytes(testing::plain24(256, 2));
    put32At(bytes, at, value);
    return bytes;
}

// An 8-bit file whose palette of 256 entries is cut after `keep` bytes.
Bytes cutPalette(std::size_t keep) {
    BmpFields fields;
    fields.height = 2;
    fields.bitCount = 8;
    fields.palette.assign(1024, 0x40);
    fields.pixels.assign(512, 3);
    Bytes bytes = testing::bmpBytes(fields);
    // 54 is the 14-byte file header plus the 40-byte info header, so exactly `keep` palette bytes
    // remain; 1022 cuts the last four-byte entry by two bytes.
    bytes.resize(54 + keep);
    return bytes;
}

// RLE8 rows of one run each; `height` may claim far more rows than the data holds.
Bytes rle8(std::int32_t width, std::int32_t height, bool endOfBitmap) {
    BmpFields fields;
    fields.width = width;
    fields.height = height;
    fields.bitCount = 8;
    fields.compression = 1;
    fields.palette.assign(1024, 0x40);
    // In RLE8 a pair is count then index, and 0 0 ends a line. Each row here is 255 pixels of
    // index 1 and one of index 2, 256 pixels. The optional 0 1 ends the bitmap.
    fields.pixels = {255, 1, 1, 2, 0, 0, 255, 3, 1, 4, 0, 0};
    if (endOfBitmap) fields.pixels.insert(fields.pixels.end(), {0, 1});
    return testing::bmpBytes(fields);
}

// The OS/2 header: 16-bit width and height, here 256 by 65535 over two rows of pixels.
Bytes coreHeaderClaimingAllRows() {
    Bytes bytes{'B', 'M'};
    // File size, reserved, pixel offset 26 (14 + 12), and header size 12. Then width, height,
    // planes and bit count as 16-bit fields. Only two 24-bit rows of 256 pixels (768 bytes each)
    // follow.
    for (std::uint32_t v : {26u + 2 * 768, 0u, 26u, 12u}) testing::put32(bytes, v);
    for (std::uint16_t v : {256, 65535, 1, 24}) testing::put16(bytes, v);
    bytes.resize(bytes.size() + 2 * 768, 0x7F);
    return bytes;
}

TEST(DamagedBitmap, LyingHeadersAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"pixels start past the end", patched(10, 0xFFFFFFF0)},
        {"pixels start one byte too late", patched(10, 55)},
        {"more rows than the file holds", withHeader([](auto& f) { f.height = 1000; })},
        {"largest height", withHeader([](auto& f) { f.height = INT32_MAX; })},
        {"largest top-down height", withHeader([](auto& f) { f.height = -INT32_MAX; })},
        {"most negative height", withHeader([](auto& f) { f.height = INT32_MIN; })},
        {"zero height", withHeader([](auto& f) { f.height = 0; })},
        {"largest width", withHeader([](auto& f) { f.width = INT32_MAX; })},
        {"negative width", withHeader([](auto& f) { f.width = -256; })},
        {"zero width", withHeader([](auto& f) { f.width = 0; })},
        {"bit count 0", withHeader([](auto& f) { f.bitCount = 0; })},
        {"bit count 7", withHeader([](auto& f) { f.bitCount = 7; })},
        {"header larger than the file", patched(14, 0xFFFFFFF0)},
        {"palette cut short", cutPalette(600)},
        {"palette cut at a colour", cutPalette(1022)},
        {"OS/2 header claiming 65535 rows", coreHeaderClaimingAllRows()},
        {"RLE8 claiming more rows than memory allows", rle8(256, 2000000, true)},
        {"RLE8 of the largest width", rle8(INT32_MAX, 2, true)},
    };
    // A loaded three-row map, so a refused load has a real document and surface to leave alone.
    TempDir dir;
    ProgramState state;
    WadDocument loaded;
    loaded.MapBytes = 3 * 768;
    loaded.TextureMap = testing::patternMap(3);
    state.map.replaceDocument(std::move(loaded));
    const WadDocument& document = state.document();
    const WadDocument before = document;
    // Kept to prove a refused load neither swaps nor rebuilds the surface.
    const Handle surface = state.map.MapSurface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("in.bmp");
        testing::writeFile(path, c.bytes);
        ScriptedDialogs dialogs;
        dialogs.paths = {path};
        const FileResult result = LoadBitmap(state.map, dialogs);
        EXPECT_TRUE(result.isFailed());
        EXPECT_EQ(result.path, path);
        EXPECT_NE(result.reason, "");
        EXPECT_EQ(document, before);
        EXPECT_EQ(state.map.MapSurface(), surface);
        EXPECT_TRUE(state.map.surfaceMatchesMap());
        // The source file is untouched and nothing new appears beside it, so a refused load writes
        // nothing to disk.
        EXPECT_EQ(testing::readFile(path), c.bytes);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.bmp"});
    }
}

TEST(DamagedRawSideFiles, LyingNotesAndShortMapsAreRefusedAndChangeNothing) {
    // The .dat note is two 32-bit fields copied in host byte order: texture count, then map size.
    const auto note = [](std::int32_t numTextures, std::int32_t mapBytes) {
        Bytes bytes(8);
        std::memcpy(bytes.data(), &numTextures, 4);
        std::memcpy(bytes.data() + 4, &mapBytes, 4);
        return bytes;
    };
    const Bytes map(4 * 768, 0x3C);
    struct Case {
        const char* name;
        Bytes dat;
        Bytes raw;
        // Which side file the failed result must name: the note for bad counts, the .raw file for
        // maps shorter than the note claims.
        const char* fileAtFault;
    };
    const Case cases[] = {
        {"empty note", {}, map, ".dat"},
        {"note of 4 bytes", Bytes(4, 2), map, ".dat"},
        {"note of 16 bytes", Bytes(16, 0), map, ".dat"},
        {"negative texture count", note(-1, 4 * 768), map, ".dat"},
        {"most negative texture count", note(INT32_MIN, 4 * 768), map, ".dat"},
        {"largest texture count", note(INT32_MAX, 4 * 768), map, ".dat"},
        {"negative map size", note(2, -4 * 768), map, ".dat"},
        {"most negative map size", note(2, INT32_MIN), map, ".dat"},
        {"largest map size", note(2, INT32_MAX), map, ".dat"},
        {"empty map", note(2, 4 * 768), {}, ".raw"},
        {"map one row short", note(2, 4 * 768), Bytes(3 * 768, 1), ".raw"},
        {"map one byte short", note(2, 4 * 768), Bytes(4 * 768 - 1, 1), ".raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string wad = dir.file("a.wad");
        testing::writeFile(wad, testing::makeWad(2, 4, 6, 3));
        testing::writeFile(wad + ".dat", c.dat);
        testing::writeFile(wad + ".raw", c.raw);
        ScriptedDialogs dialogs;
        dialogs.paths = {wad};
        ProgramState state;
        const WadDocument& document = state.document();
        // The WAD is loaded first, so `before` is the loaded document the failed import must leave
        // unchanged.
        ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
        const WadDocument before = document;
        const Bytes wadBefore = testing::readFile(wad);
        const auto entries = dir.entries();

        // The import's dialog is answered with the same WAD path again.
        dialogs.paths = {wad};
        const FileResult result = RawImport(state.map, dialogs);
        EXPECT_TRUE(result.isFailed());
        EXPECT_EQ(result.path, wad + c.fileAtFault);
        EXPECT_NE(result.reason, "");
        EXPECT_EQ(document, before);
        EXPECT_EQ(testing::readFile(wad), wadBefore);
        EXPECT_EQ(testing::readFile(wad + ".dat"), c.dat);
        EXPECT_EQ(testing::readFile(wad + ".raw"), c.raw);
        EXPECT_EQ(dir.entries(), entries);
    }
}

// Run-length codes may skip pixels (a row ended early, the bitmap ended early); the decoder left
// those as whatever memory held, so the same file loaded differently each time.
TEST(DamagedBitmap, PixelsTheRunLengthCodesSkipAreThePaletteFirstColour) {
    BmpFields fields;
    fields.height = 130;
    fields.bitCount = 8;
    fields.compression = 1;
    for (int i = 0; i < 256; ++i) {
        // BMP palette entries are blue, green, red, reserved, so entry i is R 20, G 30, B i.
        fields.palette.insert(fields.palette.end(), {std::uint8_t(i), 30, 20, 0});
    }
    fields.palette[0] = 90;                        // colour 0: R 20, G 30, B 90
    fields.pixels = {200, 7, 0, 0, 100, 9, 0, 1};  // bottom row 200 pixels, next 100, then end
    TempDir dir;
    testing::writeFile(dir.file("in.bmp"), testing::bmpBytes(fields));
    // Three loads, each after memory is refilled with a different pattern, so pixels left unset
    // would differ between attempts and from colour 0.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Memory recently freed and full of a pattern is what the decoder would get next.
        for (int i = 0; i < 8; ++i) std::vector<std::uint8_t>(256 * 130, std::uint8_t(0xA5 + i));
        TextureMap map;
        ASSERT_TRUE(readMapBitmap(dir.file("in.bmp"), map).isDone());
        ASSERT_EQ(map.rows(), 130);
        // Rows are stored bottom-up: the first decoded row is y = 129. Its first 200 pixels are
        // index 7, and x 200 to 255 are skipped by the end of line.
        EXPECT_EQ(map(0, 129), (RgbTriple{20, 30, 7}));
        EXPECT_EQ(map(199, 129), (RgbTriple{20, 30, 7}));
        // Row 128 holds 100 pixels of index 9 before the end of the bitmap, which skips its x 100
        // to 255 and every row above it.
        EXPECT_EQ(map(99, 128), (RgbTriple{20, 30, 9}));
        for (const auto& [x, y] :
             {std::pair{200, 129}, {255, 129}, {100, 128}, {0, 127}, {255, 0}}) {
            // Every skipped pixel, whether cut off by an end of line or by the end of the bitmap,
            // must be palette entry 0: R 20, G 30, B 90.
            EXPECT_EQ(map(x, y), (RgbTriple{20, 30, 90})) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace vellumor
