// SPDX-License-Identifier: MIT
// Give Texture Own Pixels and Add Texture Page through the window: where the copy goes, what
// sharing the editor shows, one step each, and the bytes a save writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "editor/texture_geometry.h"
#include "support/program.h"

namespace vellumor {
namespace {

// Texture 0 (corner at its bottom right) and 1 (top left) name the same 32 x 16 pixels at
// (0, 0); 2 is 16 x 16 at (100, 0); 3 covers rows 16 to 255. The first free 32 x 16 place is
// (32, 0).
testing::WadFields atlasFixture() {
    testing::WadFields fields;
    fields.numTextures = 4;
    // Each brace is one texture record, in the order the fixture's comment lists them. The first
    // two numbers are the corner that comment names, so texture 0 at corner (31, 15) covers 0..31
    // by 0..15, and moving it to (32, 0) later turns its 31 into 63.
    fields.textures = {{31, 15, 0, 0, 31, 0, 15},
                       {0, 0, 0, 255, 31, 255, 15},
                       {100, 0, 0, 255, 15, 255, 15},
                       {0, 16, 0, 255, 255, 255, 239}};
    // One page of 256 rows. Add Texture Page grows the map by another 256 * 256 * 3 bytes.
    fields.mapBytes = 256 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    // The filler varies with each byte's position, so a block copied from the wrong place or row
    // order would not compare equal.
    for (std::size_t i = 0; i < fields.map.size(); ++i)
        fields.map[i] = std::uint8_t(i * 7 + i / 768);
    // The bytes after the map, which a save must write back unchanged.
    fields.tail = {1, 2, 3, 4, 5};
    return fields;
}

// Each test starts with the fixture WAD loaded and the texture editor opened on texture 0.
class Atlas : public ::testing::Test, public testing::Program {
protected:
    Atlas() {
        // On a failed load, the first message the program showed is printed with the failure.
        EXPECT_TRUE(loadWad(dir.file("in.wad"), testing::wadBytes(fields)))
            << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
        form.ED_TEXTURE_Click();
    }
    QString shared() const { return form.findChild<QLabel*>("SharedLabel")->text(); }
    // Types the index into Text1 and clicks Command2, after which the editor shows that texture.
    void show(int texture) {
        controls.Text1->setText(QString::number(texture));
        controls.Command2->click();
    }
    // The map's pixels in `rect`, rows top first.
    std::vector<RgbTriple> pixels(const TextureRect& rect) const {
        // Walks the map from TexTop down and TexLeft across, so two rects of equal size give lists
        // that compare texel for texel.
        std::vector<RgbTriple> out;
        for (int y = rect.TexTop; y < rect.TexTop + rect.TexHeight; ++y) {
            for (int x = rect.TexLeft; x < rect.TexLeft + rect.TexWidth; ++x)
                out.push_back(document().TextureMap(x, y));
        }
        return out;
    }

