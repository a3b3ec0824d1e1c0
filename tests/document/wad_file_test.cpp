// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "document/wad_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::TempDir;

// The helper writes a 4-byte version, a 4-byte count, 8 bytes per record, a 4-byte map size, the
// map and then the tail. Reading the file whole and writing it back must give the same bytes, so
// each field is checked in both directions.
TEST(WadFile, FieldsComeFromTheirDocumentedOffsets) {
    TempDir dir;
    testing::WadFields fields;
    fields.version = -7;
    fields.numTextures = 3;
    fields.textures = {{1, 2, 3, 4, 5, 6, 7}, {}, {}};
    // Two 0xFF bytes make record 1's 16-bit TileRef read back as -1, which shows the field is read
    // as signed.
    std::memcpy(&fields.textures[1].TileRef, "\xFF\xFF", 2);
    // Three rows of 768 bytes, each row 256 RGB pixels.
    fields.mapBytes = 768 * 3;
    fields.map.assign(768 * 3, 0);
    fields.tail = {0xAB};
    Bytes bytes = testing::wadBytes(fields);
    // The map starts at 8 + 3 * 8 + 4 = 36, so pixel (5, 2) sits at 36 + 2 * 768 + 5 * 3 = 1587.
    bytes[1587] = 0x11;  // pixel (5, 2) with n = 3: R, G, B
    bytes[1588] = 0x22;
    bytes[1589] = 0x33;
    testing::writeFile(dir.file("a.wad"), bytes);

    WadDocument document;
    ASSERT_TRUE(readWadFile(dir.file("a.wad"), document, WadReadScope::Whole).isDone());
    EXPECT_EQ(document.WadVersion, -7);
    EXPECT_EQ(document.Textures[0], (TextureRecord{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(document.Textures[1].TileRef, -1);
    EXPECT_EQ(document.TextureMap(5, 2), (RgbTriple{0x11, 0x22, 0x33}));
    EXPECT_EQ(document.WadTail, Bytes{0xAB});
    // The names hold one entry for each of the 3 records.
    EXPECT_EQ(document.TextureNames.size(), 3u);

    ASSERT_TRUE(writeWadFile(dir.file("b.wad"), document).isDone());
    const Bytes saved = testing::readFile(dir.file("b.wad"));
    // Record 1 starts at byte 8 + 8 = 16, and its TileRef is bytes 2 and 3 of the record, so bytes
    // 18 and 19 must be the -1 written back.
    EXPECT_EQ(saved[8 + 8 + 2], 0xFF);
    EXPECT_EQ(saved[8 + 8 + 3], 0xFF);
    EXPECT_EQ(saved, bytes);
}

// Each field of a record at its byte, as a WAD stores it: the bytes are written by hand here, so
// a field that moves within the struct shows.
TEST(WadFile, RecordFieldsSitAtTheirBytes) {
    TempDir dir;
    testing::WadFields fields;
    // fields.textures stays empty, so the 8 bytes inserted at offset 8 below are the one record
    // that the count of 1 announces.
    fields.numTextures = 1;
    fields.mapBytes = kMapRowBytes;
    fields.map.assign(kMapRowBytes, 0);
    Bytes bytes = testing::wadBytes(fields);
    const std::uint8_t record[8] = {0x11, 0x22, 0x34, 0x92, 0x55, 0x66, 0x77, 0x88};
    bytes.insert(bytes.begin() + 8, record, record + 8);  // the table: after version and count
    testing::writeFile(dir.file("a.wad"), bytes);

    WadDocument document;
    ASSERT_TRUE(readWadFile(dir.file("a.wad"), document, WadReadScope::Whole).isDone());
    const TextureRecord& read = document.Textures.at(0);
    EXPECT_EQ(read.XCoord, 0x11);
    EXPECT_EQ(read.YCoord, 0x22);
    // Bytes 0x34 and then 0x92 make 0x9234, which is above 0x7FFF, so the signed field holds a
    // negative value.
    EXPECT_EQ(read.TileRef, std::int16_t(0x9234));  // low byte first
    EXPECT_EQ(read.FlipX, 0x55);
    EXPECT_EQ(read.Width, 0x66);
    EXPECT_EQ(read.FlipY, 0x77);
    EXPECT_EQ(read.Height, 0x88);

    TextureRecord changed = read;
    changed.TileRef = 0x0102;
    changed.Height = 0x09;
    document.Textures[0] = changed;
    // The changed record must come out with TileRef 0x0102 as the bytes 02 01 and Height 0x09 as
    // its last byte; every other byte stays as it was read.
    ASSERT_TRUE(writeWadFile(dir.file("b.wad"), document).isDone());
    const Bytes saved = testing::readFile(dir.file("b.wad"));
    const Bytes expected = {0x11, 0x22, 0x02, 0x01, 0x55, 0x66, 0x77, 0x09};
    EXPECT_EQ(Bytes(saved.begin() + 8, saved.begin() + 16), expected);
}

// One damaged file: the name labels the trace and the file on disk, and the bytes are its whole
// contents.
struct DamagedCase {
    const char* name;
    Bytes bytes;
};

// Builds a file whose count and map-size fields can disagree with the bytes actually present. The
// table gets max(numTextures, 0) default records, and the map gets mapPresent bytes of 7, whatever
// mapBytes says.
Bytes withHeader(std::int32_t numTextures, std::int32_t mapBytes, std::size_t mapPresent) {
    testing::WadFields fields;
    fields.numTextures = numTextures;
    fields.textures.resize(std::size_t(std::max(numTextures, 0)));
    fields.mapBytes = mapBytes;
    fields.map.assign(mapPresent, 7);
    return testing::wadBytes(fields);
}

// Takes the bytes by value and keeps only the first size of them.
Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<DamagedCase> damagedCases() {
    // Two records, two map rows and no tail: 8 + 16 + 4 + 1536 = 1564 bytes.
    const Bytes good = testing::makeWad(2, 2, 0);
    // Only 40 bytes are kept, and the count field at offset 4 is set to the largest int32, so the
    // table alone would need far more bytes than the file holds.
    Bytes hugeCount = truncated(good, 40);
    std::int32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeCount.data() + 4, &huge, 4);
    // TableCutShort ends 3 bytes into the second record, and MissingMapSize ends 2 bytes into the
    // map-size field. In MapSizeHuge, 768 * 2796202 = 2147483136 still fits an int32, but only one
    // row of map follows it.
    return {
        {"Empty", {}},
        {"HeaderOnly", truncated(good, 8)},
        {"ZeroTextures", withHeader(0, 768, 768)},
        {"NegativeTextures", withHeader(-5, 768, 768)},
        {"HugeTextureCount", hugeCount},
        {"TableCutShort", truncated(good, 8 + 8 + 3)},
        {"MissingMapSize", truncated(good, 8 + 16 + 2)},
        {"MapSizeZero", withHeader(1, 0, 0)},
        {"MapSizeNegative", withHeader(1, -768, 0)},
        {"MapSizeBelowOneRow", withHeader(1, 767, 767)},
        {"MapSizeNotWholeRows", withHeader(1, 769, 769)},
        {"MapSizeHuge", withHeader(1, 768 * 2796202, 768)},
        {"MapCutShort", truncated(good, good.size() - 1)},
    };
}

TEST(WadFile, DamagedFilesAreRefusedWithTheDocumentUnchanged) {
    TempDir dir;
    testing::writeFile(dir.file("good.wad"), testing::makeWad(3, 2, 6));
    WadDocument loaded;
    ASSERT_TRUE(readWadFile(dir.file("good.wad"), loaded, WadReadScope::Whole).isDone());
    // A fresh read cannot produce this change, so a refused read that reset or refilled the
    // document would fail the comparison below.
    loaded.TextureNames[0].Group = "g";

    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wad");
        testing::writeFile(path, c.bytes);
        for (WadReadScope scope : {WadReadScope::Whole, WadReadScope::ImageOnly}) {
            // Each scope gets a fresh copy, so one failed read cannot hide the changes of another.
            WadDocument document = loaded;
            FileResult result = readWadFile(path, document, scope);
            EXPECT_TRUE(result.isFailed());
            EXPECT_EQ(result.path, path);
            EXPECT_FALSE(result.reason.empty());
            // A refused read, in either scope, must leave every field as it was rather than leave
            // a partly read document.
            EXPECT_EQ(document, loaded);
        }
    }
}

// A file that is plainly something else is named so; a WAD that is only damaged keeps its reason.
TEST(WadFile, PlainlyNotAWadIsNamedSoAndDamagedWadsKeepTheirReasons) {
    // Bytes 4 to 7 of this 41-byte text are read as the texture count, which gives the huge count
    // in the first reason.
    const std::string text = "Ancient notes on the level: plain text.\n\n";
    Bytes hugeButPossible = testing::makeWad(2, 2, 0);
    // A count of 2^24 records needs 8 + 2^24 * 8 + 4 = 134217740 bytes, the figure in that case's
    // reason; a count this large is still reported as damage rather than as not a WAD.
    const std::int32_t belowTheLimit = 1 << 24;
    std::memcpy(hugeButPossible.data() + 4, &belowTheLimit, 4);
    // The standard PNG signature followed by the start of an IHDR chunk.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    Bytes bmp = {'B', 'M', 54, 3, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0};
    // With one byte, no count can be read, so the minimum is the version, count and map size with
    // no records: 12 bytes. One record and one row need 8 + 8 + 4 + 768 = 788 bytes.
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"TextFile", Bytes(text.begin(), text.end()),
         "Not a WAD file: it is 41 bytes long and claims 544 501 349 textures"},
        {"PngImage", png, "Not a WAD file: it is a PNG image"},
        {"BitmapImage", bmp, "Not a WAD file: it is a bitmap image"},
        {"TableCutShort", truncated(testing::makeWad(2, 2, 0), 19),
         "The file is damaged or not a WAD: it is 19 bytes long, but its header needs at least 28 "
         "bytes"},
        {"CountALevelMightHave", truncated(hugeButPossible, 40),
         "The file is damaged or not a WAD: it is 40 bytes long, but its header needs at least "
         "134217740 bytes"},
        {"OneByte", Bytes{7},
         "The file is damaged or not a WAD: it is 1 byte long, but its "
         "header needs at least 12 bytes"},
        {"MapOfOneByte",
         testing::wadBytes({.textures = {TextureRecord{}}, .mapBytes = 1, .map = Bytes(768, 0)}),
         "The file is damaged or not a WAD: its texture map size of 1 byte is not a whole number "
         "of 768-byte rows"},
        {"MapCutShort", truncated(testing::makeWad(1, 1, 0), 700),
         "The file is damaged or not a WAD: it is 700 bytes long, but its header needs at least "
         "788 bytes"},
    };
    // The whole read and the outline read must each refuse every case with the same reason text,
    // and each gets its own source over the bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WadDocument document;
        MemorySource source(c.bytes);
        EXPECT_EQ(readWad(source, document, WadReadScope::Whole), c.reason);
        WadOutline outline;
        MemorySource again(c.bytes);
        EXPECT_EQ(readWadOutline(again, outline), c.reason);
    }

    // Only a refused file is looked at: a good WAD whose version starts with "BM" loads.
    Bytes good = testing::makeWad(2, 2, 5);
    good[0] = 'B';
    good[1] = 'M';
    WadDocument document;
    MemorySource source(good);
    // An empty reason means the read succeeded.
    EXPECT_EQ(readWad(source, document, WadReadScope::Whole), "");
}

