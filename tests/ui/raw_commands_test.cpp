// SPDX-License-Identifier: MIT
// The RAW commands through the window: panels, labels, messages and the commands left disabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "document/raw_file.h"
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

class RawCommands : public ::testing::Test, public testing::Program {
protected:
    bool anyPanelShown() const {
        for (QGroupBox* panel : form.panels())
            if (!panel->isHidden()) return true;
        return false;
    }
    bool anyDocumentCommandEnabled() const {
        return documentCommands(form) != DocumentCommands::AllOff;
    }

    TempDir dir;
};

TEST_F(RawCommands, ExtractShowsTheExportPanelAndKeepsTheDocumentReachable) {
    const std::string loaded = dir.file("loaded.wad");
    const std::string city = dir.file("city.wad");
    testing::writeFile(loaded, testing::makeWad(3, 256, 5, 1));
    testing::writeFile(city, testing::makeWad(2, 256, 9, 2));
    dialogs.paths = {loaded, city};
    form.LDWAD_Click();
    ASSERT_TRUE(anyDocumentCommandEnabled());

    form.XTIMAGE_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.Frame1->isHidden());
    EXPECT_TRUE(form.Frame3->isHidden());
    EXPECT_EQ(form.Frame1->Label9->text().toStdString(), city);
    EXPECT_EQ(form.Frame1->Label3->text(), "256");
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
    EXPECT_TRUE(testing::fileExists(city + ".raw"));
    EXPECT_TRUE(testing::fileExists(city + ".dat"));
    EXPECT_FALSE(testing::fileExists(loaded + ".raw"));
}

TEST_F(RawCommands, ImportShowsItsPanelAndContinueWritesTheRawBackSilently) {
    const std::string city = dir.file("city.wad");
    testing::writeFile(city, testing::makeWad(2, 4, 9));
    ASSERT_TRUE(writeRawSideFiles(city,
                                  [&] {
                                      WadDocument other;
                                      readWadFile(city, other, WadReadScope::Whole);
                                      other.TextureMap(1, 1) = {9, 8, 7};
                                      return other;
                                  }())
                    .isDone());

    form.IMIMAGE_Click();
    EXPECT_FALSE(form.Frame2->isHidden());
    EXPECT_FALSE(anyDocumentCommandEnabled());
    dialogs.paths = {city};
    form.Command1_Click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(anyPanelShown());
    // The document now holds the imported map, and can be seen and saved.
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
    WadDocument written;
    ASSERT_TRUE(readWadFile(city, written, WadReadScope::Whole).isDone());
    EXPECT_EQ(written.TextureMap(1, 1), (RgbTriple{9, 8, 7}));
}

TEST_F(RawCommands, CancelledOrRefusedCommandsShowTheirMessage) {
    form.XTIMAGE_Click();
    EXPECT_FALSE(anyPanelShown());
    form.IMIMAGE_Click();
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages,
              (std::vector<std::string>{"Error - File not exported", "Error - File not Imported"}));
    EXPECT_FALSE(form.Frame2->isHidden());  // cancelled: the panel it started from

    // No side files beside this WAD: refused, naming the missing file.
    const std::string lone = dir.file("lone.wad");
    const testing::Bytes bytes = testing::makeWad(1, 2, 0);
    testing::writeFile(lone, bytes);
    dialogs.paths = {lone};
    form.Command1_Click();
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].rfind("Error - File not Imported\n\n" + lone + ".", 0), 0u);
    // The WAD's front was read into the document before the side files were looked for.
    EXPECT_FALSE(anyPanelShown());
    EXPECT_EQ(testing::documentCommands(form), testing::DocumentCommands::AllOn);
    EXPECT_EQ(testing::readFile(lone), bytes);
}

}  // namespace
}  // namespace vellumor
