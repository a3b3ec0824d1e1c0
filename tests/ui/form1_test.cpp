// SPDX-License-Identifier: MIT
// The main window: start state, layout spot checks, menus, ShowWadInfo, Save Wad File and Exit.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QBitmap>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cmath>

#include "document/wad_file.h"
#include "support/files.h"
#include "support/program.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"

namespace vellumor {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;

// Replaces endProgram with a counter, so Exit and closing the window are counted instead of ending
// the process.
class Form1Test : public ::testing::Test, public testing::Program {
protected:
    Form1Test() : Program(false) {
        form.endProgram = [this] { ++endings; };
    }
    // Writes the bytes, reads the whole file, and puts the result in place as the map's document.
    // The ASSERT leaves only this helper, not the calling test.
    void loadDocument(const testing::Bytes& wad, const TempDir& dir) {
        testing::writeFile(dir.file("in.wad"), wad);
        WadDocument document;
        ASSERT_TRUE(readWadFile(dir.file("in.wad"), document, WadReadScope::Whole).isDone());
        state.map.replaceDocument(std::move(document));
    }
    // As a command that shows a loaded WAD leaves the window.
    void showMapView() {
        form.Frame3->show();
        form.EnableDocumentCommands();
    }

    int endings = 0;
};

TEST_F(Form1Test, StartsCentredWithNoPanelAndOnlyTheStartCommands) {
    // Form_Load places the window and sets the commands that the checks below expect.
    form.Form_Load();

    const QRect screen = form.screen()->geometry();
    const QRect outer = form.frameGeometry();
    // Centring is rounded with std::nearbyint, which rounds halves to even in the default mode. A
    // 1920-wide screen and an 809-wide frame give 555.5, which becomes 556.
    EXPECT_EQ(outer.left(), int(std::nearbyint((screen.width() - outer.width()) / 2.0)));
    EXPECT_EQ(outer.top(), int(std::nearbyint((screen.height() - outer.height()) / 2.0)));
    for (QGroupBox* panel : form.panels())
        EXPECT_TRUE(panel->isHidden()) << panel->title().toStdString();
    // Only these four commands, and the File menu, are usable before a WAD is loaded.
    for (QAction* on : {form.XTIMAGE, form.IMIMAGE, form.LDWAD, form.EXIT})
        EXPECT_TRUE(on->isEnabled()) << on->text().toStdString();
    for (QAction* off : {form.SVWAD, form.SVBITMAP, form.LDBITMAP, form.EDITMENU->menuAction()})
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();
    EXPECT_TRUE(form.FILEMENU->menuAction()->isEnabled());
}

TEST_F(Form1Test, OpensWithAClientAreaOf793By554BelowTheMenuBar) {
    form.Form_Load();
    form.show();
    // Waits until the window is on screen, so that the sizes are final.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Vellumor");
    EXPECT_EQ(form.clientSize(), QSize(793, 554));
    // The central widget begins right below the menu bar, so the client area excludes it.
    EXPECT_EQ(form.centralWidget()->y(), form.menuBar()->height());
    EXPECT_FALSE(form.windowIcon().pixmap(16, 16).isNull());
    // The icon must hold a 16 by 16 image of its own, not only one scaled to that size.
    EXPECT_TRUE(form.windowIcon().availableSizes().contains(QSize(16, 16)));
}

TEST_F(Form1Test, ADisabledEditMenuDoesNotOpen) {
    form.Form_Load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Clicks the centre of the Edit title in the bar, first while the menu is disabled and then
    // again once it is enabled.
    const QPoint edit = form.menuBar()->actionGeometry(form.EDITMENU->menuAction()).center();
    QTest::mouseClick(form.menuBar(), Qt::LeftButton, {}, edit);
    EXPECT_FALSE(form.EDITMENU->isVisible());

    form.EnableDocumentCommands();
    QTest::mouseClick(form.menuBar(), Qt::LeftButton, {}, edit);
    EXPECT_TRUE(form.EDITMENU->isVisible());
    // Closes the open popup so it does not stay open after the test.
    form.EDITMENU->close();
}

TEST_F(Form1Test, ResetViewsHidesThePanelAndDisablesTheDocumentCommands) {
    form.Form_Load();
    showMapView();
    for (QAction* on : {form.SVWAD, form.SVBITMAP, form.LDBITMAP, form.EDITMENU->menuAction()})
        EXPECT_TRUE(on->isEnabled());
    // ResetViews must undo both effects of showMapView.
    form.ResetViews();
    EXPECT_TRUE(form.Frame3->isHidden());
    for (QAction* off : {form.SVWAD, form.SVBITMAP, form.LDBITMAP, form.EDITMENU->menuAction()})
        EXPECT_FALSE(off->isEnabled());
}

TEST_F(Form1Test, MenusInMenuBarOrderWithOnlyTheStandardShortcuts) {
    ASSERT_EQ(form.menuBar()->actions(),
              (QList<QAction*>{form.FILEMENU->menuAction(), form.EDITMENU->menuAction(),
                               form.VIEWMENU->menuAction()}));
    QStringList file, edit, view;
    // Separators are listed as "-" so that the expected lists show where they fall.
    for (QAction* a : form.FILEMENU->actions()) file << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : form.EDITMENU->actions()) edit << (a->isSeparator() ? "-" : a->text());
    for (QAction* a : form.VIEWMENU->actions()) view << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(file, (QStringList{"Extract Image Data", "Import Image Data", "-", "Load Wad File",
                                 "Save", "Save Wad File", "-", "Save As Bitmap", "Load Bitmap", "-",
                                 "Export Textures to Folder...", "Import Textures from Folder...",
                                 "-", "Exit"}));
    EXPECT_EQ(edit, (QStringList{"Edit Textures", "View Bitmap", "-", "Undo", "Redo", "-",
                                 "Export Texture...", "Import Texture...", "Copy Texture",
                                 "Paste Into Texture", "-", "Edit in Image Editor",
                                 "Stop Editing Outside", "-", "Give Texture Own Pixels",
                                 "Add Texture Page", "-", "Preferences..."}));
    EXPECT_EQ(view, (QStringList{"Texture Outlines", "Free Space", "Page Grid", "Unused Textures",
                                 "-", "Zoom In", "Zoom Out", "Actual Size", "Fit Width", "-",
                                 "Objects", "Model", "Textures"}));
    for (QMenu* menu : {form.FILEMENU, form.EDITMENU, form.VIEWMENU}) {
        EXPECT_FALSE(menu->title().contains('&'));
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            // Exactly these actions carry shortcuts. Each other action must have none.
            const bool standard = a == form.UNDO || a == form.REDO || a == form.LDWAD ||
                                  a == form.SAVE || a == form.SVWAD || a == form.EXIT ||
                                  a == form.ZOOMIN || a == form.ZOOMOUT || a == form.ZOOMACTUAL ||
                                  a == form.COPYTEXTURE || a == form.PASTETEXTURE ||
                                  a == form.EDITOUTSIDE;
            EXPECT_EQ(a->shortcut().isEmpty(), !standard) << a->text().toStdString();
            // No '&' in any title or text, so no mnemonics are set.
            EXPECT_FALSE(a->text().contains('&'));
            // NoRole keeps Qt from moving items such as Exit or Preferences into the application
            // menu on macOS.
            EXPECT_EQ(a->menuRole(), QAction::NoRole);
            // Named as the window's member, for outside checks (the dock's own item aside).
            if (a != form.VWOBJECTS) {
                EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
            }
        }
    }
    EXPECT_EQ(form.SVWAD->objectName(), "SVWAD");
    EXPECT_EQ(form.PASTETEXTURE->objectName(), "PASTETEXTURE");
    // Undo takes the platform's own bindings, while Redo is fixed to both Ctrl+Y and Ctrl+Shift+Z.
    EXPECT_EQ(form.UNDO->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    EXPECT_TRUE(form.UNDO->shortcuts().contains(QKeySequence("Ctrl+Z")));
    EXPECT_EQ(form.REDO->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    EXPECT_FALSE(form.UNDO->isEnabled());
    EXPECT_FALSE(form.REDO->isEnabled());
    EXPECT_EQ(form.FILEMENU->menuAction()->text(), "File");
    EXPECT_EQ(form.EDITMENU->menuAction()->text(), "Edit");
    EXPECT_EQ(form.VIEWMENU->menuAction()->text(), "View");
    EXPECT_EQ(form.ZOOMIN->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}));
    EXPECT_EQ(form.ZOOMOUT->shortcut(), QKeySequence("Ctrl+-"));
    EXPECT_EQ(form.ZOOMACTUAL->shortcut(), QKeySequence("Ctrl+0"));
    EXPECT_EQ(form.COPYTEXTURE->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(form.PASTETEXTURE->shortcut(), QKeySequence("Ctrl+V"));
    EXPECT_EQ(form.EDITOUTSIDE->shortcut(), QKeySequence("Ctrl+E"));
}

