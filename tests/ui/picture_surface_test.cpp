// SPDX-License-Identifier: MIT
// The picture surface contract: drawing on the persistent image, borders, sizes, painting and
// mouse events, driven through real widgets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

#include "ui/toolkit/picture_surface.h"

namespace vellumor::toolkit {
namespace {

constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);

// The pixels of `colour`, as a set of rectangles' bounds and a count.
struct Coverage {
    int count = 0;
    QRect bounds;
};

Coverage coverage(const PictureSurface& surface, Color colour) {
    Coverage c;
    for (int y = 0; y < surface.innerHeight(); ++y)
        for (int x = 0; x < surface.innerWidth(); ++x)
            if (surface.pixel(x, y) == colour) {
                ++c.count;
                c.bounds |= QRect(x, y, 1, 1);
            }
    return c;
}

TEST(PictureSurface, FilledBoxIncludesBothCorners) {
    PictureSurface surface(nullptr, BorderStyle::None, kWhite);
    surface.resizeOuter(8, 8);
    surface.fillBox(1, 1, 3, 2, kRed);
    const Coverage red = coverage(surface, kRed);
    EXPECT_EQ(red.count, 6);
    EXPECT_EQ(red.bounds, QRect(QPoint(1, 1), QPoint(3, 2)));
}

TEST(PictureSurface, BoxOutlineDrawsTheFourSidesAndLeavesTheInside) {
    PictureSurface surface(nullptr, BorderStyle::None, kWhite);
    surface.resizeOuter(8, 8);
    surface.fillBox(0, 0, 7, 7, kBlue);
    surface.outlineBox(5, 4, 1, 1, kRed);  // corners in either order
    const Coverage red = coverage(surface, kRed);
    EXPECT_EQ(red.count, 2 * 5 + 2 * 2);
    EXPECT_EQ(red.bounds, QRect(QPoint(1, 1), QPoint(5, 4)));
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x) EXPECT_EQ(surface.pixel(x, y), kBlue) << x << "," << y;
}

struct RoundingCase {
    double x1, y1, x2, y2;
    QRect expected;  // the pixels covered
};

class BoxRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(BoxRounding, RealCornersGoToTheNearestPixelHalfToEven) {
    const RoundingCase& c = GetParam();
    PictureSurface surface(nullptr, BorderStyle::None, kWhite);
    surface.resizeOuter(10, 10);
    surface.fillBox(c.x1, c.y1, c.x2, c.y2, kRed);
    const Coverage red = coverage(surface, kRed);
    EXPECT_EQ(red.bounds, c.expected);
    EXPECT_EQ(red.count, c.expected.width() * c.expected.height());
}

INSTANTIATE_TEST_SUITE_P(
    Corners, BoxRounding,
    ::testing::Values(RoundingCase{0.5, 0.5, 2.5, 1.5, QRect(QPoint(0, 0), QPoint(2, 2))},
                      RoundingCase{1.4, 3.6, 1.6, 3.4, QRect(QPoint(1, 3), QPoint(2, 4))},
                      RoundingCase{22.5, 22.5, 23.5, 23.5, QRect()},  // wholly outside
                      RoundingCase{-3.0, 8.5, 0.49, 20.0, QRect(QPoint(0, 8), QPoint(0, 9))},
                      RoundingCase{3.5, 4.5, 3.5, 4.5, QRect(QPoint(4, 4), QPoint(4, 4))}));

struct BorderCase {
    BorderStyle style;
    int inset;
};

class Borders : public ::testing::TestWithParam<BorderCase> {};

TEST_P(Borders, LieOutsideTheInnerArea) {
    const BorderCase& c = GetParam();
    PictureSurface surface(nullptr, c.style, kWhite);
    surface.setOuterGeometry(3, 4, 50, 40);
    EXPECT_EQ(surface.outerWidth(), 50);
    EXPECT_EQ(surface.outerHeight(), 40);
    EXPECT_EQ(surface.innerWidth(), 50 - 2 * c.inset);
    EXPECT_EQ(surface.innerHeight(), 40 - 2 * c.inset);
    EXPECT_EQ(surface.image().width(), surface.innerWidth());
    EXPECT_EQ(surface.client()->geometry(),
              QRect(c.inset, c.inset, surface.innerWidth(), surface.innerHeight()));
    EXPECT_EQ(QPoint(surface.left(), surface.top()), QPoint(3, 4));
}

INSTANTIATE_TEST_SUITE_P(Styles, Borders,
                         ::testing::Values(BorderCase{BorderStyle::None, 0},
                                           BorderCase{BorderStyle::Flat, 1},
                                           BorderCase{BorderStyle::Sunken, 2}));