// The outline is the header, the table, the map's size and the bytes after the map, read without
// the map; the same file read whole gives the same numbers.
TEST(WadFile, TheOutlineAgreesWithTheWholeRead) {
    const Bytes bytes = testing::makeWad(5, 300, 17);
    WadDocument document;
    MemorySource whole(bytes);
    ASSERT_EQ(readWad(whole, document, WadReadScope::Whole), "");
    WadOutline outline;
    MemorySource front(bytes);
    ASSERT_EQ(readWadOutline(front, outline), "");
    EXPECT_EQ(outline.WadVersion, document.WadVersion);
    EXPECT_EQ(outline.NumTextures, 5);
    EXPECT_EQ(outline.Textures, document.Textures);
    // 300 rows of 768 bytes, which is 230400.
    EXPECT_EQ(outline.MapBytes, 300 * 768);
    EXPECT_EQ(outline.TailBytes, 17);
}

TEST(WadFile, UnreadablePathsFailWithTheSystemsReason) {
    TempDir dir;
    WadDocument document;
    FileResult missing = readWadFile(dir.file("none.wad"), document, WadReadScope::Whole);
    EXPECT_TRUE(missing.isFailed());
    // The reason is the system's error text for a missing file.
    EXPECT_EQ(missing.reason, "No such file or directory");
    // Reading a folder also fails, and neither failure changes the default document.
    FileResult folder = readWadFile(dir.path(), document, WadReadScope::Whole);
    EXPECT_TRUE(folder.isFailed());
    EXPECT_EQ(document, WadDocument{});
}

