// SPDX-License-Identifier: MIT
// The window's size: every control whole at the opening size, the viewports taking what a larger
// window gives, a smaller one scrolling, and the size kept across runs.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "support/files.h"
#include "support/program.h"
#include "ui/map_scroll.h"

namespace vellumor {
namespace {

using testing::TempDir;

// Texture 0: 64 x 64 at the map's top left; texture 1: 256 x 256, the whole first page.
constexpr TextureRecord kSmall{0, 0, 0, 255, 63, 255, 63};
constexpr TextureRecord kWhole{0, 0, 0, 255, 255, 255, 255};
constexpr int kRows = 1000;

class WindowSize : public ::testing::Test, public testing::Program {
protected:
    WindowSize() {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(loadWad(dir.file("a.wad"), testing::codedWad(kRows, {kSmall, kWhole})));
    }

    // The window resized by what its client area grows by (the offscreen screen is smaller
    // than the sizes tried here, so not through resizeClient, which keeps within the screen).
    void growClient(QSize by) {
        form.resize(form.size() + by);
        QCoreApplication::processEvents();
    }
    QWidget* client() const { return form.Frame3->parentWidget(); }

    // Each named control of `panel` with its place in its container.
    static QMap<QString, QRect> places(const QWidget* panel) {
        QMap<QString, QRect> found;
        for (const QWidget* control : panel->findChildren<QWidget*>()) {
            if (!control->objectName().isEmpty())
                found[control->objectName()] = control->geometry();
        }
        return found;
    }

    TempDir dir;
};

// Whether `control`'s whole rectangle lies inside its container and inside the client area.
bool showsWhole(const QWidget* control, const QWidget* client) {
    const QRect inClient(control->mapTo(client, QPoint(0, 0)), control->size());
    return client->rect().contains(inClient) &&
           control->parentWidget()->rect().contains(control->geometry());
}

TEST_F(WindowSize, AtTheOpeningSizeEveryControlShowsWhole) {
    EXPECT_EQ(form.clientSize(), QSize(Form1::kClientWidth, Form1::kClientHeight));
    // What the two viewports scroll lies partly outside them on purpose.
    const QWidget* scrolled[] = {form.Frame3->Picture1, controls.Picture5};
    form.ED_TEXTURE_Click();
    for (QGroupBox* panel : form.panels()) {
        for (QGroupBox* other : form.panels()) other->setVisible(other == panel);
        EXPECT_TRUE(showsWhole(panel, client())) << panel->title().toStdString();
        for (const QWidget* control : panel->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(panel) || std::count(scrolled, std::end(scrolled), control) ||
                control->parentWidget() == controls.Picture5 ||
                control->parentWidget() == form.Frame3->Picture1)
                continue;
            EXPECT_TRUE(showsWhole(control, client()))
                << panel->title().toStdString() << ": " << control->objectName().toStdString()
                << " " << control->accessibleName().toStdString();
        }
    }
}

TEST_F(WindowSize, ALargerWindowGivesTheViewportsTheSpaceAndKeepsTheRestInPlace) {
    form.ED_TEXTURE_Click();
    const QMap<QString, QRect> editor = places(form.Frame4);
    form.VWbitmap_Click();
    const QMap<QString, QRect> map = places(form.Frame3);

    const int across = 400, down = 300;
    growClient({across, down});
    EXPECT_EQ(form.clientSize(), QSize(Form1::kClientWidth + across, Form1::kClientHeight + down));
    for (QGroupBox* panel : form.panels())
        EXPECT_EQ(panel->geometry(), QRect(8, 8, 777 + across, 537 + down));

    // The map viewport and its bar grow; the information frame keeps to the top right.
    QMap<QString, QRect> expected = map;
    expected["Picture2"] = map["Picture2"].adjusted(0, 0, across, down);
    expected["VScroll1"] = map["VScroll1"].adjusted(across, 0, across, down);
    expected["HScroll6"] = map["HScroll6"].adjusted(0, down, across, down);  // below the viewport
    expected["Frame5"] = map["Frame5"].translated(across, 0);
    expected.remove("Picture1");  // the map inside the viewport: its size is the map's
    QMap<QString, QRect> now = places(form.Frame3);
    now.remove("Picture1");
    EXPECT_EQ(now, expected);
    // The bar's range follows the rows the taller viewport shows.
    const int viewRows = kMapViewRows + down;
    EXPECT_EQ(form.Frame3->VScroll1->Max(), kRows - viewRows);

    // The canvas viewport and its bars grow; the palette keeps to the bottom left, the rest to the
    // top left.
    form.ED_TEXTURE_Click();
    expected = editor;
    expected["Picture7"] = editor["Picture7"].adjusted(0, 0, across, down);
    expected["Picture3"] = editor["Picture3"].adjusted(0, 0, across, down);
    expected["HScroll1"] = editor["HScroll1"].adjusted(0, down, across, down);
    expected["VScroll2"] = editor["VScroll2"].adjusted(across, 0, across, down);
    expected["Frame6"] = editor["Frame6"].translated(0, down);
    expected["VScroll3"] = editor["VScroll3"].adjusted(0, 0, 0, down);  // the texture bar
    for (const char* placedByTheTexture : {"Picture5", "Picture6"}) {
        expected.remove(placedByTheTexture);
    }
    now = places(form.Frame4);
    now.remove("Picture5");
    now.remove("Picture6");
    EXPECT_EQ(now, expected);

    // Centring and the bars' ranges come from the viewport's real size: 64 x 64 at zoom 4 is a
    // 257 x 257 canvas in a 945 x 685 viewport.
    const int width = 545 + across, height = 385 + down;
    EXPECT_EQ(controls.Picture3->outerWidth(), width);
    EXPECT_EQ(controls.Picture5->left(), (width - 257) / 2);
    EXPECT_EQ(controls.Picture5->top(), (height - 257) / 2);
    EXPECT_EQ(controls.HScroll1->Max(), 257 - width + 4);
    EXPECT_EQ(controls.VScroll2->Max(), 257 - height + 4);
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");
}

// One pixel taller than the opening size, a 95-texel-high texture at zoom 4 (381 pixels) is
// centred at 2.5 in a 386-pixel viewport, past its bar's range (0 to -1): it goes where the bar
// says, inside the viewport's inner area.
TEST_F(WindowSize, ACentredCanvasSitsWhereItsBarsSayAtAnEvenViewportSize) {
    growClient({0, 1});
    form.ED_TEXTURE_Click();
    controls.Text8->setText("94");
    controls.Command3->click();
    ASSERT_EQ(state.editor.TextureRect().TexHeight, 95);
    EXPECT_EQ(controls.VScroll2->Max(), 381 - 386 + 4);
    EXPECT_EQ(controls.Picture5->top(), -controls.VScroll2->Value());
    EXPECT_EQ(state.editor.canvasTop(), controls.Picture5->top());
    EXPECT_LE(controls.Picture5->top() + 381, controls.Picture3->innerHeight());
    EXPECT_EQ(controls.Picture5->left(), -controls.HScroll1->Value());
}

TEST_F(WindowSize, AResizeWithTheEditorOpenPlacesTheCanvasForTheNewViewport) {
    form.ED_TEXTURE_Click();
    form.Frame4->openTexture(1);
    form.Frame4->showZoom(16);  // 4097 x 4097
    controls.HScroll1->setValue(1000);
    controls.VScroll2->setValue(3700);

    const int across = 600, down = 200;
    growClient({across, down});
    EXPECT_EQ(controls.HScroll1->Max(), 4097 - (545 + across) + 4);
    EXPECT_EQ(controls.VScroll2->Max(), 4097 - (385 + down) + 4);
    // Scrolled as far as the new range allows, where it was farther.
    EXPECT_EQ(controls.HScroll1->Value(), 1000);
    EXPECT_EQ(controls.VScroll2->Value(), controls.VScroll2->Max());
    EXPECT_EQ(controls.Picture5->left(), -1000);
    EXPECT_EQ(controls.Picture5->top(), -controls.VScroll2->Max());
    EXPECT_EQ(state.editor.canvasTop(), -controls.VScroll2->Max());

    // Back at the opening size a small texture is centred again.
    growClient({-across, -down});
    form.Frame4->openTexture(0);
    growClient({across, down});
    growClient({-across, -down});
    const CanvasGeometry opening =
        canvasGeometry(state.editor.TextureRect(), state.editor.Zoom(), kOpeningViewport);
    EXPECT_EQ(controls.Picture5->left(), int(opening.left));
    EXPECT_EQ(controls.Picture5->top(), int(opening.top));
    EXPECT_EQ(controls.HScroll1->Max(), opening.horizontalMax);
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this, false), "");
}

