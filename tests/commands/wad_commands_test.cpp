// SPDX-License-Identifier: MIT
// The WAD commands through the dialog seam: asking, reading into the model, writing back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "commands/disk_change.h"
#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "document/wad_file.h"
#include "support/files.h"
#include "support/scripted_dialogs.h"
#include "support/unprivileged.h"
#include "ui/program_state.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::ScriptedDialogs;
using testing::TempDir;

// One WAD shape for the round trip: the three counts are handed to makeWad, and the load must
// report each one back through NumTextures, the texture map's row count and the tail's size.
struct RoundTripCase {
    const char* name;
    int numTextures;
    int rows;
    std::size_t tail;
};

// gtest prints a parameter through a PrintTo overload found beside its type, so a failing case is
// named by its name alone rather than by a dump of the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class WadRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Loads a generated WAD, saves it under a new name, then saves it over its source; both saves must
// give back the original bytes unchanged.
TEST_P(WadRoundTrip, LoadThenSaveReproducesTheFileByteForByte) {
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const Bytes original = testing::makeWad(c.numTextures, c.rows, c.tail);
    testing::writeFile(dir.file("in.wad"), original);

    ProgramState state;
    const WadDocument& document = state.document();
    ScriptedDialogs dialogs;
    // ScriptedDialogs hands out these paths in order, one per file dialog: the load takes in.wad,
    // the first save takes copy.wad and the second save takes in.wad again.
    dialogs.paths = {dir.file("in.wad"), dir.file("copy.wad"), dir.file("in.wad")};
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    EXPECT_EQ(document.NumTextures, c.numTextures);
    EXPECT_EQ(document.TextureMap.rows(), c.rows);
    EXPECT_EQ(document.WadTail.size(), c.tail);
    // The program's displayed surface must agree with the texture map that was just read.
    EXPECT_TRUE(state.map.surfaceMatchesMap());

    // To a new name, then over the file it came from.
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    EXPECT_EQ(testing::readFile(dir.file("copy.wad")), original);
    // The document now belongs to copy.wad, but the dialog is asked again and the third path sends
    // this save back over the source file.
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    EXPECT_EQ(testing::readFile(dir.file("in.wad")), original);
    // With no texture names typed, neither save writes a .names side file, so these two WADs are
    // the only entries left in the folder.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"copy.wad", "in.wad"}));
}

// The test name comes from each case's name. The cases range from one texture with one row and no
// tail up to a tail of 70000 bytes, and ThreeHundredRows has more rows than the 256 used
// elsewhere.
INSTANTIATE_TEST_SUITE_P(Shapes, WadRoundTrip,
                         ::testing::Values(RoundTripCase{"NoTail", 1, 1, 0},
                                           RoundTripCase{"OneTailByte", 2, 256, 1},
                                           RoundTripCase{"LongTail", 12, 256, 70000},
                                           RoundTripCase{"ThreeHundredRows", 5, 300, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

// Names typed for a.wad's four textures must not carry over to b.wad. After the second load
// TextureNames holds exactly one default entry, matching b.wad's single texture.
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
    // One request is recorded per LoadWad, and the first one shows the title, extension, filter
    // and mode the load dialog is opened with.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].title, "load Wad File");
    EXPECT_EQ(dialogs.requests[0].defaultExtension, "wad");
    EXPECT_EQ(dialogs.requests[0].filter, "Level WAD|*.wad");
    EXPECT_EQ(dialogs.requests[0].mode, DialogMode::Open);
}

// Being modified depends on the names differing from what was loaded or saved, not on any edit
// having happened. Typing "walls" and then clearing it again leaves the document unmodified.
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

    // The save asks for a path and gets b.wad. Names never go into the WAD itself, so b.wad is
    // byte for byte a.wad, and the names go to b.wad.names as one line per named texture: index,
    // group and name, separated by tabs.
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    EXPECT_FALSE(state.map.modified());
    EXPECT_EQ(testing::readFile(dir.file("b.wad")), testing::readFile(dir.file("a.wad")));
    const testing::Bytes names = testing::readFile(dir.file("b.wad.names"));
    EXPECT_EQ(std::string(names.begin(), names.end()), "2\twalls\tbrick\n");

    // "tile" is never saved. The load of b.wad reads "brick" back from b.wad.names and leaves the
    // document unmodified.
    state.map.setTextureName(2, "tile");
    ASSERT_TRUE(LoadWad(state.map, dialogs).isDone());
    EXPECT_EQ(document.TextureNames[2], (TextureName{"walls", "brick"}));
    EXPECT_FALSE(state.map.modified());
    EXPECT_TRUE(dialogs.messages.empty());
}

// The names file has one usable line followed by two that the load rejects: index 7 lies past the
// textures 0 and 1 of a two-texture WAD, and the other line's group bytes are refused. The
// rejected lines are reported in a single message that gives their count.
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

    // Naming texture 1 makes the document modified, so the save writes a new names file.
    state.map.setTextureName(1, "sky");
    ASSERT_TRUE(SaveWad(state.map, dialogs).isDone());
    const testing::Bytes saved = testing::readFile(dir.file("a.wad.names"));
    // The rewritten file lists the valid entries in index order, including texture 1 with an empty
    // group, and then appends the rejected lines exactly as they were read.
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "0\tstone\twall\n1\t\tsky\n" + kept);
}