    testing::TempDir dir;
    const testing::WadFields fields = atlasFixture();
};

TEST_F(Atlas, ASharedTextureGetsACopyOfItsOwnInTheFirstFreePlaceAsOneStep) {
    // A copy taken before any change, so after the undos the whole document can be compared with
    // it.
    const WadDocument loaded = document();
    EXPECT_EQ(shared(), "shared with 1 other record");
    EXPECT_TRUE(form.OWNPIXELS->isEnabled());
    // Texture 2 shares its pixels with no record, so the label is empty and the command is off.
    show(2);
    EXPECT_EQ(shared(), "");
    EXPECT_FALSE(form.OWNPIXELS->isEnabled());
    show(0);
    ASSERT_TRUE(form.OWNPIXELS->isEnabled());

    // The shared pixels, read through the loaded record, before the copy moves texture 0.
    const std::vector<RgbTriple> original = pixels(ComputeTextureRect(loaded.Textures[0]));
    form.OWNPIXELS->trigger();
    ASSERT_TRUE(dialogs.messages.empty());
    const TextureRecord moved = document().Textures[0];
    // 32 x 16 fits first at (32, 0), so the corner moves from (31, 15) to (63, 15) while the other
    // fields stay as they were.
    EXPECT_EQ(moved, (TextureRecord{63, 15, 0, 0, 31, 0, 15}));  // flips kept
    EXPECT_EQ(pixels(ComputeTextureRect(moved)), original);
    EXPECT_EQ(document().Textures[1], loaded.Textures[1]);
    EXPECT_EQ(shared(), "");
    EXPECT_FALSE(form.OWNPIXELS->isEnabled());
    EXPECT_EQ(controls.Text2->text(), "63");
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");

    // Painting it now leaves its old sharer alone.
    state.editor.setSelectedColour({1, 250, 3});
    // A stroke across the view with the new colour changes the moved texture's pixels.
    controls.Picture5->onMouseDown(1, 2.5, 2.5);
    controls.Picture5->onMouseMove(1, 120.5, 60.5);
    controls.Picture5->onMouseUp(1, 120.5, 60.5);
    EXPECT_NE(pixels(ComputeTextureRect(moved)), original);
    EXPECT_EQ(pixels(ComputeTextureRect(loaded.Textures[1])), original);

    form.UNDO->trigger();  // the stroke
    form.UNDO->trigger();  // the copy: record and pixels together
    // Two undos restore the loaded document exactly and leave none, so the copy of the record and
    // its pixels was a single step.
    EXPECT_EQ(document(), loaded);
    EXPECT_FALSE(form.UNDO->isEnabled());
    EXPECT_EQ(shared(), "shared with 1 other record");
    EXPECT_TRUE(form.OWNPIXELS->isEnabled());
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");
    // Redo puts back both the record and the copied pixels.
    form.REDO->trigger();
    EXPECT_EQ(document().Textures[0], moved);
    EXPECT_EQ(pixels(ComputeTextureRect(moved)), original);
}

TEST_F(Atlas, AFullMapIsRefusedWithTheSizeNeededAndANewPageMakesRoom) {
    // Record 3 now covers the whole first page, so no 32 x 16 place is free for texture 0.
    state.map.setRecord(3, {0, 0, 0, 255, 255, 255, 255});  // the whole page
    const WadDocument full = document();
    // The step count before the refused command, so the test can show that a refusal adds no step.
    const std::size_t steps = state.map.history().undoCount();
    form.OWNPIXELS->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "Error - No free place\n\nNo page of the map has a free place of 32 x 16 texels for "
              "texture 0. Edit > \"Add Texture Page\" adds an empty page.");
    EXPECT_EQ(document(), full);
    EXPECT_EQ(state.map.history().undoCount(), steps);

    form.ADDPAGE->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(document().MapBytes, full.MapBytes + 256 * 256 * 3);
    // Two pages of 256 rows: 256 * 256 * 3 bytes more than before.
    EXPECT_EQ(document().TextureMap.rows(), 512);
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The expected file: the fixture with record 3 as changed, the map one page longer and the new
    // page filled with magenta, followed by the same tail.
    testing::WadFields grown = fields;
    grown.textures[3] = full.Textures[3];
    grown.mapBytes += 256 * 256 * 3;
    for (int i = 0; i < 256 * 256; ++i) grown.map.insert(grown.map.end(), {255, 0, 255});
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), testing::wadBytes(grown));

    // With the new page empty, the copy goes to its top-left corner, (0, 256), and the record's
    // TileRef becomes 1.
    form.OWNPIXELS->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(ComputeTextureRect(document().Textures[0]), (TextureRect{0, 256, 32, 16}));
    EXPECT_EQ(document().Textures[0].TileRef, 1);
    // One undo for the copy and one for the new page bring back the full single-page document,
    // including record 3's change.
    form.UNDO->trigger();
    form.UNDO->trigger();
    EXPECT_EQ(document(), full);
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");
}

}  // namespace
}  // namespace vellumor