TEST(PictureSurface, ResizeKeepsTheOverlapAndFillsTheRestWithBackground) {
    PictureSurface surface(nullptr, BorderStyle::Flat, kWhite);
    surface.resizeOuter(12, 12);  // inner 10 x 10
    surface.fillBox(2, 2, 9, 9, kRed);

    surface.resizeOuter(8, 22);  // inner 6 x 20
    EXPECT_EQ(surface.innerWidth(), 6);
    EXPECT_EQ(surface.innerHeight(), 20);
    EXPECT_EQ(coverage(surface, kRed).bounds, QRect(QPoint(2, 2), QPoint(5, 9)));

    surface.setOuterWidth(14);  // inner 12 wide: the cut columns come back as background
    EXPECT_EQ(surface.pixel(8, 5), kWhite);
    EXPECT_EQ(surface.pixel(5, 5), kRed);
    EXPECT_EQ(surface.pixel(5, 15), kWhite);
}

TEST(PictureSurface, ClsFillsWithTheBackgroundColour) {
    PictureSurface surface(nullptr, BorderStyle::Sunken, kBlue);
    surface.resizeOuter(20, 20);
    surface.fillBox(0, 0, 30, 30, kRed);
    surface.Cls();
    EXPECT_EQ(coverage(surface, kBlue).count, 16 * 16);
}

TEST(PictureSurface, MoveToRoundsHalfToEven) {
    QWidget host;
    PictureSurface surface(&host, BorderStyle::None, kWhite);
    surface.moveTo(32.5, -0.5);
    EXPECT_EQ(surface.pos(), QPoint(32, 0));
    surface.moveTo(33.5, 1.5);
    EXPECT_EQ(surface.pos(), QPoint(34, 2));
}

// What the surface shows on screen: the image inside its border.
TEST(PictureSurface, PaintsTheImageInsideTheBorder) {
    PictureSurface surface(nullptr, BorderStyle::Flat, kWhite);
    surface.resizeOuter(10, 10);
    surface.fillBox(0, 0, 0, 0, rgb(10, 20, 30));
    surface.fillBox(7, 7, 7, 7, kBlue);
    const QImage shown = surface.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(10, 20, 30));
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 0)) << "the flat border";
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(255, 255, 255));
}

// The map view's image can be 32768 rows: a few exposed rows paint without touching the rest.
TEST(PictureSurface, TallImagePaintsItsExposedRows) {
    PictureSurface surface(nullptr, BorderStyle::Flat, kWhite);
    surface.resizeOuter(258, 32770);
    surface.fillBox(0, 30000, 255, 30000, kRed);
    const QImage shown = surface.client()->grab(QRect(0, 29999, 256, 3)).toImage();
    EXPECT_EQ(shown.pixelColor(100, 0), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(100, 1), QColor(255, 0, 0));
}

TEST(PictureSurface, DrawingThroughTheImageShowsAfterImageChanged) {
    PictureSurface surface(nullptr, BorderStyle::None, kWhite);
    surface.resizeOuter(4, 4);
    DrawingTarget& target = surface;
    std::uint8_t* pixel = target.image().row(2) + 1 * 3;
    pixel[0] = 1;  // B
    pixel[1] = 2;  // G
    pixel[2] = 3;  // R
    target.imageChanged(PixelRect{1, 2, 2, 3});
    EXPECT_EQ(surface.pixel(1, 2), rgb(3, 2, 1));
    EXPECT_EQ(surface.grab().toImage().pixelColor(1, 2), QColor(3, 2, 1));
    surface.setDeviceContext(42);
    EXPECT_EQ(surface.deviceContext(), 42);
}

// A control stacked over part of a surface: a change beneath an opaque one is not repainted
// (nothing of it could show), while under a hidden or see-through one it must be.
TEST(PictureSurface, RepaintsWhatNoOpaqueControlAboveItCovers) {
    enum class Above { Opaque, OpaqueHidden, SeeThrough };
    for (const Above above : {Above::Opaque, Above::OpaqueHidden, Above::SeeThrough}) {
        SCOPED_TRACE(int(above));
        QWidget window;
        window.resize(40, 20);
        PictureSurface surface(&window, BorderStyle::None, kWhite);
        surface.setOuterGeometry(0, 0, 40, 20);
        QWidget* cover = new QLabel(&window);
        if (above != Above::SeeThrough) cover->setAutoFillBackground(true);
        cover->setGeometry(20, 0, 20, 20);
        window.show();
        if (above == Above::OpaqueHidden) cover->hide();
        QCoreApplication::processEvents();

        struct PaintLog final : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } log;
        surface.client()->installEventFilter(&log);
        surface.fillBox(0, 0, 39, 19, kRed);
        QCoreApplication::processEvents();
        EXPECT_EQ(log.painted,
                  above == Above::Opaque ? QRegion(0, 0, 20, 20) : QRegion(0, 0, 40, 20));
        if (above != Above::Opaque) {
            EXPECT_EQ(window.grab().toImage().pixelColor(30, 10), QColor(255, 0, 0));
        }
    }
}