TEST_F(WindowSize, SmallerThanTheOpeningSizeTheClientScrolls) {
    form.ED_TEXTURE_Click();
    growClient({-300, -250});
    auto* scroll = qobject_cast<QScrollArea*>(form.centralWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(client()->size(), QSize(Form1::kClientWidth, Form1::kClientHeight));
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // The palette's last value label, at the far bottom right, can be scrolled into view.
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QRect label(controls.Label31->mapTo(scroll->viewport(), QPoint(0, 0)),
                      controls.Label31->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(label));
}

TEST_F(WindowSize, TheSizeIsKeptAcrossRunsAndTheWindowIsStillCentred) {
    TempDir settingsDir;
    const QString file = QString::fromStdString(settingsDir.file("settings.ini"));
    const QSize client(760, 500);  // within the offscreen screen
    growClient(client - form.clientSize());
    {
        QSettings settings(file, QSettings::IniFormat);
        form.saveSize(settings);
    }

    testing::Program next(false);
    next.form.restoreSize(QSettings(file, QSettings::IniFormat));
    next.form.Form_Load();
    next.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next.form));
    EXPECT_EQ(next.form.clientSize(), client);
    const QRect screen = next.form.screen()->geometry();
    const QRect outer = next.form.frameGeometry();
    EXPECT_EQ(outer.left(), int(std::nearbyint((screen.width() - outer.width()) / 2.0)));
    EXPECT_EQ(outer.top(), int(std::nearbyint((screen.height() - outer.height()) / 2.0)));
}

}  // namespace
}  // namespace vellumor
