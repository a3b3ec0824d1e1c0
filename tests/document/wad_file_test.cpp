#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "document/wad_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::ScriptedDialogs;
using testing::TempDir;

struct RoundTripCase {
    const char* name;
    int numTextures;
    int rows;
    std::size_t tail;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class WadRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WadRoundTrip, LoadThenSaveReproducesTheFileByteForByte) {
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const Bytes original = testing::makeWad(c.numTextures, c.rows, c.tail);
    testing::writeFile(dir.file("in.wad"), original);

    WadDocument document;
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("in.wad"), dir.file("copy.wad"), dir.file("in.wad")};
    ASSERT_TRUE(LoadWad(document, dialogs).isDone());
    EXPECT_EQ(document.NumTextures, c.numTextures);
    EXPECT_EQ(document.TextureMap.rows(), c.rows);
    EXPECT_EQ(document.WadTail.size(), c.tail);

    // To a new name, then over the file it came from.
    ASSERT_TRUE(SaveWad(document, dialogs).isDone());
    EXPECT_EQ(testing::readFile(dir.file("copy.wad")), original);
    ASSERT_TRUE(SaveWad(document, dialogs).isDone());
    EXPECT_EQ(testing::readFile(dir.file("in.wad")), original);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"copy.wad", "in.wad"}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, WadRoundTrip,
                         ::testing::Values(RoundTripCase{"NoTail", 1, 1, 0},
                                           RoundTripCase{"OneTailByte", 2, 256, 1},
                                           RoundTripCase{"LongTail", 12, 256, 70000},
                                           RoundTripCase{"ThreeHundredRows", 5, 300, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WadFile, FieldsComeFromTheirDocumentedOffsets) {
    TempDir dir;
    testing::WadFields fields;
    fields.version = -7;
    fields.numTextures = 3;
    fields.textures = {{1, 2, 3, 4, 5, 6, 7}, {}, {}};
    std::memcpy(&fields.textures[1].TileRef, "\xFF\xFF", 2);
    fields.mapBytes = 768 * 3;
    fields.map.assign(768 * 3, 0);
    fields.tail = {0xAB};
    Bytes bytes = testing::wadBytes(fields);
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
    EXPECT_EQ(document.TextureNames.size(), 3u);

    ASSERT_TRUE(writeWadFile(dir.file("b.wad"), document).isDone());
    const Bytes saved = testing::readFile(dir.file("b.wad"));
    EXPECT_EQ(saved[8 + 8 + 2], 0xFF);
    EXPECT_EQ(saved[8 + 8 + 3], 0xFF);
    EXPECT_EQ(saved, bytes);
}

TEST(WadFile, LoadAsksWithTheWadRequestAndEmptiesTypedNames) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(4, 2, 5));
    testing::writeFile(dir.file("b.wad"), testing::makeWad(1, 1, 0, 2));
    WadDocument document;
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad"), dir.file("b.wad")};
    ASSERT_TRUE(LoadWad(document, dialogs).isDone());
    document.TextureNames[2] = {"walls", "brick"};

    ASSERT_TRUE(LoadWad(document, dialogs).isDone());
    EXPECT_EQ(document.TextureNames, std::vector<TextureName>(1));
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].title, "load Wad File");
    EXPECT_EQ(dialogs.requests[0].defaultExtension, "wad");
    EXPECT_EQ(dialogs.requests[0].filter, "Tombraider Wad|*.wad");
    EXPECT_EQ(dialogs.requests[0].mode, DialogMode::Open);
}

TEST(WadFile, NothingChosenChangesNothing) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 3, 4));
    WadDocument document;
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad")};
    ASSERT_TRUE(LoadWad(document, dialogs).isDone());
    document.TextureNames[0].Name = "kept";
    const WadDocument before = document;

    EXPECT_TRUE(LoadWad(document, dialogs).nothingWasChosen());
    EXPECT_TRUE(ReadWadImageData(document, dialogs).nothingWasChosen());
    EXPECT_TRUE(SaveWad(document, dialogs).nothingWasChosen());
    EXPECT_EQ(document, before);
    EXPECT_EQ(dialogs.requests.back().title, "Save Wad File");
    EXPECT_EQ(dialogs.requests.back().mode, DialogMode::Save);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.wad"});
}

