// SPDX-License-Identifier: MIT
// The RAW commands through the dialog seam: export beside a WAD, import back into it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "commands/messages.h"
#include "commands/raw_commands.h"
#include "document/raw_file.h"
#include "document/wad_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "ui/program_state.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::ScriptedDialogs;
using testing::TempDir;

using testing::slice;

// Builds the 8-byte .dat note that the export writes for a WAD with this texture count and map
// size. The first export test checks the bytes.
Bytes note(std::int32_t numTextures, std::int32_t mapBytes) {
    return testing::rawNoteBytes(numTextures, mapBytes);
}

WadDocument readWhole(const std::string& path) {
    WadDocument document;
    EXPECT_TRUE(readWadFile(path, document, WadReadScope::Whole).isDone());
    return document;
}

// A loaded WAD with a tail and a typed name, to show what the RAW commands keep.
void loadInto(ProgramState& state, const TempDir& dir) {
    // A small WAD of 3 textures and 2 rows, with a tail, to stand as the loaded document.
    testing::writeFile(dir.file("loaded.wad"), testing::makeWad(3, 2, 17, 9));
    state.map.replaceDocument(readWhole(dir.file("loaded.wad")));
    // Typing a group and a name marks the model modified. Later tests check that the RAW commands
    // change it no further.
    state.map.setTextureGroup(1, "walls");
    state.map.setTextureName(1, "brick");
}

void exportTo(const std::string& wadPath) {
    // A fresh ProgramState with no document. The export needs only the path chosen in the dialog,
    // not a loaded WAD.
    ProgramState state;
    ScriptedDialogs dialogs;
    dialogs.paths = {wadPath};
    ASSERT_TRUE(RawExport(state.map, dialogs).file.isDone());
}

TEST(RawExport, WritesTheMapBytesAndTheNoteBesideTheChosenWad) {
    TempDir dir;
    const std::string wad = dir.file("city.wad");
    const Bytes original = testing::makeWad(2, 256, 40);
    testing::writeFile(wad, original);

    ProgramState state;
    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    RawExportResult result = RawExport(state.map, dialogs);

    ASSERT_TRUE(result.file.isDone());
    EXPECT_EQ(result.file.path, wad);
    // rows is the map's row count, 256 for this WAD.
    EXPECT_EQ(result.rows, 256);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Extract Image Data");
    EXPECT_EQ(dialogs.requests[0].mode, DialogMode::Open);

    // The side files keep the ".wad" in their names.
    EXPECT_EQ(rawFilePath(wad), wad + ".raw");
    EXPECT_EQ(datFilePath(wad), wad + ".dat");
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"city.wad", "city.wad.dat", "city.wad.raw"}));
    // With 2 textures the map starts at 12 + 8 * 2 = 28 and holds 256 * 768 = 196608 bytes, so the
    // .raw is bytes 28 up to 196636.
    EXPECT_EQ(testing::readFile(wad + ".raw"), slice(original, 28, 196636));
    // The note is two little-endian 32-bit numbers: 2 textures, then 196608 = 0x030000 map bytes.
    EXPECT_EQ(testing::readFile(wad + ".dat"), (Bytes{0x02, 0, 0, 0, 0, 0, 0x03, 0}));
    // Exporting only reads the WAD.
    EXPECT_EQ(testing::readFile(wad), original);
}

TEST(RawExport, OverLongerSideFilesLeavesExactlyTheNewContent) {
    TempDir dir;
    const std::string wad = dir.file("a.wad");
    const Bytes original = testing::makeWad(1, 2, 0);
    testing::writeFile(wad, original);
    // The old side files are longer than the new ones, so the export must truncate them rather
    // than only overwrite their start.
    testing::writeFile(wad + ".raw", Bytes(500000, 0xEE));
    testing::writeFile(wad + ".dat", Bytes(20, 0xEE));

    exportTo(wad);
    // One texture puts the map at 12 + 8 = 20, and its 2 rows give 1536 bytes.
    EXPECT_EQ(testing::readFile(wad + ".raw"), slice(original, 20, 20 + 2 * 768));
    EXPECT_EQ(testing::readFile(wad + ".dat"), note(1, 2 * 768));
}

