// SPDX-License-Identifier: MIT
// Work is never lost: the modified mark and the window title, the question before anything
// discards a modified document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "document/wad_file.h"
#include "support/bmp_builder.h"
#include "support/program.h"

namespace vellumor {
namespace {

using testing::Bytes;

// Texture 0: 64 x 64 at (16, 32); texture 1: 8 x 8 at (200, 10).
testing::WadFields fixture() {
    // Two textures over a 256-row map. Texture 0 reaches row 32 + 64 = 96, the bound the
    // short-bitmap test asks about, and texture 1 reaches row 10 + 8 = 18.
    testing::WadFields fields;
    fields.numTextures = 2;
    fields.textures = {{16, 32, 0, 255, 63, 255, 63}, {200, 10, 0, 255, 7, 255, 7}};
    fields.mapBytes = 256 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    // Each byte is i * 5 + 1, taken mod 256 by the uint8_t cast.
    for (std::size_t i = 0; i < fields.map.size(); ++i) fields.map[i] = std::uint8_t(i * 5 + 1);
    fields.tail = {4, 5, 6};
    return fields;
}

// Each test loads the fixture from in.wad but, unlike the undo tests, leaves the editor closed
// until openEditor() runs.
class Unsaved : public ::testing::Test, public testing::Program {
protected:
    Unsaved() {
        original = testing::wadBytes(fixture());
        EXPECT_TRUE(loadWad(dir.file("in.wad"), original));
        // Replaces the program's ending with a counter, so an Exit or a close that goes through is
        // counted instead of ending the test run.
        form.endProgram = [this] { ++endings; };
    }
    void openEditor() { form.ED_TEXTURE_Click(); }
    // A click with no move: one texel at (c, r), pressed and released inside it at the current
    // zoom.
    void stroke(int c, int r) {
        const int z = state.editor.Zoom();
        controls.Picture5->onMouseDown(1, c * z + 0.5, r * z + 0.5);
        controls.Picture5->onMouseUp(1, c * z + 0.5, r * z + 0.5);
    }
    // Checks on every call that the window's modified flag agrees with the map's, then returns the
    // map's flag, so each test checks both at once.
    bool marked() const {
        EXPECT_EQ(form.isWindowModified(), state.map.modified());
        return state.map.modified();
    }

    testing::TempDir dir;
    Bytes original;
    int endings = 0;
};

TEST_F(Unsaved, TheTitleNamesTheLoadedFileAndNothingWhileNothingIsLoaded) {
    testing::Program fresh;
    // A fresh program with nothing loaded shows the bare name and no modified mark.
    EXPECT_EQ(fresh.form.windowTitle(), "Vellumor");
    EXPECT_FALSE(fresh.form.isWindowModified());
    // A file that does not load leaves it so.
    fresh.dialogs.paths = {dir.file("missing.wad")};
    // missing.wad was never written, so the load fails and the title stays as it was.
    fresh.form.LDWAD_Click();
    EXPECT_EQ(fresh.form.windowTitle(), "Vellumor");

    // Qt shows the [*] placeholder only while the window is modified, so the visible title carries
    // no mark until a change.
    EXPECT_EQ(form.windowTitle(), "in.wad[*] - Vellumor");
    EXPECT_EQ(form.windowFilePath().toStdString(), dir.file("in.wad"));
    EXPECT_FALSE(marked());
}

TEST_F(Unsaved, EveryChangeOfTheFileMarksItAndUndoBackToTheLoadClearsIt) {
    // A 256 x 300 bitmap for Load Bitmap, and an 8 x 8 red PNG the size of texture 1 for Import
    // Texture.
    testing::writeFile(dir.file("map.bmp"), testing::bmpBytes(testing::plain24(256, 300)));
    QImage texture(8, 8, QImage::Format_RGB888);
    texture.fill(Qt::red);
    ASSERT_TRUE(texture.save(QString::fromStdString(dir.file("t.png"))));
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a stroke", [&] { stroke(3, 3); }},
        {"an Update",
         [&] {
             controls.Text2->setText("20");
             controls.Command3->click();
         }},
        {"Load Bitmap",
         [&] {
             dialogs.paths = {dir.file("map.bmp")};
             form.LDBITMAP_Click();
         }},
        {"Import Texture",
         [&] {
             controls.Text1->setText("1");
             controls.Command2->click();
             dialogs.paths = {dir.file("t.png")};
             form.IMTEXTURE_Click();
         }},
    };
    openEditor();
    // Each case must start unmarked, which holds because the final undo of the case before returns
    // to the loaded state. The change marks, the undo back to the load clears the mark, and the
    // redo marks again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(marked());
        c.change();
        // No message means the change went through rather than being refused.
        ASSERT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(marked());
        form.UNDO->trigger();
        EXPECT_FALSE(marked());
        form.REDO->trigger();
        EXPECT_TRUE(marked());
        form.UNDO->trigger();
    }
}

