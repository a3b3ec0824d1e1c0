// SPDX-License-Identifier: MIT
// The RAW commands through the window: panels, labels, messages and the commands left disabled.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include "document/raw_file.h"
#include "document/wad_file.h"
#include "support/files.h"
#include "support/program.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"

namespace vellumor {
namespace {

using testing::DocumentCommands;
using testing::documentCommands;
using testing::ScriptedDialogs;
using testing::TempDir;

// Fixture for the RAW command tests: it is both a gtest test and a testing::Program, so each test
// uses the Program's form, dialogs, state and recovery folder directly. It adds a temporary folder
// for the WADs that the tests write.
class RawCommands : public ::testing::Test, public testing::Program {
protected:
    // Returns true at the first panel in form.panels() that is not hidden. If the list is empty it
    // returns false.
    bool anyPanelShown() const {
        for (QGroupBox* panel : form.panels())
            if (!panel->isHidden()) return true;
        return false;
    }
    // Counts a partly enabled set of document commands as enabled; only AllOff gives false.
    bool anyDocumentCommandEnabled() const {
        return documentCommands(form) != DocumentCommands::AllOff;
    }

    // Holds the test's WADs; the RAW commands write their .raw and .dat side files next to these.
    TempDir dir;
};

// One WAD is loaded and a different one is extracted. The extract must write only the chosen WAD's
// side files, and it must leave the loaded document's commands all on.
TEST_F(RawCommands, ExtractShowsTheExportPanelAndKeepsTheDocumentReachable) {
    const std::string loaded = dir.file("loaded.wad");
    const std::string city = dir.file("city.wad");
    testing::writeFile(loaded, testing::makeWad(3, 256, 5, 1));
    testing::writeFile(city, testing::makeWad(2, 256, 9, 2));
    // The scripted paths are used in order: loaded.wad goes to the Load command and city.wad goes
    // to the Extract command.
    dialogs.paths = {loaded, city};
    form.LDWAD_Click();
    ASSERT_TRUE(anyDocumentCommandEnabled());

    form.XTIMAGE_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.Frame1->isHidden());
    EXPECT_TRUE(form.Frame3->isHidden());
    EXPECT_EQ(form.Frame1->Label9->text().toStdString(), city);
    EXPECT_EQ(form.Frame1->Label3->text(), "256");
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
    EXPECT_TRUE(testing::fileExists(city + ".raw"));
    EXPECT_TRUE(testing::fileExists(city + ".dat"));
    // The loaded WAD gets no side file, because Extract works only on the file that was chosen.
    EXPECT_FALSE(testing::fileExists(loaded + ".raw"));
}

TEST_F(RawCommands, ImportShowsItsPanelAndContinueWritesTheRawBackSilently) {
    const std::string city = dir.file("city.wad");
    testing::writeFile(city, testing::makeWad(2, 4, 9));
    ASSERT_TRUE(writeRawSideFiles(city,
                                  [&] {
                                      WadDocument other;
                                      readWadFile(city, other, WadReadScope::Whole);
                                      other.TextureMap(1, 1) = {9, 8, 7};
                                      return other;
                                  }())
                    .isDone());

    // The path is scripted only after this call, so IMIMAGE does not use it. It only shows Frame2;
    // the file is chosen when Continue (Command1) is clicked.
    form.IMIMAGE_Click();
    EXPECT_FALSE(form.Frame2->isHidden());
    EXPECT_FALSE(anyDocumentCommandEnabled());
    dialogs.paths = {city};
    form.Command1_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_FALSE(anyPanelShown());
    // With no panel to show, the status bar says it was done.
    EXPECT_FALSE(form.statusBar()->isHidden());
    EXPECT_EQ(form.statusBar()->currentMessage(), "Imported city.wad.raw into city.wad.");
    // Nothing was loaded, and nothing is.
    EXPECT_FALSE(state.map.hasDocument());
    EXPECT_FALSE(anyDocumentCommandEnabled());
    // The WAD is read back from disk, so the check is on what was written and not on any in-memory
    // state.
    WadDocument written;
    ASSERT_TRUE(readWadFile(city, written, WadReadScope::Whole).isDone());
    EXPECT_EQ(written.TextureMap(1, 1), (RgbTriple{9, 8, 7}));
}

// No paths are scripted, so the Extract dialog and the Import dialog both return nothing. Each
// command adds its own error, in call order.
TEST_F(RawCommands, CancelledOrRefusedCommandsShowTheirMessage) {
    form.XTIMAGE_Click();
    EXPECT_FALSE(anyPanelShown());
    form.IMIMAGE_Click();
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages,
              (std::vector<std::string>{"Error - File not exported", "Error - File not Imported"}));
    EXPECT_FALSE(form.Frame2->isHidden());  // cancelled: the panel it started from

