// Work is never lost: the modified mark and the window title.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace vellumor
