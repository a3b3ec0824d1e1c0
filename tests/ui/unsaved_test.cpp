// Work is never lost: the modified mark and the window title, the question before anything
// discards a modified document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include <QAction>
#include <QImage>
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
    testing::WadFields fields;
    fields.numTextures = 2;
    fields.textures = {{16, 32, 0, 255, 63, 255, 63}, {200, 10, 0, 255, 7, 255, 7}};
    fields.mapBytes = 256 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (std::size_t i = 0; i < fields.map.size(); ++i) fields.map[i] = std::uint8_t(i * 5 + 1);
    fields.tail = {4, 5, 6};
    return fields;
}

class Unsaved : public ::testing::Test, public testing::Program {
protected:
    Unsaved() {
        original = testing::wadBytes(fixture());
        EXPECT_TRUE(loadWad(dir.file("in.wad"), original));
        form.endProgram = [this] { ++endings; };
    }
    void openEditor() { form.ED_TEXTURE_Click(); }
    void stroke(int c, int r) {
        const int z = state.editor.Zoom();
        controls.Picture5->onMouseDown(1, c * z + 0.5, r * z + 0.5);
        controls.Picture5->onMouseUp(1, c * z + 0.5, r * z + 0.5);
    }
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
    EXPECT_EQ(fresh.form.windowTitle(), "Vellumor");
    EXPECT_FALSE(fresh.form.isWindowModified());
    // A file that does not load leaves it so.
    fresh.dialogs.paths = {dir.file("missing.wad")};
    fresh.form.LDWAD_Click();
    EXPECT_EQ(fresh.form.windowTitle(), "Vellumor");

    EXPECT_EQ(form.windowTitle(), "in.wad[*] - Vellumor");
    EXPECT_EQ(form.windowFilePath().toStdString(), dir.file("in.wad"));
    EXPECT_FALSE(marked());
}

TEST_F(Unsaved, EveryChangeOfTheFileMarksItAndUndoBackToTheLoadClearsIt) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(marked());
        c.change();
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
    controls.Picture5->onMouseDown(1, 2.5, 2.5);
    EXPECT_TRUE(marked());
    controls.Picture5->onMouseUp(1, 2.5, 2.5);
    EXPECT_TRUE(marked());
}

TEST_F(Unsaved, NamesZoomBrushAndTexturesNeverMarkIt) {
    openEditor();
    controls.Text9->setText("group");
    controls.Text10->setText("name");
    controls.Picture6->onMouseDown(1, 1, 1);  // zoom in
    controls.HScroll2->setValue(9);
    controls.Text1->setText("1");
    controls.Command2->click();
    form.VWbitmap_Click();
    EXPECT_FALSE(marked());
}

TEST_F(Unsaved, ASaveClearsTheMarkAndBecomesThePointUndoReturnsTo) {
    openEditor();
    stroke(1, 1);
    stroke(2, 2);
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.requests.back().suggestedPath, dir.file("in.wad"));
    EXPECT_FALSE(marked());
    EXPECT_EQ(form.windowTitle(), "out.wad[*] - Vellumor");
    form.UNDO->trigger();
    EXPECT_TRUE(marked());
    form.REDO->trigger();
    EXPECT_FALSE(marked());
    // A failed save keeps the mark.
    stroke(3, 3);
    dialogs.paths = {dir.file("no/such/folder/x.wad")};
    form.SVWAD_Click();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(marked());
    EXPECT_EQ(form.windowTitle(), "out.wad[*] - Vellumor");
}

TEST_F(Unsaved, ImageDataOfAnotherWadMarksItTheSameFrontDoesNot) {
    testing::WadFields other = fixture();
    other.map[0] ^= 0xFF;
    testing::writeFile(dir.file("other.wad"), testing::wadBytes(other));
    dialogs.paths = {dir.file("in.wad")};
    form.XTIMAGE_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(marked());
    dialogs.paths = {dir.file("other.wad")};
    form.XTIMAGE_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(marked());
    EXPECT_EQ(form.windowTitle(), "in.wad[*] - Vellumor");
}

