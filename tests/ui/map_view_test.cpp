// SPDX-License-Identifier: MIT
// The map view's drawing over the map (texture outlines, free space, the page grid), its zoom and
// the View menu: drawing only, every pixel of the WAD stays as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "support/program.h"

namespace vellumor {
namespace {

using testing::Bytes;

// On a map of 300 rows (a whole page and 44 rows of the next):
// 0: 16 x 16 at (10, 20); 1: 16 x 8 at (20, 30), overlapping 0;
// 2: texture 0's rectangle again, from its other corner (both flips clear);
// 3: 10 x 10 at (100, 296), its last 6 rows below the map; 4: on page -1, all off the map;
// 5: 6 x 4 at (-3, 100), its left 3 columns left of the map.
testing::WadFields mapViewFixture() {
    testing::WadFields fields;
    fields.numTextures = 6;
    fields.textures = {{10, 20, 0, 255, 15, 255, 15}, {20, 30, 0, 255, 15, 255, 7},
                       {25, 35, 0, 0, 15, 0, 15},     {100, 40, 1, 255, 9, 255, 9},
                       {50, 10, -1, 255, 7, 255, 7},  {2, 100, 0, 0, 5, 255, 3}};
    fields.mapBytes = 300 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (std::size_t i = 0; i < fields.map.size(); ++i)
        fields.map[i] = std::uint8_t(i * 7 + i / 768 * 3);
    fields.tail = {1, 2, 3};
    return fields;
}

// Covered by hand: textures 0 and 2 cover 256 pixels and texture 1 128 more, 36 of them shared;
// texture 3 covers 40 on the map and texture 5 12.
constexpr std::int64_t kCoveredPage0 = 256 + 128 - 36 + 12;
constexpr std::int64_t kCoveredPage1 = 40;

class MapView : public ::testing::Test, public testing::Program {
protected:
    MapView() {
        original = testing::wadBytes(mapViewFixture());
        form.show();
        EXPECT_TRUE(loadWad(dir.file("in.wad"), original));
    }
    MapPanel& view() { return *form.Frame3; }
    // What the view shows, in the inner area's pixels of the picture.
    QImage shown() {
        return view().Picture1->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    Color shownAt(const QImage& image, int x, int y) { return colorOfRgb(image.pixel(x, y)); }
    static Color colorOfRgb(QRgb c) { return rgb(qRed(c), qGreen(c), qBlue(c)); }
    Color mapAt(int x, int y) const { return colorOf(document().TextureMap(x, y)); }
    void check(QAction* option, bool on) {
        if (option->isChecked() != on) option->trigger();
    }
    QString decimal(const char* text) {
        return QString(text).replace('.', QLocale::system().decimalPoint());
    }
    void sendMouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QWidget* client = view().Picture1->client();
        const QPointF window = client->mapTo(&form, at);
        QMouseEvent event(
            type, QPointF(at), window, form.mapToGlobal(window), button,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
            Qt::NoModifier);
        QCoreApplication::sendEvent(client, &event);
    }

