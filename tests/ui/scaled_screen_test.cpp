// SPDX-License-Identifier: MIT
// On a scaled screen (QT_SCALE_FACTOR, run at several factors by CTest) a click lands on what is
// shown under the pointer: the device pixel clicked shows the texel the click picks and the
// palette cell it selects, also where a device pixel lies half on one pixel and half on the next.
#include <gtest/gtest.h>

#include <cmath>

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
        // Textures 1 and 2 lie one column right of and one row below texture 0, so that its edges
        // and theirs fall on both kinds of column and row, even and odd.
        ASSERT_TRUE(
            loadWad(dir.file("coded.wad"), testing::codedWad(300, {{16, 16, 0, 255, 63, 255, 63},
                                                                   {81, 16, 0, 255, 31, 255, 63},
                                                                   {16, 81, 0, 255, 63, 255, 8}})));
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

// The pixel whose span of device pixels holds the centre of device pixel `device`, for a widget
// whose first pixel starts at device position `origin`: worked out from the geometry alone. A
// centre on the line between two pixels goes to the even one.
int pixelUnder(int device, double origin, double scale) {
    const double at = (device + 0.5 - origin) / scale;
    const double nearest = std::round(at);
    if (std::abs(at - nearest) < 1e-9) {
        const int k = int(nearest);
        return k % 2 == 0 ? k : k - 1;
    }
    return int(std::floor(at));
}

TEST_F(ScaledScreen, AClickPicksTheTexelShownUnderThePointer) {
    // Across and down through texel edges near the canvas's middle.
    const QRect canvas = deviceArea(controls.Picture5);
    const QPoint middle = canvas.center();
    const QPointF origin = QPointF(controls.Picture5->client()->mapTo(&form, QPoint(0, 0))) * scale;
    const TextureRect rect = state.editor.TextureRect();
    const int zoom = state.editor.Zoom();
    int checked = 0;
    for (int step = 0; step < 24; ++step) {
        for (const QPoint device : {middle + QPoint(step, 0), middle + QPoint(0, step)}) {
            SCOPED_TRACE(::testing::Message() << "device pixel " << device.x() << "," << device.y()
                                              << " at scale " << scale);
            click(controls.Picture5->client(), Qt::RightButton, device.x(), device.y());
            EXPECT_EQ(rgbOf(state.editor.selectedColour()), shot.pixel(device) & 0xFFFFFF);
            // And the texel the geometry puts there, whatever the drawing does.
            const int c = pixelUnder(device.x(), origin.x(), scale) / zoom;
            const int r = pixelUnder(device.y(), origin.y(), scale) / zoom;
            EXPECT_EQ(state.editor.selectedColour(),
                      document().TextureMap(rect.TexLeft + c, rect.TexTop + r));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 48);
}

// Across the edges of the textures, the double click opens the texture the tooltip names for the
// same device pixel, or nothing where it names none.
TEST_F(ScaledScreen, DoubleClickAndTooltipNameTheSameTextureAtAnEdge) {
    form.VWbitmap_Click();
    QWidget* view = form.Frame3->Picture1->client();
    const QPointF origin = QPointF(view->mapTo(&form, QPoint(0, 0))) * scale;
    // The texture the geometry puts under map pixel (x, y).
    auto textureAt = [](int x, int y) {
        if (y < 16 || y > 89) return -1;
        if (y >= 81) return x >= 16 && x <= 79 ? 2 : -1;
        if (y >= 80) return -1;
        return x >= 16 && x <= 79 ? 0 : x >= 81 && x <= 112 ? 1 : -1;
    };
    int seen[4] = {0, 0, 0, 0};
    auto check = [&](int x, int y) {
        SCOPED_TRACE(::testing::Message()
                     << "device pixel " << x << "," << y << " at scale " << scale);
        const QPointF window(x / scale, y / scale);
        const QPointF local = window - QPointF(view->mapTo(&form, QPoint(0, 0)));
        QMouseEvent move(QEvent::MouseMove, local, window, form.mapToGlobal(window), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        const QString tip = view->toolTip();
        int texture = -1;
        for (int t = 0; t < 3; ++t) {
            if (tip.endsWith(QString("texture %1").arg(t))) texture = t;
        }
        ASSERT_TRUE(texture >= 0 || tip.endsWith("no texture")) << tip.toStdString();
        EXPECT_EQ(texture,
                  textureAt(pixelUnder(x, origin.x(), scale), pixelUnder(y, origin.y(), scale)))
            << tip.toStdString();
        QMouseEvent twice(QEvent::MouseButtonDblClick, local, window, form.mapToGlobal(window),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &twice);
        QMouseEvent release(QEvent::MouseButtonRelease, local, window, form.mapToGlobal(window),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
        ++seen[texture + 1];
        if (texture < 0) {
            EXPECT_TRUE(form.Frame4->isHidden());
            return;
        }
        ASSERT_FALSE(form.Frame4->isHidden());
        EXPECT_EQ(state.editor.CurrentTexture(), texture);
        form.VWbitmap_Click();
    };
    // Across the columns 77 to 83 on row 40, and down the rows 77 to 83 on column 40.
    for (int x = qFloor(origin.x() + 77 * scale); x <= qCeil(origin.x() + 84 * scale); ++x)
        check(x, qRound(origin.y() + 40.2 * scale));
    for (int y = qFloor(origin.y() + 77 * scale); y <= qCeil(origin.y() + 84 * scale); ++y)
        check(qRound(origin.x() + 40.2 * scale), y);
    for (int count : seen) EXPECT_GT(count, 0);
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
