// SPDX-License-Identifier: MIT
// The texture names typed in the editor, in the window: they mark the document modified, name the
// textures under the pointer on the map, and come back with the WAD after a save.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/program.h"

namespace vellumor {
namespace {

TEST(TextureNamesInTheWindow, TypedNamesMarkTheDocumentShowOnTheMapAndComeBackWithTheWad) {
    testing::TempDir dir;
    const std::string wad = dir.file("a.wad");
    const TextureRecord small{0, 0, 0, 255, 15, 255, 15};  // 16 x 16 at the map's top left
    testing::Program p;
    ASSERT_TRUE(p.loadWad(wad, testing::codedWad(256, {small, small})));
    p.form.ED_TEXTURE_Click();
    EXPECT_FALSE(p.form.isWindowModified());
    p.controls.Text9->setText("stone");
    p.controls.Text10->setText("wall");
    EXPECT_TRUE(p.form.isWindowModified());

    p.form.VWbitmap_Click();
    p.form.Frame3->Picture1->onMouseMove(0, 10, 10);
    EXPECT_EQ(p.form.Frame3->Picture1->client()->toolTip(),
              "x 10, y 10: textures 0 (stone / wall), 1; texture 0 is shared with 1 other record");

    p.dialogs.paths = {wad};
    p.form.SVWAD_Click();
    EXPECT_FALSE(p.form.isWindowModified());
    const testing::Bytes names = testing::readFile(wad + ".names");
    EXPECT_EQ(std::string(names.begin(), names.end()), "0\tstone\twall\n");

    testing::Program next;
    ASSERT_TRUE(next.loadWad(wad));
    next.form.ED_TEXTURE_Click();
    EXPECT_EQ(next.controls.Text9->text(), "stone");
    EXPECT_EQ(next.controls.Text10->text(), "wall");
    EXPECT_FALSE(next.form.isWindowModified());
    EXPECT_TRUE(next.dialogs.messages.empty());
}

}  // namespace
}  // namespace vellumor
