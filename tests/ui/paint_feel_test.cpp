// SPDX-License-Identifier: MIT
// The texture editor as a paint program: continuous strokes, Enter, the keyboard after a press,
// the wheel, the zoom and brush labels, fields marked when their text cannot be used.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "support/program.h"

namespace vellumor {
namespace {

// Ten textures: 0 is 64 x 64 at (16, 32), 1 is 200 x 200 at (40, 40); the others 8 x 4.
testing::WadFields feelFixture() {
    // Textures 2 to 9 sit at (i * 10, i), so texture 3 starts at (30, 3), and each record follows
    // the same corner layout as texture 0's {16, 32, 0, 255, 63, 255, 63}.
    testing::WadFields fields;
    fields.numTextures = 10;
    fields.textures = {{16, 32, 0, 255, 63, 255, 63}, {40, 40, 0, 255, 199, 255, 199}};
    for (int i = 2; i < 10; ++i)
        fields.textures.push_back({std::uint8_t(i * 10), std::uint8_t(i), 0, 255, 7, 255, 3});
    // The map is 300 rows of kMapRowBytes. The i / 768 term shifts the i * 5 pattern every 768
    // bytes, so byte 769 is 6 where byte 1 is 5. Neighbouring texels thus differ, and a texel
    // painted with ink can be told apart from its old value.
    fields.mapBytes = 300 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (std::size_t i = 0; i < fields.map.size(); ++i)
        fields.map[i] = std::uint8_t(i * 5 + i / 768);
    return fields;
}

// The fixture is a Program as well as a Test, so form, controls, state and document() are used
// directly. Both bases are built before dir and ink, so the constructor body can load the WAD into
// dir.
class PaintFeel : public ::testing::Test, public testing::Program {
protected:
    // Loads the fixture, opens the texture editor on texture 0 at zoom 4, and makes ink the brush
    // colour, so every stroke below paints ink.
    PaintFeel() {
        EXPECT_TRUE(loadWad(dir.file("in.wad"), testing::wadBytes(feelFixture())));
        form.ED_TEXTURE_Click();
        state.editor.setSelectedColour(ink);
    }
    // Gives the canvas coordinate half a pixel into the first pixel of a texel at the current
    // zoom; at zoom 4, texel 20 gives 80.5.
    double at(int texel) const { return texel * state.editor.Zoom() + 0.5; }
    // Reads a texel relative to the open texture's rectangle, so for texture 0, texel (20, 7) is
    // map texel (36, 39).
    RgbTriple texel(int c, int r) const {
        const TextureRect rect = state.editor.TextureRect();
        return document().TextureMap(rect.TexLeft + c, rect.TexTop + r);
    }
    // Sends the event straight to target rather than through the window. The position must
    // therefore be in target's own pixels. steps is the angle delta, where 120 is one notch, and
    // no pixel delta is given.
    void wheel(QWidget* target, QPoint position, QPoint steps, Qt::KeyboardModifiers keys) {
        QWheelEvent event(position, target->mapToGlobal(position), QPoint(), steps, Qt::NoButton,
                          keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    QLabel* label(const char* name) { return form.findChild<QLabel*>(name); }

    const RgbTriple ink{250, 1, 2};
    testing::TempDir dir;
};

// The single move spans 20 columns and 7 rows. Exactly one ink texel in each of columns 0 to 20
// shows that the stroke was drawn as a continuous line without gaps.
TEST_F(PaintFeel, ADragPaintsEveryTexelOnItsLineAsOneStep) {
    const TextureMap before = document().TextureMap;
    controls.Picture5->onMouseDown(1, at(0), at(0));
    controls.Picture5->onMouseMove(1, at(20), at(7));  // one move, 20 texels across
    controls.Picture5->onMouseUp(1, at(20), at(7));
    for (int c = 0; c <= 20; ++c) {
        int painted = 0;
        for (int r = 0; r <= 7; ++r) painted += texel(c, r) == ink ? 1 : 0;
        EXPECT_EQ(painted, 1) << "column " << c;
    }
    EXPECT_EQ(texel(20, 7), ink);
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");
    // Once one undo has left UNDO disabled, the down, move and up were recorded as a single step.
    form.UNDO->trigger();
    EXPECT_EQ(document().TextureMap, before);
    EXPECT_FALSE(form.UNDO->isEnabled());

    // Off the canvas, far to the right: the line is painted up to the texture's edge.
    controls.Picture5->onMouseDown(1, at(60), at(10));
    // The x of 30000 lies far past the canvas. Column 63 is the texture's last column, and map x
    // 80 (16 + 64) at row 42 (32 + 10) is the first texel outside it, which must keep its old
    // value.
    controls.Picture5->onMouseMove(1, 30000, at(10));
    controls.Picture5->onMouseUp(1, 30000, at(10));
    for (int c = 60; c < 64; ++c) EXPECT_EQ(texel(c, 10), ink) << c;
    EXPECT_EQ(document().TextureMap(80, 42), before(80, 42));  // just right of the texture
}

TEST_F(PaintFeel, EnterDoesWhatTheButtonBesideDoes) {
    // Enter in Text1 opens the texture, as Command2 does. Enter in Text2 stores the open texture's
    // XCoord.
    controls.Text1->setText("3");
    QTest::keyClick(controls.Text1, Qt::Key_Return);
    EXPECT_EQ(state.editor.CurrentTexture(), 3);
    controls.Text2->setText("100");
    QTest::keyClick(controls.Text2, Qt::Key_Enter);
    EXPECT_EQ(document().Textures[3].XCoord, 100);
}

TEST_F(PaintFeel, APressOnTheCanvasTakesTheKeyboardSoCtrlZUndoesTheStroke) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Text is typed into a field first, so Ctrl+Z could also mean undoing typing. Since "ab"
    // remains, the shortcut reached the stroke's undo instead.
    controls.Text9->setFocus();
    QTest::keyClicks(controls.Text9, "ab");
    const TextureMap before = document().TextureMap;
    QWidget* canvas = controls.Picture5->client();
    // At zoom 4, the point (9, 9) falls in texel (2, 2).
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    ASSERT_NE(document().TextureMap, before);
    EXPECT_EQ(QApplication::focusWidget(), canvas);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document().TextureMap, before);
    EXPECT_EQ(controls.Text9->text(), "ab");
    for (QWidget* surface :
         {controls.Picture6->client(), controls.Picture8->client(), controls.Picture5->client()}) {
        EXPECT_EQ(surface->focusPolicy(), Qt::ClickFocus);  // never in the Tab order
    }
}

TEST_F(PaintFeel, TheWheelScrollsAndCtrlWheelZoomsAroundThePointer) {
    form.Frame4->openTexture(1);  // 200 x 200: at zoom 4 larger than the viewport both ways
    QWidget* canvas = controls.Picture5->client();
    // One notch scrolls wheelScrollLines() * 4 pixels. The canvas moves up by the same amount that
    // the scroll bar's value rises.
    const int step = QApplication::wheelScrollLines() * 4;
    wheel(canvas, {50, 50}, {0, -120}, Qt::NoModifier);
    EXPECT_EQ(controls.VScroll2->Value(), step);
    EXPECT_EQ(controls.Picture5->top(), -step);
    wheel(canvas, {50, 50}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(controls.HScroll1->Value(), step);
    // Two notches up from one notch down stop at 0 rather than going negative.
    wheel(canvas, {50, 50}, {0, 240}, Qt::NoModifier);  // back up, stopped at the top
    EXPECT_EQ(controls.VScroll2->Value(), 0);

    // Ctrl+wheel on a canvas scrolled both ways: texel (30, 40) stays under the pointer. The
    // event reaches the canvas, which lies under the pointer, in the canvas's own pixels; the
    // viewport gets it where the canvas leaves it bare.
    for (QWidget* target : {canvas, controls.Picture3->client()}) {
        SCOPED_TRACE(target == canvas ? "canvas" : "viewport");
        // The first pass leaves the zoom at 5, so a right press on Picture6 steps it back to 4 for
        // the second target.
        if (state.editor.Zoom() == 5) controls.Picture6->onMouseDown(2, 0, 0);  // zoom out
        ASSERT_EQ(state.editor.Zoom(), 4);
        controls.HScroll1->setValue(step);
        controls.VScroll2->setValue(100);
        ASSERT_EQ(controls.Picture5->left(), -step);
        // Texel 30 starts at canvas x 120 at zoom 4; adding 2 lands mid-texel, and subtracting the
        // scroll gives viewport coordinates. For y that is 40 * 4 + 2 - 100 = 62.
        const QPoint pointer(30 * 4 + 2 - step, 40 * 4 + 2 - 100);  // in the viewport
        const QPoint origin(controls.Picture5->left(), controls.Picture5->top());
        // The canvas receives the point relative to its own origin, while the viewport receives it
        // unchanged.
        wheel(target, target == canvas ? pointer - origin : pointer, {0, 120}, Qt::ControlModifier);
        EXPECT_EQ(state.editor.Zoom(), 5);
        EXPECT_EQ(label("ZoomLabel")->text(), "Zoom 5x");
        const QPoint onCanvas =
            pointer - QPoint(controls.Picture5->left(), controls.Picture5->top());
        // After zooming, the pointer must still fall in texel (30, 40) at zoom 5, which means the
        // scroll was moved to keep that texel in place.
        EXPECT_EQ(onCanvas.x() / 5, 30);
        EXPECT_EQ(onCanvas.y() / 5, 40);
        EXPECT_EQ(controls.HScroll1->Value(), -controls.Picture5->left());
        EXPECT_EQ(controls.VScroll2->Value(), -controls.Picture5->top());
    }
    wheel(controls.Picture6->client(), {3, 3}, {0, -120}, Qt::ControlModifier);
    EXPECT_EQ(state.editor.Zoom(), 4);
    // Twenty notches of zooming in stop at 16.
    for (int i = 0; i < 20; ++i)
        wheel(controls.Picture6->client(), {3, 3}, {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(state.editor.Zoom(), 16);
}

TEST_F(PaintFeel, TheLabelsShowTheZoomAndTheBrush) {
    EXPECT_EQ(label("ZoomLabel")->text(), "Zoom 4x");
    EXPECT_EQ(label("BrushLabel")->text(), "Brush 1");
    // A right press on Picture6 zooms out one step, from 4 to 3. Reopening the editor later resets
    // the zoom to 4.
    controls.Picture6->onMouseDown(2, 0, 0);
    EXPECT_EQ(label("ZoomLabel")->text(), "Zoom 3x");
    controls.HScroll2->setValue(13);
    EXPECT_EQ(label("BrushLabel")->text(), "Brush 13");
    form.ED_TEXTURE_Click();
    EXPECT_EQ(label("ZoomLabel")->text(), "Zoom 4x");
    EXPECT_FALSE(label("ZoomLabel")->accessibleName().isEmpty());
}

// A marked field is never stored, by Enter or by "Update"; an unmarked one is. Texture 0's
// record is {16, 32, 0, 255, 63, 255, 63}.
TEST_F(PaintFeel, AFieldWhoseTextCannotBeUsedIsMarkedAndNeverStoredUntilItCan) {
    // Maps each field to the record member it stores: Text2 to XCoord, Text4 to TileRef, and any
    // other to Width. Text1 rows never reach this lambda.
    const auto stored = [this](toolkit::TextField* field) {
        const TextureRecord& record = document().Textures[0];
        return field == controls.Text2   ? record.XCoord
               : field == controls.Text4 ? record.TileRef
                                         : record.Width;
    };
    const QFont usual = controls.Text2->font();
    const struct {
        toolkit::TextField* field;
        const char* text;
        const char* reason;  // "": not marked
        int value;           // the record's value afterwards
    } cases[] = {
        {controls.Text2, "abc", "not a number", 16},
        {controls.Text2, "300", "0 to 255", 16},
        {controls.Text2, "12", "", 12},
        {controls.Text2, "", "", 12},
        {controls.Text2, "7abc", "", 7},
        {controls.Text2, ".", "not a number", 7},
        {controls.Text4, "-40000", "-32768 to 32767", 0},
        {controls.Text4, "-x", "not a number", 0},
        {controls.Text4, "-3", "", -3},
        {controls.Text6, "abc", "not a number", 63},
        {controls.Text6, "255.5", "0 to 255", 63},
        {controls.Text6, "255.4", "", 255},
        {controls.Text1, "99", "no texture 99; the last is 9", -1},
        {controls.Text1, "-1", "no texture -1; the first is 0", -1},
        {controls.Text1, "1e300", "no such texture; the last is 9", -1},
        {controls.Text1, "x", "not a number", -1},
        {controls.Text1, "0", "", -1},
    };
    // The cases run in order on the same record, so each value expected afterwards depends on the
    // rows before it. An empty Text2 is not marked, but it leaves 12 in place. "7abc" stores its
    // leading 7, and "255.4" is stored as 255, while "255.5" is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.field->setText(c.text);
        if (*c.reason) {
            EXPECT_EQ(c.field->toolTip(), c.reason);
            EXPECT_TRUE(c.field->isMarked());
        } else {
            EXPECT_FALSE(c.field->isMarked());
            EXPECT_NE(c.field->toolTip(), "");
        }
        EXPECT_EQ(c.field->font(), usual);
        // Text1 rows skip Enter, since Enter there would open a texture. For the rows that do
        // press Enter, the check on CurrentTexture shows that Enter in those fields never switches
        // textures.
        if (c.value < 0) continue;
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_EQ(stored(c.field), c.value);
        EXPECT_EQ(state.editor.CurrentTexture(), 0);
    }

    // "Update" stores the other fields and leaves the marked one, and its mark, as they were.
    controls.Text2->setText("x");
    controls.Text6->setText("9");
    controls.Command3->click();
    EXPECT_EQ(document().Textures[0].XCoord, 7);
    EXPECT_EQ(document().Textures[0].Width, 9);
    EXPECT_EQ(controls.Text2->text(), "x");
    EXPECT_EQ(controls.Text2->toolTip(), "not a number");
    // Samples the field's left edge at x = 0, which is pure red only while the field is marked.
    const auto frame = [&] { return controls.Text2->grab().toImage().pixelColor(0, 9); };
    EXPECT_EQ(frame(), QColor(255, 0, 0));
    controls.Text2->setText("20");
    EXPECT_FALSE(controls.Text2->isMarked());
    EXPECT_NE(frame(), QColor(255, 0, 0));
    EXPECT_EQ(controls.Text2->font(), usual);
    // The mark changes only the frame; the font and its pixel size stay as they were.
    EXPECT_EQ(QFontInfo(controls.Text2->font()).pixelSize(), QFontInfo(usual).pixelSize());
    controls.Command3->click();
    EXPECT_EQ(document().Textures[0].XCoord, 20);
}

TEST_F(PaintFeel, EveryControlOfTheEditorHasATooltip) {
    // Every text field, scroll bar and push button inside Frame4 must have a tooltip. The five
    // picture surfaces are checked through their clients, which receive the mouse.
    for (QWidget* control : form.Frame4->findChildren<QWidget*>()) {
        const bool interactive = qobject_cast<toolkit::TextField*>(control) ||
                                 qobject_cast<toolkit::ScrollBar*>(control) ||
                                 qobject_cast<QPushButton*>(control);
        if (interactive) {
            EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
        }
    }
    for (toolkit::PictureSurface* surface :
         {controls.Picture3, controls.Picture4, controls.Picture5, controls.Picture6,
          controls.Picture8})
        EXPECT_FALSE(surface->client()->toolTip().isEmpty()) << surface->objectName().toStdString();
}

}  // namespace
}  // namespace vellumor
