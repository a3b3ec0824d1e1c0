// On a scaled screen (QT_SCALE_FACTOR, run at several factors by CTest) a click lands on what is
// shown under the pointer: the device pixel clicked shows the texel the click picks and the
// palette cell it selects, also where a device pixel lies half on one pixel and half on the next.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include "support/files.h"
#include "support/program.h"

namespace vellumor {
namespace {

QRgb rgbOf(RgbTriple c) {
    return qRgb(c.R, c.G, c.B) & 0xFFFFFF;
}

class ScaledScreen : public ::testing::Test, public testing::Program {
protected:
    void SetUp() override {
        // A 64 x 64 texture at (16, 16); zoom 5 puts texel edges on half device pixels at 1.5.
        ASSERT_TRUE(loadWad(dir.file("coded.wad"),
                            testing::codedWad(300, {{16, 16, 0, 255, 63, 255, 63}})));
        form.ED_TEXTURE_Click();
        controls.Picture6->onMouseDown(1, 0, 0);
        ASSERT_EQ(state.editor.Zoom(), 5);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        scale = form.devicePixelRatioF();
        shot = form.grab().toImage();  // drawn as on screen, device pixel by device pixel
        ASSERT_EQ(shot.width(), qRound(form.width() * scale));
    }

    // Presses and releases `button` with the pointer on device pixel (x, y) of the window, as the
    // platform reports it: the window position in pixels is the device position over the scale.
    void click(QWidget* target, Qt::MouseButton button, int x, int y) {
        const QPointF window(x / scale, y / scale);
        const QPointF local = window - QPointF(target->mapTo(&form, QPoint(0, 0)));
        QMouseEvent press(QEvent::MouseButtonPress, local, window, form.mapToGlobal(window), button,
                          button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, window, form.mapToGlobal(window),
                            button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    // The device pixels of a surface's inner area in the window, a pixel in from each side.
    QRect deviceArea(const toolkit::PictureSurface* surface) const {
        const QPoint at = surface->client()->mapTo(&form, QPoint(0, 0));
        return QRect(qCeil(at.x() * scale) + 1, qCeil(at.y() * scale) + 1,
                     int(surface->innerWidth() * scale) - 3,
                     int(surface->innerHeight() * scale) - 3);
    }

    testing::TempDir dir;
    double scale = 1;
    QImage shot;
};

TEST_F(ScaledScreen, AClickPicksTheTexelShownUnderThePointer) {
    // Across and down through texel edges near the canvas's middle.
    const QRect canvas = deviceArea(controls.Picture5);
    const QPoint middle = canvas.center();
    int checked = 0;
    for (int step = 0; step < 24; ++step) {
        for (const QPoint device : {middle + QPoint(step, 0), middle + QPoint(0, step)}) {
            SCOPED_TRACE(::testing::Message() << "device pixel " << device.x() << "," << device.y()
                                              << " at scale " << scale);
            click(controls.Picture5->client(), Qt::RightButton, device.x(), device.y());
            EXPECT_EQ(rgbOf(state.editor.selectedColour()), shot.pixel(device) & 0xFFFFFF);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 48);
}

TEST_F(ScaledScreen, AClickSelectsThePaletteCellShownUnderThePointer) {
    const QRect palette = deviceArea(controls.Picture8);
    int checked = 0;
    for (int x = palette.left(); x < palette.left() + 60; ++x) {
        const QPoint device(x, palette.top() + int(12 * scale));
        const QRgb shown = shot.pixel(device) & 0xFFFFFF;
        if (shown == 0xFFFFFF || shown == 0) continue;  // the white grid, the black outline
        SCOPED_TRACE(::testing::Message() << "device pixel " << device.x() << "," << device.y()
                                          << " at scale " << scale);
        click(controls.Picture8->client(), Qt::LeftButton, device.x(), device.y());
        EXPECT_EQ(rgbOf(state.editor.selectedColour()), shown);
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace vellumor