    testing::TempDir dir;
    Bytes original;
};

bool isOutline(Color c) {
    return c == rgb(255, 255, 0) || c == rgb(0, 0, 160);
}
bool isMark(Color c) {
    return c == rgb(255, 0, 255) || c == rgb(150, 0, 150);
}
bool isGrid(Color c) {
    return c == rgb(0, 255, 255) || c == rgb(0, 110, 110);
}

TEST_F(MapView, OutlinesFreeSpaceAndGridAreDrawnOverTheMapOnly) {
    check(form.VWOUTLINES, true);
    QImage image = shown();
    // Corners and sides of shared, overlapping and flipped rectangles; their insides show the map.
    for (const QPoint p : {QPoint(10, 20), QPoint(25, 35), QPoint(10, 28), QPoint(35, 37),
                           QPoint(28, 30), QPoint(100, 296), QPoint(109, 299)}) {
        EXPECT_TRUE(isOutline(shownAt(image, p.x(), p.y()))) << p.x() << "," << p.y();
    }
    for (const QPoint p : {QPoint(11, 21), QPoint(30, 34), QPoint(24, 36), QPoint(105, 298)})
        EXPECT_EQ(shownAt(image, p.x(), p.y()), mapAt(p.x(), p.y())) << p.x() << "," << p.y();
    // Textures 0 and 2 draw the same rectangle, 10 to 25 by 20 to 35, and texture 1 crosses it:
    // a pixel drawn twice keeps the colour one outline gives it, yellow or navy.
    int yellow = 0, navy = 0;
    for (int i = 0; i < 16; ++i) {
        for (const QPoint p :
             {QPoint(10 + i, 20), QPoint(10 + i, 35), QPoint(10, 20 + i), QPoint(25, 20 + i)}) {
            const Color shown = shownAt(image, p.x(), p.y());
            EXPECT_EQ(shown, MapOverlay::outlineOver(mapAt(p.x(), p.y()))) << p.x() << "," << p.y();
            yellow += shown == rgb(255, 255, 0) ? 1 : 0;
            navy += shown == rgb(0, 0, 160) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(navy, 0);
    // Texture 5 runs on left of the map: no side at column 0, its top and right are drawn.
    EXPECT_EQ(shownAt(image, 0, 101), mapAt(0, 101));
    EXPECT_TRUE(isOutline(shownAt(image, 0, 100)));
    EXPECT_TRUE(isOutline(shownAt(image, 2, 101)));
    // Texture 3 goes on below the map: no bottom side on its last row there.
    EXPECT_EQ(shownAt(image, 105, 299), mapAt(105, 299));

    // Free space: free pixels dimmed or hatched, covered ones as they are.
    check(form.VWOUTLINES, false);
    check(form.VWFREE, true);
    image = shown();
    for (const QPoint p : {QPoint(0, 0), QPoint(9, 20), QPoint(36, 30), QPoint(200, 299),
                           QPoint(3, 100), QPoint(7, 1)}) {
        EXPECT_EQ(shownAt(image, p.x(), p.y()),
                  MapOverlay::freeOver(mapAt(p.x(), p.y()), p.x(), p.y()))
            << p.x() << "," << p.y();
        EXPECT_NE(shownAt(image, p.x(), p.y()), mapAt(p.x(), p.y()));
    }
    for (const QPoint p : {QPoint(10, 20), QPoint(35, 37), QPoint(2, 103), QPoint(109, 299)})
        EXPECT_EQ(shownAt(image, p.x(), p.y()), mapAt(p.x(), p.y())) << p.x() << "," << p.y();

    // The page grid: a line on the first row of page 1, away from its number.
    check(form.VWFREE, false);
    check(form.VWGRID, true);
    image = shown();
    EXPECT_TRUE(isGrid(shownAt(image, 200, 256)));
    EXPECT_EQ(shownAt(image, 200, 255), mapAt(200, 255));
    EXPECT_EQ(shownAt(image, 200, 257), mapAt(200, 257));

    // Nothing of it reaches the map image or the file.
    for (QAction* option : {form.VWOUTLINES, form.VWFREE}) check(option, true);
    form.ZOOMIN_Click();
    EXPECT_TRUE(state.map.surfaceMatchesMap());
    EXPECT_EQ(view().Picture1->pixel(10, 20), mapAt(10, 20));
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), original);
}

// At zoom 4 an outline is one device pixel thin; the texture the editor last showed is drawn
// thicker in its own colour and comes into sight.
TEST_F(MapView, TheMarkedTextureStandsOutAtEveryZoom) {
    check(form.VWOUTLINES, true);
    for (int i = 0; i < 2; ++i) view().Picture1->onWheel(0, 120, Qt::ControlModifier, 0, 0);
    ASSERT_EQ(view().zoom(), 4);
    QImage image = shown();
    EXPECT_TRUE(isOutline(shownAt(image, 10 * 4, 20 * 4 + 5)));
    EXPECT_FALSE(isOutline(shownAt(image, 10 * 4 + 1, 20 * 4 + 5)));
    EXPECT_TRUE(isOutline(shownAt(image, 26 * 4 - 1, 20 * 4 + 5)));  // the right side
    EXPECT_FALSE(isOutline(shownAt(image, 26 * 4 - 2, 20 * 4 + 5)));

    form.ED_TEXTURE_Click();
    form.Frame4->openTexture(3);
    form.VWbitmap_Click();
    EXPECT_EQ(view().markedTexture(), 3);
    // Texture 3 lies at rows 296 to 299, at zoom 4 below the first view: it is scrolled to.
    const QRect viewport(QPoint(0, 0), view().Picture2->client()->size());
    const QRect texture(
        view().Picture1->client()->mapTo(view().Picture2->client(), QPoint(100 * 4, 296 * 4)),
        QSize(10 * 4, 4 * 4));
    EXPECT_TRUE(viewport.contains(texture));
    image = shown();
    for (int d = 0; d < 3; ++d) EXPECT_TRUE(isMark(shownAt(image, 100 * 4 + d, 297 * 4)));
    EXPECT_EQ(shownAt(image, 100 * 4 + 3, 297 * 4), mapAt(100, 297));

    // A load forgets it.
    EXPECT_TRUE(loadWad(dir.file("in.wad")));
    EXPECT_EQ(view().markedTexture(), -1);
}

TEST_F(MapView, FreeCountsFollowTheRecordsAndThePointer) {
    EXPECT_TRUE(view().Label41->isHidden());
    check(form.VWFREE, true);
    ASSERT_FALSE(view().Label41->isHidden());
    const std::int64_t free = 300 * 256 - kCoveredPage0 - kCoveredPage1;
    ASSERT_EQ(free, 76400);
    EXPECT_EQ(view().Label41->text(), decimal("free: 76 400 texels, 99.5 %"));
    view().Picture1->onMouseMove(0, 5, 280);
    EXPECT_EQ(view().Label42->text(), decimal("page 1 free: 11 224 texels, 99.6 %"));
    view().Picture1->onMouseMove(0, 5, 10);
    EXPECT_EQ(view().Label42->text(), decimal("page 0 free: 65 176 texels, 99.5 %"));

    // "Update" moves texture 1 off texture 0: 36 more pixels covered; Undo brings them back.
    form.ED_TEXTURE_Click();
    form.Frame4->openTexture(1);
    controls.Text2->setText("200");
    controls.Command3->click();
    form.VWbitmap_Click();
    EXPECT_EQ(view().Label41->text(), decimal("free: 76 364 texels, 99.4 %"));
    form.UNDO_Click();
    EXPECT_EQ(view().Label41->text(), decimal("free: 76 400 texels, 99.5 %"));
}

// At every zoom the bar reaches the first and the last row, and the tooltip and the double click
// name the texture under the pointer.
TEST_F(MapView, TheScrollBarAndThePointerFollowTheZoom) {
    for (const int rows : {300, 2000}) {
        testing::WadFields fields = mapViewFixture();
        fields.mapBytes = rows * kMapRowBytes;
        fields.map.assign(std::size_t(fields.mapBytes), 9);
        ASSERT_TRUE(loadWad(dir.file("rows.wad"), testing::wadBytes(fields)));
        for (const int zoom : {1, 2, 4, 8}) {
            SCOPED_TRACE(::testing::Message() << rows << " rows at zoom " << zoom);
            view().setZoom(zoom);
            ASSERT_EQ(view().Picture1->zoom(), zoom);
            toolkit::ScrollBar& bar = *view().VScroll1;
            bar.setValue(0);
            EXPECT_EQ(view().Picture1->top(), 0);
            bar.setValue(bar.Max());
            if (rows * zoom <= 490) continue;
            const QPoint lastRow = view().Picture1->client()->mapTo(view().Picture2->client(),
                                                                    QPoint(0, rows * zoom - 1));
            EXPECT_EQ(lastRow.y(), view().Picture2->innerHeight() - 1);
        }
    }
    ASSERT_TRUE(loadWad(dir.file("in.wad")));
    view().setZoom(4);
    view().VScroll1->setValue(0);
    // Map pixel (30, 36), texture 1 alone, is client pixels 120 to 123 across at zoom 4.
    for (const QPoint at : {QPoint(120, 144), QPoint(123, 147)}) {
        sendMouse(QEvent::MouseMove, Qt::NoButton, at);
        EXPECT_EQ(view().Picture1->client()->toolTip(),
                  "x 30, y 36: texture 1, shared with 2 other records");
    }
    sendMouse(QEvent::MouseMove, Qt::NoButton, QPoint(124, 144));
    EXPECT_EQ(view().Picture1->client()->toolTip(),
              "x 31, y 36: texture 1, shared with 2 other records");
    sendMouse(QEvent::MouseMove, Qt::NoButton, QPoint(60, 100));
    EXPECT_EQ(view().Picture1->client()->toolTip(),
              "x 15, y 25: textures 0, 2; texture 0 is shared with 2 other records");
    sendMouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(121, 146));
    sendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(121, 146));
    ASSERT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 1);
}

