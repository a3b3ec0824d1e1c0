// SPDX-License-Identifier: MIT
// The texture names kept beside a WAD: written with the WAD, read back, a damaged file loaded as
// far as it goes with nothing of it lost, and no names file without names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/texture_names.h"
#include "document/wad_file.h"
#include "support/files.h"

namespace vellumor {
namespace {

using testing::TempDir;

std::string text(const testing::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

testing::Bytes bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Set by each save: the names file left alone because it could not be read.
FileResult unread;

WadDocument readDocument(const std::string& path) {
    WadDocument document;
    EXPECT_TRUE(readWadFile(path, document, WadReadScope::Whole).isDone());
    return document;
}

TEST(TextureNames, SavedBesideTheWadAndReadBack) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(5, 2, 3));
    WadDocument document = readDocument(dir.file("a.wad"));
    document.TextureNames[1] = {"stone", "wall"};
    document.TextureNames[3] = {"sky", ""};
    document.TextureNames[4] = {"", "bräunlich"};

    ASSERT_TRUE(writeWadWithNames(dir.file("b.wad"), document, unread).isDone());
    EXPECT_EQ(testing::readFile(dir.file("b.wad")), testing::readFile(dir.file("a.wad")));
    EXPECT_EQ(text(testing::readFile(dir.file("b.wad.names"))),
              "1\tstone\twall\n3\tsky\t\n4\t\tbräunlich\n");

    WadDocument back = readDocument(dir.file("b.wad"));
    NamesText names;
    ASSERT_TRUE(readNamesFile(namesPath(dir.file("b.wad")), back.NumTextures, names).isDone());
    EXPECT_TRUE(names.kept.empty());
    applyNames(std::move(names), back);
    EXPECT_EQ(back, document);
}

TEST(TextureNames, ADamagedFileLoadsWhatFitsAndKeepsTheRestForTheNextSave) {
    const std::string lines[] = {
        "9\tfar\taway",    // no texture 9 in a table of 3
        "3\tjust\tpast",   // nor 3: the numbers run 0 to 2
        "1\t\xff\xfe\tx",  // not UTF-8
        "2\tone field",    // a tab short
        "2\ta\tb\tc",      // a tab over
        "-1\tg\tn",        // no number
        "0\tagain\tx",     // texture 0 named before
    };
    std::string file =
        "\xEF\xBB\xBF"
        "0\tstone\twall\r\n\n";
    for (const std::string& line : lines) file += line + "\n";
    file += "2\tsky\tblue";  // the last line may end without a line break

    const NamesText parsed = parseNames(file, 3);
    ASSERT_EQ(parsed.names.size(), 2u);
    EXPECT_EQ(parsed.names[0].index, 0);
    EXPECT_EQ(parsed.names[0].name, (TextureName{"stone", "wall"}));
    EXPECT_EQ(parsed.names[1].index, 2);
    EXPECT_EQ(parsed.names[1].name, (TextureName{"sky", "blue"}));
    EXPECT_EQ(parsed.kept, std::vector<std::string>(std::begin(lines), std::end(lines)));

    // Saved again, every line that did not fit is written back as it was.
    WadDocument document;
    document.NumTextures = 3;
    document.TextureNames.resize(3);
    applyNames(parsed, document);
    document.TextureNames[1] = {"new", "name"};
    const NamesText again = parseNames(formatNames(document), 3);
    EXPECT_EQ(again.kept, parsed.kept);
    ASSERT_EQ(again.names.size(), 3u);
    EXPECT_EQ(again.names[1].name, (TextureName{"new", "name"}));

    // A kept line that would open the saved file with a byte order mark keeps it.
    document.TextureNames.assign(3, {});
    document.KeptNameLines = {
        "\xEF\xBB\xBF"
        "7\tg\tn"};
    EXPECT_EQ(parseNames(formatNames(document), 3).kept, document.KeptNameLines);
}

TEST(TextureNames, ASaveWithoutNamesWritesNoNamesFileAndRemovesAnOldOne) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 1, 0));
    const WadDocument document = readDocument(dir.file("a.wad"));
    ASSERT_TRUE(writeWadWithNames(dir.file("b.wad"), document, unread).isDone());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "b.wad"}));

    // The names of the WAD the save replaces would come back on the next load.
    testing::writeFile(dir.file("a.wad.names"), bytes("1\told\tname\n"));
    ASSERT_TRUE(writeWadWithNames(dir.file("a.wad"), document, unread).isDone());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "b.wad"}));

    // What cannot be read as a names file was never loaded: it stays, and nothing is lost.
    std::filesystem::create_directory(dir.file("b.wad.names"));
    ASSERT_TRUE(writeWadWithNames(dir.file("b.wad"), document, unread).isDone());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("b.wad.names")));
    EXPECT_TRUE(unread.nothingWasChosen());
}

TEST(TextureNames, ANamesFileThatCannotBeReadStaysAndTheWadIsSavedWithoutNames) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 1, 0));
    WadDocument document = readDocument(dir.file("a.wad"));
    document.WadVersion = 9;
    document.TextureNames[0] = {"g", "n"};
    std::filesystem::create_directory(dir.file("a.wad.names"));

    ASSERT_TRUE(writeWadWithNames(dir.file("a.wad"), document, unread).isDone());
    EXPECT_EQ(readDocument(dir.file("a.wad")).WadVersion, 9);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a.wad.names")));
    EXPECT_TRUE(unread.isFailed());
    EXPECT_EQ(unread.path, dir.file("a.wad.names"));
    EXPECT_EQ(unread.reason, "It is a folder, not a file");
}

TEST(TextureNames, ANamesFileThatCannotBeWrittenLeavesTheWadAsItWas) {
    TempDir dir;
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 1, 0));
    WadDocument document = readDocument(dir.file("a.wad"));
    const testing::Bytes before = testing::readFile(dir.file("a.wad"));
    document.WadVersion = 9;
    document.TextureNames[0] = {"g", "n"};
    testing::writeFile(dir.file("a.wad.names"), bytes("1\told\tname\n"));
    std::filesystem::permissions(dir.file("a.wad.names"), std::filesystem::perms::owner_read);

    const FileResult result = writeWadWithNames(dir.file("a.wad"), document, unread);
    EXPECT_TRUE(result.isFailed());
    EXPECT_EQ(result.path, dir.file("a.wad.names"));
    EXPECT_EQ(testing::readFile(dir.file("a.wad")), before);
    EXPECT_EQ(text(testing::readFile(dir.file("a.wad.names"))), "1\told\tname\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "a.wad.names"}));
}

TEST(TextureNames, ALabelGivesTheNumberWithGroupAndName) {
    WadDocument document;
    document.TextureNames = {{"stone", "wall"}, {"", "wall"}, {"stone", ""}, {}};
    EXPECT_EQ(textureLabel(document, 0), "0 (stone / wall)");
    EXPECT_EQ(textureLabel(document, 1), "1 (wall)");
    EXPECT_EQ(textureLabel(document, 2), "2 (stone)");
    EXPECT_EQ(textureLabel(document, 3), "3");
    EXPECT_EQ(textureLabel(document, 40000), "40000");
}

}  // namespace
}  // namespace vellumor
