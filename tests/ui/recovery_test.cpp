// SPDX-License-Identifier: MIT
// Autosave and recovery: the copy holds what a save writes, goes when it is no longer needed, and
// comes back after the program was killed; a damaged copy is refused and kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "commands/messages.h"
#include "document/texture_names.h"
#include "document/wad_file.h"
#include "editor/texture_geometry.h"
#include "support/file_size_limit.h"
#include "support/program.h"
#include "support/threads.h"

namespace vellumor {
namespace {

using testing::Bytes;

// One change of each kind a copy must hold: a record and a stroke's pixels.
void edit(testing::Program& p) {
    TextureRecord record = p.document().Textures[0];
    record.XCoord = 7;
    p.state.map.setRecord(0, record);
    p.state.map.beginStroke(0);
    p.state.map.fill({2, 3, 9, 8}, {1, 2, 3});
    p.state.map.endStroke();
}

class Recovery : public ::testing::Test {
protected:
    Recovery() {
        testing::writeFile(dir.file("in.wad"), testing::makeWad(3, 40, 100));
        program = std::make_unique<testing::Program>();
        program->form.endProgram = [] {};
        useFolder(*program);
        EXPECT_TRUE(program->loadWad(dir.file("in.wad")));
    }
    void useFolder(testing::Program& p) { p.form.autosave().setFolder(folder.path()); }
    std::string copy() const {
        return program->form.autosave().store().copyPath(dir.file("in.wad"));
    }
    void autosave() {
        program->form.autosave().saveNow();
        program->form.autosave().finishWrite();
    }
    // The recovery copy and its note as they are now, to be put back as a killed program leaves
    // them once the program is gone (its end removes them).
    struct LeftCopy {
        std::string path;
        Bytes wad, note;
        void putBack() const {
            testing::writeFile(path, wad);
            testing::writeFile(path + ".note", note);
        }
    };
    LeftCopy endLeavingCopy() {
        const std::string kept = copy();
        LeftCopy left{kept, testing::readFile(kept), testing::readFile(kept + ".note")};
        program.reset();
        return left;
    }
    // What Save Wad File writes for the document now.
    Bytes saved() {
        EXPECT_TRUE(writeWadFile(dir.file("reference.wad"), program->document()).isDone());
        return testing::readFile(dir.file("reference.wad"));
    }