TEST_F(Unsaved, AStrokeMarksItFromItsFirstTexel) {
    openEditor();
    // The mark is set on mouse down, before mouse up ends the stroke.
    controls.Picture5->onMouseDown(1, 2.5, 2.5);
    EXPECT_TRUE(marked());
    controls.Picture5->onMouseUp(1, 2.5, 2.5);
    EXPECT_TRUE(marked());
}

TEST_F(Unsaved, ZoomBrushAndTexturesNeverMarkItANameDoesUntilTypedBack) {
    openEditor();
    // Zoom, brush size, texture choice and the map view change no file content, so none of them
    // marks.
    controls.Picture6->onMouseDown(1, 1, 1);  // zoom in
    controls.HScroll2->setValue(9);
    controls.Text1->setText("1");
    controls.Command2->click();
    form.VWbitmap_Click();
    EXPECT_FALSE(marked());

    form.ED_TEXTURE_Click();
    // Text9 marks once its text differs from the loaded text; typing the loaded value back clears
    // the mark again.
    controls.Text9->setText("group");
    EXPECT_TRUE(marked());
    controls.Text9->setText("");
    EXPECT_FALSE(marked());
    controls.Text10->setText("name");
    EXPECT_TRUE(marked());
}

TEST_F(Unsaved, ASaveClearsTheMarkAndBecomesThePointUndoReturnsTo) {
    openEditor();
    stroke(1, 1);
    stroke(2, 2);
    // Save Wad File suggests the document's own file but saves to out.wad, which becomes the
    // document's file, as the new title shows.
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.requests.back().suggestedPath, dir.file("in.wad"));
    EXPECT_FALSE(marked());
    EXPECT_EQ(form.windowTitle(), "out.wad[*] - Vellumor");
    // The save is the unmodified point of the history: undoing past it marks, and redoing back to
    // it clears.
    form.UNDO->trigger();
    EXPECT_TRUE(marked());
    form.REDO->trigger();
    EXPECT_FALSE(marked());
    // A failed save keeps the mark.
    stroke(3, 3);
    // The folder does not exist, so the save fails with one message, keeps the mark and leaves the
    // document on out.wad.
    dialogs.paths = {dir.file("no/such/folder/x.wad")};
    form.SVWAD_Click();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(marked());
    EXPECT_EQ(form.windowTitle(), "out.wad[*] - Vellumor");
}

// Paint, save, one undo and a new stroke: the saved state can no longer be reached, so the work
// is modified and Exit asks before it goes.
TEST_F(Unsaved, ANewStrokeAfterAnUndoPastTheSaveIsModifiedAndExitAsks) {
    // After the undo, the new stroke drops the redo that led to the saved state, so the document
    // stays marked.
    openEditor();
    stroke(1, 1);
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    ASSERT_FALSE(marked());
    form.UNDO->trigger();
    ASSERT_TRUE(marked());
    stroke(2, 2);
    EXPECT_TRUE(marked());
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(form.windowTitle(), "out.wad[*] - Vellumor");
    // Cancel answers the one question, so the program is not ended.
    dialogs.answers = {Answer::Cancel};
    form.EXIT_Click();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], "Save changes to out.wad before exiting?");
    EXPECT_EQ(endings, 0);
}