// A surface magnifying another's image shows each source pixel as a square, its background past
// the source, and a change to the source once told; it keeps no image, and pixel() and sizes are
// in its own pixels. Both the window's own repaint (read back from the screen) and a grab.
TEST(PictureSurface, MagnifiedSurfaceShowsItsSourceScaled) {
    PictureSurface source(nullptr, BorderStyle::None, kWhite);
    source.resizeOuter(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) source.fillBox(x, y, x, y, rgb(10 * x, 20 * y, 40));
    QWidget window;
    window.resize(60, 50);
    PictureSurface view(&window, BorderStyle::None, rgb(200, 201, 202));
    view.magnify(&source, 4);
    view.setOuterGeometry(3, 2, 5 * 4 + 1, 4 * 4 + 1);
    EXPECT_EQ(view.image().width(), 0);
    EXPECT_EQ(view.innerWidth(), 21);
    EXPECT_EQ(view.pixel(13, 9), rgb(30, 40, 40));
    EXPECT_EQ(view.pixel(20, 3), rgb(200, 201, 202));
    EXPECT_EQ(view.pixel(21, 3), 0u);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto expectShown = [&](const QImage& shown, const char* how) {
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 21; ++x) {
                const Color c = view.pixel(x, y);
                ASSERT_EQ(shown.pixelColor(3 + x, 2 + y),
                          QColor(int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)))
                    << how << " " << x << "," << y;
            }
        }
    };
    const auto screen = [&] {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage();
    };
    expectShown(screen(), "screen");
    source.fillBox(2, 1, 2, 1, kRed);
    view.imageChanged(PixelRect{8, 4, 12, 8});
    EXPECT_EQ(view.pixel(9, 5), kRed);
    expectShown(screen(), "screen after a change");
    expectShown(window.grab().toImage(), "grab");
}

// Mouse events through the window, as the platform delivers them: button codes, positions in
// inner-area pixels past the border, and the capture while a button is held.
TEST(PictureSurface, MouseEventsCarryButtonCodesAndInnerAreaPositions) {
    QWidget window;
    window.resize(200, 200);
    PictureSurface surface(&window, BorderStyle::Sunken, kWhite);
    surface.setOuterGeometry(20, 30, 104, 84);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<std::string> events;
    auto record = [&events](const char* kind) {
        return [&events, kind](int button, double x, double y) {
            events.push_back(std::string(kind) + " " + std::to_string(button) + " " +
                             std::to_string(int(x)) + "," + std::to_string(int(y)));
        };
    };
    surface.onMouseDown = record("down");
    surface.onMouseMove = record("move");
    surface.onMouseUp = record("up");

    QWindow* handle = window.windowHandle();
    auto at = [&](int x, int y) { return surface.client()->mapTo(&window, QPoint(x, y)); };
    QTest::mousePress(handle, Qt::LeftButton, {}, at(10, 5));
    QTest::mousePress(handle, Qt::RightButton, {}, at(10, 5));
    QTest::mouseMove(handle, at(12, 6));
    QTest::mouseRelease(handle, Qt::RightButton, {}, at(12, 6));
    QTest::mouseMove(handle, at(150, -10));  // outside the surface, the left button still held
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(150, -10));
    QTest::mousePress(handle, Qt::MiddleButton, {}, at(0, 0));
    QTest::mouseRelease(handle, Qt::MiddleButton, {}, at(0, 0));

    // The pointer arriving before a press is a move with no button held.
    EXPECT_EQ(events,
              (std::vector<std::string>{"move 0 10,5", "down 1 10,5", "down 2 10,5", "move 3 12,6",
                                        "up 2 12,6", "move 1 150,-10", "up 1 150,-10", "move 0 0,0",
                                        "down 4 0,0", "up 4 0,0"}));
}

TEST(PictureSurface, ChildrenLiveInTheInnerArea) {
    QWidget window;
    PictureSurface viewport(&window, BorderStyle::Sunken, kWhite);
    viewport.setOuterGeometry(0, 0, 50, 50);
    PictureSurface child(viewport.client(), BorderStyle::Flat, kRed);
    child.setOuterGeometry(0, 0, 100, 10);
    // Position (0, 0) in the viewport is the top-left of its inner area, past its border.
    EXPECT_EQ(child.mapTo(&window, QPoint(0, 0)), QPoint(2, 2));
    // What lies beyond the inner area is clipped away: the viewport's border stays on top.
    const QImage shown = viewport.grab().toImage();
    EXPECT_EQ(shown.pixelColor(30, 5), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(48, 5), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(49, 5), QColor(255, 0, 0));
}

}  // namespace
}  // namespace vellumor::toolkit
