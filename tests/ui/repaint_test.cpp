// SPDX-License-Identifier: MIT
// What the picture surfaces repaint on a shown window: only the rectangle that changed, so a
// brush move or a scroll step costs the same on any map and at any zoom.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>

#include "support/program.h"

namespace vellumor {
namespace {

// Collects the rectangles a widget is asked to paint.
class PaintLog final : public QObject {
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct ShownProgram : testing::Program {
    testing::TempDir dir;
    ShownProgram(std::vector<TextureRecord> textures, int rows) {
        testing::WadFields fields;
        fields.numTextures = std::int32_t(textures.size());
        fields.textures = std::move(textures);
        fields.mapBytes = rows * kMapRowBytes;
        fields.map.assign(std::size_t(fields.mapBytes), 0x40);
        form.show();
        EXPECT_TRUE(loadWad(dir.file("a.wad"), testing::wadBytes(fields)));
        settle();
    }
};

TEST(Repaint, ABrushStrokeAtZoomSixteenRepaintsOnlyTheSquaresItDrew) {
    ShownProgram program({{0, 0, 0, 255, 255, 255, 255}}, 512);  // one 256 x 256 texture
    Form1& form = program.form;
    const testing::EditorControls& controls = program.controls;
    form.ED_TEXTURE_Click();
    for (int click = 0; click < 12; ++click) controls.Picture6->onMouseDown(1, 5, 5);
    ASSERT_EQ(program.state.editor.Zoom(), 16);
    controls.HScroll2->setValue(3);
    settle();

    PaintLog canvas(controls.Picture5->client());
    controls.Picture5->onMouseDown(1, 100, 100);  // texel (6, 6)
    controls.Picture5->onMouseMove(1, 140, 100);  // texel (8, 6)
    controls.Picture5->onMouseUp(1, 140, 100);
    settle();

    // Two 3-texel squares of 16 pixels a texel: x 96 to 176, y 96 to 144.
    const QRect stroke(96, 96, 80, 48);
    EXPECT_FALSE(canvas.painted.isEmpty());
    EXPECT_EQ(canvas.painted.boundingRect(), stroke);
    EXPECT_TRUE(program.state.map.surfaceMatchesMap());
}

// The preview of a 256 x 256 texture reaches under the "Working Palette" frame, which must hide
// it as a classic frame does, and painting there must not repaint the frame.
TEST(Repaint, PaintingBeneathAFrameNeitherShowsThroughNorRepaintsIt) {
    ShownProgram program({{0, 0, 0, 255, 255, 255, 255}}, 512);
    Form1& form = program.form;
    const testing::EditorControls& controls = program.controls;
    form.ED_TEXTURE_Click();
    controls.HScroll2->setValue(1);
    settle();
    const int zoom = program.state.editor.Zoom();
    QWidget* preview = controls.Picture6->client();
    const QPoint underFrame(20, 230), inSight(20, 20);  // texels, preview pixels alike
    ASSERT_TRUE(controls.Frame6->geometry().contains(
        preview->mapTo(controls.Frame6->parentWidget(), underFrame)));

    PaintLog frame(controls.Frame6), previewPaints(preview);
    for (const QPoint texel : {underFrame, inSight}) {
        controls.Picture5->onMouseDown(1, texel.x() * zoom, texel.y() * zoom);
        controls.Picture5->onMouseUp(1, texel.x() * zoom, texel.y() * zoom);
    }
    settle();
    EXPECT_TRUE(frame.painted.isEmpty()) << frame.painted.boundingRect().y();
    EXPECT_EQ(previewPaints.painted.boundingRect(), QRect(inSight, QSize(1, 1)));
    const Color ink = colorOf(program.state.editor.selectedColour());
    EXPECT_EQ(controls.Picture6->pixel(underFrame.x(), underFrame.y()), ink);  // drawn all the same

    // On screen the frame's background covers the preview.
    const QImage window = form.grab().toImage();
    const QColor shown = window.pixelColor(preview->mapTo(&form, underFrame));
    EXPECT_EQ(shown, controls.Frame6->palette().color(QPalette::Window))
        << shown.name().toStdString();
    EXPECT_EQ(window.pixelColor(preview->mapTo(&form, inSight)).rgb() & 0xFFFFFF,
              QColor(int(ink & 255), int(ink >> 8 & 255), int(ink >> 16 & 255)).rgb() & 0xFFFFFF);
}

TEST(Repaint, AMapScrollStepRepaintsOnlyTheRowItBringsIntoView) {
    ShownProgram program({{0, 0, 0, 255, 0, 255, 0}}, 2048);
    MapPanel& view = *program.form.Frame3;
    PaintLog map(view.Picture1->client());
    view.VScroll1->setValue(1);
    settle();
    const QRect shown = view.Picture1->client()->visibleRegion().boundingRect();
    EXPECT_FALSE(map.painted.isEmpty());
    EXPECT_LE(map.painted.boundingRect().height(), 2) << map.painted.boundingRect().height();
    EXPECT_TRUE(shown.contains(map.painted.boundingRect()));
}

// An undo while the map shows at 4x repaints the whole rectangle it changed, four device pixels
// to a map pixel, and no more.
TEST(Repaint, AnUndoOnTheMapRepaintsItsRectangleAtTheMapsZoom) {
    ShownProgram program({{0, 0, 0, 255, 255, 255, 255}}, 256);  // one 256 x 256 texture
    Form1& form = program.form;
    MapPanel& view = *form.Frame3;
    view.setZoom(4);
    settle();
    // Three by three map pixels in the middle of what the view shows.
    const QPoint middle = view.Picture1->client()->visibleRegion().boundingRect().center() / 4;
    const PixelRect area{middle.x(), middle.y(), middle.x() + 3, middle.y() + 3};
    program.state.map.putBlock(area, std::vector<RgbTriple>(9, RgbTriple{250, 5, 6}), 0);
    settle();

    PaintLog map(view.Picture1->client());
    form.UNDO->trigger();
    settle();
    const QRect changed(area.left * 4, area.top * 4, 3 * 4, 3 * 4);
    EXPECT_EQ(map.painted.boundingRect(), changed);
    EXPECT_TRUE((QRegion(changed) - map.painted).isEmpty());
    EXPECT_EQ(view.Picture1->pixel(area.left + 2, area.top + 2),
              colorOf(program.state.document().TextureMap(area.left + 2, area.top + 2)));
    EXPECT_NE(view.Picture1->pixel(area.left + 2, area.top + 2), rgb(250, 5, 6));
}

}  // namespace
}  // namespace vellumor