// Save writes the document's own file through the safe save; only a document whose file is gone
// asks for one, as Save Wad File always does.
TEST_F(Unsaved, SaveWritesItsOwnFileWithoutADialogAndAsksOnlyWhenTheFileIsGone) {
    const QList<QAction*> file = form.FILEMENU->actions();
    // Save must sit directly after Load Wad File in the File menu.
    ASSERT_EQ(file.indexOf(form.SAVE), file.indexOf(form.LDWAD) + 1);
    EXPECT_EQ(form.SAVE->text(), "Save");
    EXPECT_TRUE(form.SAVE->isEnabled());

    openEditor();
    stroke(1, 1);
    const std::size_t requests = dialogs.requests.size();
    // Save writes in.wad in place: no file request, no message, the mark cleared and the title
    // unchanged. Rereading the file gives the edited map.
    form.SAVE->trigger();
    EXPECT_EQ(dialogs.requests.size(), requests) << "no dialog";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(marked());
    EXPECT_EQ(form.windowTitle(), "in.wad[*] - Vellumor");
    const Bytes written = testing::readFile(dir.file("in.wad"));
    EXPECT_NE(written, original);
    WadDocument saved;
    ASSERT_TRUE(readWadFile(dir.file("in.wad"), saved, WadReadScope::Whole).isDone());
    EXPECT_EQ(saved.TextureMap, document().TextureMap);

    // A save that fails (a folder now stands where the file was) says so and keeps the mark.
    stroke(2, 2);
    // Replacing in.wad with a folder makes the write fail while the path still exists, so Save
    // tries it without a dialog and reports one message.
    std::remove(dir.file("in.wad").c_str());
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("in.wad"))));
    form.SAVE->trigger();
    EXPECT_EQ(dialogs.requests.size(), requests);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(marked());
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(dir.file("in.wad"))));

    // The file gone: Save asks as Save Wad File does, and the document belongs to the new file.
    dialogs.paths = {dir.file("new.wad")};
    form.SAVE->trigger();
    ASSERT_EQ(dialogs.requests.size(), requests + 1);
    EXPECT_EQ(dialogs.requests.back().mode, DialogMode::Save);
    EXPECT_EQ(dialogs.requests.back().title, "Save Wad File");
    EXPECT_FALSE(marked());
    EXPECT_EQ(form.windowTitle(), "new.wad[*] - Vellumor");
    EXPECT_TRUE(testing::fileExists(dir.file("new.wad")));
    EXPECT_FALSE(testing::fileExists(dir.file("in.wad")));

    // ResetViews turns Save off and EnableDocumentCommands turns it back on.
    form.ResetViews();
    EXPECT_FALSE(form.SAVE->isEnabled());
    form.EnableDocumentCommands();
    EXPECT_TRUE(form.SAVE->isEnabled());
}

TEST_F(Unsaved, ACommandThatReplacesNothingGoesBackToThePanelBeforeIt) {
    // Three bytes that the cases try to load as a WAD and fail on.
    testing::writeFile(dir.file("damaged.wad"), {1, 2, 3});
    struct Case {
        const char* name;
        bool editor;  // the editor shows before, else the map view
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a cancelled Load Wad File", false, [&] { form.LDWAD_Click(); }},
        {"a failed Load Wad File", true,
         [&] {
             dialogs.paths = {dir.file("damaged.wad")};
             form.LDWAD_Click();
         }},
        {"a damaged WAD dropped", true, [&] { form.openWad(dir.file("damaged.wad")); }},
        {"a cancelled Extract Image Data", true, [&] { form.XTIMAGE_Click(); }},
        {"a failed Extract Image Data", false,
         [&] {
             dialogs.paths = {dir.file("damaged.wad")};
             form.XTIMAGE_Click();
         }},
    };
    // Each case opens its panel and changes XCoord through setRecord, so the document is modified.
    // The command then ends without replacing it, and the panel, every document command, the mark
    // and the record must stay. EXTEXTURE is on only while the editor shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.editor) {
            form.ED_TEXTURE_Click();
        } else {
            form.VWbitmap_Click();
        }
        TextureRecord record = document().Textures[0];
        ++record.XCoord;
        state.map.setRecord(0, record);
        // Frame4 is the editor panel and Frame3 the map view; both are checked as QGroupBox.
        QGroupBox* const shown = c.editor ? static_cast<QGroupBox*>(form.Frame4) : form.Frame3;
        dialogs.messages.clear();
        c.run();
        EXPECT_FALSE(shown->isHidden());
        EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
        EXPECT_EQ(form.EXTEXTURE->isEnabled(), c.editor);
        EXPECT_TRUE(marked());
        EXPECT_EQ(document().Textures[0], record);
    }
}

