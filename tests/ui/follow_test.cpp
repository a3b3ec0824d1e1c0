// SPDX-License-Identifier: MIT
// The views follow the model: whatever changes the map or a record (a stroke, Undo, Redo,
// "Update", Load Bitmap, Import Texture, the RAW import), the preview and the canvas show what
// showing the texture afresh shows, and a stroke is closed as a step by what happens in its
// middle.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "support/bmp_builder.h"
#include "support/program.h"

namespace vellumor {
namespace {

using testing::Bytes;

// On a map of 300 rows: texture 0, 64 x 64 at (16, 32); texture 1, 32 x 16 at (240, 296), which
// runs off the map's right edge and its last row.
testing::WadFields followFixture() {
    // Returns the fields of a fresh WAD. Each test edits this copy or loads its bytes, so no test
    // sees another's changes.
    testing::WadFields fields;
    fields.numTextures = 2;
    // Read against the comment above, the last two fields of a record are the last column and row:
    // 63 gives 64 texels, 31 gives 32 and 15 gives 16.
    fields.textures = {{16, 32, 0, 255, 63, 255, 63}, {240, 40, 1, 255, 31, 255, 15}};
    // The map is 300 rows of kMapRowBytes each. The table slice in loadedDocument and the "300"
    // row label in the other tests both depend on this count.
    fields.mapBytes = 300 * kMapRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    // Each byte is i * 11 plus its row index i / 768, truncated to eight bits. Neighbouring bytes
    // and rows then differ, so a shifted or misplaced byte changes the comparison. For example,
    // byte 769 is (8459 + 1) mod 256 = 12.
    for (std::size_t i = 0; i < fields.map.size(); ++i)
        fields.map[i] = std::uint8_t(i * 11 + i / 768);
    // These bytes follow the map in the file. loadedDocument stops at the map's end, so they are
    // never part of a document comparison.
    fields.tail = {4, 5, 6};
    return fields;
}

// Loads the fixture into in.wad and opens the texture editor. Every test therefore starts editing
// with the file's bytes kept in `loaded`.
class FollowTheModel : public ::testing::Test, public testing::Program {
protected:
    FollowTheModel() {
        // The bytes are kept so that each case can reload the same file and compare against it.
        loaded = testing::wadBytes(followFixture());
        EXPECT_TRUE(loadWad(dir.file("in.wad"), loaded));
        form.ED_TEXTURE_Click();
    }
    // Opens a record by index, as the texture editor does.
    void openTexture(int index) { form.Frame4->openTexture(std::int16_t(index)); }
    // Converts a texel index to a canvas coordinate half a pixel inside that texel's cell, clear
    // of its border. At zoom 4, texel 3 gives 12.5, which lies in the cell from 12 to 16.
    double at(int texel) const { return texel * state.editor.Zoom() + 0.5; }
    void press(int c, int r) { controls.Picture5->onMouseDown(1, at(c), at(r)); }
    void move(int c, int r) { controls.Picture5->onMouseMove(1, at(c), at(r)); }
    void release(int c, int r) { controls.Picture5->onMouseUp(1, at(c), at(r)); }
    // One stroke: press, a move to the integer midpoint, a move to the end, then release. From
    // (63, 0) to (63, 60) it passes through (63, 30).
    void drag(int c1, int r1, int c2, int r2) {
        press(c1, r1);
        move((c1 + c2) / 2, (r1 + r2) / 2);
        move(c2, r2);
        release(c2, r2);
    }
    // The document as "Save Wad File" would write it: the table and the map.
    Bytes documentBytes() const {
        // Each record is copied byte for byte from its storage, sizeof record bytes apiece, in
        // table order. The map's bytes follow.
        Bytes bytes;
        for (const TextureRecord& record : document().Textures) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
            bytes.insert(bytes.end(), p, p + sizeof record);
        }
        const auto map = document().TextureMap.bytes();
        bytes.insert(bytes.end(), map.begin(), map.end());
        return bytes;
    }
    // The same of the file loaded: the table follows the version and the count, the map its size.
    Bytes loadedDocument() const {
        // In the file, bytes 0 to 7 hold the version and the count, and 8 to 23 hold the two
        // 8-byte records. Bytes 24 to 27 are skipped, and the map starts at 28 and runs 300 rows.
        // The tail after it is left out.
        Bytes bytes = testing::slice(loaded, 8, 8 + 2 * 8);
        const Bytes map = testing::slice(loaded, 12 + 2 * 8, 12 + 2 * 8 + 300 * kMapRowBytes);
        bytes.insert(bytes.end(), map.begin(), map.end());
        return bytes;
    }
    // Triggers Undo until it is disabled, which takes the document back as far as the history
    // reaches.
    void undoEverything() {
        while (form.UNDO->isEnabled()) form.UNDO->trigger();
    }
    // The tests treat an empty result as meaning that the preview and canvas match the texture
    // shown afresh.
    std::string shownAfresh() const { return testing::editorShowsTextureAfresh(*this); }