// A names file the program could not read (no read permission, or a folder in its place) was
// never loaded: a save with names writes the WAD, leaves that file as it was, and says so.
TEST(WadCommands, ANamesFileThatCannotBeReadIsLeftAloneBySaveAndSaid) {
    // root reads files whatever their permission bits say. For that reason the unreadable-file
    // case is run as an unprivileged user when the test runs as root. A folder cannot be read as a
    // file even by root, so that case runs directly.
    const bool privileged = ::geteuid() == 0;
    const struct {
        const char* name;
        bool folder;
        std::string said;
    } cases[] = {
        {"no read permission", false,
         "Texture names were not saved: a.wad.names could not be read (permission denied)."},
        {"a folder", true,
         "Texture names were not saved: a.wad.names could not be read (it is a folder, not a "
         "file)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The folder and a.wad are opened to everyone so that the save can still write there after
        // privileges are dropped.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
        const std::string wad = dir.file("a.wad"), names = dir.file("a.wad.names");
        testing::writeFile(wad, testing::makeWad(3, 2, 5));
        std::filesystem::permissions(wad, std::filesystem::perms(0666));
        if (c.folder) {
            std::filesystem::create_directory(names);
        } else {
            testing::writeFile(names, {'0', '\t', 'o', '\t', 'k', '\n'});
            // Write permission for the owner only: the file exists, but the program cannot read
            // it.
            std::filesystem::permissions(names, std::filesystem::perms::owner_write);
        }
        // The load, names typed, and the save, as a user whom the permission bits bind (root
        // reads anything).
        const auto edit = [&] {
            ProgramState state;
            ScriptedDialogs dialogs;
            dialogs.paths = {wad, wad};
            if (!LoadWad(state.map, dialogs).isDone()) return FileResult::failed(wad, "load");
            state.map.setTextureName(1, "sky");
            FileResult saved = SaveWad(state.map, dialogs);
            // The names are in no file: the document stays modified, so Exit still asks.
            if (!state.map.modified()) return FileResult::failed(wad, "names let go as saved");
            // The last message shown is carried out in reason so it can be compared with the
            // expected text.
            saved.reason = dialogs.messages.back();
            return saved;
        };
        const FileResult saved = privileged && !c.folder ? testing::runUnprivileged(edit) : edit();
        ASSERT_TRUE(saved.isDone()) << saved.reason;
        EXPECT_EQ(saved.reason, c.said);
        WadDocument written;
        // The WAD itself must still be written and read back in full, even though its names were
        // not saved.
        ASSERT_TRUE(readWadFile(wad, written, WadReadScope::Whole).isDone());
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(names));
        } else {
            // The unreadable names file keeps both its bytes and its owner-write-only permissions.
            EXPECT_EQ(testing::readFile(names), (testing::Bytes{'0', '\t', 'o', '\t', 'k', '\n'}));
            EXPECT_EQ(std::filesystem::status(names).permissions(),
                      std::filesystem::perms::owner_write);
        }
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.wad", "a.wad.names"}));
    }
}