// One document header and the text Label21 to Label25 must show for it.
struct WadInfoCase {
    const char* name;
    std::int32_t version, numTextures, mapBytes;
    QStringList labels;  // Label21 to Label25; '.' stands for the user's decimal separator
};

// gtest prints a failing case by its name instead of its raw bytes.
void PrintTo(const WadInfoCase& c, std::ostream* out) {
    *out << c.name;
}

class ShowWadInfoCase : public Form1Test, public ::testing::WithParamInterface<WadInfoCase> {};

TEST_P(ShowWadInfoCase, FillsTheInformationLabels) {
    const WadInfoCase& c = GetParam();
    WadDocument document;
    document.WadVersion = c.version;
    document.NumTextures = c.numTextures;
    document.MapBytes = c.mapBytes;
    form.Frame3->showWadInfo(document);
    QStringList expected = c.labels;
    // Only Label24, the row count, can hold a fraction, so only it takes the system's decimal
    // separator.
    expected[3].replace('.', QLocale::system().decimalPoint());
    EXPECT_EQ((QStringList{form.Frame3->Label21->text(), form.Frame3->Label22->text(),
                           form.Frame3->Label23->text(), form.Frame3->Label24->text(),
                           form.Frame3->Label25->text()}),
              expected);
}

// Rows are the map bytes over 768: 1152 gives 1.5, and 256 gives 0.333333333333333 to fifteen
// significant digits. The width label stays 256 in each case. A negative version is shown as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Documents, ShowWadInfoCase,
    ::testing::Values(
        WadInfoCase{"Usual", 3, 12, 196608, {"3", "12", "256", "256", "196608"}},
        WadInfoCase{"NegativeVersion", -7, 0, 768, {"-7", "0", "256", "1", "768"}},
        WadInfoCase{"HalfRow", 1, 1, 1152, {"1", "1", "256", "1.5", "1152"}},
        WadInfoCase{"ThirdOfARow", 1, 2, 256, {"1", "2", "256", "0.333333333333333", "256"}},
        WadInfoCase{"LargestRows", 2, 1, 32767 * 768, {"2", "1", "256", "32767", "25165056"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No path is queued for the save dialog, as in a cancelled save. The message appears, and the
// panel and commands stay as they were.
TEST_F(Form1Test, CancelledSaveShowsTheMessageAndLeavesThePanel) {
    form.Form_Load();
    showMapView();
    form.SVWAD->trigger();
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Error - File not saved"}));
    // Exactly one file request was made, and it was a save.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].mode, DialogMode::Save);
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_TRUE(form.SVWAD->isEnabled());
    EXPECT_TRUE(form.EDITMENU->menuAction()->isEnabled());
}

TEST_F(Form1Test, SaveWritesTheDocumentToTheChosenFile) {
    TempDir dir;
    const testing::Bytes wad = testing::makeWad(3, 4, 17);
    loadDocument(wad, dir);
    form.Form_Load();
    showMapView();
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    // The saved file must match the loaded bytes exactly.
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), wad);
    EXPECT_FALSE(form.Frame3->isHidden());
}

TEST_F(Form1Test, FailedSaveNamesTheFileAndTheReason) {
    TempDir dir;
    loadDocument(testing::makeWad(1, 1, 0), dir);
    form.Form_Load();
    showMapView();
    // Queues the folder itself as the save path.
    dialogs.paths = {dir.path()};  // a folder: it cannot be written as a file
    form.SVWAD_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string& message = dialogs.messages[0];
    // rfind at position 0 tests for the prefix.
    EXPECT_EQ(message.rfind("Error - File not saved", 0), 0u) << message;
    EXPECT_NE(message.find(dir.path()), std::string::npos) << message;
    // The message must be longer than the prefix and the path together, plus four characters, so
    // some reason follows them.
    EXPECT_GT(message.size(), std::string("Error - File not saved").size() + dir.path().size() + 4);
    EXPECT_FALSE(form.Frame3->isHidden());
}

// endProgram is reached from both paths and counted each time. No dialog or message may appear on
// the way.
TEST_F(Form1Test, ExitAndTheCloseButtonEndTheProgramWithoutAsking) {
    form.Form_Load();
    showMapView();
    form.EXIT->trigger();
    EXPECT_EQ(endings, 1);
    form.show();
    form.close();
    EXPECT_EQ(endings, 2);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(Form1Test, LayoutSpotChecks) {
    for (QGroupBox* panel : form.panels()) {
        // Every panel shares the same rectangle inside the central widget.
        EXPECT_EQ(panel->geometry(), QRect(8, 8, 777, 537)) << panel->title().toStdString();
        EXPECT_TRUE(form.centralWidget()->isAncestorOf(panel));
    }
    EXPECT_EQ(form.Frame4->title(), "Texture Editor");

    // The canvas viewport and the canvas inside its border.
    EXPECT_EQ(controls.Picture3->parentWidget(), controls.Picture7->client());
    // The outer size is 545 by 385 and the inner size 541 by 381: a two-pixel border on each side.
    EXPECT_EQ(controls.Picture3->geometry(), QRect(192, 24, 545, 385));
    EXPECT_EQ(QSize(controls.Picture3->innerWidth(), controls.Picture3->innerHeight()),
              QSize(541, 381));
    EXPECT_EQ(controls.Picture5->parentWidget(), controls.Picture3->client());
    EXPECT_EQ(controls.Picture5->geometry(), QRect(0, 0, 320, 320));
    // The canvas starts out white.
    EXPECT_EQ(controls.Picture5->pixel(100, 100), rgb(255, 255, 255));
    // The map view: 256 pixels wide inside its flat border.
    EXPECT_EQ(form.Frame3->Picture1->parentWidget(), form.Frame3->Picture2->client());
    EXPECT_EQ(form.Frame3->Picture1->innerWidth(), 256);
    EXPECT_EQ(controls.Picture8->geometry(), QRect(8, 16, 473, 65));
    EXPECT_EQ(QSize(controls.Picture8->innerWidth(), controls.Picture8->innerHeight()),
              QSize(469, 61));
    EXPECT_EQ(controls.Text1->geometry(), QRect(96, 8, 41, 27));
    EXPECT_EQ(controls.Text9->text(), "Text9");
    EXPECT_EQ(form.Frame2->Command1->geometry(), QRect(336, 312, 89, 33));
    EXPECT_EQ(form.Frame3->Label21->text(), "Label21");
    EXPECT_EQ(form.Frame3->Label21->parentWidget(), form.Frame3->Frame5);

    struct Bar {
        toolkit::ScrollBar* bar;
        QRect geometry;
        int min, max, largeChange, value;
    };
    // Each bar's geometry, range, page step and start value. The line step is always 1. VScroll3
    // runs from -1 to 32767.
    for (const Bar& b : {Bar{form.Frame3->VScroll1, QRect(312, 24, 17, 500), 0, 200, 256, 0},
                         Bar{controls.VScroll3, QRect(48, 208, 17, 65), -1, 32767, 1, 0},
                         Bar{controls.HScroll2, QRect(72, 392, 49, 17), 1, 20, 1, 1},
                         Bar{controls.HScroll1, QRect(192, 408, 545, 17), 0, 32767, 64, 0},
                         Bar{controls.HScroll5, QRect(488, 64, 217, 17), 0, 255, 5, 0}}) {
        // The bar's accessible name labels any failure.
        const std::string name = b.bar->accessibleName().toStdString();
        EXPECT_EQ(b.bar->geometry(), b.geometry) << name;
        EXPECT_EQ(b.bar->Min(), b.min) << name;
        EXPECT_EQ(b.bar->Max(), b.max) << name;
        EXPECT_EQ(b.bar->LargeChange(), b.largeChange) << name;
        EXPECT_EQ(b.bar->Value(), b.value) << name;
        EXPECT_EQ(b.bar->bar()->singleStep(), 1) << name;
    }
}

TEST_F(Form1Test, HelpTextsAndStyledLabelsAsLaidOut) {
    EXPECT_TRUE(form.Frame1->Label1->text().startsWith(
        "Using a paint package you should select File Load and change the image type to RAW.  "));
    EXPECT_TRUE(form.Frame2->Label12->text().startsWith(
        "To import the RAW data that you have edited in a paint package you should select "));
    EXPECT_TRUE(
        form.Frame1->Label1->text().contains("RGB for this type of operation.  There is no"));
    // The doubled backslash in the literal is one backslash in the text.
    EXPECT_TRUE(form.Frame1->Label1->text().contains("RAW data extractions \\ imports can only"));
    EXPECT_TRUE(
        form.Frame2->Label12->text().endsWith("use one of the more advanced features of this "
                                              "utility."));
    // Sentences are separated by two spaces, so these counts follow the number of sentence breaks
    // in each text.
    EXPECT_EQ(form.Frame1->Label1->text().count("  "), 6);
    EXPECT_EQ(form.Frame2->Label12->text().count("  "), 5);
    EXPECT_TRUE(form.Frame1->Label1->wordWrap());
    EXPECT_TRUE(form.Frame1->Label11->font().bold());
    EXPECT_DOUBLE_EQ(form.Frame1->Label11->font().pointSizeF(), 9.75);
    EXPECT_TRUE(form.Frame1->Label2->font().underline());
    EXPECT_DOUBLE_EQ(form.Frame2->Label13->font().pointSizeF(), 12);
    // The title takes its colour from the window's highlight colour rather than a fixed one.
    EXPECT_EQ(form.Frame2->Label13->palette().color(QPalette::WindowText),
              form.palette().color(QPalette::Highlight));
}

TEST_F(Form1Test, CursorsAreThirtyTwoPixelsWithTheirHotSpotsOnThePicture) {
    struct Case {
        toolkit::PictureSurface* surface;
        QPoint hotSpot;
    };
    for (const Case& c : {Case{controls.Picture5, {0, 0}}, Case{controls.Picture6, {9, 8}},
                          Case{controls.Picture8, {0, 31}}}) {
        const QCursor cursor = c.surface->cursor();
        const QString name = c.surface->accessibleName();
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << name.toStdString();
        const QImage mask = cursor.mask().toImage();
        ASSERT_EQ(mask.size(), QSize(32, 32)) << name.toStdString();
        EXPECT_EQ(cursor.bitmap().size(), QSize(32, 32));
        // In the mask image a gray of 0 is a set bit, so the hot spot pixel is part of the cursor.
        EXPECT_EQ(qGray(mask.pixel(c.hotSpot)), 0) << "hot spot drawn: " << name.toStdString();
    }
}

TEST_F(Form1Test, ControlsHaveAccessibleNames) {
    // When an object has no accessible interface, the name is an empty string, so the comparison
    // fails.
    auto name = [](QObject* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face ? face->text(QAccessible::Name) : QString();
    };
    const std::pair<QObject*, const char*> expected[] = {
        {form.Frame3->Picture1, "Map view"},
        {controls.Picture5, "Zoomed canvas"},
        {controls.Picture6, "Texture preview"},
        {controls.Picture4, "Brush size preview"},
        {controls.Picture8, "Working palette"},
        {form.Frame3->VScroll1->bar(), "Map scroll bar"},
        {controls.VScroll3->bar(), "Texture scroll bar"},
        {controls.HScroll3->bar(), "Red slider"},
        {controls.Text1, "Texture number"},
        {controls.Text9, "Texture group"},
        {form.Frame2->Command1, "Continue"},
        {controls.Command2, "Texture :"},
        {form.Frame3, "Loaded Wad Images"},
        {form.Frame3->Label19, "File Version:"},
        {form.Frame1->Label11, "EXPORT OPERATION COMPLETED SUCCESSFULY"},
    };
    for (const auto& [object, text] : expected) EXPECT_EQ(name(object), text);
}

// Assistive technology reads a label that shows a value by its name: what the value is, with the
// value as the label shows it now.
TEST_F(Form1Test, LabelsThatShowAValueAreReadWithTheValue) {
    TempDir dir;
    // Texture 1 overlaps texture 0; texture 2 lies alone.
    ASSERT_TRUE(
        loadWad(dir.file("in.wad"), testing::codedWad(300, {{0, 0, 0, 255, 15, 255, 15},
                                                            {8, 8, 0, 255, 15, 255, 15},
                                                            {100, 100, 0, 255, 7, 255, 7}})));
    const auto name = [](QObject* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face ? face->text(QAccessible::Name).toStdString() : std::string();
    };
    const auto label = [this](const char* objectName) {
        return form.findChild<QLabel*>(objectName);
    };
    const auto with = [](const char* role, QLabel* shown) {
        return std::string(role) + ": " + shown->text().toStdString();
    };
    const auto expectNames = [&](const std::vector<std::pair<QLabel*, std::string>>& expected) {
        for (const auto& [shown, text] : expected) {
            ASSERT_NE(shown, nullptr) << text;
            EXPECT_EQ(name(shown), text);
        }
    };
    MapPanel& map = *form.Frame3;
    // Turning on Free Space and Unused Textures fills Label41 and Label43. Label42 stays empty
    // until the pointer is over a page.
    form.VWFREE->trigger();
    form.VWUNUSED->trigger();
    ASSERT_FALSE(map.Label43->text().isEmpty());
    ASSERT_FALSE(map.Label41->text().isEmpty());
    EXPECT_EQ(map.Label42->text(), "");
    // A label showing a value is read as "role: value". One that is empty, such as Label42, is
    // read by its role alone.
    expectNames({{map.Label21, with("File Version", map.Label21)},
                 {map.Label22, "Number of Textures: 3"},
                 {map.Label23, "Texture map width: 256"},
                 {map.Label24, "Texture map rows: 300"},
                 {map.Label25, "Texture map bytes: 230400"},
                 {map.Label41, with("Free texels of the map", map.Label41)},
                 {map.Label42, "Free texels of the page under the pointer"},
                 {map.Label43, with("Unused records", map.Label43)},
                 {label("ObjectsStatus"), with("Objects status", label("ObjectsStatus"))}});
    map.setZoom(2);
    expectNames({{map.Label44, "Zoom 2x"}});
    map.setZoom(1);
    map.Picture1->onMouseMove(0, 200, 280);  // over page 1
    ASSERT_TRUE(map.Label42->text().startsWith("page 1 free: "));
    expectNames({{map.Label42, with("Free texels of the page under the pointer", map.Label42)}});

    // Texture 0 overlaps texture 1, so its shared-pixels label names one other record.
    form.ED_TEXTURE_Click();
    expectNames({{label("ZoomLabel"), "Zoom 4x"},
                 {label("BrushLabel"), "Brush 1"},
                 {label("SharedLabel"), "Shared pixels: shared with 1 other record"},
                 {controls.Label29, with("Red", controls.Label29)}});
    controls.Picture6->onMouseDown(1, 0, 0);  // zoom in
    controls.HScroll2->setValue(7);
    // The red slider sets the red of the selected palette cell, so going back to cell (0, 0) shows
    // 201 again.
    controls.HScroll3->setValue(201);          // the red of cell (0, 0)
    controls.Picture8->onMouseDown(1, 14, 4);  // cell (1, 0)
    controls.Picture8->onMouseDown(1, 4, 4);   // and back: the labels show its colour
    // Brush, zoom and the cell's colour stay as they are after the texture changes. The lone
    // texture's shared-pixels label is read by its role alone.
    controls.VScroll3->setValue(1);            // texture 2
    expectNames({{label("ZoomLabel"), "Zoom 5x"},
                 {label("BrushLabel"), "Brush 7"},
                 {label("SharedLabel"), "Shared pixels"},
                 {controls.Label29, "Red: 201"},
                 {controls.Label30, with("Green", controls.Label30)},
                 {controls.Label31, with("Blue", controls.Label31)}});

    // The export panel's labels are read with the file path, 256 columns, 300 rows and RGB
    // ordering.
    form.Frame1->showExport(dir.file("in.wad"), 300);
    expectNames({{form.Frame1->Label9, "File to Load: " + dir.file("in.wad")},
                 {form.Frame1->Label6, "No of Columns: 256"},
                 {form.Frame1->Label3, "No of Rows: 300"},
                 {form.Frame1->Label8, "Byte Ordering: RGB"}});
}

}  // namespace
}  // namespace vellumor