TEST(WadFile, ReadImageDataKeepsTailAndNamesOfTheLastLoad) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 2, 9, 1));
    testing::writeFile(dir.file("b.wad"), testing::makeWad(5, 3, 40, 2));
    WadDocument document;
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad"), dir.file("b.wad")};
    ASSERT_TRUE(LoadWad(document, dialogs).isDone());
    document.TextureNames[1].Group = "floor";
    const auto tail = document.WadTail;
    const auto names = document.TextureNames;

    FileResult result = ReadWadImageData(document, dialogs);
    ASSERT_TRUE(result.isDone());
    EXPECT_EQ(result.path, dir.file("b.wad"));
    WadDocument b;
    ASSERT_TRUE(readWadFile(dir.file("b.wad"), b, WadReadScope::Whole).isDone());
    EXPECT_EQ(document.NumTextures, 5);
    EXPECT_EQ(document.Textures, b.Textures);
    EXPECT_EQ(document.TextureMap, b.TextureMap);
    EXPECT_EQ(document.WadVersion, b.WadVersion);
    EXPECT_EQ(document.WadTail, tail);
    EXPECT_EQ(document.TextureNames, names);
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

Bytes withHeader(std::int32_t numTextures, std::int32_t mapBytes, std::size_t mapPresent) {
    testing::WadFields fields;
    fields.numTextures = numTextures;
    fields.textures.resize(std::size_t(std::max(numTextures, 0)));
    fields.mapBytes = mapBytes;
    fields.map.assign(mapPresent, 7);
    return testing::wadBytes(fields);
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<DamagedCase> damagedCases() {
    const Bytes good = testing::makeWad(2, 2, 0);
    Bytes hugeCount = truncated(good, 40);
    std::int32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeCount.data() + 4, &huge, 4);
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
    loaded.TextureNames[0].Group = "g";

    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wad");
        testing::writeFile(path, c.bytes);
        for (WadReadScope scope : {WadReadScope::Whole, WadReadScope::ImageOnly}) {
            WadDocument document = loaded;
            FileResult result = readWadFile(path, document, scope);
            EXPECT_TRUE(result.isFailed());
            EXPECT_EQ(result.path, path);
            EXPECT_FALSE(result.reason.empty());
            EXPECT_EQ(document, loaded);
        }
    }
}

TEST(WadFile, UnreadablePathsFailWithTheSystemsReason) {
    TempDir dir;
    WadDocument document;
    FileResult missing = readWadFile(dir.file("none.wad"), document, WadReadScope::Whole);
    EXPECT_TRUE(missing.isFailed());
    EXPECT_EQ(missing.reason, "No such file or directory");
    FileResult folder = readWadFile(dir.path(), document, WadReadScope::Whole);
    EXPECT_TRUE(folder.isFailed());
    EXPECT_EQ(document, WadDocument{});
}

TEST(WadFile, SavingOverALongerFileLeavesExactlyTheDocument) {
    TempDir dir;
    testing::writeFile(dir.file("small.wad"), testing::makeWad(1, 1, 0));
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
    testing::writeFile(dir.file("new.wad"), testing::makeWad(2, 64, 1000, 6));
    ASSERT_TRUE(readWadFile(dir.file("new.wad"), document, WadReadScope::Whole).isDone());
    ::unlink(dir.file("new.wad").c_str());

    // The disk "fills up" part way through the write.
    FileResult result = [&] {
        testing::FileSizeLimit limit(4096);
        EXPECT_TRUE(limit.active());
        return writeWadFile(dir.file("old.wad"), document);
    }();

    EXPECT_TRUE(result.isFailed());
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(testing::readFile(dir.file("old.wad")), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.wad"});

    // A folder in the way of the name.
    ::mkdir(dir.file("folder.wad").c_str(), 0755);
    EXPECT_TRUE(writeWadFile(dir.file("folder.wad"), document).isFailed());
    // A folder that does not exist.
    EXPECT_TRUE(writeWadFile(dir.file("no/such.wad"), document).isFailed());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.wad", "old.wad"}));
}

}  // namespace
}  // namespace vellumor