// With the scripted paths used up, the second load and the save both get no path. Each must return
// nothingWasChosen, leave the document equal to its earlier copy, including the typed "kept", and
// show its own message.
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
    EXPECT_TRUE(SaveWad(state.map, dialogs).nothingWasChosen());
    EXPECT_EQ(document, before);
    // Messages appear in call order, first the load's and then the save's.
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{kNotLoaded, kNotSaved}));
    EXPECT_EQ(dialogs.requests.back().title, "Save Wad File");
    EXPECT_EQ(dialogs.requests.back().mode, DialogMode::Save);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.wad"});
}

// ---- A file that another program changed since the load ----

const char* const kOverwriteQuestion =
    "a.wad changed on disk since it was loaded. Overwrite it, or save your document under another "
    "name?";

// The bytes a save of `document` writes.
Bytes documentBytes(const WadDocument& document) {
    // WadBlocks splits the document into the parts a save writes, and joining them in order gives
    // the expected file bytes.
    const WadBlocks blocks(document);
    Bytes bytes;
    for (const ByteBlock& part : blocks.parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// What another program does to the file: bytes added (a level tool adding an object), or the
// same size rewritten with its modification time put back, which only the content tells.
void appendBytes(const std::string& path) {
    // The file grows by sixteen 0xA5 bytes, so its size alone shows that it changed.
    Bytes bytes = testing::readFile(path);
    bytes.insert(bytes.end(), 16, 0xA5);
    testing::writeFile(path, bytes);
}
// The last byte is flipped and the old modification time is restored. Size and time both match the
// load, so only a comparison of the contents can find the change.
void rewriteKeepingTime(const std::string& path) {
    const auto time = std::filesystem::last_write_time(path);
    Bytes bytes = testing::readFile(path);
    bytes.back() ^= 0xFF;
    testing::writeFile(path, bytes);
    std::filesystem::last_write_time(path, time);
}
// The modification time moves an hour ahead while the bytes stay the same, which must not count as
// a change.
void touch(const std::string& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
}

// A WAD loaded from dir/a.wad and edited.
struct Edited {
    TempDir dir;
    // Members are initialised in declaration order, so dir exists before its file() is called
    // here.
    std::string path = dir.file("a.wad");
    ProgramState state;
    ScriptedDialogs dialogs;
    Edited() {
        testing::writeFile(path, testing::makeWad(3, 2, 20));
        // This LoadWad overload is given the path directly, so no dialog is used. A failure
        // throws, which stops the test, because an assertion cannot stop it from inside a
        // constructor.
        if (!LoadWad(state.map, dialogs, path).isDone()) throw std::runtime_error("not loaded");
        TextureRecord record = state.document().Textures[1];
        // Changing texture 1's width makes the document's bytes differ from the file's and marks
        // the document modified.
        record.Width = 17;
        state.map.setRecord(1, record);
    }
};

// The file is changed on disk in one of two ways, and the overwrite question is answered with each
// of the three answers. Cancel must leave the disk file untouched, Overwrite must write the
// document, and Save As must open the save dialog with a.wad suggested and then write b.wad.
TEST(SaveInPlace, AFileChangedOnDiskIsAskedAboutBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        void (*change)(const std::string&);
    } changes[] = {{"bytes appended", appendBytes},
                   {"same size, modification time put back", rewriteKeepingTime}};
    for (const auto& change : changes) {
        for (const Answer answer : {Answer::Cancel, Answer::Overwrite, Answer::SaveAs}) {
            SCOPED_TRACE(std::string(change.name) + ", answer " + std::to_string(int(answer)));
            Edited e;
            change.change(e.path);
            const Bytes other = testing::readFile(e.path);
            const Bytes mine = documentBytes(e.state.document());
            e.dialogs.answers = {answer};
            // This path is used only by the Save As answer.
            e.dialogs.paths = {e.dir.file("b.wad")};

            const FileResult saved = SaveWadInPlace(e.state.map, e.dialogs);
            // Exactly one question is asked, of the three-way kind, and no message is shown,
            // whatever the answer.
            EXPECT_EQ(e.dialogs.questions, std::vector<std::string>{kOverwriteQuestion});
            EXPECT_EQ(e.dialogs.kinds,
                      std::vector<QuestionKind>{QuestionKind::OverwriteSaveAsCancel});
            EXPECT_TRUE(e.dialogs.messages.empty());
            switch (answer) {
                case Answer::Cancel:
                    EXPECT_TRUE(saved.nothingWasChosen());
                    EXPECT_EQ(testing::readFile(e.path), other);
                    EXPECT_TRUE(e.state.map.modified());
                    EXPECT_TRUE(e.dialogs.requests.empty());
                    EXPECT_EQ(e.dir.entries(), std::vector<std::string>{"a.wad"});
                    break;
                case Answer::Overwrite:
                    EXPECT_TRUE(saved.isDone());
                    EXPECT_EQ(testing::readFile(e.path), mine);
                    EXPECT_FALSE(e.state.map.modified());
                    break;
                default:  // Save As...: Save Wad File's dialog, the changed file left alone
                    EXPECT_TRUE(saved.isDone());
                    ASSERT_EQ(e.dialogs.requests.size(), 1u);
                    EXPECT_EQ(e.dialogs.requests[0].title, "Save Wad File");
                    EXPECT_EQ(e.dialogs.requests[0].suggestedPath, e.path);
                    EXPECT_EQ(testing::readFile(e.path), other);
                    EXPECT_EQ(testing::readFile(e.dir.file("b.wad")), mine);
                    // After Save As the document belongs to b.wad, so later in-place saves go to
                    // b.wad.
                    EXPECT_EQ(e.state.map.documentPath(), e.dir.file("b.wad"));
                    break;
            }
            // After a write the file is the document's own again; after Cancel it is still
            // another's, and the next Save asks again.
            e.dialogs.answers.clear();
            e.dialogs.questions.clear();
            SaveWadInPlace(e.state.map, e.dialogs);
            EXPECT_EQ(e.dialogs.questions.size(), answer == Answer::Cancel ? 1u : 0u);
        }
    }
}

// A touch alone changes no bytes, so the in-place save writes without asking anything.
TEST(SaveInPlace, ATouchThatKeepsTheBytesAsksNothing) {
    Edited e;
    touch(e.path);
    ASSERT_TRUE(SaveWadInPlace(e.state.map, e.dialogs).isDone());
    EXPECT_TRUE(e.dialogs.questions.empty());
    EXPECT_EQ(testing::readFile(e.path), documentBytes(e.state.document()));
}

// When the file has been deleted there is nothing to overwrite. The save falls back to the Save
// Wad File dialog, gets the same path from it and writes the document there.
TEST(SaveInPlace, AFileDeletedSinceTheLoadAsksForANameAsBefore) {
    Edited e;
    std::filesystem::remove(e.path);
    e.dialogs.paths = {e.path};
    ASSERT_TRUE(SaveWadInPlace(e.state.map, e.dialogs).isDone());
    EXPECT_TRUE(e.dialogs.questions.empty());
    ASSERT_EQ(e.dialogs.requests.size(), 1u);
    EXPECT_EQ(e.dialogs.requests[0].title, "Save Wad File");
    EXPECT_EQ(testing::readFile(e.path), documentBytes(e.state.document()));
}

// The Save of "Save changes to a.wad before ...?" asks the same; its Cancel lets nothing go.
TEST(SaveInPlace, TheSaveBeforeDiscardingAsksTooAndItsCancelKeepsTheDocument) {
    // Answers are used in order: Save for the "Save changes" question, then the case's answer for
    // the overwrite question. Only Overwrite lets the caller go on. Cancel keeps the document
    // modified and the other program's bytes on disk.
    for (const Answer answer : {Answer::Cancel, Answer::Overwrite}) {
        SCOPED_TRACE(int(answer));
        Edited e;
        appendBytes(e.path);
        const Bytes other = testing::readFile(e.path);
        e.dialogs.answers = {Answer::Save, answer};
        const bool goOn = settleChanges(e.state.map, e.dialogs, "exiting");
        EXPECT_EQ(e.dialogs.questions,
                  (std::vector<std::string>{"Save changes to a.wad before exiting?",
                                            kOverwriteQuestion}));
        EXPECT_EQ(goOn, answer == Answer::Overwrite);
        EXPECT_EQ(e.state.map.modified(), answer == Answer::Cancel);
        EXPECT_EQ(testing::readFile(e.path),
                  answer == Answer::Cancel ? other : documentBytes(e.state.document()));
    }
}

// Coming back to the window: "Load it again?" once for each change; Keep mine leaves Save asking.
TEST(DiskChange, IsAskedAboutOncePerChange) {
    // The sequence: no change, then a touch, gives no question. An append asks "Load it again?"
    // and is kept. The same change, touched again, is not asked about. The in-place save still
    // asks to overwrite. A second append is asked about and loaded again. That makes three
    // questions in all.
    Edited e;
    const std::string loadAgain = "a.wad changed on disk. Load it again?";
    // Directly after the load nothing has changed, so false is returned and nothing is asked.
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    touch(e.path);
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    EXPECT_TRUE(e.dialogs.questions.empty());

    appendBytes(e.path);
    e.dialogs.answers = {Answer::KeepMine};
    // KeepMine returns false and leaves the document's own edits and modified state as they were.
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    EXPECT_EQ(e.dialogs.questions, std::vector<std::string>{loadAgain});
    EXPECT_EQ(e.dialogs.kinds, std::vector<QuestionKind>{QuestionKind::LoadAgainKeep});
    EXPECT_TRUE(e.state.map.modified());
    // The same change, also touched since, is not asked about again.
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    touch(e.path);
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    EXPECT_EQ(e.dialogs.questions.size(), 1u);
    // The file on disk is still not what was loaded: Save asks.
    const Bytes other = testing::readFile(e.path);
    e.dialogs.answers = {Answer::Cancel};
    EXPECT_TRUE(SaveWadInPlace(e.state.map, e.dialogs).nothingWasChosen());
    EXPECT_EQ(e.dialogs.questions.back(), kOverwriteQuestion);
    EXPECT_EQ(testing::readFile(e.path), other);

    // A further change is asked about; Load again reads it.
    appendBytes(e.path);
    e.dialogs.answers = {Answer::LoadAgain};
    // LoadAgain returns true and replaces the document with the file's current bytes, which leaves
    // it unmodified.
    EXPECT_TRUE(noticeDiskChange(e.state.map, e.dialogs));
    EXPECT_EQ(e.dialogs.questions.back(), loadAgain);
    EXPECT_EQ(documentBytes(e.state.document()), testing::readFile(e.path));
    EXPECT_FALSE(e.state.map.modified());
    // The reloaded file is now the document's own, so nothing further is asked.
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    EXPECT_EQ(e.dialogs.questions.size(), 3u);
}

// A change asked about by Save is not asked about again when the window comes back to the front.
TEST(DiskChange, AChangeSaveAskedAboutIsNotAskedAgain) {
    // A same-size rewrite that Save asked about and the user cancelled is already known. Coming
    // back to the window asks nothing, so only the overwrite question is recorded.
    Edited e;
    rewriteKeepingTime(e.path);
    e.dialogs.answers = {Answer::Cancel};
    SaveWadInPlace(e.state.map, e.dialogs);
    EXPECT_FALSE(noticeDiskChange(e.state.map, e.dialogs));
    EXPECT_EQ(e.dialogs.questions, std::vector<std::string>{kOverwriteQuestion});
}

}  // namespace
}  // namespace vellumor
