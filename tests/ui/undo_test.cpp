// SPDX-License-Identifier: MIT
// Undo and redo through the window: strokes, "Update" and Load Bitmap come back byte for byte in
// both copies of the map, the menu follows the history, and the views show what came back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "support/bmp_builder.h"
#include "support/program.h"

namespace vellumor {
namespace {

using testing::Bytes;

// Texture 0: 64 x 64 at (16, 32); texture 1: 8 x 8 at (200, 10); texture 2: 256 x 256 at (0, 0).
testing::WadFields undoFixture() {
    // Three textures over a 512-row map; the checks at the end take a row as 768 bytes, as their
    // 512 * 768 slices show.
    testing::WadFields fields;
    fields.numTextures = 3;
    fields.textures = {
        {16, 32, 0, 255, 63, 255, 63}, {200, 10, 0, 255, 7, 255, 7}, {0, 0, 0, 255, 255, 255, 255}};
    fields.mapBytes = 512 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    // No two 768-byte blocks of the map match. Since 7 * 768 is a multiple of 256, i * 7 alone
    // would repeat every 768 bytes. The i / 768 term shifts each block, so byte 768 gets 1 where
    // byte 0 gets 0. An undo that put back the wrong rows would then show.
    for (std::size_t i = 0; i < fields.map.size(); ++i)
        fields.map[i] = std::uint8_t(i * 7 + i / 768);
    // Bytes after the map, so the whole-file compare after a save also covers what follows it.
    fields.tail = {9, 8, 7};
    return fields;
}

// Each test starts from the fixture written to in.wad and loaded, with the texture editor open, so
// strokes land on Picture5 and the undo menu follows a fresh history.
class Undo : public ::testing::Test, public testing::Program {
protected:
    Undo() {
        original = testing::wadBytes(undoFixture());
        EXPECT_TRUE(loadWad(dir.file("in.wad"), original));
        // Opens the editor before any test body runs; stroke() and selectTexture() act on its
        // controls.
        form.ED_TEXTURE_Click();
    }
    // Copies the map into a Bytes value, so a snapshot taken before a step keeps its contents
    // after the step changes the map.
    Bytes mapBytes() const {
        const auto bytes = document().TextureMap.bytes();
        return Bytes(bytes.begin(), bytes.end());
    }
    // Clicks Picture6 with button 1 to zoom in and button 2 to zoom out, one step per click, until
    // Zoom() equals the target; the target must be a zoom those steps reach.
    void zoomTo(int zoom) {
        while (state.editor.Zoom() < zoom) controls.Picture6->onMouseDown(1, 1, 1);
        while (state.editor.Zoom() > zoom) controls.Picture6->onMouseDown(2, 1, 1);
    }
    // A drag from texel (c1, r1) to texel (c2, r2) of the current texture.
    void stroke(int c1, int r1, int c2, int r2) {
        // Texel c covers pixels c * z up to c * z + z - 1 at zoom z, so adding 0.5 lands inside
        // it: texel 60 at zoom 4 is pixel 240.5.
        const int z = state.editor.Zoom();
        controls.Picture5->onMouseDown(1, c1 * z + 0.5, r1 * z + 0.5);
        controls.Picture5->onMouseMove(1, c2 * z + 0.5, r2 * z + 0.5);
        controls.Picture5->onMouseUp(1, c2 * z + 0.5, r2 * z + 0.5);
    }
    void selectTexture(int index) {
        // The index is typed into Text1 and Command2 applies it, as a user picks a texture.
        controls.Text1->setText(QString::number(index));
        controls.Command2->click();
    }