TEST(RawExport, WorksOnTheChosenWadWhileAnotherIsLoaded) {
    TempDir dir;
    ProgramState state;
    loadInto(state, dir);
    const WadDocument& document = state.document();
    const Bytes loadedBytes = testing::readFile(dir.file("loaded.wad"));
    const WadDocument loaded = document;
    // The chosen WAD differs from the loaded one in texture count, rows and tail: 5 textures and 4
    // rows.
    testing::writeFile(dir.file("other.wad"), testing::makeWad(5, 4, 3, 2));

    ScriptedDialogs dialogs;
    dialogs.paths = {dir.file("other.wad")};
    RawExportResult result = RawExport(state.map, dialogs);
    ASSERT_TRUE(result.file.isDone());
    EXPECT_EQ(result.rows, 4);

    // The loaded document is only read, for the dialog's folder.
    const WadDocument other = readWhole(dir.file("other.wad"));
    EXPECT_EQ(document, loaded);
    EXPECT_TRUE(state.map.modified());  // by the names typed, and no more
    EXPECT_EQ(testing::readFile(dir.file("loaded.wad")), loadedBytes);
    EXPECT_FALSE(testing::fileExists(dir.file("loaded.wad.raw")));
    const auto map = other.TextureMap.bytes();
    // The .raw holds the chosen WAD's map, and nothing is written beside the loaded WAD.
    EXPECT_EQ(testing::readFile(dir.file("other.wad.raw")), Bytes(map.begin(), map.end()));
}

TEST(RawExport, ReportsRowsAboveThe16BitRange) {
    TempDir dir;
    const std::string wad = dir.file("tall.wad");
    // 33000 rows is above 32767, the largest signed 16-bit value, and the result must still report
    // 33000.
    testing::writeFile(wad, testing::makeWad(1, 33000, 0));
    ProgramState state;
    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    RawExportResult result = RawExport(state.map, dialogs);
    ASSERT_TRUE(result.file.isDone());
    EXPECT_EQ(result.rows, 33000);
    struct stat info {};
    // stat checks the size, 33000 * 768 = 25344000 bytes, without reading the file into memory.
    ASSERT_EQ(::stat((wad + ".raw").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 33000 * 768);
}

TEST(RawCommands, NothingChosenChangesNothingAndWritesNothing) {
    TempDir dir;
    ProgramState state;
    loadInto(state, dir);
    const WadDocument& document = state.document();
    const WadDocument before = document;
    ScriptedDialogs dialogs;

    // With no paths scripted, each dialog is cancelled. Both commands report nothingWasChosen,
    // show one message each and write no file.
    EXPECT_TRUE(RawExport(state.map, dialogs).file.nothingWasChosen());
    EXPECT_TRUE(RawImport(state.map, dialogs).nothingWasChosen());
    EXPECT_EQ(document, before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"loaded.wad"});
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{kNotExported, kNotImported}));
}

TEST(RawImport, AnUntouchedExportLeavesTheWadIdentical) {
    TempDir dir;
    const std::string wad = dir.file("a.wad");
    // A tail of 1000 bytes after the map must also come through the round trip unchanged.
    const Bytes original = testing::makeWad(2, 256, 1000);
    testing::writeFile(wad, original);
    exportTo(wad);

    ProgramState state;
    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    FileResult result = RawImport(state.map, dialogs);
    ASSERT_TRUE(result.isDone());
    EXPECT_EQ(result.path, wad);
    EXPECT_EQ(dialogs.requests.at(0).title, "Import Image Data");
    // Importing an untouched export writes the same bytes back, so the WAD matches byte for byte,
    // tail included.
    EXPECT_EQ(testing::readFile(wad), original);
    // No temporary file is left beside the WAD.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "a.wad.dat", "a.wad.raw"}));
}