// Ctrl+wheel zooms around the pointer; the wheel scrolls.
TEST_F(MapView, TheWheelZoomsAroundThePointerAndScrolls) {
    QWidget* client = view().Picture1->client();
    const QPoint before = client->mapTo(view().Picture2->client(), QPoint(100, 50));
    view().Picture1->onWheel(0, 120, Qt::ControlModifier, 100, 50);
    EXPECT_EQ(view().zoom(), 2);
    const QPoint after = client->mapTo(view().Picture2->client(), QPoint(200, 100));
    EXPECT_LE(std::abs(after.y() - before.y()), 1);
    EXPECT_LE(std::abs(after.x() - before.x()), 1);
    const int value = view().VScroll1->Value();
    view().Picture1->onWheel(0, -120, Qt::NoModifier, 100, 200);
    EXPECT_GT(view().VScroll1->Value(), value);
    view().Picture1->onWheel(0, -120, Qt::ControlModifier, 100, 200);
    EXPECT_EQ(view().zoom(), 1);
}

// The zoom shows beside the map; a zoomed map wider than the view gets a bar across, a narrower
// one is centred, and Fit Width takes the largest whole zoom at which the map's width fits.
TEST_F(MapView, TheZoomShowsWideMapsScrollAcrossAndFitWidthTakesTheLargestThatFits) {
    auto* label = view().findChild<QLabel*>("Label44");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Zoom 1x");
    EXPECT_EQ(label->accessibleName(), "Zoom 1x");  // read with the value
    toolkit::ScrollBar& across = *view().HScroll6;
    EXPECT_TRUE(across.isHidden());
    EXPECT_EQ(view().Picture1->left(), 0);

    form.ZOOMIN_Click();
    EXPECT_EQ(label->text(), "Zoom 2x");
    ASSERT_FALSE(across.isHidden());
    const int columns = view().Picture2->innerWidth() - 1;  // beside the picture's left border
    EXPECT_EQ(across.Max(), 2 * kMapWidth - columns);
    across.setValue(across.Max());
    EXPECT_EQ(view().Picture1->left(), -across.Max());
    const QPoint lastColumn =
        view().Picture1->client()->mapTo(view().Picture2->client(), QPoint(2 * kMapWidth - 1, 0));
    EXPECT_EQ(lastColumn.x(), view().Picture2->innerWidth() - 1);
    view().Picture1->onWheel(120, 0, Qt::NoModifier, 10, 10);  // across, as with Shift
    EXPECT_EQ(across.Value(), across.Max() - 64);
    EXPECT_EQ(view().Picture1->left(), -across.Value());

    const QSize opening = form.size();
    struct Case {
        int grow;  // pixels the window is wider than at its opening size
        int fit;
    };
    for (const Case c : {Case{0, 1}, Case{256, 1}, Case{257, 2}, Case{513, 3}, Case{1792, 7},
                         Case{1793, 8}, Case{3000, 8}}) {
        SCOPED_TRACE(::testing::Message() << c.grow << " pixels wider");
        form.resize(opening + QSize(c.grow, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(view().Picture2->innerWidth() - 1, columns + c.grow);
        form.FITWIDTH->trigger();
        EXPECT_EQ(view().zoom(), c.fit);
        EXPECT_EQ(label->text(), QString("Zoom %1x").arg(c.fit));
        EXPECT_TRUE(across.isHidden());
        const int spare = view().Picture2->innerWidth() - view().Picture1->outerWidth();
        EXPECT_EQ(view().Picture1->left(), std::max(0, spare / 2)) << "centred";
        if (c.fit < 8) {
            form.ZOOMIN_Click();  // the next zoom no longer fits
            EXPECT_FALSE(across.isHidden());
            EXPECT_EQ(across.Max(), view().zoom() * kMapWidth - (columns + c.grow));
        }
    }
}

// The View menu goes with the document commands; its checks and the zoom last for the run.
TEST_F(MapView, TheViewMenuFollowsTheDocumentCommands) {
    EXPECT_TRUE(form.VIEWMENU->menuAction()->isEnabled());
    for (QAction* option : {form.VWOUTLINES, form.VWFREE, form.VWGRID}) {
        EXPECT_TRUE(option->isCheckable());
        option->trigger();
    }
    form.ZOOMIN_Click();
    form.ZOOMIN_Click();
    EXPECT_EQ(view().zoom(), 4);

    form.ResetViews();
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOff);
    EXPECT_FALSE(form.VIEWMENU->menuAction()->isEnabled());
    form.ZOOMOUT_Click();  // a shortcut without its menu does nothing
    EXPECT_EQ(view().zoom(), 4);

    ASSERT_TRUE(loadWad(dir.file("in.wad")));
    EXPECT_TRUE(form.VIEWMENU->menuAction()->isEnabled());
    for (QAction* option : {form.VWOUTLINES, form.VWFREE, form.VWGRID})
        EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(view().overlay().outlines && view().overlay().freeSpace &&
                view().overlay().pageGrid);
    EXPECT_EQ(view().Picture1->zoom(), 4);
    form.ZOOMACTUAL_Click();
    EXPECT_EQ(view().zoom(), 1);
    form.ZOOMOUT_Click();
    EXPECT_EQ(view().zoom(), 1);
}

}  // namespace
}  // namespace vellumor