    // No side files beside this WAD: refused, naming the missing file.
    const std::string lone = dir.file("lone.wad");
    const testing::Bytes bytes = testing::makeWad(1, 2, 0);
    testing::writeFile(lone, bytes);
    dialogs.paths = {lone};
    form.Command1_Click();
    ASSERT_EQ(dialogs.messages.size(), 3u);
    // rfind(prefix, 0) == 0 tests that the message starts with the prefix. The prefix ends with
    // lone + ".", which is where the missing side file's name continues.
    EXPECT_EQ(dialogs.messages[2].rfind("Error - File not Imported\n\n" + lone + ".", 0), 0u);
    EXPECT_FALSE(form.Frame2->isHidden());  // refused: the panel it started from
    EXPECT_FALSE(state.map.hasDocument());
    EXPECT_FALSE(anyDocumentCommandEnabled());
    EXPECT_EQ(testing::readFile(lone), bytes);
}

// Every file of a folder with its bytes.
std::map<std::string, testing::Bytes> folderContents(const TempDir& folder) {
    // A std::map keyed by entry name, so two folders compare equal whatever order entries() lists
    // them in.
    std::map<std::string, testing::Bytes> contents;
    for (const std::string& name : folder.entries())
        contents[name] = testing::readFile(folder.file(name));
    return contents;
}