    testing::TempDir dir;
    Bytes loaded;
};

TEST_F(FollowTheModel, PreviewAndCanvasShowTheTextureAfreshAfterEveryChangeAndItsUndo) {
    // `undoable` set to false skips the Undo, Redo and Undo checks that follow a change.
    struct Case {
        const char* name;
        int texture;
        int zoom;
        std::function<void()> change;
        bool undoable;
    };
    // A 256 by 50 bitmap: fewer rows than the 300 of the loaded map.
    testing::writeFile(dir.file("short.bmp"), testing::bmpBytes(testing::plain24(256, 50)));
    // Same size as texture 1, in one flat colour.
    QImage texture(32, 16, QImage::Format_RGB32);
    texture.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(texture.save(QString::fromStdString(dir.file("texture.png"))));
    const Case cases[] = {
        {"a wide brush down the texture's last column", 0, 4,
         [&] {
             // HScroll2 sets the brush size ("Brush 7" at value 7 in the label test). A brush of
             // 11 on the last column reaches past the texture's edge.
             controls.HScroll2->setValue(11);
             drag(63, 0, 63, 60);
         },
         true},
        {"a stroke over a texture that runs off the map", 1, 6,
         [&] {
             controls.HScroll2->setValue(8);
             drag(10, 0, 20, 12);
         },
         true},
        {"Load Bitmap of a shorter map", 0, 3,
         [&] {
             dialogs.paths = {dir.file("short.bmp")};
             form.LDBITMAP_Click();
         },
         true},
        {"Load Bitmap under a texture that leaves the map", 1, 2,
         [&] {
             dialogs.paths = {dir.file("short.bmp")};
             form.LDBITMAP_Click();
         },
         true},
        {"Import Texture on a texture that runs off the map", 1, 5,
         [&] {
             dialogs.paths = {dir.file("texture.png")};
             form.IMTEXTURE->trigger();
         },
         true},
        {"an Update that moves the texture", 0, 4,
         [&] {
             controls.Text2->setText("100");
             controls.Text8->setText("20");
             controls.Command3->click();
         },
         true},
        {"the RAW import, then Edit Textures", 0, 4,
         [&] {
             // Extracts the RAW file, inverts every byte so that the import differs, then imports
             // it through Continue. The LoadAgain answer covers the question about the changed
             // file. The editor is then reopened.
             dialogs.paths = {dir.file("in.wad")};
             form.XTIMAGE_Click();
             Bytes raw = testing::readFile(dir.file("in.wad.raw"));
             for (std::uint8_t& byte : raw) byte = std::uint8_t(~byte);
             testing::writeFile(dir.file("in.wad.raw"), raw);
             dialogs.paths = {dir.file("in.wad")};
             dialogs.answers = {Answer::LoadAgain};  // the loaded file changed on disk
             form.Command1_Click();
             form.ED_TEXTURE_Click();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reloads the fixture and reopens the editor, so no case sees another's edits
        // or history.
        ASSERT_TRUE(loadWad(dir.file("in.wad"), loaded));
        form.ED_TEXTURE_Click();
        openTexture(c.texture);
        form.Frame4->showZoom(std::int16_t(c.zoom));
        const Bytes before = documentBytes();
        c.change();
        // The streamed message is evaluated only when the assertion fails, so front() is read only
        // when the list has an entry.
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        ASSERT_FALSE(form.Frame4->isHidden());
        // Without a real change, the checks that follow would pass without testing anything.
        ASSERT_NE(documentBytes(), before);
        EXPECT_EQ(shownAfresh(), "");
        if (!c.undoable) continue;
        // Undo must restore the exact bytes. Redo must change them again, and a second Undo must
        // show correctly too.
        form.UNDO->trigger();
        EXPECT_EQ(documentBytes(), before);
        EXPECT_EQ(shownAfresh(), "");
        form.REDO->trigger();
        EXPECT_NE(documentBytes(), before);
        EXPECT_EQ(shownAfresh(), "");
        form.UNDO->trigger();
        EXPECT_EQ(shownAfresh(), "");
    }
}

TEST_F(FollowTheModel, AShorterMapShowsItsHeightInTheNumbersAtOnce) {
    // Shows the map view whose labels and picture are checked below.
    form.VWbitmap_Click();
    testing::writeFile(dir.file("short.bmp"), testing::bmpBytes(testing::plain24(256, 50)));
    dialogs.paths = {dir.file("short.bmp")};
    form.LDBITMAP_Click();
    // Label24 shows the rows and Label25 the bytes, here 50 rows of kMapRowBytes. Undo must bring
    // back 300 rows.
    EXPECT_EQ(form.Frame3->Label24->text(), "50");
    EXPECT_EQ(form.Frame3->Label25->text(), QString::number(50 * kMapRowBytes));
    EXPECT_EQ(form.Frame3->Picture1->innerHeight(), 50);
    form.UNDO->trigger();
    EXPECT_EQ(form.Frame3->Label24->text(), "300");
    EXPECT_EQ(form.Frame3->Picture1->innerHeight(), 300);
}

TEST_F(FollowTheModel, UndoRedoOrUpdateInTheMiddleOfADragCloseTheStrokeSoFar) {
    // Brush 3, so painting at texel 12 reaches texel 11.
    controls.HScroll2->setValue(3);
    struct Case {
        const char* name;
        std::function<void()> middle;
    };
    const Case cases[] = {
        {"Undo", [&] { form.UNDO->trigger(); }},
        {"Redo", [&] { form.REDO->trigger(); }},
        {"Update",
         [&] {
             controls.Text6->setText("40");
             controls.Command3->click();
         }},
        {"another texture",
         [&] {
             openTexture(1);
             openTexture(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.editor.setSelectedColour({1, 2, 3});
        // The stroke is undone at once, so Redo has a step it could bring back during the middle
        // action.
        drag(30, 30, 34, 34);  // a step for Redo to find once it is undone
        form.UNDO->trigger();
        state.editor.setSelectedColour({9, 8, 7});
        press(1, 1);
        move(5, 5);
        // Runs between the first and second halves of the drag. The canvas keeps receiving moves
        // and the release afterwards.
        c.middle();
        move(10, 10);
        move(12, 12);
        release(12, 12);
        // Texel (11, 11) of texture 0 sits at map (16 + 11, 32 + 11). It lies on the path painted
        // after the middle, so it must hold the new colour.
        EXPECT_EQ(document().TextureMap(16 + 11, 32 + 11), (RgbTriple{9, 8, 7}));
        EXPECT_EQ(shownAfresh(), "");
        // What was painted after the middle is a step of its own, made after everything Redo
        // could bring back.
        EXPECT_FALSE(form.REDO->isEnabled());
        // Undoing everything must reach the loaded bytes, and redoing everything must bring back
        // the later paint.
        undoEverything();
        EXPECT_EQ(documentBytes(), loadedDocument());
        EXPECT_EQ(shownAfresh(), "");
        while (form.REDO->isEnabled()) form.REDO->trigger();
        EXPECT_EQ(document().TextureMap(16 + 11, 32 + 11), (RgbTriple{9, 8, 7}));
        undoEverything();
    }
}

TEST_F(FollowTheModel, RedoNeverWritesOverPaintMadeAfterIt) {
    state.editor.setSelectedColour({200, 0, 0});
    drag(2, 2, 4, 4);
    form.UNDO->trigger();
    ASSERT_TRUE(form.REDO->isEnabled());
    state.editor.setSelectedColour({0, 0, 200});
    press(2, 2);
    // Pressing to paint has already cleared the undone stroke, so Redo is off before the release.
    EXPECT_FALSE(form.REDO->isEnabled());  // paint under way: the old stroke is gone
    // A Redo during the drag and another after it must both leave the new blue paint at both ends
    // of the stroke.
    form.REDO->trigger();
    move(4, 4);
    release(4, 4);
    form.REDO->trigger();
    EXPECT_EQ(document().TextureMap(16 + 2, 32 + 2), (RgbTriple{0, 0, 200}));
    EXPECT_EQ(document().TextureMap(16 + 4, 32 + 4), (RgbTriple{0, 0, 200}));
    undoEverything();
    EXPECT_EQ(documentBytes(), loadedDocument());
}

TEST_F(FollowTheModel, TexturesBeyondTheEditorsReachAreNotOpenedFromTheMap) {
    // Records 0 to 32768 all at (0, 0), one texel; 32769, which the editor cannot reach, alone at
    // (100, 100).
    testing::WadFields fields = followFixture();
    // With 255 and 0 as the last fields, each record covers one texel.
    fields.textures.assign(32770, TextureRecord{0, 0, 0, 255, 0, 255, 0});
    fields.textures.back() = {100, 100, 0, 255, 0, 255, 0};
    fields.numTextures = 32770;
    ASSERT_TRUE(loadWad(dir.file("many.wad"), testing::wadBytes(fields)));
    form.Frame3->Picture1->onMouseMove(0, 100, 100);
    // The tooltip still names the record beyond the editor's reach.
    EXPECT_EQ(form.Frame3->Picture1->client()->toolTip(), "x 100, y 100: texture 32769");
    // A double click over that record leaves the map view shown and the editor hidden.
    form.Frame3->Picture1->onDoubleClick(1, 100, 100);
    EXPECT_TRUE(form.Frame4->isHidden());
    EXPECT_FALSE(form.Frame3->isHidden());
    // At (0, 0) all records but the last overlap, and the one opened is record 0.
    form.Frame3->Picture1->onDoubleClick(1, 0, 0);
    EXPECT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 0);
}

}  // namespace
}  // namespace vellumor
