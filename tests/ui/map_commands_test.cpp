// The map commands through the window: Load Wad File, View Bitmap, Save As Bitmap, Load Bitmap
// and the map view's scroll bar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include "document/wad_file.h"
#include "support/files.h"
#include "support/program.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"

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
    bool documentCommandsEnabled() const {
        const DocumentCommands commands = documentCommands(form);
        EXPECT_NE(commands, DocumentCommands::Mixed);
        return commands == DocumentCommands::AllOn;
    }
    // Whether the map view shows exactly the document's map.
    bool viewShowsTheMap() const {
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

TEST_F(MapCommands, ACancelledLoadShowsTheMessageAndLeavesTheEmptyState) {
    load(wad("a.wad", 256));
    const WadDocument before = state.document();
    load("");
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Error - File not Loaded"});
    EXPECT_TRUE(form.Frame3->isHidden());
    EXPECT_FALSE(documentCommandsEnabled());
    EXPECT_EQ(state.document(), before);
}

TEST_F(MapCommands, ADamagedWadIsReportedWithItsReasonAndChangesNothing) {
    load(wad("a.wad", 256));
    const WadDocument before = state.document();
    const std::string damaged = dir.file("damaged.wad");
    testing::writeFile(damaged, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    load(damaged);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("Error - File not Loaded\n\n" + damaged + "\n", 0), 0u);
    EXPECT_FALSE(documentCommandsEnabled());
    EXPECT_EQ(state.document(), before);
}

TEST_F(MapCommands, AMissingTemplateIsReportedAndLeavesTheEmptyState) {
    const QString buildFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
    load(wad("a.wad", 256));
    QDir::setCurrent(buildFolder);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("template24.bmp"), std::string::npos);
    EXPECT_NE(dialogs.messages[0].find("0x80040002"), std::string::npos);
    EXPECT_TRUE(form.Frame3->isHidden());
    EXPECT_FALSE(documentCommandsEnabled());
}

TEST_F(MapCommands, ViewBitmapShowsPixelsPaintedIntoTheMapSurface) {
    load(wad("a.wad", 256));
    form.Frame3->hide();
    state.gdi.SetPixel(state.map.MapSurface(), 10, 20, rgb(1, 2, 3));
    EXPECT_NE(form.Frame3->Picture1->pixel(10, 20), rgb(1, 2, 3));
    form.VWbitmap_Click();
    EXPECT_EQ(form.Frame3->Picture1->pixel(10, 20), rgb(1, 2, 3));
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_TRUE(documentCommandsEnabled());
}

TEST_F(MapCommands, SaveAsBitmapThenLoadBitmapGivesTheSameMap) {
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
    EXPECT_EQ(state.document().MapBytes, 300 * 768);
    EXPECT_EQ(state.document().TextureMap, saved);
    EXPECT_EQ(form.Frame3->Picture1->outerHeight(), 302);
    EXPECT_TRUE(viewShowsTheMap());
    EXPECT_EQ(form.Frame3->Label24->text(), "600");  // the labels keep the loaded WAD's numbers
}

TEST_F(MapCommands, RefusedBitmapsChangeNothingAndACancelSaysNothing) {
    load(wad("a.wad", 256));
    const WadDocument before = state.document();
    QImage wide(300, 4, QImage::Format_RGB888);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString(dir.file("wide.bmp")), "BMP"));
    testing::writeFile(dir.file("text.bmp"), {'h', 'e', 'l', 'l', 'o'});

    for (const std::string name : {"wide.bmp", "text.bmp"}) {
        dialogs.paths = {dir.file(name)};
        form.LDBITMAP_Click();
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].find("300"), std::string::npos);
    EXPECT_EQ(dialogs.messages[1].rfind("Error - File not Loaded\n\n", 0), 0u);
    form.LDBITMAP_Click();  // cancelled
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(state.document(), before);
    EXPECT_TRUE(viewShowsTheMap());
}

TEST_F(MapCommands, SaveAsBitmapCancelledOrFailedIsReported) {
    load(wad("a.wad", 256));
    form.SVBITMAP_Click();
    ASSERT_EQ(dialogs.messages, std::vector<std::string>{"Error - File not saved"});
    dialogs.paths = {dir.path()};
    form.SVBITMAP_Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].rfind("Error - File not saved\n\n" + dir.path() + "\n", 0), 0u);
}

TEST_F(MapCommands, TheScrollRangeFollowsTheMapAndMovesTheView) {
    struct Case {
        int rows;
        int maximum;
    };
    for (const Case c : {Case{300, -212}, Case{512, 0}, Case{600, 88}}) {
        SCOPED_TRACE(c.rows);
        load(wad("m.wad", c.rows));
        EXPECT_EQ(form.Frame3->VScroll1->Max(), c.maximum);
        if (c.maximum != 0) {
            form.Frame3->VScroll1->setValue(std::int16_t(c.maximum));
            EXPECT_EQ(form.Frame3->Picture1->top(), -c.maximum);
            form.Frame3->VScroll1->setValue(0);
            EXPECT_EQ(form.Frame3->Picture1->top(), 0);
        }
    }
}

}  // namespace
}  // namespace vellumor
