// SPDX-License-Identifier: MIT
// The map commands through the window: Load Wad File, View Bitmap, Save As Bitmap, Load Bitmap
// and the map view's scroll bar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include "document/wad_file.h"
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/program.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"
#include "ui/map_scroll.h"

namespace vellumor {
namespace {

using testing::DocumentCommands;
using testing::documentCommands;
using testing::ScriptedDialogs;
using testing::TempDir;

class MapCommands : public ::testing::Test, public testing::Program {
protected:
    std::string wad(const std::string& name, int rows, int seed = 1) {
        const std::string path = dir.file(name);
        testing::writeFile(path, testing::makeWad(3, rows, 7, seed));
        return path;
    }
    void load(const std::string& path) {
        dialogs.paths.push_back(path);
        form.LDWAD_Click();
    }
    // A Mixed result fails the test through the EXPECT, so a false return here means every
    // document command is off.
    bool documentCommandsEnabled() const {
        const DocumentCommands commands = documentCommands(form);
        EXPECT_NE(commands, DocumentCommands::Mixed);
        return commands == DocumentCommands::AllOn;
    }
    // Whether the map view shows exactly the document's map.
    bool viewShowsTheMap() const {
        // Spot-checks rather than comparing every pixel. Rows advance by rows/37 but at least 1,
        // so a 300-row map is sampled every 8 rows. Columns advance by 5 across the 256 columns.
        const TextureMap& map = state.document().TextureMap;
        for (int y = 0; y < map.rows(); y += std::max(1, map.rows() / 37)) {
            for (int x = 0; x < 256; x += 5) {
                const RgbTriple p = map(x, y);
                if (form.Frame3->Picture1->pixel(x, y) != rgb(p.R, p.G, p.B)) return false;
            }
        }
        return true;
    }

    TempDir dir;
};

TEST_F(MapCommands, LoadShowsTheWholeMapAndEnablesTheDocumentCommands) {
    load(wad("a.wad", 300));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_TRUE(documentCommandsEnabled());
    EXPECT_EQ(form.Frame3->Label22->text(), "3");
    EXPECT_EQ(form.Frame3->Label24->text(), "300");
    EXPECT_EQ(form.Frame3->Picture1->outerHeight(), 302);
    EXPECT_TRUE(viewShowsTheMap());
}

TEST_F(MapCommands, ACancelledLoadShowsTheMessageAndKeepsTheDocumentShown) {
    load(wad("a.wad", 256));
    const WadDocument before = state.document();
    load("");
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Error - File not Loaded"});
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_TRUE(documentCommandsEnabled());
    EXPECT_EQ(state.document(), before);
}

TEST_F(MapCommands, ADamagedWadIsReportedWithItsReasonAndChangesNothing) {
    load(wad("a.wad", 256));
    const WadDocument before = state.document();
    const std::string damaged = dir.file("damaged.wad");
    // Twelve bytes that the WAD loader refuses. The message is then matched only as a prefix,
    // since the reason that follows the path depends on the loader.
    testing::writeFile(damaged, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    load(damaged);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // rfind with start 0 can only match at position 0, so comparing its result to 0 is a
    // starts-with test: error text, a blank line, the path, a newline.
    EXPECT_EQ(dialogs.messages[0].rfind("Error - File not Loaded\n\n" + damaged + "\n", 0), 0u);
    EXPECT_TRUE(documentCommandsEnabled());
    EXPECT_EQ(state.document(), before);
}

TEST_F(MapCommands, AMissingTemplateIsReportedAndLeavesTheEmptyState) {
    // Loading from inside the temporary folder keeps the template from being found in the working
    // folder.
    const QString buildFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
    load(wad("a.wad", 256));
    // The working folder is restored before the first ASSERT, so a failure here cannot leave later
    // tests running in the temporary folder.
    QDir::setCurrent(buildFolder);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Every place looked at is named: the working folder, the binary's, the installed data.
    for (const std::string& place :
         {dir.file("template24.bmp"),
          QCoreApplication::applicationDirPath().toStdString() + "/template24.bmp",
          QDir::cleanPath(QCoreApplication::applicationDirPath() +
                          "/../share/vellumor/template24.bmp")
              .toStdString()}) {
        EXPECT_NE(dialogs.messages[0].find(place), std::string::npos) << place;
    }
    EXPECT_NE(dialogs.messages[0].find("0x80040002"), std::string::npos);
    EXPECT_TRUE(form.Frame3->isHidden());
    EXPECT_FALSE(documentCommandsEnabled());
}

TEST_F(MapCommands, ViewBitmapShowsPixelsPaintedIntoTheMapSurface) {
    load(wad("a.wad", 256));
    form.Frame3->hide();
    // Writes straight into the surface's bytes, three per pixel in blue, green, red order, so
    // pixel (10, 20) starts 30 bytes into row 20. Frame3 is hidden first so the test also shows
    // that VWbitmap_Click shows it again.
    std::uint8_t* pixel = state.gdi.surfaceImage(state.map.MapSurface())->row(20) + 10 * 3;
    pixel[0] = 3;  // B, G, R
    pixel[1] = 2;
    pixel[2] = 1;
    form.VWbitmap_Click();
    EXPECT_EQ(form.Frame3->Picture1->pixel(10, 20), rgb(1, 2, 3));
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_TRUE(documentCommandsEnabled());
}

TEST_F(MapCommands, SaveAsBitmapThenLoadBitmapGivesTheSameMap) {
    // Saves a 300-row map, then loads a different 600-row WAD. The bitmap load must therefore
    // replace the map rather than leave the saved one in place.
    load(wad("a.wad", 300, 1));
    const TextureMap saved = state.document().TextureMap;
    dialogs.paths = {dir.file("map.bmp")};
    form.SVBITMAP_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.requests.back().title, "Save Bitmap");

    load(wad("b.wad", 600, 2));
    dialogs.paths = {dir.file("map.bmp")};
    form.LDBITMAP_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.requests.back().title, "load Bitmap");
    // 300 rows of 768 bytes each is 230400.
    EXPECT_EQ(state.document().MapBytes, 300 * 768);
    EXPECT_EQ(state.document().TextureMap, saved);
    EXPECT_EQ(form.Frame3->Picture1->outerHeight(), 302);
    EXPECT_TRUE(viewShowsTheMap());
    // The numbers follow the map that came in.
    EXPECT_EQ(form.Frame3->Label24->text(), "300");
    EXPECT_EQ(form.Frame3->Label25->text(), QString::number(300 * 768));
}

TEST_F(MapCommands, RefusedBitmapsChangeNothingAndACancelSaysNothing) {
    load(wad("a.wad", 256));
    const WadDocument before = state.document();
    // A bitmap 300 pixels wide, which the load refuses; its message names that width.
    QImage wide(300, 4, QImage::Format_RGB888);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString(dir.file("wide.bmp")), "BMP"));
    // Five bytes that are not a bitmap at all, giving the generic load error.
    testing::writeFile(dir.file("text.bmp"), {'h', 'e', 'l', 'l', 'o'});

    for (const std::string name : {"wide.bmp", "text.bmp"}) {
        dialogs.paths = {dir.file(name)};
        form.LDBITMAP_Click();
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].find("300"), std::string::npos);
    EXPECT_EQ(dialogs.messages[1].rfind("Error - File not Loaded\n\n", 0), 0u);
    // No path is queued, so the scripted dialog returns nothing and the click is the cancel case.
    // It adds no message.
    form.LDBITMAP_Click();  // cancelled
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(state.document(), before);
    EXPECT_TRUE(viewShowsTheMap());
}