TEST(RawImport, AnEditedRawChangesOnlyTheMapBytes) {
    TempDir dir;
    ProgramState state;
    loadInto(state, dir);
    const WadDocument& document = state.document();
    const WadDocument loaded = document;
    const std::string wad = dir.file("a.wad");
    const Bytes original = testing::makeWad(3, 300, 77, 4);
    testing::writeFile(wad, original);
    exportTo(wad);

    // Three textures put the map at 12 + 8 * 3 = 36. 300 rows of 768 bytes make 230400 map bytes.
    const std::size_t mapOffset = 12 + 8 * 3, mapBytes = 300 * 768;
    Bytes raw = testing::readFile(wad + ".raw");
    // XOR with 0x5A changes every byte, so any map byte not written back would show up.
    for (std::uint8_t& byte : raw) byte ^= 0x5A;
    Bytes longer = raw;
    longer.resize(raw.size() + 5000, 0xCC);  // bytes past the map are not read
    testing::writeFile(wad + ".raw", longer);

    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    ASSERT_TRUE(RawImport(state.map, dialogs).isDone());

    const Bytes imported = testing::readFile(wad);
    // The size is unchanged: the 5000 extra .raw bytes are ignored and the tail after the map is
    // kept.
    ASSERT_EQ(imported.size(), original.size());
    EXPECT_EQ(slice(imported, 0, mapOffset), slice(original, 0, mapOffset));
    EXPECT_EQ(slice(imported, mapOffset, mapOffset + mapBytes), raw);
    EXPECT_EQ(slice(imported, mapOffset + mapBytes, imported.size()),
              slice(original, mapOffset + mapBytes, original.size()));

    // The loaded document is another WAD's and stays as it was.
    EXPECT_EQ(document, loaded);
    EXPECT_TRUE(state.map.modified());  // by the names typed, and no more
    EXPECT_TRUE(state.map.surfaceMatchesMap());
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"a.wad", "a.wad.dat", "a.wad.raw", "loaded.wad"}));
}

struct RefusedCase {
    const char* name;
    std::function<void(const std::string& wad)> spoil;
    const char* fileAtFault;  // suffix of the path named in the result
    // The exact reason the import must give, compared in full.
    std::string reason;
};

std::vector<RefusedCase> refusedCases() {
    // Both mismatch reasons give the note's numbers first, then this WAD's: 2 textures and 256 *
    // 768 = 196608 bytes.
    const std::string otherWad = "The .dat file was written for a WAD with ";
    const std::string thisWad = "; this WAD has 2 textures and a map of 196608 bytes";
    // Each case spoils one side file after a good export. The cases cover missing files, a .raw
    // one byte short, notes of 7 and 9 bytes, notes for another WAD, and a folder in place of the
    // note.
    return {
        {"MissingRaw", [](auto& wad) { ::unlink((wad + ".raw").c_str()); }, ".raw",
         "The .raw file is missing: export the map again"},
        {"MissingDat", [](auto& wad) { ::unlink((wad + ".dat").c_str()); }, ".dat",
         "The .dat file is missing: export the map again"},
        {"ShortRaw", [](auto& wad) { testing::writeFile(wad + ".raw", Bytes(1000, 1)); }, ".raw",
         "The .raw file holds 1000 bytes; the map needs 196608"},
        {"RawOneByteShort", [](auto& wad) { testing::writeFile(wad + ".raw", Bytes(196607, 1)); },
         ".raw", "The .raw file holds 196607 bytes; the map needs 196608"},
        {"DatOf7Bytes", [](auto& wad) { testing::writeFile(wad + ".dat", Bytes(7, 2)); }, ".dat",
         "The .dat file is 7 bytes long, not 8: export the map again"},
        {"DatOf9Bytes",
         [](auto& wad) {
             // A correct note plus one byte. It must be refused on its length alone, even though
             // its numbers match.
             Bytes bytes = note(2, 196608);
             bytes.push_back(0);
             testing::writeFile(wad + ".dat", bytes);
         },
         ".dat", "The .dat file is 9 bytes long, not 8: export the map again"},
        {"DatForAnotherTextureCount",
         [](auto& wad) { testing::writeFile(wad + ".dat", note(3, 196608)); }, ".dat",
         otherWad + "3 textures and a map of 196608 bytes" + thisWad},
        {"DatForAnotherMapSize", [](auto& wad) { testing::writeFile(wad + ".dat", note(2, 768)); },
         ".dat", otherWad + "2 textures and a map of 768 bytes" + thisWad},
        {"DatWithAHugeMapSize",
         [](auto& wad) { testing::writeFile(wad + ".dat", note(2, 0x7FFFFF00)); }, ".dat",
         otherWad + "2 textures and a map of 2147483392 bytes" + thisWad},
        {"DatIsAFolder",
         [](auto& wad) {
             ::unlink((wad + ".dat").c_str());
             ::mkdir((wad + ".dat").c_str(), 0755);
         },
         ".dat", "It is a folder, not a file"},
    };
}