    testing::TempDir dir;
    // The whole file as written, for comparing with what a save produces.
    Bytes original;
};

TEST_F(Undo, StrokesComeBackByteForByteInBothMapCopies) {
    struct Case {
        const char* name;
        int texture, zoom, brush, c1, r1, c2, r2;
    };
    // Brush 5 at columns 60 to 62 reaches past column 63, the right edge of the 64-wide texture 0.
    // The zoom-2 drag runs from texel (0, 0) to (200, 250) of the 256 x 256 texture 2.
    const Case cases[] = {
        {"over the texture's right edge", 0, 4, 5, 60, 10, 62, 20},
        {"one texel", 1, 4, 1, 3, 3, 3, 3},
        {"at zoom 2", 2, 2, 20, 0, 0, 200, 250},
        {"at zoom 16", 2, 16, 7, 1, 1, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectTexture(c.texture);
        zoomTo(c.zoom);
        // HScroll2 sets the brush size. The colour is fixed, so the ASSERT_NE below proves the
        // stroke changed bytes before any undo is checked.
        controls.HScroll2->setValue(std::int16_t(c.brush));
        state.editor.setSelectedColour({1, 2, 3});
        const Bytes before = mapBytes();
        stroke(c.c1, c.r1, c.c2, c.r2);
        const Bytes after = mapBytes();
        ASSERT_NE(after, before);
        ASSERT_TRUE(form.UNDO->isEnabled());

        // Undo, redo, undo: each direction must restore its exact snapshot, and surfaceMatchesMap
        // checks the second copy after the first undo and after the redo.
        form.UNDO->trigger();
        EXPECT_EQ(mapBytes(), before);
        EXPECT_TRUE(state.map.surfaceMatchesMap());
        EXPECT_TRUE(form.REDO->isEnabled());
        form.REDO->trigger();
        EXPECT_EQ(mapBytes(), after);
        EXPECT_TRUE(state.map.surfaceMatchesMap());
        form.UNDO->trigger();
        EXPECT_EQ(mapBytes(), before);
    }
    // Every case ends undone, so the map must equal the file's map, which starts 12 + 3 * 8 = 36
    // bytes in and runs for 512 * 768 bytes.
    EXPECT_EQ(mapBytes(), testing::slice(original, 12 + 3 * 8, 12 + 3 * 8 + 512 * 768));
}

TEST_F(Undo, AnUpdateComesBackWithItsFieldsAndRectangle) {
    // Command3 applies the fields as one step: XCoord goes from 16 to 100 and Text8 from 63 to 9.
    // The undo must restore the record, the rectangle computed from it and the text in both
    // fields.
    const TextureRecord before = document().Textures[0];
    controls.Text2->setText("100");
    controls.Text8->setText("9");
    controls.Command3->click();
    ASSERT_EQ(document().Textures[0].XCoord, 100);
    form.UNDO->trigger();
    EXPECT_EQ(document().Textures[0], before);
    EXPECT_EQ(state.editor.TextureRect(), ComputeTextureRect(before));
    EXPECT_EQ(controls.Text2->text(), "16");
    EXPECT_EQ(controls.Text8->text(), "63");
    form.REDO->trigger();
    EXPECT_EQ(document().Textures[0].XCoord, 100);
    EXPECT_EQ(controls.Text2->text(), "100");
    // An Update that changes nothing is no step.
    controls.Command3->click();
    // Had the unchanged click pushed a step, this undo would only remove that step and UNDO would
    // stay enabled. Instead it undoes the redone Update and leaves nothing to undo.
    form.UNDO->trigger();
    EXPECT_EQ(document().Textures[0], before);
    EXPECT_FALSE(form.UNDO->isEnabled());
}

TEST_F(Undo, ALoadBitmapOfAnotherHeightComesBackWholeAndSavesAsTheOriginal) {
    // A stroke with brush 4, then a 256 x 900 bitmap that grows the map from 512 to 900 rows. The
    // two undos run newest first.
    controls.HScroll2->setValue(4);
    stroke(0, 0, 3, 3);
    testing::writeFile(dir.file("tall.bmp"), testing::bmpBytes(testing::plain24(256, 900)));
    dialogs.paths = {dir.file("tall.bmp")};
    form.LDBITMAP_Click();
    ASSERT_EQ(document().MapBytes, 900 * 768);
    form.UNDO->trigger();  // the bitmap
    EXPECT_EQ(document().MapBytes, 512 * 768);
    EXPECT_TRUE(state.map.surfaceMatchesMap());
    EXPECT_EQ(state.map.image().rows(), 512);
    form.UNDO->trigger();  // the stroke
    EXPECT_FALSE(form.UNDO->isEnabled());

    dialogs.paths = {dir.file("out.wad")};
    // With both steps undone, the save must write back the loaded file unchanged, height and every
    // byte included.
    form.SVWAD_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), original);

    // Undone in the editor, the map's height reaches the map view too.
    form.REDO->trigger();
    // The second redo brings back the 900-row bitmap. One undo then leaves only the stroke, at 512
    // rows, and the map view opened afterwards must show 512 rows with row 511 matching the
    // document.
    form.REDO->trigger();
    ASSERT_EQ(document().MapBytes, 900 * 768);
    form.UNDO->trigger();
    form.VWbitmap_Click();
    EXPECT_EQ(form.Frame3->Picture1->innerHeight(), 512);
    EXPECT_EQ(form.Frame3->Picture1->pixel(7, 511), colorOf(document().TextureMap(7, 511)));