// Every way a modified document can be discarded, and what each answer does.
TEST(UnsavedQuestion, CancelKeepsDiscardGoesOnSaveWritesFirstAndAFailedSaveKeeps) {
    testing::TempDir dir;
    const Bytes original = testing::wadBytes(fixture());
    testing::WadFields otherFields = fixture();
    otherFields.map.assign(otherFields.map.size(), 7);
    testing::writeFile(dir.file("other.wad"), testing::wadBytes(otherFields));
    struct Path {
        const char* name;
        const char* asked;  // the question's end
        std::function<void(testing::Program&)> run;
    };
    const Path paths[] = {
        {"Exit", "before exiting?", [](testing::Program& p) { p.form.EXIT_Click(); }},
        {"closing the window", "before exiting?", [](testing::Program& p) { p.form.close(); }},
        {"Load Wad File", "before loading another WAD?",
         [](testing::Program& p) { p.form.LDWAD_Click(); }},
        {"a dropped WAD", "before loading another WAD?",
         [&](testing::Program& p) { p.form.openWad(dir.file("other.wad")); }},
        {"Extract Image Data", "before extracting image data?",
         [](testing::Program& p) { p.form.XTIMAGE_Click(); }},
        {"Import Image Data", "before importing image data?",
         [](testing::Program& p) {
             p.form.IMIMAGE_Click();
             p.form.Frame2->Command1->click();
         }},
    };
    struct Reply {
        const char* name;
        bool modified;
        std::optional<Answer> answer;
        const char* saveTo;  // the save dialog's answer when Save is chosen; "" cancels it
        bool goesOn;
        bool saves;
    };
    const Reply replies[] = {
        {"unmodified: no question", false, std::nullopt, nullptr, true, false},
        {"Cancel", true, Answer::Cancel, nullptr, false, false},
        {"Discard", true, Answer::Discard, nullptr, true, false},
        {"Save", true, Answer::Save, "saved.wad", true, true},
        {"Save, its dialog cancelled", true, Answer::Save, "", false, false},
        {"Save, failed", true, Answer::Save, "no/folder/saved.wad", false, false},
    };
    for (const Path& path : paths) {
        for (const Reply& reply : replies) {
            SCOPED_TRACE(std::string(path.name) + ", " + reply.name);
            testing::Program p;
            int endings = 0;
            p.form.endProgram = [&] { ++endings; };
            ASSERT_TRUE(p.loadWad(dir.file("in.wad"), original));
            if (reply.modified) {
                TextureRecord record = p.document().Textures[0];
                record.XCoord = 3;
                p.state.map.setRecord(0, record);
            }
            const WadDocument before = p.document();
            std::remove(dir.file("saved.wad").c_str());
            if (reply.answer) p.dialogs.answers = {*reply.answer};
            if (reply.saveTo)
                p.dialogs.paths.push_back(*reply.saveTo ? dir.file(reply.saveTo) : "");
            p.dialogs.paths.push_back(dir.file("other.wad"));
            const std::size_t requests = p.dialogs.requests.size();
            p.dialogs.messages.clear();

            path.run(p);

            ASSERT_EQ(p.dialogs.questions.size(), reply.answer ? 1u : 0u);
            if (reply.answer) {
                EXPECT_EQ(p.dialogs.questions[0],
                          "Save changes to in.wad " + std::string(path.asked));
            }
            const bool openAsked = std::any_of(
                p.dialogs.requests.begin() + std::ptrdiff_t(requests), p.dialogs.requests.end(),
                [](const FileRequest& r) { return r.mode == DialogMode::Open; });
            const bool wentOn = endings > 0 || openAsked || p.document() != before;
            EXPECT_EQ(wentOn, reply.goesOn);
            if (!reply.goesOn) {
                EXPECT_EQ(p.document(), before);
                EXPECT_TRUE(p.state.map.modified());
            }
            EXPECT_EQ(testing::fileExists(dir.file("saved.wad")), reply.saves);
            if (reply.saves) {
                WadDocument saved;
                ASSERT_TRUE(
                    readWadFile(dir.file("saved.wad"), saved, WadReadScope::Whole).isDone());
                saved.TextureNames = before.TextureNames;
                EXPECT_EQ(saved, before);
            }
        }
    }
}

}  // namespace
}  // namespace vellumor