// The RAW commands work on the file chosen, never through the document: whatever was loaded
// stays as it was (bytes, names, history, mark, title, recovery copy), and a save afterwards
// writes the loaded WAD's own bytes, never the chosen WAD's front with the loaded WAD's tail.
TEST_F(RawCommands, TheLoadedDocumentIsNeverMixedWithTheChosenWad) {
    // Three loaded states times three commands give nine cases. Each case runs in its own Program
    // and folder.
    enum class Loaded { Nothing, Clean, Modified };
    enum class Command { ExtractOther, ImportOther, ImportLoaded };
    const std::pair<Loaded, const char*> loadedCases[] = {{Loaded::Nothing, "nothing loaded"},
                                                          {Loaded::Clean, "loaded clean"},
                                                          {Loaded::Modified, "loaded modified"}};
    const std::pair<Command, const char*> commands[] = {
        {Command::ExtractOther, "Extract another WAD"},
        {Command::ImportOther, "Import into another WAD"},
        {Command::ImportLoaded, "Import into the loaded WAD"}};
    // A map, table and tail of their own for each, so that any mix shows.
    const testing::Bytes levelBytes = testing::makeWad(3, 8, 40, 1);
    const testing::Bytes otherBytes = testing::makeWad(5, 6, 70, 2);
    // Side files beside a WAD, with a map of its own that differs from the WAD's.
    auto prepareImport = [](const std::string& wad) {
        WadDocument read;
        ASSERT_TRUE(readWadFile(wad, read, WadReadScope::Whole).isDone());
        for (std::uint8_t& byte : read.TextureMap.bytes()) byte = std::uint8_t(~byte);
        ASSERT_TRUE(writeRawSideFiles(wad, read).isDone());
    };

    for (const auto& [loadedCase, loadedName] : loadedCases) {
        for (const auto& [command, commandName] : commands) {
            SCOPED_TRACE(std::string(loadedName) + ", " + commandName);
            // A fresh Program for each case, so dialogs, history and recovery copies do not carry
            // over from the previous case.
            testing::Program p;
            TempDir files;
            const std::string level = files.file("level.wad"), other = files.file("other.wad");
            testing::writeFile(level, levelBytes);
            testing::writeFile(other, otherBytes);
            std::uint8_t loadedX = 0;
            if (loadedCase != Loaded::Nothing) {
                ASSERT_TRUE(p.loadWad(level));
                loadedX = p.document().Textures[0].XCoord;
                // A name change makes the document modified. The Clean case then saves it, and the
                // Modified case also edits a record.
                p.state.map.setTextureName(1, "brick");
                if (loadedCase == Loaded::Clean) {
                    p.dialogs.paths = {level};
                    p.form.SVWAD_Click();  // the name is saved beside it: clean again
                } else {
                    TextureRecord record = p.document().Textures[0];
                    record.XCoord = 77;
                    p.state.map.setRecord(0, record);
                }
                p.form.autosave().saveNow();
                p.form.autosave().finishWrite();
                p.form.ED_TEXTURE_Click();
            }
            // Only ImportLoaded targets the loaded level.wad; the other two commands target
            // other.wad.
            const std::string chosen = command == Command::ImportLoaded ? level : other;
            if (command != Command::ExtractOther) prepareImport(chosen);
            // The << operand is evaluated only when the assertion fails, that is only when
            // messages is non-empty, so front() is valid.
            ASSERT_TRUE(p.dialogs.messages.empty()) << p.dialogs.messages.front();
            const WadDocument document = p.document();
            const bool modified = p.state.map.modified(), canUndo = p.state.map.canUndo();
            const QString title = p.form.windowTitle();
            const auto recovery = folderContents(p.recovery);
            const auto filesBefore = folderContents(files);
            WadDocument chosenImported;
            if (command != Command::ExtractOther) {
                ASSERT_TRUE(readWadFile(chosen, chosenImported, WadReadScope::Whole).isDone());
                RawNote note;
                TextureMap map;
                ASSERT_TRUE(readRawSideFiles(chosen, chosenImported, note, map).isDone());
                chosenImported.TextureMap = std::move(map);
            }

            p.dialogs.paths = {chosen};
            if (command == Command::ExtractOther) {
                p.form.XTIMAGE_Click();
            } else {
                p.form.IMIMAGE_Click();
                p.form.Frame2->Command1->click();
            }

            EXPECT_TRUE(p.dialogs.messages.empty()) << p.dialogs.messages.front();
            // A reload is offered only when the import wrote into the file that is currently
            // loaded.
            const bool asksToReload =
                command == Command::ImportLoaded && loadedCase != Loaded::Nothing;
            EXPECT_EQ(p.dialogs.questions,
                      asksToReload
                          ? std::vector<std::string>{"level.wad changed on disk. Load it again?"}
                          : std::vector<std::string>{});
            // The document: bytes, names, history, and the mark, which Keep mine sets when the
            // file under it changed.
            EXPECT_EQ(p.state.map.hasDocument(), loadedCase != Loaded::Nothing);
            EXPECT_EQ(p.document(), document);
            EXPECT_EQ(p.state.map.canUndo(), canUndo);
            // For example, Clean with ImportLoaded: the document was unmodified before, and Keep
            // mine leaves it modified.
            EXPECT_EQ(p.state.map.modified(), modified || asksToReload);
            if (!asksToReload) {
                EXPECT_EQ(p.form.windowTitle(), title);
            }
            EXPECT_EQ(documentCommands(p.form), loadedCase == Loaded::Nothing
                                                    ? DocumentCommands::AllOff
                                                    : DocumentCommands::AllOn);
            // Frame1 stays shown only after Extract; after a finished Import no panel is left.
            EXPECT_EQ(p.form.Frame1->isHidden(), command != Command::ExtractOther);
            // Files: only the chosen WAD's side files (Extract) or its map (Import) change.
            auto expectedFiles = filesBefore;
            if (command == Command::ExtractOther) {
                WadDocument front;
                // The .raw file must hold exactly the map bytes from reading other.wad with
                // ImageOnly scope. The .dat file is only checked for size, then taken as written.
                ASSERT_TRUE(readWadFile(other, front, WadReadScope::ImageOnly).isDone());
                const auto map = front.TextureMap.bytes();
                expectedFiles["other.wad.raw"] = testing::Bytes(map.begin(), map.end());
                EXPECT_EQ(testing::readFile(other + ".dat").size(), kRawNoteBytes);
                expectedFiles["other.wad.dat"] = testing::readFile(other + ".dat");
            } else {
                TempDir scratch;
                // The expected bytes come from writeWadFile's own output, so the check compares
                // file to file rather than against a hand-built byte list.
                ASSERT_TRUE(writeWadFile(scratch.file("x.wad"), chosenImported).isDone());
                expectedFiles[command == Command::ImportLoaded ? "level.wad" : "other.wad"] =
                    testing::readFile(scratch.file("x.wad"));
            }
            EXPECT_EQ(folderContents(files), expectedFiles);
            // Waits for any autosave still running before the recovery folder is compared with its
            // snapshot.
            p.form.autosave().finishWrite();
            if (!asksToReload) {
                EXPECT_EQ(folderContents(p.recovery), recovery);
            }
            // With nothing loaded, there is no document to return to or save.
            if (loadedCase == Loaded::Nothing) continue;

            // Back to the document, and a save writes its own bytes.
            p.form.VWbitmap_Click();
            EXPECT_FALSE(p.form.Frame3->isHidden());
            TempDir saved;
            // expected.wad is the snapshot document written fresh. saved.wad must match it byte
            // for byte, which shows no part of the chosen WAD was mixed in.
            ASSERT_TRUE(writeWadFile(saved.file("expected.wad"), document).isDone());
            p.dialogs.paths = {saved.file("saved.wad")};
            p.form.SVWAD_Click();
            ASSERT_TRUE(p.dialogs.messages.empty()) << p.dialogs.messages.front();
            EXPECT_EQ(testing::readFile(saved.file("saved.wad")),
                      testing::readFile(saved.file("expected.wad")));
            const testing::Bytes names = testing::readFile(saved.file("saved.wad.names"));
            EXPECT_NE(std::string(names.begin(), names.end()).find("1\t\tbrick"),
                      std::string::npos);
            // The history is the document's own: Undo takes back its last step.
            if (loadedCase == Loaded::Modified) {
                // Only the Modified case has a record edit to undo. Getting loadedX back shows the
                // history was not replaced.
                p.form.UNDO->trigger();
                EXPECT_EQ(p.document().Textures[0].XCoord, loadedX);
            }
        }
    }
}