    // While the map view shows, it shows the map that came back.
    form.VWbitmap_Click();
    // The redos run with the map view open, which must follow at once: 900 rows, Label24 reading
    // 900, and row 899 matching the document.
    form.REDO->trigger();
    form.REDO->trigger();
    EXPECT_EQ(form.Frame3->Picture1->innerHeight(), 900);
    EXPECT_EQ(form.Frame3->Label24->text(), "900");
    EXPECT_EQ(form.Frame3->Picture1->pixel(7, 899), colorOf(document().TextureMap(7, 899)));
}

TEST_F(Undo, ANewStepDropsRedoAndALoadStartsANewHistory) {
    // Two one-texel strokes, one of them undone, then a new stroke. The redo is dropped, and the
    // history holds the first stroke and the new one, hence the count of 2.
    stroke(1, 1, 1, 1);
    stroke(5, 5, 5, 5);
    form.UNDO->trigger();
    ASSERT_TRUE(form.REDO->isEnabled());
    stroke(9, 9, 9, 9);
    EXPECT_FALSE(form.REDO->isEnabled());
    EXPECT_EQ(state.map.history().undoCount(), 2u);

    // Reloading in.wad from disk starts a new history, so both actions turn off.
    ASSERT_TRUE(loadWad(dir.file("in.wad")));
    EXPECT_FALSE(form.UNDO->isEnabled());
    EXPECT_FALSE(form.REDO->isEnabled());
}

TEST_F(Undo, TheMemoryBoundDropsTheOldestSteps) {
    // Brush 20 and five strokes four texels apart, each in its own red shade, give five steps in
    // the history.
    controls.HScroll2->setValue(20);
    for (int i = 0; i < 5; ++i) {  // 20 x 20 texels each, each in its own colour
        state.editor.setSelectedColour({std::uint8_t(i + 1), 0, 0});
        stroke(i * 4, 0, i * 4, 0);
    }
    // one is the mean stored size of a step. A limit of three times it must drop the two oldest
    // steps and keep three.
    const std::size_t one = state.map.history().storedBytes() / 5;
    state.map.setHistoryLimit(3 * one);
    EXPECT_EQ(state.map.history().undoCount(), 3u);
    EXPECT_LE(state.map.history().storedBytes(), 3 * one);
    for (int i = 0; i < 3; ++i) form.UNDO->trigger();
    EXPECT_FALSE(form.UNDO->isEnabled());
    // The two oldest strokes stay.
    EXPECT_NE(mapBytes(), testing::slice(original, 36, 36 + 512 * 768));
}

TEST_F(Undo, AStepOnAnotherTextureSelectsItFirst) {
    selectTexture(1);
    stroke(2, 2, 2, 2);
    selectTexture(0);
    // Texture 0 is current when the undo runs. The step belongs to texture 1, which must become
    // current again, with Text1 and VScroll3 updated.
    form.UNDO->trigger();
    EXPECT_EQ(state.editor.CurrentTexture(), 1);
    EXPECT_EQ(controls.Text1->text(), "1");
    EXPECT_EQ(controls.VScroll3->Value(), 0);
    // The preview shows the texel as it came back.
    EXPECT_EQ(controls.Picture6->pixel(2, 2), colorOf(document().TextureMap(202, 12)));
}

TEST_F(Undo, ShortcutsUndoStepsExceptWhileATextFieldTypes) {
    // Shortcuts reach actions only in a shown, active window, so the form is shown and activated
    // first.
    form.show();
    QApplication::setActiveWindow(&form);
    stroke(3, 3, 3, 3);
    const Bytes painted = mapBytes();
    controls.Text9->setFocus();
    QTest::keyClicks(controls.Text9, "ab");
    // Ctrl+Z in a focused text field takes back the typed ab inside the field and leaves the
    // stroke in the map.
    QTest::keyClick(controls.Text9, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controls.Text9->text(), "");  // the typing, taken back in the field
    EXPECT_EQ(mapBytes(), painted);

    controls.Picture5->setFocus();
    // With the paint area focused, Ctrl+Z undoes the stroke and Ctrl+Y redoes it.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(mapBytes(), painted);
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(mapBytes(), painted);
}

}  // namespace
}  // namespace vellumor