TEST_F(MapCommands, SaveAsBitmapCancelledOrFailedIsReported) {
    load(wad("a.wad", 256));
    // Nothing is queued, so the save dialog is cancelled and only the bare message appears.
    form.SVBITMAP_Click();
    ASSERT_EQ(dialogs.messages, std::vector<std::string>{"Error - File not saved"});
    // A folder as the target makes the write fail, and the message then names the path.
    dialogs.paths = {dir.path()};
    form.SVBITMAP_Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].rfind("Error - File not saved\n\n" + dir.path() + "\n", 0), 0u);
}

// At the bar's end a map taller than the view shows its last row on the view's bottom row.
TEST_F(MapCommands, TheScrollRangeFollowsTheMapAndMovesTheView) {
    // The maximums follow the rows. For 491 rows and more it is rows minus 490, e.g. 600 − 490 =
    // 110, capped at 32767. For up to 490 rows it is rows minus 512, e.g. 300 − 512 = −212.
    struct Case {
        int rows;
        int maximum;
    };
    const MapPanel& view = *form.Frame3;
    for (const Case c : {Case{300, -212}, Case{490, -22}, Case{491, 1}, Case{600, 110},
                         Case{2816, 2326}, Case{40000, 32767}}) {
        SCOPED_TRACE(c.rows);
        load(wad("m.wad", c.rows));
        EXPECT_EQ(view.VScroll1->Max(), c.maximum);
        // setValue takes a 16-bit value, which is why the largest maximum is 32767.
        view.VScroll1->setValue(std::int16_t(c.maximum));
        // A positive maximum means the map is taller than the view, so the last map row is mapped
        // into the outer picture's coordinates. Otherwise the value puts the picture lower by its
        // negative: 300 rows at −212 gives top 212.
        if (c.maximum > 0) {
            const QPoint lastRow =
                view.Picture1->client()->mapTo(view.Picture2->client(), QPoint(0, c.rows - 1));
            EXPECT_EQ(lastRow.y(), view.Picture2->innerHeight() - 1);
        } else {
            EXPECT_EQ(view.Picture1->top(), -c.maximum);
        }
        view.VScroll1->setValue(0);
        EXPECT_EQ(view.Picture1->top(), 0);
    }
}

}  // namespace
}  // namespace vellumor