TEST(RawImport, RefusedImportsLeaveEveryFileAsItWas) {
    // Each case gets a fresh folder, loaded document and export, so one case's spoiled files
    // cannot reach the next.
    for (const RefusedCase& c : refusedCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ProgramState state;
        loadInto(state, dir);
        const WadDocument& document = state.document();
        const WadDocument loaded = document;
        const std::string wad = dir.file("a.wad");
        testing::writeFile(wad, testing::makeWad(2, 256, 50, 3));
        exportTo(wad);
        c.spoil(wad);
        // The WAD bytes and the folder listing are taken after spoiling, so the check is that the
        // import itself changes nothing.
        const Bytes wadBefore = testing::readFile(wad);
        const auto entriesBefore = dir.entries();

        ScriptedDialogs dialogs;
        dialogs.paths = {wad};
        FileResult result = RawImport(state.map, dialogs);

        EXPECT_TRUE(result.isFailed());
        // The result names the file at fault, wad + ".raw" or wad + ".dat", rather than the WAD.
        EXPECT_EQ(result.path, wad + c.fileAtFault);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(testing::readFile(wad), wadBefore);
        EXPECT_EQ(dir.entries(), entriesBefore);
        EXPECT_EQ(document, loaded);
    }
}

TEST(RawImport, AWadChangedSinceTheExportIsRefused) {
    TempDir dir;
    const std::string wad = dir.file("a.wad");
    testing::writeFile(wad, testing::makeWad(2, 4, 0));
    exportTo(wad);
    // Four textures with the same 4 rows (4 * 768 = 3072 map bytes), so only the texture count
    // disagrees with the note.
    const Bytes changed = testing::makeWad(4, 4, 0, 7);
    testing::writeFile(wad, changed);

    ProgramState state;
    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    FileResult result = RawImport(state.map, dialogs);
    EXPECT_TRUE(result.isFailed());
    EXPECT_EQ(result.reason,
              "The .dat file was written for a WAD with 2 textures and a map of 3072 bytes; this "
              "WAD has 4 textures and a map of 3072 bytes");
    EXPECT_EQ(testing::readFile(wad), changed);
}

TEST(RawImport, ADamagedWadIsRefusedBeforeTheSideFilesAreRead) {
    TempDir dir;
    const std::string wad = dir.file("a.wad");
    testing::writeFile(wad, testing::makeWad(2, 4, 0));
    exportTo(wad);
    // The WAD is cut to 100 bytes, shorter than its 4-row map, so reading it fails.
    const Bytes damaged = slice(testing::readFile(wad), 0, 100);
    testing::writeFile(wad, damaged);

    ProgramState state;
    loadInto(state, dir);
    const WadDocument& document = state.document();
    const WadDocument before = document;
    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    FileResult result = RawImport(state.map, dialogs);
    EXPECT_TRUE(result.isFailed());
    // The result names the WAD, not a side file, and the loaded document stays as it was.
    EXPECT_EQ(result.path, wad);
    EXPECT_EQ(document, before);
    EXPECT_EQ(testing::readFile(wad), damaged);
}