    testing::TempDir dir;
    testing::TempDir folder;
    std::unique_ptr<testing::Program> program;
};

TEST_F(Recovery, TheCopyHoldsWhatASaveWritesAndANoteAndGoesWithTheSave) {
    edit(*program);
    autosave();
    ASSERT_TRUE(testing::fileExists(copy()));
    EXPECT_EQ(testing::readFile(copy()), saved());
    const Bytes note = testing::readFile(copy() + ".note");
    const std::string text(note.begin(), note.end());
    EXPECT_NE(text.find("file=" + dir.file("in.wad") + "\n"), std::string::npos);
    EXPECT_NE(
        text.find("time=" + QDateTime::currentDateTime().toString("yyyy-MM-dd").toStdString()),
        std::string::npos);
    EXPECT_NE(text.find("version="), std::string::npos);

    program->dialogs.paths = {dir.file("in.wad")};
    program->form.SVWAD_Click();
    EXPECT_FALSE(testing::fileExists(copy()));
    EXPECT_FALSE(testing::fileExists(copy() + ".note"));
}

// The write is long (the whole file, flushed): the thread that makes it must not take the
// processor from the window's thread, which woke it and has an event to finish.
TEST_F(Recovery, TheCopyIsWrittenOnAThreadThatGivesWayToTheWindow) {
    EXPECT_FALSE(testing::threadGivesWay("autosave"));
    edit(*program);
    autosave();
    EXPECT_TRUE(testing::threadGivesWay("autosave"));
}

// A copy after the first brings only the map's written rows into the snapshot kept: after every
// kind of change, it must still be exactly what a save writes. The map has 40 rows, in bands of
// 16 rows: changes sit at a band's edges and at the map's end.
TEST_F(Recovery, EachCopyAfterAChangeOfAnyKindIsWhatASaveWrites) {
    struct Case {
        const char* name;
        std::function<void(MapModel&)> before;  // made before the first copy
        std::function<void(MapModel&)> after;   // made between the two copies
    };
    const auto stroke = [](MapModel& map, PixelRect area, RgbTriple colour) {
        map.beginStroke(0);
        map.fill(area, colour);
        map.endStroke();
    };
    // One stroke over `area`, as a change of the table below.
    const auto strokeOver = [&](PixelRect area, RgbTriple colour) {
        return [=](MapModel& m) { stroke(m, area, colour); };
    };
    const auto none = [](MapModel&) {};
    const Case cases[] = {
        {"a stroke over a band's last and next's first row", none,
         strokeOver({2, 15, 9, 17}, {1, 2, 3})},
        {"a stroke on a band's first row", none, strokeOver({0, 16, 256, 17}, {4, 5, 6})},
        {"a stroke on a band's last row", none, strokeOver({0, 31, 256, 32}, {4, 5, 6})},
        {"a stroke on the map's last row", none, strokeOver({250, 39, 256, 40}, {7, 8, 9})},
        {"two strokes bands apart", none,
         [&](MapModel& m) {
             stroke(m, {0, 0, 1, 1}, {1, 1, 1});
             stroke(m, {5, 33, 6, 34}, {2, 2, 2});
         }},
        {"an undo of a stroke copied before", strokeOver({3, 20, 40, 36}, {9, 9, 9}),
         [](MapModel& m) { m.undo(); }},
        {"a redo",
         [&](MapModel& m) {
             stroke(m, {3, 20, 40, 36}, {9, 9, 9});
             m.undo();
         },
         [](MapModel& m) { m.redo(); }},
        {"a pasted block", none,
         [](MapModel& m) {
             m.putBlock({10, 14, 30, 18}, std::vector<RgbTriple>(80, {3, 3, 3}), 1);
         }},
        {"a texture placed with its pixels", none,
         [](MapModel& m) {
             TextureRecord record = m.document().Textures[1];
             record.Width = 7;
             record.Height = 3;
             m.placeTexture(1, recordAt(record, 13, 27), std::vector<RgbTriple>(32, {6, 6, 6}));
         }},
        {"rows appended", none,
         [](MapModel& m) {
             ASSERT_TRUE(m.appendRows(16, {5, 0, 5}));
         }},
        {"a new map of the same height", none,
         [](MapModel& m) {
             TextureMap map = TextureMap::zeroed(40);
             map(255, 39) = {1, 0, 0};
             m.replaceMap(std::move(map));
         }},
        {"a record alone", none,
         [](MapModel& m) {
             TextureRecord record = m.document().Textures[2];
             record.FlipX ^= 1;
             m.setRecord(2, record);
         }},
        {"another document of the same sizes", none,
         [](MapModel& m) {
             WadDocument other = m.document();
             other.WadTail.front() ^= 0xff;
             other.TextureMap(0, 0) = {0xee, 0xee, 0xee};
             m.replaceDocument(std::move(other), m.documentPath());
             m.setTextureName(0, "changed");  // modified again, so that it is copied
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(program->loadWad(dir.file("in.wad")));
        MapModel& map = program->state.map;
        c.before(map);
        edit(*program);
        autosave();
        ASSERT_EQ(testing::readFile(copy()), saved());
        c.after(map);
        ASSERT_TRUE(map.modified());
        autosave();
        EXPECT_EQ(testing::readFile(copy()), saved());
    }
}

// Changes made while a copy is written reach the next.
TEST_F(Recovery, ChangesWhileACopyIsWrittenReachTheNext) {
    edit(*program);
    autosave();
    MapModel& map = program->state.map;
    map.beginStroke(0);
    map.fill({0, 10, 256, 12}, {1, 1, 1});
    program->form.autosave().saveNow();  // under way while the stroke goes on
    map.fill({0, 38, 256, 40}, {2, 2, 2});
    map.endStroke();
    program->form.autosave().saveNow();  // planned for after the one under way
    program->form.autosave().finishWrite();
    program->form.autosave().finishWrite();
    EXPECT_FALSE(program->form.autosave().writing());
    EXPECT_EQ(testing::readFile(copy()), saved());
}

TEST_F(Recovery, TheCopyKeepsTheNamesBesideItAndTheyComeBackWithIt) {
    program->state.map.setTextureName(1, "wall");  // a name alone is a change to keep
    autosave();
    const std::string names = namesPath(copy());
    ASSERT_TRUE(testing::fileExists(names));
    const Bytes text = testing::readFile(names);
    EXPECT_EQ(std::string(text.begin(), text.end()), "1\t\twall\n");
    program.reset();

    testing::Program next;
    useFolder(next);
    next.dialogs.answers = {Answer::Recover};
    ASSERT_TRUE(next.form.offerRecovery());
    EXPECT_EQ(next.document().TextureNames[1], (TextureName{"", "wall"}));
    EXPECT_TRUE(next.state.map.modified());
    next.dialogs.paths = {dir.file("in.wad")};
    next.form.SVWAD_Click();
    EXPECT_TRUE(testing::fileExists(dir.file("in.wad.names")));
    EXPECT_FALSE(testing::fileExists(names)) << "saved: the copy goes, names too";
}

// A recovered document belongs to its original file: Save writes there while the file is there,
// and asks for a file once it is gone; either way the copy goes with the save.
TEST_F(Recovery, SaveWritesTheOriginalOrAsksWhenItIsGone) {
    edit(*program);
    autosave();
    const Bytes expected = saved();
    const LeftCopy left = endLeavingCopy();
    const std::string& kept = left.path;
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the original gone" : "the original there");
        testing::writeFile(dir.file("in.wad"), testing::makeWad(3, 40, 100));
        // Older than the copy, which is offered only then.
        std::filesystem::last_write_time(
            dir.file("in.wad"),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        if (gone) std::remove(dir.file("in.wad").c_str());
        left.putBack();
        testing::Program next;
        useFolder(next);
        next.form.endProgram = [] {};
        next.dialogs.answers = {Answer::Recover};
        ASSERT_TRUE(next.form.offerRecovery());
        next.dialogs.paths = {dir.file("chosen.wad")};
        next.form.SAVE->trigger();
        EXPECT_EQ(next.dialogs.requests.size(), gone ? 1u : 0u);
        EXPECT_TRUE(next.dialogs.messages.empty());
        EXPECT_EQ(testing::readFile(dir.file(gone ? "chosen.wad" : "in.wad")), expected);
        EXPECT_FALSE(next.state.map.modified());
        EXPECT_FALSE(testing::fileExists(kept));
    }
}

// The copy's note keeps what its file held when the document was loaded: a file that another
// program changed since is asked about before the recovered document's Save writes over it.
TEST_F(Recovery, SaveOfARecoveredCopyAsksWhenItsFileChangedSinceTheLoad) {
    edit(*program);
    autosave();
    const Bytes expected = saved();
    endLeavingCopy().putBack();
    Bytes other = testing::makeWad(3, 40, 100);
    other.insert(other.end(), 16, 0xA5);
    testing::writeFile(dir.file("in.wad"), other);
    std::filesystem::last_write_time(
        dir.file("in.wad"), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    testing::Program next;
    useFolder(next);
    next.dialogs.answers = {Answer::Recover};
    ASSERT_TRUE(next.form.offerRecovery());
    next.dialogs.answers = {Answer::Cancel};
    next.form.SAVE->trigger();
    ASSERT_EQ(next.dialogs.questions.size(), 2u);
    EXPECT_EQ(next.dialogs.kinds[1], QuestionKind::OverwriteSaveAsCancel);
    EXPECT_EQ(testing::readFile(dir.file("in.wad")), other);
    EXPECT_TRUE(next.state.map.modified());
    next.dialogs.answers = {Answer::Overwrite};
    next.form.SAVE->trigger();
    EXPECT_EQ(testing::readFile(dir.file("in.wad")), expected);
    EXPECT_FALSE(next.state.map.modified());
}

TEST_F(Recovery, TheTimerWritesTheCopyAfterAChange) {
    program->form.autosave().setDelay(20);
    autosave();
    EXPECT_FALSE(testing::fileExists(copy())) << "nothing to keep while unmodified";
    edit(*program);
    EXPECT_TRUE(QTest::qWaitFor([&] { return testing::fileExists(copy() + ".note"); }, 10000));
    program->form.autosave().finishWrite();
    EXPECT_EQ(testing::readFile(copy()), saved());
}

TEST_F(Recovery, SteadyEditingFasterThanTheDelayStillMakesACopy) {
    constexpr int kDelayMs = 300;
    program->form.autosave().setDelay(kDelayMs);
    QElapsedTimer editing;
    editing.start();
    // A change every few milliseconds for ten delays: the copy is made while the editing goes on.
    for (int i = 0; !testing::fileExists(copy() + ".note") && editing.elapsed() < 10 * kDelayMs;
         ++i) {
        program->state.map.beginStroke(0);
        program->state.map.fill({i % 16, 0, 1, 1}, {std::uint8_t(i), 2, 3});
        program->state.map.endStroke();
        QTest::qWait(10);
    }
    EXPECT_TRUE(testing::fileExists(copy() + ".note"))
        << "no copy after " << editing.elapsed() << " ms of editing";
    program->form.autosave().finishWrite();
}

TEST_F(Recovery, ACopyThatDoesNotFitIsReportedAndLeavesNoNote) {
    edit(*program);
    {
        // Room for the note, not for the copy, as on a nearly full disk.
        const testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        autosave();
    }
    ASSERT_EQ(program->dialogs.messages.size(), 1u);
    EXPECT_EQ(program->dialogs.messages[0],
              std::string(kAutosaveFailed) + inRunningText(std::strerror(EFBIG)));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
    program.reset();

    testing::Program next;
    useFolder(next);
    EXPECT_FALSE(next.form.offerRecovery());
    EXPECT_TRUE(next.dialogs.questions.empty());
}

TEST_F(Recovery, TheCopyGoesWhenTheDocumentIsLetGo) {
    struct Case {
        const char* name;
        std::function<void(testing::Program&)> letGo;
    };
    const Case cases[] = {
        {"undone back to the load",
         [](testing::Program& p) {
             p.form.UNDO->trigger();
             p.form.UNDO->trigger();
         }},
        {"Exit, discarded", [](testing::Program& p) { p.form.EXIT_Click(); }},
        {"another WAD loaded, discarded",
         [&](testing::Program& p) { p.loadWad(dir.file("in.wad")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(program->loadWad(dir.file("in.wad")));
        edit(*program);
        autosave();
        ASSERT_TRUE(testing::fileExists(copy()));
        c.letGo(*program);
        EXPECT_FALSE(testing::fileExists(copy()));
    }
}

TEST_F(Recovery, AFolderThatCannotBeWrittenIsReportedOnceAndTriedAfterTheNextChange) {
    testing::writeFile(dir.file("file"), {1});
    program->form.autosave().setFolder(dir.file("file") + "/recovery");
    edit(*program);
    autosave();
    ASSERT_EQ(program->dialogs.messages.size(), 1u);
    EXPECT_EQ(program->dialogs.messages[0].rfind("Autosave is not possible: ", 0), 0u);
    edit(*program);
    autosave();
    EXPECT_EQ(program->dialogs.messages.size(), 1u) << "once";
    useFolder(*program);
    edit(*program);
    autosave();
    EXPECT_EQ(program->dialogs.messages.size(), 1u);
    EXPECT_EQ(testing::readFile(copy()), saved());
}

TEST_F(Recovery, AKilledProgramsChangesAreOfferedAndRecovered) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program is killed as soon as its copy is written.
        edit(*program);
        autosave();
        std::filesystem::remove_all(program->recovery.path());
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    edit(*program);
    const WadDocument edited = program->document();
    const Bytes expected = saved();

    testing::Program next;
    useFolder(next);
    next.dialogs.answers = {Answer::Recover};
    ASSERT_TRUE(next.form.offerRecovery());
    ASSERT_EQ(next.dialogs.questions.size(), 1u);
    EXPECT_EQ(next.dialogs.questions[0].rfind("Recover unsaved changes to in.wad from ", 0), 0u);
    EXPECT_TRUE(next.dialogs.messages.empty());
    EXPECT_EQ(next.document().Textures, edited.Textures);
    EXPECT_EQ(next.document().TextureMap, edited.TextureMap);
    EXPECT_TRUE(next.state.map.modified());
    EXPECT_TRUE(next.form.isWindowModified());
    EXPECT_FALSE(next.form.Frame3->isHidden());
    next.dialogs.paths = {dir.file("in.wad")};
    next.form.SVWAD_Click();
    EXPECT_EQ(next.dialogs.requests.back().suggestedPath, dir.file("in.wad"));
    EXPECT_EQ(testing::readFile(dir.file("in.wad")), expected);
    EXPECT_FALSE(testing::fileExists(copy())) << "saved: the copy goes";
}

TEST_F(Recovery, OpeningTheWadOffersItsCopyDiscardRemovesItCancelKeepsIt) {
    edit(*program);
    autosave();
    program.reset();  // ended without Exit, as a crash would

    testing::Program next;
    useFolder(next);
    next.dialogs.answers = {Answer::Cancel};
    ASSERT_TRUE(next.loadWad(dir.file("in.wad")));
    EXPECT_EQ(next.dialogs.questions.size(), 1u);
    EXPECT_FALSE(next.state.map.modified());
    EXPECT_TRUE(testing::fileExists(next.form.autosave().store().copyPath(dir.file("in.wad"))));
    next.dialogs.answers = {Answer::Discard};
    ASSERT_TRUE(next.loadWad(dir.file("in.wad")));
    EXPECT_EQ(next.dialogs.questions.size(), 2u);
    EXPECT_FALSE(testing::fileExists(next.form.autosave().store().copyPath(dir.file("in.wad"))));
    EXPECT_FALSE(next.form.offerRecovery());
}

TEST_F(Recovery, ADamagedCopyIsRefusedAndKeptAnOlderOneIsNotOffered) {
    edit(*program);
    autosave();
    const std::string path = copy();
    program.reset();
    testing::writeFile(path, {1, 2, 3});

    testing::Program next;
    useFolder(next);
    next.dialogs.answers = {Answer::Recover};
    EXPECT_FALSE(next.form.offerRecovery());
    ASSERT_EQ(next.dialogs.messages.size(), 1u);
    EXPECT_EQ(next.dialogs.messages[0].rfind("Error - File not Loaded\n\n" + path + "\n", 0), 0u);
    EXPECT_TRUE(testing::fileExists(path));
    EXPECT_FALSE(next.state.map.hasDocument());

    // The WAD saved after the copy was made: the copy is older and is not offered.
    QFile original(QString::fromStdString(dir.file("in.wad")));
    ASSERT_TRUE(original.open(QIODevice::ReadWrite));
    ASSERT_TRUE(original.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
    original.close();
    EXPECT_FALSE(next.form.offerRecovery());
    EXPECT_EQ(next.dialogs.questions.size(), 1u);
}

}  // namespace
}  // namespace vellumor