namespace vellumor {
namespace {

TEST(MapScroll, BarRangeAndPictureTop) {
    struct Case {
        int rows;
        int maximum;
        int value;
        int top;
    };
    // Top is minus the value while the extra rows fit the 16-bit bar: 33257 rows give 32767 extra
    // rows, one per step. Beyond that the value is scaled and rounded. For 40000 rows at 16384,
    // 16384 × 39510 / 32767 ≈ 19755.6 gives −19756.
    const Case cases[] = {
        {100, -412, 0, 0},
        {100, -412, -412, 412},
        {490, -22, -22, 22},  // a map the view shows whole keeps the first bar
        {491, 1, 1, -1},
        {512, 22, 22, -22},
        {1000, 510, 510, -510},
        {33257, 32767, 32767, -32767},
        {33258, 32767, 32767, -32768},
        {40000, 32767, 32767, -39510},  // the bar's end shows the last row
        {40000, 32767, 1, -1},
        {40000, 32767, 16384, -19756},
        {2796203, 32767, 32767, -2795713},
    };
    for (const Case& c : cases) {
        // mapScrollFor needs only the row count; topFor then turns a bar value into the picture's
        // top.
        const MapScroll s = mapScrollFor(c.rows);
        EXPECT_EQ(s.maximum, c.maximum) << c.rows;
        EXPECT_EQ(s.topFor(c.value), c.top) << c.rows << " at " << c.value;
    }
}

// Every command that writes the map keeps the document's map and the map image equal, pixel for
// pixel, and the map view shows the painting when it shows again.
TEST(MapCopies, EveryWriterKeepsTheDocumentsMapAndTheMapImageEqual) {
    testing::Program program;
    testing::TempDir dir;
    Form1& form = program.form;
    const testing::EditorControls& controls = program.controls;
    // Compares the document's map with the map surface pixel for pixel; it is rechecked after each
    // command that writes the map.
    auto equal = [&] { return program.state.map.surfaceMatchesMap(); };
    ASSERT_TRUE(equal());  // both empty

    ASSERT_TRUE(program.loadWad(dir.file("a.wad"), testing::makeWad(4, 300, 9)));
    EXPECT_TRUE(equal());

    // Opens the texture editor and paints with a drag. Afterwards the texture's top-left map pixel
    // holds the selected colour, and the view shows it once VWbitmap_Click runs.
    form.ED_TEXTURE_Click();
    controls.HScroll2->setValue(4);
    controls.Picture5->onMouseDown(1, 3, 3);
    controls.Picture5->onMouseMove(1, 40, 9);
    controls.Picture5->onMouseUp(1, 40, 9);
    EXPECT_TRUE(equal());
    const TextureRect& rect = program.state.editor.TextureRect();
    const RgbTriple ink = program.state.editor.selectedColour();
    EXPECT_EQ(program.document().TextureMap(rect.TexLeft, rect.TexTop), ink);
    form.VWbitmap_Click();
    EXPECT_EQ(form.Frame3->Picture1->pixel(rect.TexLeft, rect.TexTop), colorOf(ink));

    // A 700-row plain bitmap replaces the 300-row map, so the row count shows which map is
    // current.
    testing::writeFile(dir.file("b.bmp"), testing::bmpBytes(testing::plain24(256, 700)));
    program.dialogs.paths = {dir.file("b.bmp")};
    form.LDBITMAP_Click();
    EXPECT_EQ(program.document().TextureMap.rows(), 700);
    EXPECT_TRUE(equal());

    testing::writeFile(dir.file("c.wad"), testing::makeWad(2, 64, 5, 3));
    program.dialogs.paths = {dir.file("c.wad")};
    form.XTIMAGE_Click();
    EXPECT_EQ(program.document().TextureMap.rows(), 700);  // the RAW commands leave it alone
    EXPECT_TRUE(equal());
    // XTIMAGE_Click wrote c.wad.raw. Every byte is inverted so the import below is told apart from
    // the file's own bytes.
    testing::Bytes raw = testing::readFile(dir.file("c.wad.raw"));
    for (std::uint8_t& byte : raw) byte = std::uint8_t(~byte);
    testing::writeFile(dir.file("c.wad.raw"), raw);
    program.dialogs.paths = {dir.file("c.wad")};
    form.Command1_Click();
    EXPECT_EQ(program.document().TextureMap.rows(), 700);
    EXPECT_TRUE(equal());
    ASSERT_TRUE(program.loadWad(dir.file("c.wad")));
    // The reloaded map carries the inverted byte. Command1_Click thus wrote into c.wad on disk
    // while the open 700-row map stayed unchanged.
    EXPECT_EQ(program.document().TextureMap.bytes()[5], raw[5]);
    EXPECT_TRUE(equal());

    ASSERT_TRUE(program.loadWad(dir.file("a.wad")));
    EXPECT_TRUE(equal());
    // No step in the sequence showed a message.
    EXPECT_TRUE(program.dialogs.messages.empty());
}

}  // namespace
}  // namespace vellumor