TEST(RawImport, AFailedWriteLeavesEveryFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string wad = dir.file("a.wad");
    const Bytes original = testing::makeWad(2, 64, 300);
    testing::writeFile(wad, original);
    exportTo(wad);
    Bytes raw = testing::readFile(wad + ".raw");
    // Reversing the .raw makes the import change the map, so it has to write the WAD.
    std::reverse(raw.begin(), raw.end());
    testing::writeFile(wad + ".raw", raw);
    const Bytes dat = testing::readFile(wad + ".dat");

    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    dialogs.paths = {wad};
    // Declared outside the block so the result outlives the size limit, which applies only while
    // the import runs.
    FileResult result;
    {
        // A 4096-byte file size limit is far below the WAD's 64 * 768 = 49152 map bytes, so
        // writing the WAD must fail with "File too large".
        testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        result = RawImport(state.map, dialogs);
    }
    EXPECT_TRUE(result.isFailed());
    EXPECT_EQ(result.path, wad);
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(testing::readFile(wad), original);
    EXPECT_EQ(testing::readFile(wad + ".raw"), raw);
    EXPECT_EQ(testing::readFile(wad + ".dat"), dat);
    // The WAD and both side files keep their bytes, and no temporary file is left behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "a.wad.dat", "a.wad.raw"}));
    // The failed import leaves ProgramState without a document, and the document reads as an empty
    // WadDocument.
    EXPECT_FALSE(state.map.hasDocument());
    EXPECT_EQ(document, WadDocument{});
}

TEST(RawExport, AFailedWriteLeavesEveryFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string wad = dir.file("a.wad");
    const Bytes original = testing::makeWad(2, 256, 0);
    testing::writeFile(wad, original);
    // Old side files of other sizes. note(9, 9) matches no WAD, so any rewrite of either file
    // would show.
    const Bytes oldRaw(3000, 0x11), oldDat = note(9, 9);
    testing::writeFile(wad + ".raw", oldRaw);
    testing::writeFile(wad + ".dat", oldDat);

    ProgramState state;
    ScriptedDialogs dialogs;
    // Two paths, one for each RawExport call below.
    dialogs.paths = {wad, wad};
    RawExportResult result;
    {
        testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        result = RawExport(state.map, dialogs);
    }
    EXPECT_TRUE(result.file.isFailed());
    // The result names the .raw, whose 196608 bytes exceed the 4096-byte limit. Both old side
    // files keep their content.
    EXPECT_EQ(result.file.path, wad + ".raw");
    EXPECT_EQ(result.file.reason, "File too large");
    EXPECT_EQ(testing::readFile(wad), original);
    EXPECT_EQ(testing::readFile(wad + ".raw"), oldRaw);
    EXPECT_EQ(testing::readFile(wad + ".dat"), oldDat);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "a.wad.dat", "a.wad.raw"}));

    // A folder where the note goes: the result names the note.
    ::unlink((wad + ".dat").c_str());
    ::mkdir((wad + ".dat").c_str(), 0755);
    // This second call runs without the limit, so the .raw can be written, but the note's path is
    // now a folder.
    result = RawExport(state.map, dialogs);
    EXPECT_TRUE(result.file.isFailed());
    EXPECT_EQ(result.file.path, wad + ".dat");
    EXPECT_EQ(result.file.reason, "It is a folder, not a file");
    EXPECT_EQ(testing::readFile(wad), original);
}

}  // namespace
}  // namespace vellumor