TEST(WadFile, SavingOverALongerFileLeavesExactlyTheDocument) {
    TempDir dir;
    testing::writeFile(dir.file("small.wad"), testing::makeWad(1, 1, 0));
    // The target holds a larger WAD, so a save that only overwrote its start would leave old bytes
    // after the new end.
    testing::writeFile(dir.file("big.wad"), testing::makeWad(9, 40, 5000, 3));
    WadDocument document;
    ASSERT_TRUE(readWadFile(dir.file("small.wad"), document, WadReadScope::Whole).isDone());
    ASSERT_TRUE(writeWadFile(dir.file("big.wad"), document).isDone());
    EXPECT_EQ(testing::readFile(dir.file("big.wad")), testing::readFile(dir.file("small.wad")));
}

TEST(WadFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const Bytes old = testing::makeWad(2, 4, 10, 5);
    testing::writeFile(dir.file("old.wad"), old);
    WadDocument document;
    // The document is loaded from a 64-row file, whose map alone is 49152 bytes, and that file is
    // then removed so old.wad is the only entry.
    testing::writeFile(dir.file("new.wad"), testing::makeWad(2, 64, 1000, 6));
    ASSERT_TRUE(readWadFile(dir.file("new.wad"), document, WadReadScope::Whole).isDone());
    ::unlink(dir.file("new.wad").c_str());

    // The disk "fills up" part way through the write.
    FileResult result = [&] {
        // The limit holds only inside this lambda, so the reads below run without it. The document
        // is far larger than 4096 bytes, so the write hits the limit part way through.
        testing::FileSizeLimit limit(4096);
        EXPECT_TRUE(limit.active());
        return writeWadFile(dir.file("old.wad"), document);
    }();

    EXPECT_TRUE(result.isFailed());
    // The system's error text for going over the file size limit.
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(testing::readFile(dir.file("old.wad")), old);
    // The old file is unchanged, and no other file, such as a half-written copy, is left in the
    // folder.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.wad"});

    // A folder in the way of the name.
    ::mkdir(dir.file("folder.wad").c_str(), 0755);
    // The name is taken by a directory, so the save must fail and leave the directory in place.
    EXPECT_TRUE(writeWadFile(dir.file("folder.wad"), document).isFailed());
    // A folder that does not exist.
    EXPECT_TRUE(writeWadFile(dir.file("no/such.wad"), document).isFailed());
    // Neither failed save adds an entry.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.wad", "old.wad"}));
}

}  // namespace
}  // namespace vellumor