TEST_F(Unsaved, TheImportPanelLeavesTheDocumentReachable) {
    form.ED_TEXTURE_Click();
    // Frame2 is the import panel. Opened from the editor, it leaves all document commands on but
    // EXTEXTURE off.
    form.IMIMAGE_Click();
    EXPECT_FALSE(form.Frame2->isHidden());
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
    EXPECT_FALSE(form.EXTEXTURE->isEnabled());
    // Continue, then the file dialog cancelled: the import panel again.
    form.Frame2->Command1->click();
    EXPECT_FALSE(form.Frame2->isHidden());
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
    // The map view can still be reached from the import panel.
    form.VWbitmap_Click();
    EXPECT_FALSE(form.Frame3->isHidden());

    // With nothing loaded, the panel shows alone.
    testing::Program fresh;
    // With no document the panel shows with every document command off.
    fresh.form.IMIMAGE_Click();
    EXPECT_FALSE(fresh.form.Frame2->isHidden());
    EXPECT_EQ(testing::documentCommands(fresh.form), testing::DocumentCommands::AllOff);
}

TEST_F(Unsaved, ABitmapTooShortForTheTexturesAsksFirst) {
    struct Case {
        int rows;
        const char* question;  // nullptr: none
        Answer answer;
        bool loads;
    };
    // Texture 0 ends at row 32 + 64 = 96 and texture 1 at 10 + 8 = 18. So 300 and 96 rows hold
    // both without a question, 50 rows leave out only texture 0, and 10 rows leave out both. A No
    // keeps the 256-row map.
    const Case cases[] = {
        {300, nullptr, Answer::No, true},
        {96, nullptr, Answer::No, true},
        {50,
         "The bitmap has 50 rows; 1 texture uses rows up to 96 and would lie off the map. Load it "
         "anyway?",
         Answer::No, false},
        {10,
         "The bitmap has 10 rows; 2 textures use rows up to 96 and would lie off the map. Load it "
         "anyway?",
         Answer::Yes, true},
    };
    form.VWbitmap_Click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::string bitmap = dir.file("short.bmp");
        testing::writeFile(bitmap, testing::bmpBytes(testing::plain24(256, c.rows)));
        dialogs.questions.clear();
        dialogs.answers = {c.answer};
        dialogs.paths = {bitmap};
        // The queued answer is used only when a question comes. A load that goes through is undone
        // after the checks, so each case starts from 256 unmarked rows.
        form.LDBITMAP_Click();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.questions,
                  c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
        EXPECT_EQ(document().TextureMap.rows(), c.loads ? c.rows : 256);
        EXPECT_EQ(form.Frame3->Label24->text().toStdString(),
                  std::to_string(c.loads ? c.rows : 256));
        EXPECT_EQ(marked(), c.loads);
        if (c.loads) form.UNDO->trigger();
    }
}

