// SPDX-License-Identifier: MIT
// The Model view's drawing, on a real X display with OpenGL (Xvfb and Mesa's software renderer,
// started by real_display_test.sh): the model shows the map's texels, follows a paint at once by
// uploading the changed area alone, leaves magenta out and stripes the current texture.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include "support/objects_builder.h"
#include "support/program.h"
#include "ui/model_dock.h"
#include "ui/model_view.h"
#include "ui/objects_dock.h"

namespace vellumor {
namespace {

constexpr RgbTriple kRed{200, 30, 20};
constexpr RgbTriple kBlue{20, 40, 210};
constexpr RgbTriple kMagenta{255, 0, 255};

// One movable of one square facing the camera's side, 200 units a side, showing record 1 (16 x 16
// at (16, 0) of the map).
testing::Bytes squareWad() {
    testing::ObjectsFields fields;
    testing::MeshFields mesh;
    mesh.vertices = 4;
    mesh.positions = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
    mesh.polygons = {{.quad = true, .texture = 1, .attributes = 0}};
    fields.meshes = {mesh};
    fields.pointers = {0};
    fields.movables = {{4, 1, 0}};
    return testing::wadWithTail(8, 512, testing::objectsTail(fields));
}

class ModelDrawing : public ::testing::Test, public testing::Program {
protected:
    ModelDrawing() {
        form.resize(1100, 700);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(loadWad(dir.file("in.wad"), squareWad()));
        paint({16, 0, 32, 16}, kRed);
    }
    // A stroke on record 1: one step of the history.
    void paint(const PixelRect& area, RgbTriple colour) {
        state.map.beginStroke(1);
        state.map.fill(area, colour);
        state.map.endStroke();
    }
    ModelView* view() { return form.modelDock()->view(); }
    // The Model view open on the one object, chosen in the Objects dock: the editor's texture,
    // 0, is none of its.
    void openModel() {
        form.VWOBJECTS->trigger();
        form.objectsDock()->list()->setCurrentItem(form.objectsDock()->list()->topLevelItem(0));
        form.VWMODEL->trigger();
        // The view is a window of its own, laid out and shown by its container.
        if (view()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view()));
        }
    }
    QColor centre() {
        const QImage frame = view()->grabFramebuffer();
        return frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }
    static QColor colour(RgbTriple c) { return QColor(c.R, c.G, c.B); }

    testing::TempDir dir;
};

TEST_F(ModelDrawing, TheModelShowsTheMapAndFollowsAPaintByItsChangedAreaAlone) {
    ASSERT_TRUE(ModelDock::openGLAvailable()) << "no OpenGL 3.3 on this display";
    openModel();
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(form.modelDock()->message()->isHidden())
        << form.modelDock()->message()->text().toStdString();
    EXPECT_EQ(form.modelDock()->windowTitle(), "movable 4: 1 mesh, 1 polygon");
    const QImage empty = view()->grabFramebuffer();
    ASSERT_FALSE(empty.isNull());
    EXPECT_TRUE(view()->drawing());
    EXPECT_EQ(centre(), colour(kRed));
    // The first frame took the one page of the two that the square shows.
    const std::size_t whole = view()->uploadedBytes();
    EXPECT_EQ(whole, 256u * 768u);
    EXPECT_EQ(view()->pages(), std::vector<int>{0});

    // A paint shows at once, and only its area goes up; one on the other page does not.
    paint({20, 4, 28, 12}, kBlue);
    EXPECT_EQ(centre(), colour(kBlue));
    EXPECT_EQ(view()->uploadedBytes() - whole, 8u * 8u * 3u);
    paint({0, 256, 256, 512}, kBlue);
    EXPECT_EQ(view()->uploadedBytes() - whole, 8u * 8u * 3u);
    // An undo too.
    form.UNDO->trigger();
    form.UNDO->trigger();
    EXPECT_EQ(centre(), colour(kRed));

    // Magenta texels are left out: the background shows through.
    const QColor background = view()->grabFramebuffer().pixelColor(2, 2);
    paint({16, 0, 32, 16}, kMagenta);
    EXPECT_EQ(centre(), background);
    paint({16, 0, 32, 16}, kRed);

    // The current texture's polygons are striped in two colours of their own.
    form.ED_TEXTURE_Click();
    form.Frame4->openTexture(1);
    const QImage striped = view()->grabFramebuffer();
    const QPoint middle(striped.width() / 2, striped.height() / 2);
    int differing = 0;
    for (int dx = 0; dx < 12; ++dx) {
        differing += striped.pixelColor(middle + QPoint(dx, 0)) != colour(kRed);
    }
    EXPECT_EQ(differing, 12);
    EXPECT_NE(striped.pixelColor(middle), striped.pixelColor(middle + QPoint(6, 0)));
}

// The brush's moves of a stroke still under way reach the window's frames, drawn on their own
// thread, and the last move's texels are on the model when the stroke pauses.
TEST_F(ModelDrawing, AStrokeUnderWayReachesTheDrawnModel) {
    ASSERT_TRUE(ModelDock::openGLAvailable());
    openModel();
    ASSERT_NE(view(), nullptr);
    view()->finish();
    const std::uint64_t frames = view()->framesDrawn();
    EXPECT_GT(frames, 0u);
    state.map.beginStroke(1);
    for (int x = 16; x < 32; ++x) state.map.fill({x, 0, x + 1, 16}, x % 2 ? kBlue : kRed);
    state.map.fill({16, 0, 32, 16}, kBlue);
    QTRY_VERIFY(view()->framesDrawn() > frames);
    EXPECT_EQ(centre(), colour(kBlue));
    state.map.fill({24, 8, 25, 9}, kRed);
    state.map.endStroke();
    const QImage frame = view()->grabFramebuffer();
    int red = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) red += frame.pixelColor(x, y) == colour(kRed);
    }
    // One texel of the 16 across, on a square 200 units wide, shows as some pixels.
    EXPECT_GT(red, 0);
}

TEST_F(ModelDrawing, PointingNamesThePolygonAndAClickOpensItsRecord) {
    ASSERT_TRUE(ModelDock::openGLAvailable());
    openModel();
    ASSERT_NE(view(), nullptr);
    (void)view()->grabFramebuffer();
    const QPoint middle(view()->width() / 2, view()->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(middle), view()->mapToGlobal(QPointF(middle)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &move);
    EXPECT_EQ(form.modelDock()->status()->text(), "texture 1: movable 4, mesh 0, quad");
    // Off the model it names nothing.
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), view()->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &away);
    EXPECT_EQ(form.modelDock()->status()->text(), "");

    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 1);

    // The view is a window of its own in a container that keeps the accessible name.
    QWidget* box = form.modelDock()->findChild<QWidget*>("ModelView");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), "Model view");

    // A drag turns the model rather than opening anything; Home brings it back.
    const QImage before = view()->grabFramebuffer();
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, middle);
    for (int step = 1; step <= 5; ++step) {
        QMouseEvent drag(QEvent::MouseMove, QPointF(middle + QPoint(step * 20, 0)),
                         view()->mapToGlobal(QPointF(middle + QPoint(step * 20, 0))),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &drag);
    }
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, middle + QPoint(100, 0));
    EXPECT_NE(view()->grabFramebuffer(), before);
    QTest::keyClick(view(), Qt::Key_Home);
    const QImage after = view()->grabFramebuffer();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace vellumor