// Import into the loaded WAD, then Load again: the document is the file as it now is.
TEST_F(RawCommands, LoadAgainAfterAnImportIntoTheLoadedWadShowsTheImport) {
    const std::string level = dir.file("level.wad");
    testing::writeFile(level, testing::makeWad(3, 8, 40, 1));
    ASSERT_TRUE(loadWad(level));
    TextureRecord record = document().Textures[0];
    record.XCoord = 77;
    state.map.setRecord(0, record);
    form.autosave().saveNow();
    form.autosave().finishWrite();
    ASSERT_FALSE(recovery.entries().empty());
    WadDocument edited = document();
    // Writes inverted map bytes as side files, so the reloaded document's map shows the import.
    for (std::uint8_t& byte : edited.TextureMap.bytes()) byte = std::uint8_t(~byte);
    ASSERT_TRUE(writeRawSideFiles(level, edited).isDone());

    dialogs.paths = {level};
    // The single scripted answer is used by the "changed on disk" question.
    dialogs.answers = {Answer::LoadAgain};
    form.IMIMAGE_Click();
    form.Frame2->Command1->click();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(dialogs.questions.size(), 1u);
    WadDocument onDisk;
    ASSERT_TRUE(readWadFile(level, onDisk, WadReadScope::Whole).isDone());
    EXPECT_EQ(document().TextureMap, edited.TextureMap);
    // After reloading, the document equals the file on disk, with the imported map and without the
    // XCoord edit.
    EXPECT_EQ(document(), onDisk);
    EXPECT_NE(document().Textures[0].XCoord, 77);  // the edit was let go, as asked
    EXPECT_FALSE(state.map.modified());
    EXPECT_FALSE(state.map.canUndo());
    // The [*] placeholder stays in the title; the document is unmodified after the reload.
    EXPECT_EQ(form.windowTitle(), "level.wad[*] - Vellumor");
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_EQ(form.statusBar()->currentMessage(),
              "Imported level.wad.raw into level.wad and loaded it again.");
    form.autosave().finishWrite();
    EXPECT_TRUE(recovery.entries().empty());
}

// Keep mine: the document stays, and the status bar says that the file now differs from it.
TEST_F(RawCommands, KeepMineAfterAnImportIntoTheLoadedWadSaysSo) {
    const std::string level = dir.file("level.wad");
    testing::writeFile(level, testing::makeWad(3, 8, 40, 1));
    ASSERT_TRUE(loadWad(level));
    WadDocument edited = document();
    for (std::uint8_t& byte : edited.TextureMap.bytes()) byte = std::uint8_t(~byte);
    ASSERT_TRUE(writeRawSideFiles(level, edited).isDone());
    // Snapshot taken after the side files were written; the import must not change the document
    // from this.
    const WadDocument before = document();

    dialogs.paths = {level};
    dialogs.answers = {Answer::KeepMine};
    form.IMIMAGE_Click();
    form.Frame2->Command1->click();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(dialogs.questions,
              std::vector<std::string>{"level.wad changed on disk. Load it again?"});
    EXPECT_EQ(document(), before);
    // The document is marked modified even though it was not edited, because Keep mine marks it
    // when the file under it changes.
    EXPECT_TRUE(state.map.modified());
    EXPECT_FALSE(form.statusBar()->isHidden());
    EXPECT_EQ(form.statusBar()->currentMessage(),
              "Imported level.wad.raw into level.wad; your document was kept as it was: saving "
              "it writes over the import.");

    // A command's status is gone once the next command says its own or none.
    form.VWbitmap_Click();
    EXPECT_TRUE(form.statusBar()->isHidden());
}

}  // namespace
}  // namespace vellumor