TEST_F(Unsaved, OpenSaveSaveAsAndExitHaveTheStandardKeysAndNothingElseGainsOne) {
    // Open, Save and Exit must include the standard keys. Save Wad File gets exactly Ctrl+Shift+S,
    // and every other command listed gets none.
    EXPECT_TRUE(form.LDWAD->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_O)));
    EXPECT_TRUE(form.SAVE->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    EXPECT_EQ(form.SVWAD->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    EXPECT_TRUE(form.EXIT->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    for (QAction* none : {form.XTIMAGE, form.IMIMAGE, form.SVBITMAP, form.LDBITMAP, form.ED_TEXTURE,
                          form.VWbitmap, form.EXTEXTURE, form.IMTEXTURE})
        EXPECT_TRUE(none->shortcuts().isEmpty()) << none->text().toStdString();
}

TEST_F(Unsaved, FileDialogsStartAtTheLoadedWad) {
    testing::Program fresh;
    fresh.form.LDWAD_Click();
    EXPECT_EQ(fresh.dialogs.requests.back().suggestedPath, "") << "the folder last used";

    // The folder of in.wad, kept with its trailing slash: open dialogs suggest the folder, while
    // Save Wad File suggests the file itself.
    const std::string folder = dir.file("in.wad").substr(0, dir.file("in.wad").rfind('/') + 1);
    form.ED_TEXTURE_Click();
    for (QAction* open :
         {form.LDWAD, form.LDBITMAP, form.SVBITMAP, form.XTIMAGE, form.EXTEXTURE, form.IMTEXTURE}) {
        open->trigger();
        EXPECT_EQ(dialogs.requests.back().suggestedPath, folder) << open->text().toStdString();
        // A command can leave the editor, so it is reopened before the next one.
        form.ED_TEXTURE_Click();
    }
    form.SVWAD->trigger();
    EXPECT_EQ(dialogs.requests.back().suggestedPath, dir.file("in.wad"));
}

TEST_F(Unsaved, TheWindowSaysHowToStartWhileNothingIsLoaded) {
    // StartHint shows only while no document is loaded and no panel covers the client area.
    testing::Program fresh;
    auto* hint = fresh.form.findChild<QLabel*>("StartHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Open a WAD with File > Load Wad File (Ctrl+O) or drop one here.");
    EXPECT_FALSE(hint->isHidden());
    fresh.form.LDWAD_Click();  // cancelled: the empty window again
    EXPECT_FALSE(hint->isHidden());
    fresh.form.IMIMAGE_Click();  // a panel covers the client area
    EXPECT_TRUE(hint->isHidden());
    fresh.form.Frame2->Command1->click();  // cancelled: back to the panel
    EXPECT_TRUE(hint->isHidden());
    EXPECT_TRUE(fresh.loadWad(dir.file("in.wad")));
    EXPECT_TRUE(hint->isHidden());
}

// Every way a modified document can be discarded, and what each answer does.
TEST(UnsavedQuestion, CancelKeepsDiscardGoesOnSaveWritesFirstAndAFailedSaveKeeps) {
    testing::TempDir dir;
    const Bytes original = testing::wadBytes(fixture());
    // other.wad has every map byte set to 7, so loading it changes the document, which shows that
    // a path went on.
    testing::WadFields otherFields = fixture();
    otherFields.map.assign(otherFields.map.size(), 7);
    testing::writeFile(dir.file("other.wad"), testing::wadBytes(otherFields));
    struct Path {
        const char* name;
        const char* asked;  // the question's end
        std::function<void(testing::Program&)> run;
    };
    // The four ways of discarding: two ask about exiting, two about loading another WAD.
    const Path paths[] = {
        {"Exit", "before exiting?", [](testing::Program& p) { p.form.EXIT_Click(); }},
        {"closing the window", "before exiting?", [](testing::Program& p) { p.form.close(); }},
        {"Load Wad File", "before loading another WAD?",
         [](testing::Program& p) { p.form.LDWAD_Click(); }},
        {"a dropped WAD", "before loading another WAD?",
         [&](testing::Program& p) { p.form.openWad(dir.file("other.wad")); }},
    };
    struct Reply {
        const char* name;
        bool modified;
        std::optional<Answer> answer;
        bool gone;           // the document's file is deleted before the question
        const char* saveTo;  // the save dialog's answer, where one is asked; "" cancels it
        bool goesOn;
        const char* savedIn;  // the file the document is written to, if any
    };
    // Each reply runs on each path. Save writes the document's own file without a dialog unless
    // that file is gone. Then the save dialog's answer decides: a path saves, and a cancel or a
    // failing path keeps the document.
    const Reply replies[] = {
        {"unmodified: no question", false, std::nullopt, false, nullptr, true, nullptr},
        {"Cancel", true, Answer::Cancel, false, nullptr, false, nullptr},
        {"Discard", true, Answer::Discard, false, nullptr, true, nullptr},
        {"Save: its own file, no dialog", true, Answer::Save, false, nullptr, true, "in.wad"},
        {"Save, its file gone: a dialog", true, Answer::Save, true, "saved.wad", true, "saved.wad"},
        {"Save, its file gone, the dialog cancelled", true, Answer::Save, true, "", false, nullptr},
        {"Save, its file gone, failed", true, Answer::Save, true, "no/folder/saved.wad", false,
         nullptr},
    };
    for (const Path& path : paths) {
        for (const Reply& reply : replies) {
            SCOPED_TRACE(std::string(path.name) + ", " + reply.name);
            // A fresh program for each pair, so no question, answer or history carries over.
            testing::Program p;
            int endings = 0;
            p.form.endProgram = [&] { ++endings; };
            ASSERT_TRUE(p.loadWad(dir.file("in.wad"), original));
            if (reply.modified) {
                TextureRecord record = p.document().Textures[0];
                // XCoord 3 differs from the fixture's 16, so setting the record marks the
                // document.
                record.XCoord = 3;
                p.state.map.setRecord(0, record);
            }
            const WadDocument before = p.document();
            // saved.wad is removed every round, so if it exists afterwards, this round wrote it.
            std::remove(dir.file("saved.wad").c_str());
            if (reply.gone) std::remove(dir.file("in.wad").c_str());
            if (reply.answer) p.dialogs.answers = {*reply.answer};
            // The save dialog's answer is queued first, an empty path cancelling it, and other.wad
            // last, for the open dialog that Load Wad File shows once it goes on.
            if (reply.saveTo)
                p.dialogs.paths.push_back(*reply.saveTo ? dir.file(reply.saveTo) : "");
            p.dialogs.paths.push_back(dir.file("other.wad"));
            const std::size_t requests = p.dialogs.requests.size();
            p.dialogs.messages.clear();

            path.run(p);

            // Exactly one question when an answer is queued; the unmodified reply gets none.
            ASSERT_EQ(p.dialogs.questions.size(), reply.answer ? 1u : 0u);
            if (reply.answer) {
                EXPECT_EQ(p.dialogs.questions[0],
                          "Save changes to in.wad " + std::string(path.asked));
            }
            // Only requests made after the baseline count.
            const bool openAsked = std::any_of(
                p.dialogs.requests.begin() + std::ptrdiff_t(requests), p.dialogs.requests.end(),
                [](const FileRequest& r) { return r.mode == DialogMode::Open; });
            // A path went on if the program ended, an open dialog was shown, or a dropped WAD
            // replaced the document.
            const bool wentOn = endings > 0 || openAsked || p.document() != before;
            EXPECT_EQ(wentOn, reply.goesOn);
            // Stopping keeps both the document and its mark.
            if (!reply.goesOn) {
                EXPECT_EQ(p.document(), before);
                EXPECT_TRUE(p.state.map.modified());
            }
            const auto saveDialogs = std::count_if(
                p.dialogs.requests.begin() + std::ptrdiff_t(requests), p.dialogs.requests.end(),
                [](const FileRequest& r) { return r.mode == DialogMode::Save; });
            EXPECT_EQ(saveDialogs, reply.saveTo ? 1 : 0);
            EXPECT_EQ(testing::fileExists(dir.file("saved.wad")),
                      reply.savedIn && std::string(reply.savedIn) == "saved.wad");
            if (reply.savedIn) {
                WadDocument saved;
                ASSERT_TRUE(
                    readWadFile(dir.file(reply.savedIn), saved, WadReadScope::Whole).isDone());
                // The texture names are copied from before, so the comparison covers everything
                // but them.
                saved.TextureNames = before.TextureNames;
                EXPECT_EQ(saved, before);
            } else if (!reply.gone) {
                EXPECT_EQ(testing::readFile(dir.file("in.wad")), original);
            }
        }
    }
}

}  // namespace
}  // namespace vellumor
