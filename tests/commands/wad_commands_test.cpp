// SPDX-License-Identifier: MIT
// The WAD commands through the dialog seam: asking, reading into the model, writing back.
#include <gtest/gtest.h>

#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "document/wad_file.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "ui/program_state.h"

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

    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("in.wad"), dir.file("copy.wad"), dir.file("in.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    EXPECT_EQ(document.NumTextures, c.numTextures);
    EXPECT_EQ(document.TextureMap.rows(), c.rows);
    EXPECT_EQ(document.WadTail.size(), c.tail);
    EXPECT_TRUE(state.map.surfaceMatchesMap());

    // To a new name, then over the file it came from.
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    EXPECT_EQ(testing::readFile(dir.file("copy.wad")), original);
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    EXPECT_EQ(testing::readFile(dir.file("in.wad")), original);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"copy.wad", "in.wad"}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, WadRoundTrip,
                         ::testing::Values(RoundTripCase{"NoTail", 1, 1, 0},
                                           RoundTripCase{"OneTailByte", 2, 256, 1},
                                           RoundTripCase{"LongTail", 12, 256, 70000},
                                           RoundTripCase{"ThreeHundredRows", 5, 300, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WadCommands, LoadAsksWithTheWadRequestAndEmptiesTypedNames) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(4, 2, 5));
    testing::writeFile(dir.file("b.wad"), testing::makeWad(1, 1, 0, 2));
    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad"), dir.file("b.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    state.map.setTextureGroup(2, "walls");
    state.map.setTextureName(2, "brick");
    EXPECT_EQ(document.TextureNames[2], (TextureName{"walls", "brick"}));

    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    EXPECT_EQ(document.TextureNames, std::vector<TextureName>(1));
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].title, "load Wad File");
    EXPECT_EQ(dialogs.requests[0].defaultExtension, "wad");
    EXPECT_EQ(dialogs.requests[0].filter, "Tombraider Wad|*.wad");
    EXPECT_EQ(dialogs.requests[0].mode, DialogMode::Open);
}

TEST(WadCommands, NamesLastThroughASaveAndALoadAndMarkTheDocumentModified) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(4, 2, 5));
    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad"), dir.file("b.wad"), dir.file("b.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    state.map.setTextureGroup(2, "walls");
    EXPECT_TRUE(state.map.modified());
    state.map.setTextureGroup(2, "");  // typed and taken back
    EXPECT_FALSE(state.map.modified());
    state.map.setTextureGroup(2, "walls");
    state.map.setTextureName(2, "brick");

    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    EXPECT_FALSE(state.map.modified());
    EXPECT_EQ(testing::readFile(dir.file("b.wad")), testing::readFile(dir.file("a.wad")));
    const testing::Bytes names = testing::readFile(dir.file("b.wad.names"));
    EXPECT_EQ(std::string(names.begin(), names.end()), "2\twalls\tbrick\n");

    state.map.setTextureName(2, "tile");
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    EXPECT_EQ(document.TextureNames[2], (TextureName{"walls", "brick"}));
    EXPECT_FALSE(state.map.modified());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(WadCommands, ADamagedNamesFileIsToldOnceAndItsLinesAreSavedAgain) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 1, 0));
    const std::string kept = "7\tno\tsuch\n1\t\xC0\xAF\tbad\n";
    const std::string file = "0\tstone\twall\n" + kept;
    testing::writeFile(dir.file("a.wad.names"), testing::Bytes(file.begin(), file.end()));
    ProgramState state;
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad"), dir.file("a.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    EXPECT_EQ(state.document().TextureNames[0], (TextureName{"stone", "wall"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("2 lines of a.wad.names"), std::string::npos)
        << dialogs.messages[0];
    EXPECT_FALSE(state.map.modified());

    state.map.setTextureName(1, "sky");
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    const testing::Bytes saved = testing::readFile(dir.file("a.wad.names"));
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "0\tstone\twall\n1\t\tsky\n" + kept);
}

TEST(WadCommands, NothingChosenChangesNothing) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 3, 4));
    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    state.map.setTextureName(0, "kept");
    const WadDocument before = document;

    EXPECT_TRUE(LoadWad(state.map, dialogs).nothingWasChosen());
    EXPECT_TRUE(ReadWadImageData(state.map, dialogs).nothingWasChosen());
    EXPECT_TRUE(SaveWad(state.map, dialogs).nothingWasChosen());
    EXPECT_EQ(document, before);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{kNotLoaded, kNotSaved}));
    EXPECT_EQ(dialogs.requests.back().title, "Save Wad File");
    EXPECT_EQ(dialogs.requests.back().mode, DialogMode::Save);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.wad"});
}

TEST(WadCommands, ReadImageDataKeepsTailAndNamesOfTheLastLoad) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 2, 9, 1));
    testing::writeFile(dir.file("b.wad"), testing::makeWad(5, 3, 40, 2));
    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("a.wad"), dir.file("b.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    state.map.setTextureGroup(1, "floor");
    const auto tail = document.WadTail;
    const auto names = document.TextureNames;

    FileResult result = ReadWadImageData(state.map, dialogs);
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
    EXPECT_TRUE(state.map.surfaceMatchesMap());
}

}  // namespace
}  // namespace vellumor
