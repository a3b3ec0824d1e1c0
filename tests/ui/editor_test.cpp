// SPDX-License-Identifier: MIT
// The texture editor through the window: opening it, the preview and canvas, zoom, brush and
// picker, the working palette, texture navigation and the record fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "document/wad_file.h"
#include "support/files.h"
#include "support/program.h"
#include "support/scripted_dialogs.h"
#include "ui/form1.h"

namespace vellumor {
namespace {

using testing::Bytes;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WadFields;

// Map pixel (x, y) of the fixture maps: every pixel of a tile page differs from its neighbours.
RgbTriple patternPixel(int x, int y) {
    // Red is x and green is y, each cut to 8 bits, and blue is 16 plus the 256-row page. So (5,
    // 300) gives {5, 44, 17}: each pixel differs from its neighbours, and the blue channel tells
    // row 44 from row 300.
    return {std::uint8_t(x), std::uint8_t(y), std::uint8_t(16 + (y >> 8))};
}

// A WAD with the given records and a patterned map of `rows` rows.
WadFields fixture(std::vector<TextureRecord> textures, int rows) {
    // Builds the fields a test WAD is written from. numTextures follows the record count, and the
    // map holds `rows` rows of 256 RGB triples at offset (y * 256 + x) * 3, each from
    // patternPixel, so any map pixel can be checked against its expected sample.
    WadFields fields;
    fields.numTextures = std::int32_t(textures.size());
    fields.textures = std::move(textures);
    fields.mapBytes = rows * TextureMap::kRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 256; ++x) {
            const RgbTriple p = patternPixel(x, y);
            std::uint8_t* at = fields.map.data() + (std::size_t(y) * 256 + std::size_t(x)) * 3;
            at[0] = p.R;
            at[1] = p.G;
            at[2] = p.B;
        }
    }
    // Trailing bytes after the map; the saved-file test compares whole WAD bytes, so these must
    // come through a load and a save unchanged.
    fields.tail = {1, 2, 3};
    return fields;
}

// Records: left column, top row (page 0, flags set), width and height in texels.
TextureRecord placed(int left, int top, int width, int height) {
    // Width and height are stored one less than their texel counts, so placed(16, 32, 64, 64)
    // reads back in the record fields as 16, 32, 0, 255, 63, 255, 63; the 0 is the TileRef page
    // and the first 255 the FlipX value.
    return {std::uint8_t(left),      std::uint8_t(top), 0, 255, std::uint8_t(width - 1), 255,
            std::uint8_t(height - 1)};
}

// Texture 0: 64 x 64 at (16, 32); texture 1: 100 x 100 at (100, 300) on page 1; the others small.
std::vector<TextureRecord> standardTextures(int count) {
    // Texture 1's top row 44 on page 1 lands at map row 256 + 44 = 300, and its stored 99s make it
    // 100 texels square.
    std::vector<TextureRecord> textures = {placed(16, 32, 64, 64), {100, 44, 1, 255, 99, 255, 99}};
    // Texture i sits at column 10 i, row i, so texture 9 shows 90 as its first record field.
    for (int i = 2; i < count; ++i) textures.push_back(placed(i * 10, i, 8, 4));
    return textures;
}

// Each test gets a fresh fixture with its own temporary directory for the WAD, bitmap and names
// files it writes; form, state, controls and dialogs come from testing::Program.
class Editor : public ::testing::Test, public testing::Program {
protected:
    // Writes the WAD into the temporary directory, queues its path for the scripted open dialog
    // and runs the load command; an empty message list means the load reported nothing.
    void load(const WadFields& fields, const std::string& name = "in.wad") {
        testing::writeFile(dir.file(name), testing::wadBytes(fields));
        dialogs.paths.push_back(dir.file(name));
        form.LDWAD_Click();
        // An ASSERT in a void helper returns only from the helper, so the calling test keeps
        // running after a failed load.
        ASSERT_TRUE(dialogs.messages.empty());
    }
    // The edit-texture command opens the editor, which starts on texture 0.
    void open(const WadFields& fields) {
        load(fields);
        form.ED_TEXTURE_Click();
    }
    void openStandard(int count = 10, int rows = 512) {
        open(fixture(standardTextures(count), rows));
    }
    TextureEditor& editor() { return state.editor; }
    TextureRect rect() { return state.editor.TextureRect(); }

    // The map surface keeps each pixel's bytes in blue, green, red order, hence the reversed
    // indices.
    Color mapSurfacePixel(int x, int y) {
        const std::uint8_t* p = state.gdi.surfaceImage(state.map.MapSurface())->row(y) + x * 3;
        return rgb(p[2], p[1], p[0]);
    }
    // Whether the preview and the canvas show the current texture, texel for texel, and the
    // canvas's extra last column and row stay white.
    void expectTextureShown() {
        // Samples every third texel in each direction to keep the check short. Each texel is
        // compared with the preview at 1:1 and with the first and last pixel of its zoom-by-zoom
        // block on the canvas. The canvas is one pixel wider and taller than texture times zoom:
        // 64 texels at zoom 4 give 257, with the white column at x = 256.
        const int zoom = editor().Zoom();
        const TextureMap& map = state.document().TextureMap;
        for (int r = 0; r < rect().TexHeight; r += 3) {
            for (int c = 0; c < rect().TexWidth; c += 3) {
                const Color texel = colorOf(map(rect().TexLeft + c, rect().TexTop + r));
                ASSERT_EQ(controls.Picture6->pixel(c, r), texel) << c << ", " << r;
                ASSERT_EQ(controls.Picture5->pixel(c * zoom, r * zoom), texel) << c << ", " << r;
                ASSERT_EQ(controls.Picture5->pixel(c * zoom + zoom - 1, r * zoom + zoom - 1),
                          texel);
            }
        }
        const int last = rect().TexWidth * zoom, bottom = rect().TexHeight * zoom;
        EXPECT_EQ(controls.Picture5->innerWidth(), last + 1);
        EXPECT_EQ(controls.Picture5->innerHeight(), bottom + 1);
        EXPECT_EQ(controls.Picture5->pixel(last, 0), rgb(255, 255, 255));
        EXPECT_EQ(controls.Picture5->pixel(0, bottom), rgb(255, 255, 255));
    }
    std::vector<QString> recordFields() {
        return {controls.Text2->text(), controls.Text3->text(), controls.Text4->text(),
                controls.Text5->text(), controls.Text6->text(), controls.Text7->text(),
                controls.Text8->text()};
    }
    void expectSliders(RgbTriple colour) {
        EXPECT_EQ(controls.HScroll3->Value(), colour.R);
        EXPECT_EQ(controls.HScroll4->Value(), colour.G);
        EXPECT_EQ(controls.HScroll5->Value(), colour.B);
    }
    void expectLabels(RgbTriple colour) {
        EXPECT_EQ(controls.Label29->text(), QString::number(colour.R));
        EXPECT_EQ(controls.Label30->text(), QString::number(colour.G));
        EXPECT_EQ(controls.Label31->text(), QString::number(colour.B));
    }
    // Whether every pixel of cell (c, r)'s outline has `colour`.
    bool outlineIs(int c, int r, Color colour) {
        // Walks the top and bottom lines of the outline box, then its left and right columns;
        // negative coordinates are skipped, so a box starting above or left of the picture is
        // checked only where it lies on it.
        const PixelBox box = cellOutline(c, r);
        for (int x = std::max(box.x1, 0); x <= box.x2; ++x)
            for (int y : {box.y1, box.y2})
                if (y >= 0 && controls.Picture8->pixel(x, y) != colour) return false;
        for (int y = std::max(box.y1, 0); y <= box.y2; ++y)
            for (int x : {box.x1, box.x2})
                if (x >= 0 && controls.Picture8->pixel(x, y) != colour) return false;
        return true;
    }
    // Cells lie 10 pixels apart, so (10 c + 4, 10 r + 4) is inside cell (c, r), clear of its
    // outline.
    Color cellColour(int c, int r) { return controls.Picture8->pixel(10 * c + 4, 10 * r + 4); }
    void paletteClick(int button, int c, int r) {
        // The fractional offsets keep the pointer inside the cell whether the handler truncates or
        // rounds.
        controls.Picture8->onMouseDown(button, 10 * c + 4.2, 10 * r + 3.7);
    }
    // Canvas pointer over texture texel (c, r).
    double over(int texel) { return texel * editor().Zoom() + 1.4; }
    // Types into the texture box and presses the button that reads it.
    void selectTexture(const QString& number) {
        controls.Text1->setText(number);
        controls.Command2->click();
    }

    TempDir dir;
};

// Opening shows Frame4 instead of Frame3, enables the save, bitmap and edit commands, and starts
// on texture 0 at zoom 4.
TEST_F(Editor, OpensOnTextureZeroWithPreviewCanvasRecordAndPalette) {
    openStandard(3);
    EXPECT_FALSE(form.Frame4->isHidden());
    EXPECT_TRUE(form.Frame3->isHidden());
    for (QAction* command : {form.SVWAD, form.SVBITMAP, form.LDBITMAP, form.EDITMENU->menuAction()})
        EXPECT_TRUE(command->isEnabled());

    EXPECT_EQ(editor().CurrentTexture(), 0);
    EXPECT_EQ(editor().Zoom(), 4);
    EXPECT_EQ(rect(), (TextureRect{16, 32, 64, 64}));
    EXPECT_EQ(controls.Text1->text(), "0");
    EXPECT_EQ(recordFields(), (std::vector<QString>{"16", "32", "0", "255", "63", "255", "63"}));
    EXPECT_EQ(controls.Text9->text(), "");
    EXPECT_EQ(controls.Text10->text(), "");
    // The texture bar's value is the texture index minus 1, so three textures give a range of -1
    // to 1, with texture 0 at -1.
    EXPECT_EQ(controls.VScroll3->Min(), -1);
    EXPECT_EQ(controls.VScroll3->Max(), 1);
    EXPECT_EQ(controls.VScroll3->Value(), -1);

    // The worked example: 64 x 64 at zoom 4 in the 545 x 385 viewport.
    EXPECT_EQ(controls.VScroll2->Max(), -124);
    // Both maxima equal the canvas's inner size plus 4, less the viewport: 257 + 4 - 385 = -124
    // and 257 + 4 - 545 = -284. The zoom-8 case gives 801 + 4 - 385 = 420 and 805 - 545 = 260.
    EXPECT_EQ(controls.HScroll1->Max(), -284);
    // The 257-pixel canvas is centred: (385 - 257) / 2 = 64 from the top and (545 - 257) / 2 = 144
    // from the left.
    EXPECT_EQ(controls.Picture5->top(), 64);
    EXPECT_EQ(controls.Picture5->left(), 144);
    // The bars show where the canvas is: a bar at v puts the canvas at -v.
    EXPECT_EQ(controls.VScroll2->Value(), -64);
    EXPECT_EQ(controls.HScroll1->Value(), -144);
    // The preview is two pixels larger than the texture: 64 texels give 66.
    EXPECT_EQ(controls.Picture6->outerWidth(), 66);
    EXPECT_EQ(controls.Picture6->outerHeight(), 66);
    expectTextureShown();

    // The palette: map rows 0, 100, ..., 500, columns 0 to 46; cell (0, 0) outlined and shown.
    for (int r = 0; r < 6; ++r) {
        // Cell (c, r) holds the map pixel at column c, row 100 r, so row 5 samples map row 500; 47
        // columns by 6 rows are sampled.
        for (int c = 0; c < 47; ++c) {
            EXPECT_EQ(editor().WorkingPalette()(c, r), patternPixel(c, 100 * r));
            ASSERT_EQ(cellColour(c, r), colorOf(patternPixel(c, 100 * r))) << c << ", " << r;
        }
    }
    EXPECT_EQ(editor().SelCol(), 0);
    EXPECT_EQ(editor().SelRow(), 0);
    EXPECT_TRUE(outlineIs(0, 0, rgb(0, 0, 0)));
    // The sliders and labels start on the colour of the selected cell (0, 0).
    expectSliders(patternPixel(0, 0));
    expectLabels(patternPixel(0, 0));

    // The brush square, value 1, for brush size 1.
    EXPECT_EQ(controls.Picture4->pixel(23, 23), 1u);
}

// Texture 1 at zoom 8 gives an 801-pixel canvas, larger than the viewport, so it starts at the top
// left and the bars move it from there.
TEST_F(Editor, LargeTexturesScrollAndTheBarsFollowTheCanvas) {
    openStandard();
    selectTexture("1");
    EXPECT_EQ(rect(), (TextureRect{100, 300, 100, 100}));
    // Each left click on the preview raises the zoom by one.
    for (int i = 0; i < 4; ++i) controls.Picture6->onMouseDown(1, 3, 3);  // zoom 4 -> 8
    EXPECT_EQ(editor().Zoom(), 8);
    EXPECT_EQ(controls.VScroll2->Max(), 420);
    EXPECT_EQ(controls.HScroll1->Max(), 260);
    EXPECT_EQ(controls.Picture5->top(), 0);
    EXPECT_EQ(controls.Picture5->left(), 0);
    EXPECT_EQ(controls.Picture6->outerWidth(), 102);
    expectTextureShown();

    // A bar at 100 moves the canvas to -100, and the editor's own canvasTop follows.
    controls.VScroll2->setValue(100);
    controls.HScroll1->setValue(64);
    EXPECT_EQ(controls.Picture5->top(), -100);
    EXPECT_EQ(controls.Picture5->left(), -64);
    EXPECT_EQ(editor().canvasTop(), -100);
    expectTextureShown();  // scrolling ORs the same picture over itself

    // Wherever a texture is shown afresh (a zoom click, another texture) the canvas goes to its
    // home place, centred where it is smaller than the viewport, and the bars follow it.
    auto expectBarsFollow = [&] {
        EXPECT_EQ(controls.VScroll2->Value(), -controls.Picture5->top());
        EXPECT_EQ(controls.HScroll1->Value(), -controls.Picture5->left());
        EXPECT_EQ(editor().canvasTop(), controls.Picture5->top());
        EXPECT_EQ(editor().canvasLeft(), controls.Picture5->left());
    };
    // A right click lowers the zoom by one and shows the texture afresh; at zoom 7 the canvas is
    // still larger than the viewport, so it returns to the top.
    controls.Picture6->onMouseDown(2, 0, 0);
    EXPECT_EQ(editor().Zoom(), 7);
    EXPECT_EQ(controls.Picture5->top(), 0);
    expectBarsFollow();
    // Scrolls again so that the next zoom change has to move the canvas back home.
    controls.VScroll2->setValue(30);
    EXPECT_EQ(controls.Picture5->top(), -30);

    // At zoom 2 the canvas is 201 pixels, smaller than the 385-pixel viewport, so it is centred at
    // (385 - 201) / 2 = 92.
    for (int i = 0; i < 5; ++i) controls.Picture6->onMouseDown(2, 0, 0);
    EXPECT_EQ(editor().Zoom(), 2);
    EXPECT_EQ(controls.Picture5->top(), (385 - 201) / 2);
    expectBarsFollow();
    expectTextureShown();

    // Zooms back to 5 and scrolls before switching texture, so the switch has to re-centre the
    // canvas and reset the bars.
    for (int i = 0; i < 3; ++i) controls.Picture6->onMouseDown(1, 0, 0);
    controls.VScroll2->setValue(12);
    controls.HScroll1->setValue(13);
    controls.VScroll3->setValue(1);  // texture 2, 8 x 4
    // At zoom 5, 8 x 4 texels make a 41 x 21 canvas, centred at (385 - 21) / 2 = 182 and (545 -
    // 41) / 2 = 252.
    EXPECT_EQ(controls.Picture5->top(), (385 - 21) / 2);
    EXPECT_EQ(controls.Picture5->left(), (545 - 41) / 2);
    expectBarsFollow();
}

// Zoom stays within 2 to 16. A left click at 16 or a right click at 2 changes nothing and does not
// redraw, while 15 and 3 step to the limits; button 4, the middle button, leaves zoom 8 alone.
TEST_F(Editor, ZoomStopsAtSixteenAndTwoWithoutRedrawing) {
    openStandard();
    const struct {
        int from;
        int button;
        int to;
    } cases[] = {{16, 1, 16}, {2, 2, 2}, {15, 1, 16}, {3, 2, 2}, {8, 4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " button " << c.button);
        form.Frame4->showZoom(std::int16_t(c.from));
        controls.Picture6->fillBox(0, 0, 0, 0, rgb(1, 2, 3));  // a mark a redraw would cover
        controls.Picture6->onMouseDown(c.button, 5, 5);
        EXPECT_EQ(editor().Zoom(), c.to);
        // The mark survives exactly when the zoom did not change, so any redraw shows up as its
        // loss.
        EXPECT_EQ(controls.Picture6->pixel(0, 0) == rgb(1, 2, 3), c.from == c.to);
    }
}

// Brush value 3 at texel (63, 10) covers texel columns 63 to 65 and rows 10 to 12, which are map
// rows 32 + 10 = 42 to 44. The texture spans map columns 16 to 79, so only column 79 is painted.
TEST_F(Editor, ABrushOnTheLastColumnChangesOnlyThatColumnsTexels) {
    openStandard();
    const TextureMap before = state.document().TextureMap;
    controls.HScroll2->setValue(3);
    // Painting uses the editor's selected colour, whichever palette cell that came from.
    const RgbTriple ink = editor().selectedColour();
    controls.Picture5->onMouseDown(1, over(63), over(10));
    controls.Picture5->onMouseUp(1, over(63), over(10));

    // Texture columns 63..65 are map columns 79..81; only 79 belongs to the texture.
    for (int y = 40; y <= 44; ++y) {
        for (int x = 78; x <= 82; ++x) {
            const bool painted = x == 79 && y >= 42 && y <= 44;
            // Pixels around the stroke must keep their earlier value, both in the document map and
            // on the drawn map surface.
            const RgbTriple expected = painted ? ink : before(x, y);
            EXPECT_EQ(state.document().TextureMap(x, y), expected) << x << ", " << y;
            EXPECT_EQ(mapSurfacePixel(x, y), colorOf(expected)) << x << ", " << y;
        }
    }
    // Preview and canvas show what the map holds: the extra column stays white.
    EXPECT_EQ(controls.Picture5->pixel(252, 40), colorOf(ink));
    // At zoom 4, canvas pixel (252, 40) starts texel (63, 10)'s block, and (251, 40) ends texel
    // 62's block, taken from map (78, 42). x = 256 is the white extra column.
    EXPECT_EQ(controls.Picture5->pixel(256, 51), rgb(255, 255, 255));
    EXPECT_EQ(controls.Picture5->pixel(251, 40), colorOf(before(78, 42)));
    // Preview pixel (63, 12) is map (79, 44), the bottom painted row.
    EXPECT_EQ(controls.Picture6->pixel(63, 12), colorOf(ink));
    EXPECT_EQ(testing::editorShowsTextureAfresh(*this), "");
}

// A move fills only what the last square did not cover; the canvas still shows every texel as
// the map holds it, through overlapping steps, a colour change, and an undo in mid-drag.
TEST_F(Editor, ADragShowsEveryTexelOnTheCanvasAsTheMapHoldsIt) {
    openStandard();
    const int zoom = editor().Zoom();
    // Unlike expectTextureShown, this checks every texel at three corners of its block, so any
    // square a move left unfilled is found.
    auto expectCanvasIsMap = [&] {
        const TextureMap& map = state.document().TextureMap;
        for (int r = 0; r < rect().TexHeight; ++r) {
            for (int c = 0; c < rect().TexWidth; ++c) {
                const Color texel = colorOf(map(rect().TexLeft + c, rect().TexTop + r));
                for (const auto& [dx, dy] : {std::pair{0, 0}, {zoom - 1, 0}, {0, zoom - 1}}) {
                    ASSERT_EQ(controls.Picture5->pixel(c * zoom + dx, r * zoom + dy), texel)
                        << c << ", " << r;
                }
            }
        }
    };
    // Brush value 5. The moves below repeat a texel, jump backwards and diagonally, and overlap
    // earlier squares.
    controls.HScroll2->setValue(5);
    editor().setSelectedColour({1, 2, 3});
    controls.Picture5->onMouseDown(1, over(2), over(2));
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{
             {3, 3}, {3, 3}, {5, 4}, {4, 6}, {1, 1}, {12, 1}, {9, 3}}) {
        controls.Picture5->onMouseMove(1, over(c), over(r));
    }
    expectCanvasIsMap();
    // A colour change mid-drag: later squares use the new ink, and the earlier ones stay as
    // painted.
    editor().setSelectedColour({7, 8, 9});
    controls.Picture5->onMouseMove(1, over(10), over(4));
    expectCanvasIsMap();
    form.UNDO->trigger();  // the stroke comes back out, the canvas is drawn anew
    // The drag goes on after the undo, and the canvas must still match the map.
    controls.Picture5->onMouseMove(1, over(11), over(4));
    controls.Picture5->onMouseMove(1, over(12), over(5));
    controls.Picture5->onMouseUp(1, over(12), over(5));
    expectCanvasIsMap();
}

// The pointer goes far off the canvas on every side, up to 1e6. Every changed map pixel must lie
// in the texture's rectangle, and the press at texel 30 makes sure something was painted.
TEST_F(Editor, DraggingOffTheCanvasChangesNothingOutsideTheTexture) {
    openStandard();
    controls.HScroll2->setValue(20);
    editor().setSelectedColour({1, 2, 3});
    controls.Picture5->onMouseDown(1, over(30), over(30));
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {-300, 40}, {40, -300}, {900, 40}, {40, 900}, {-5, -5}, {255, 255}, {1e6, -1e6}}) {
        controls.Picture5->onMouseMove(1, x, y);
    }
    controls.Picture5->onMouseUp(1, 0, 0);
    int painted = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool inside = rect().contains(x, y);
            const bool changed = !(state.document().TextureMap(x, y) == patternPixel(x, y));
            ASSERT_TRUE(inside || !changed) << x << ", " << y;
            painted += changed;
        }
    }
    EXPECT_GT(painted, 0);
}

// Buttons are passed as bits, 1 left, 2 right and 4 middle, so a move with 3 has left and right
// held together.
TEST_F(Editor, PaintingFollowsThePressAndReleaseOfButtons) {
    openStandard();
    editor().setSelectedColour({9, 9, 9});
    const RgbTriple ink{9, 9, 9};
    auto painted = [&](int c, int r) { return state.document().TextureMap(16 + c, 32 + r) == ink; };

    // Releasing any button ends painting, even with the left one still held.
    controls.Picture5->onMouseDown(1, over(1), over(1));
    EXPECT_TRUE(state.editor.Painting());
    controls.Picture5->onMouseMove(1, over(2), over(1));
    // The middle button's release ends painting although the left is still held, so the next left
    // move paints nothing.
    controls.Picture5->onMouseUp(4, over(2), over(1));
    EXPECT_FALSE(state.editor.Painting());
    controls.Picture5->onMouseMove(1, over(3), over(1));
    EXPECT_TRUE(painted(1, 1) && painted(2, 1));
    EXPECT_FALSE(painted(3, 1));

    // The middle button neither paints nor picks, but a move with only the left held then paints.
    controls.Picture5->onMouseDown(4, over(5), over(5));
    // Painting() is true after the middle press even though nothing was painted or picked.
    EXPECT_TRUE(state.editor.Painting());
    EXPECT_FALSE(painted(5, 5));
    EXPECT_EQ(editor().selectedColour(), ink);
    controls.Picture5->onMouseMove(1, over(6), over(5));
    EXPECT_TRUE(painted(6, 5));
    controls.Picture5->onMouseUp(4, 0, 0);

    // A right press while the left is held picks; nothing paints while both are held; the
    // right release ends painting; the next left press paints the picked colour.
    controls.Picture5->onMouseDown(1, over(10), over(10));
    // The right press, with the left still down, picks map (36, 52): texel (20, 20) of texture 0,
    // which sits at (16, 32).
    controls.Picture5->onMouseDown(2, over(20), over(20));
    const RgbTriple picked = patternPixel(16 + 20, 32 + 20);
    EXPECT_EQ(editor().selectedColour(), picked);
    // With both buttons held the move paints nothing, so texel (21, 20) keeps its own colour.
    controls.Picture5->onMouseMove(3, over(21), over(20));
    EXPECT_FALSE(state.document().TextureMap(16 + 21, 32 + 20) == picked);
    controls.Picture5->onMouseUp(2, over(21), over(20));
    EXPECT_FALSE(state.editor.Painting());
    // After the right release painting has ended, so a left move alone changes nothing.
    controls.Picture5->onMouseMove(1, over(22), over(20));
    EXPECT_EQ(state.document().TextureMap(16 + 22, 32 + 20), patternPixel(16 + 22, 32 + 20));
    // A fresh left press paints the picked colour.
    controls.Picture5->onMouseDown(1, over(30), over(30));
    EXPECT_EQ(state.document().TextureMap(16 + 30, 32 + 30), picked);
}

// A pick from the canvas goes into the selected cell, here (5, 2). The cell, the sliders and the
// labels all show it, and the cell stays selected.
TEST_F(Editor, APickShowsInTheCellTheSlidersAndTheLabels) {
    openStandard();
    paletteClick(1, 5, 2);
    controls.Picture5->onMouseDown(2, over(3), over(7));
    const RgbTriple picked = patternPixel(16 + 3, 32 + 7);
    EXPECT_EQ(editor().WorkingPalette()(5, 2), picked);
    EXPECT_EQ(cellColour(5, 2), colorOf(picked));
    expectSliders(picked);
    expectLabels(picked);
    EXPECT_TRUE(outlineIs(5, 2, rgb(0, 0, 0)));

    // The canvas's last pixel column names the texel just right of the texture.
    controls.Picture5->onMouseDown(2, 256, over(0));
    // x = 256 is the white extra column at zoom 4, yet the pick reads texel 256 / 4 = 64, map (16
    // + 64, 32).
    EXPECT_EQ(editor().selectedColour(), patternPixel(16 + 64, 32));
}

TEST_F(Editor, APickOffTheMapLeavesTheEntry) {
    // Texture 0 touches the map's right edge and last row.
    open(fixture({placed(192, 192, 64, 64)}, 256));
    const RgbTriple before = editor().selectedColour();
    // Texture 0 is 64 square at (192, 192) on a 256-row map. Canvas x 256 reads map column 192 +
    // 64 = 256, and y 256 reads row 256; both are past the map, so the selection keeps its colour.
    // (255, 255) reads texel (63, 63), map (255, 255).
    controls.Picture5->onMouseDown(2, 256, 10);
    EXPECT_EQ(editor().selectedColour(), before);
    controls.Picture5->onMouseDown(2, 10, 256);
    EXPECT_EQ(editor().selectedColour(), before);
    expectLabels(before);
    controls.Picture5->onMouseDown(2, 255, 255);
    EXPECT_EQ(editor().selectedColour(), patternPixel(255, 255));
}

// Paints with brush value 2 at texel (0, 0), covering map columns 16 and 17, rows 32 and 33, then
// looks for the change on the preview, the bitmap view and in the saved file.
TEST_F(Editor, PaintReachesTheMapViewAndTheSavedFile) {
    const WadFields fields = fixture(standardTextures(3), 512);
    open(fields);
    editor().setSelectedColour({250, 5, 6});
    controls.Text9->setText("walls");  // written beside the WAD, which stays as it was
    controls.HScroll2->setValue(2);
    controls.Picture5->onMouseDown(1, over(0), over(0));
    controls.Picture5->onMouseUp(1, 0, 0);

    // Another texture and back: the preview is copied from the painted map image.
    controls.VScroll3->setValue(0);
    controls.VScroll3->setValue(-1);
    // Going to texture 1 and back shows texture 0 afresh, so this preview pixel comes from the
    // painted map.
    EXPECT_EQ(controls.Picture6->pixel(1, 1), rgb(250, 5, 6));
    expectTextureShown();

    form.VWbitmap_Click();
    // Bitmap-view pixel (17, 33) is one of the painted map pixels.
    EXPECT_EQ(form.Frame3->Picture1->pixel(17, 33), rgb(250, 5, 6));

    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    ASSERT_TRUE(dialogs.messages.empty());
    // The saved WAD must equal the loaded fields with only those four pixels changed, tail
    // included.
    WadFields expected = fields;
    for (int y = 32; y < 34; ++y) {
        for (int x = 16; x < 18; ++x) {
            std::uint8_t* at = expected.map.data() + (std::size_t(y) * 256 + std::size_t(x)) * 3;
            at[0] = 250;
            at[1] = 5;
            at[2] = 6;
        }
    }
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), testing::wadBytes(expected));
    // The group goes to a names file beside the WAD: index, tab, group, tab, the empty second
    // name, newline.
    EXPECT_EQ(testing::readFile(dir.file("out.wad.names")),
              testing::Bytes({'0', '\t', 'w', 'a', 'l', 'l', 's', '\t', '\n'}));
}

TEST_F(Editor, TheBrushPreviewShowsTheBrushSize) {
    openStandard();
    controls.HScroll2->setValue(5);
    // White box, then a 6-pixel square of value 1 from (21, 21): (49 - 5) / 2 - 1 = 21.
    EXPECT_EQ(controls.Picture4->pixel(0, 0), rgb(255, 255, 255));
    EXPECT_EQ(controls.Picture4->pixel(20, 20), rgb(255, 255, 255));
    EXPECT_EQ(controls.Picture4->pixel(21, 21), 1u);
    EXPECT_EQ(controls.Picture4->pixel(26, 26), 1u);
    EXPECT_EQ(controls.Picture4->pixel(27, 27), rgb(255, 255, 255));
}

// Takes the preview bytes at size 1, grows the brush to 20 and shrinks it back. The bytes must
// match exactly, so every pixel of the large square is back to white.
TEST_F(Editor, ABrushThatShrinksLeavesNoTraceOfTheLargerSquare) {
    openStandard();
    controls.HScroll2->setValue(2);
    controls.HScroll2->setValue(1);
    const Bitmap& preview = controls.Picture4->image();
    const Bytes small(preview.bits(), preview.bits() + preview.byteCount());
    controls.HScroll2->setValue(20);
    EXPECT_EQ(controls.Picture4->pixel(15, 15), 1u);  // inside the large square
    controls.HScroll2->setValue(1);
    EXPECT_EQ(Bytes(preview.bits(), preview.bits() + preview.byteCount()), small);
    EXPECT_EQ(controls.Picture4->pixel(15, 15), rgb(255, 255, 255));
    EXPECT_EQ(editor().BrushSize(), 1);
}

// The texture bar keeps its value from the last WAD; a smaller table brings its Max, and with it
// a nested Change, below that value before texture 0 is shown.
TEST_F(Editor, EditTexturesAfterAWadWithFewerTexturesOpensOnTextureZero) {
    // Bar value 60 is texture 61. The 5-texture WAD then brings the bar's Max to 3, below 60, and
    // the editor must still open on texture 0 with its record and image.
    openStandard(100);
    controls.VScroll3->setValue(60);
    ASSERT_EQ(editor().CurrentTexture(), 61);
    load(fixture(standardTextures(5), 256), "small.wad");
    form.ED_TEXTURE_Click();
    EXPECT_EQ(controls.VScroll3->Max(), 3);
    EXPECT_EQ(controls.VScroll3->Value(), -1);
    EXPECT_EQ(editor().CurrentTexture(), 0);
    EXPECT_EQ(controls.Text1->text(), "0");
    EXPECT_EQ(recordFields(), (std::vector<QString>{"16", "32", "0", "255", "63", "255", "63"}));
    expectTextureShown();
}

TEST_F(Editor, PaletteSelectionKeepsOneWholeOutline) {
    openStandard();
    const Color black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    paletteClick(1, 0, 0);
    EXPECT_TRUE(outlineIs(0, 0, black));

    // Cells sit 10 pixels apart, so (3, 1) and (4, 1) share the gap column x = 39. That shared
    // side must stay black while the rest of the old outline turns white.
    paletteClick(1, 3, 1);
    paletteClick(1, 4, 1);
    EXPECT_TRUE(outlineIs(4, 1, black));
    EXPECT_EQ(controls.Picture8->pixel(39, 14), black);  // the shared side
    EXPECT_EQ(controls.Picture8->pixel(29, 14), white);  // the rest of (3, 1)'s outline
    EXPECT_EQ(controls.Picture8->pixel(33, 9), white);
    EXPECT_TRUE(outlineIs(0, 0, white));
    expectSliders(patternPixel(4, 100));
    expectLabels(patternPixel(4, 100));

    // The gap line right of a cell belongs to it; the bottom pixel line reaches row 6.
    controls.Picture8->onMouseDown(1, 79, 25);
    // x 79 is the gap column right of cell 7 and y 25 lies in row 2; (125, 60) gives cell (12, 6).
    // Row 6 is not sampled from the map, so its labels read 0.
    EXPECT_EQ(editor().SelCol(), 7);
    EXPECT_EQ(editor().SelRow(), 2);
    controls.Picture8->onMouseDown(1, 125, 60);
    EXPECT_EQ(editor().SelCol(), 12);
    EXPECT_EQ(editor().SelRow(), 6);
    expectLabels({0, 0, 0});
    controls.Picture8->onMouseDown(4, 200, 20);  // the middle button does nothing
    EXPECT_EQ(editor().SelCol(), 12);
}

// A right click writes the selected colour into the clicked cell but leaves the selection and its
// outline on the old cell.
TEST_F(Editor, ARightClickCopiesTheSelectedColourAndKeepsTheSelection) {
    openStandard();
    paletteClick(1, 2, 0);
    paletteClick(2, 10, 3);
    EXPECT_EQ(editor().WorkingPalette()(10, 3), patternPixel(2, 0));
    EXPECT_EQ(cellColour(10, 3), colorOf(patternPixel(2, 0)));
    EXPECT_EQ(editor().SelCol(), 2);
    EXPECT_TRUE(outlineIs(2, 0, rgb(0, 0, 0)));
    EXPECT_FALSE(outlineIs(10, 3, rgb(0, 0, 0)));
}

// A slider rewrites one channel of the selected cell and its drawn colour, while the label keeps
// the old value until the cell is selected again.
TEST_F(Editor, ASliderMixesTheSelectedColourButNotItsLabel) {
    openStandard();
    paletteClick(1, 1, 1);
    const RgbTriple old = patternPixel(1, 100);
    controls.HScroll3->setValue(128);
    EXPECT_EQ(editor().WorkingPalette()(1, 1), (RgbTriple{128, old.G, old.B}));
    EXPECT_EQ(cellColour(1, 1), rgb(128, old.G, old.B));
    EXPECT_EQ(controls.Label29->text(), QString::number(old.R));
    controls.HScroll5->setValue(3);
    EXPECT_EQ(editor().WorkingPalette()(1, 1), (RgbTriple{128, old.G, 3}));

    // Paint then uses the mixed colour.
    controls.Picture5->onMouseDown(1, over(0), over(0));
    EXPECT_EQ(state.document().TextureMap(16, 32), (RgbTriple{128, old.G, 3}));

    // Selecting another cell and back refreshes the label to 128.
    paletteClick(1, 0, 0);
    paletteClick(1, 1, 1);
    EXPECT_EQ(controls.Label29->text(), "128");
}

// Reopening resets texture, zoom, bars and selection and samples rows 0 to 5 afresh from the map.
// The mix in (5, 2) is lost, while the colour put into row 6 stays.
TEST_F(Editor, ReopeningRefillsTheGridButKeepsRowSix) {
    openStandard();
    paletteClick(1, 3, 6);
    controls.HScroll4->setValue(77);  // a colour put into row 6
    paletteClick(1, 5, 2);
    controls.HScroll3->setValue(1);  // a colour mixed into the grid
    paletteClick(1, 5, 2);
    controls.VScroll3->setValue(3);
    // Changes texture and zoom first, so reopening has to reset both.
    for (int i = 0; i < 3; ++i) controls.Picture6->onMouseDown(1, 0, 0);

    form.ED_TEXTURE_Click();
    EXPECT_EQ(editor().CurrentTexture(), 0);
    EXPECT_EQ(editor().Zoom(), 4);
    EXPECT_EQ(controls.VScroll3->Value(), -1);
    EXPECT_EQ(controls.VScroll2->Value(), -64);  // the canvas centred
    EXPECT_EQ(controls.HScroll1->Value(), -144);
    EXPECT_EQ(controls.Text1->text(), "0");
    EXPECT_EQ(editor().WorkingPalette()(5, 2), patternPixel(5, 200));
    EXPECT_EQ(editor().WorkingPalette()(3, 6), (RgbTriple{0, 77, 0}));
    EXPECT_EQ(editor().SelCol(), 0);
    EXPECT_EQ(editor().SelRow(), 0);
    EXPECT_TRUE(outlineIs(0, 0, rgb(0, 0, 0)));
    EXPECT_TRUE(outlineIs(5, 2, rgb(255, 255, 255)));
    expectTextureShown();
}

// With 256 map rows, palette row 2 samples map row 200. Rows 3 to 5 would sample rows 300, 400 and
// 500, past the map, and come out black.
TEST_F(Editor, ASmallMapGivesBlackSamplesBeyondItsRows) {
    open(fixture(standardTextures(3), 256));
    EXPECT_EQ(editor().WorkingPalette()(4, 2), patternPixel(4, 200));
    for (int r = 3; r < 6; ++r) {
        EXPECT_EQ(editor().WorkingPalette()(4, r), (RgbTriple{})) << r;
        EXPECT_EQ(cellColour(4, r), rgb(0, 0, 0)) << r;
    }
    EXPECT_TRUE(outlineIs(0, 0, rgb(0, 0, 0)));
    expectLabels(patternPixel(0, 0));
}

// Bar value 8 is texture 9, the last of ten; its first record field is 9 * 10 = 90.
TEST_F(Editor, TheTextureScrollBarReachesFirstAndLastTexture) {
    openStandard(10);
    controls.VScroll3->setValue(8);
    EXPECT_EQ(editor().CurrentTexture(), 9);
    EXPECT_EQ(controls.Text1->text(), "9");
    EXPECT_EQ(recordFields()[0], "90");
    expectTextureShown();
    controls.VScroll3->setValue(-1);
    EXPECT_EQ(editor().CurrentTexture(), 0);
    EXPECT_EQ(controls.Text1->text(), "0");
}

TEST_F(Editor, TheTextureButtonReadsTheLeadingNumber) {
    openStandard(10);
    // Each case starts from texture 5 with the canvas scrolled to -20, so a refused entry shows as
    // no change and an accepted one as the canvas placed anew. The accepted cases fit rounding
    // halves to even: 2.5 gives 2 and 8.5 gives 8, while 9.7 would give 10, past the last texture.
    // Text without a number reads as 0, and a refused entry stays as typed.
    const struct {
        const char* typed;
        int texture;        // -1: nothing changes
        const char* shown;  // Text1 afterwards
    } cases[] = {
        {"", -1, ""},       {"-1", -1, "-1"},     {"10", -1, "10"},   {"  7", 7, "7"},
        {"7abc", 7, "7"},   {"abc", 0, "0"},      {"2.5e0", 2, "2"},  {"8.5", 8, "8"},
        {"9.7", -1, "9.7"}, {"-0.4", -1, "-0.4"}, {"1e9", -1, "1e9"}, {"+3", 3, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        controls.VScroll3->setValue(4);  // texture 5
        controls.VScroll2->setValue(-20);
        const auto fields = recordFields();
        selectTexture(c.typed);
        // -1 in the table means the texture stays at 5.
        const int expected = c.texture < 0 ? 5 : c.texture;
        EXPECT_EQ(editor().CurrentTexture(), expected);
        EXPECT_EQ(controls.VScroll3->Value(), expected - 1);
        EXPECT_EQ(controls.Text1->text(), c.shown);
        if (c.texture < 0) {
            EXPECT_EQ(recordFields(), fields);
            EXPECT_EQ(controls.VScroll2->Value(), -20);
        } else {
            EXPECT_EQ(rect(), ComputeTextureRect(state.document().Textures[std::size_t(expected)]));
            EXPECT_EQ(controls.VScroll2->Value(), -controls.Picture5->top());  // placed anew
        }
    }
}

// Update stores each field whose text is a number fitting its record field and leaves the others.
// The typed texts stay in their boxes either way.
TEST_F(Editor, UpdateStoresWhatFitsAndKeepsTheTypedTexts) {
    openStandard(3);
    const TextureRecord original = state.document().Textures[0];
    auto type = [&](std::vector<QString> texts) {
        toolkit::TextField* fields[] = {controls.Text2, controls.Text3, controls.Text4,
                                        controls.Text5, controls.Text6, controls.Text7,
                                        controls.Text8};
        for (int i = 0; i < 7; ++i) fields[i]->setText(texts[std::size_t(i)]);
        controls.Command3->click();
    };

    // With every field empty the record stays as it was.
    type({"", "", "", "", "", "", ""});
    EXPECT_EQ(state.document().Textures[0], original);

    // Letters are no number: that field stays as it was.
    type({"abc", "7.6", "-2", "254", "3.5", "", "2.5"});
    // 7.6 rounds to 8, 3.5 to 4 and 2.5 to 2; the empty sixth field leaves 255.
    EXPECT_EQ(state.document().Textures[0], (TextureRecord{16, 8, -2, 254, 4, 255, 2}));
    EXPECT_EQ(recordFields(), (std::vector<QString>{"abc", "7.6", "-2", "254", "3.5", "", "2.5"}));
    // FlipX 254 is not set: XCoord 16 is the right column of a 5-wide texture.
    EXPECT_EQ(rect(), (TextureRect{12, 8 - 512, 5, 3}));

    // Values that do not fit leave their fields unchanged.
    type({"256", "-1", "40000", "255", "255.5", "-0.4", "1e3"});
    // 256 and 1e3 exceed a byte and -1 is below one, 40000 exceeds the 16-bit TileRef, and 255.5
    // rounds past 255. So only FlipX 255 and FlipY -0.4, read as 0, are stored.
    EXPECT_EQ(state.document().Textures[0], (TextureRecord{16, 8, -2, 255, 4, 0, 2}));
    type({"", "", "-32768", "", "", "", ""});
    // -32768, the smallest 16-bit value, fits.
    EXPECT_EQ(state.document().Textures[0].TileRef, -32768);

    type({"20", "30", "0", "255", "9", "255", "9"});
    // A plain record gives a 10 x 10 texture at (20, 30), shown at once on the same texture.
    EXPECT_EQ(rect(), (TextureRect{20, 30, 10, 10}));
    EXPECT_EQ(editor().CurrentTexture(), 0);
    expectTextureShown();
}

// The group and the second name are kept per texture: what was typed is stored when the texture
// changes, and the new texture's names are shown.
TEST_F(Editor, NamesStayWithTheirTexture) {
    openStandard(3);
    controls.Text9->setText("stone");
    controls.Text10->setText("wall");
    controls.VScroll3->setValue(0);
    // Texture 1 has no names yet.
    EXPECT_EQ(controls.Text9->text(), "");
    controls.Text9->setText("wood");
    controls.VScroll3->setValue(-1);
    EXPECT_EQ(controls.Text9->text(), "stone");
    EXPECT_EQ(controls.Text10->text(), "wall");
    selectTexture("1");
    EXPECT_EQ(controls.Text9->text(), "wood");
    // Texture 0's entry holds Text9 as the group and Text10 as the second name.
    EXPECT_EQ(state.document().TextureNames[0], (TextureName{"stone", "wall"}));

    // "Update" leaves the names alone; a load of a WAD without names empties them, even at
    // texture 0.
    controls.VScroll3->setValue(-1);
    controls.Command3->click();
    EXPECT_EQ(state.document().TextureNames[0].Group, "stone");
    // Loading a one-texture WAD without names leaves a single empty entry.
    load(fixture({placed(1, 2, 3, 4)}, 256), "other.wad");
    form.ED_TEXTURE_Click();
    EXPECT_EQ(controls.Text9->text(), "");
    EXPECT_EQ(controls.Text10->text(), "");
    // placed(1, 2, 3, 4) shows 2 and 3 for width 3 and height 4.
    EXPECT_EQ(recordFields(), (std::vector<QString>{"1", "2", "0", "255", "2", "255", "3"}));
    EXPECT_EQ(state.document().TextureNames, std::vector<TextureName>(1));
}

// With one texture, Min and Max are both -1. Typing 1 is past the last texture, so it is refused
// and stays as typed, while 0.4 reads as texture 0 and is shown as 0.
TEST_F(Editor, OneTextureSpansTheBarFromMinusOneToMinusOne) {
    open(fixture({placed(0, 0, 8, 8)}, 256));
    EXPECT_EQ(controls.VScroll3->Min(), -1);
    EXPECT_EQ(controls.VScroll3->Max(), -1);
    EXPECT_EQ(controls.VScroll3->Value(), -1);
    EXPECT_EQ(editor().CurrentTexture(), 0);
    selectTexture("1");
    EXPECT_EQ(editor().CurrentTexture(), 0);
    EXPECT_EQ(controls.Text1->text(), "1");
    selectTexture("0.4");
    EXPECT_EQ(controls.Text1->text(), "0");
}

TEST_F(Editor, TexturesOffTheMapShowWhatLiesOnItAndPaintNothingElse) {
    open(fixture({{2, 0, 0, 0, 5, 255, 3},           // XCoord below Width: 3 columns off the left
                  {0, 10, 200, 255, 7, 255, 7},      // tile page 200 of a 256-row map
                  {250, 250, 0, 255, 15, 255, 15}},  // past the right edge and the last row
                 256));
    // With FlipX 0, XCoord 2 is the right column of a 6-wide texture, so it starts at 2 - 6 + 1 =
    // -3, and three of its columns lie off the map.
    EXPECT_EQ(rect(), (TextureRect{-3, 0, 6, 4}));
    // The preview shows its background where the texture is off the map. Preview column 3 and
    // canvas x 4 * 3 = 12 show map (0, 0).
    const Color background = controls.Picture6->backColor();
    EXPECT_EQ(controls.Picture6->pixel(0, 0), background);
    EXPECT_EQ(controls.Picture6->pixel(3, 0), colorOf(patternPixel(0, 0)));
    EXPECT_EQ(controls.Picture5->pixel(4 * 3, 0), colorOf(patternPixel(0, 0)));

    const TextureMap before = state.document().TextureMap;
    // Brush value 20 from texel 0, dragged to texel (4, 4), covers each texture's on-map part;
    // each right click at texel 15 then lands off the map or outside the texture.
    controls.HScroll2->setValue(20);
    editor().setSelectedColour({1, 2, 3});
    for (const char* texture : {"0", "1", "2"}) {
        selectTexture(texture);
        controls.Picture5->onMouseDown(1, 0, 0);
        controls.Picture5->onMouseMove(1, over(4), over(4));
        controls.Picture5->onMouseUp(1, 0, 0);
        controls.Picture5->onMouseDown(2, over(15), over(15));
    }
    int changed = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (state.document().TextureMap(x, y) == before(x, y)) continue;
            ++changed;
            // Texture 0's on-map part is map columns 0 to 2, rows 0 to 3, and texture 2's is
            // columns and rows 250 to 255. Texture 1 on page 200 lies wholly off the map.
            const bool inTexture0 = x < 3 && y < 4;
            const bool inTexture2 = x >= 250 && y >= 250;
            ASSERT_TRUE(inTexture0 || inTexture2) << x << ", " << y;
        }
    }
    // 3 * 4 + 6 * 6 = 48 pixels: both on-map parts in full and nothing else.
    EXPECT_EQ(changed, 3 * 4 + 6 * 6);
    EXPECT_EQ(rect(), (TextureRect{250, 250, 16, 16}));
}

// A 16-row bitmap replaces the map while the editor shows texture 0. Its rows 32 to 95 now lie
// past the map, so painting and picking change nothing.
TEST_F(Editor, ABitmapOfFewerRowsLeavesTheTextureOffTheMap) {
    openStandard(3);
    QImage small(256, 16, QImage::Format_RGB888);
    small.fill(QColor(40, 50, 60));
    ASSERT_TRUE(small.save(QString::fromStdString(dir.file("small.bmp")), "BMP"));
    dialogs.paths = {dir.file("small.bmp")};
    form.LDBITMAP_Click();  // the editor stays open on texture 0, rows 32 to 95
    ASSERT_EQ(state.document().TextureMap.rows(), 16);
    ASSERT_FALSE(form.Frame4->isHidden());

    const TextureMap before = state.document().TextureMap;
    const RgbTriple selected = editor().selectedColour();
    controls.Picture5->onMouseDown(1, over(2), over(2));
    controls.Picture5->onMouseUp(1, 0, 0);
    controls.Picture5->onMouseDown(2, over(3), over(3));
    EXPECT_EQ(state.document().TextureMap, before);
    EXPECT_EQ(editor().selectedColour(), selected);

    controls.Command3->click();  // redraws from the new map: nothing of it lies in the texture
    // The preview falls back to its background colour.
    EXPECT_EQ(controls.Picture6->pixel(5, 5), controls.Picture6->backColor());
}

// The texture bar stops at 32766, texture 32767, though the WAD holds 40000 records. Typing 32768
// is refused and stays as typed, while a number in range moves the bar to that number minus 1.
TEST_F(Editor, MoreTexturesThanTheIndexReachesStopAtTheLastReachable) {
    std::vector<TextureRecord> textures(40000, placed(0, 0, 4, 4));
    // A distinct record at index 32767 shows that the bar's last value reaches it.
    textures[32767] = placed(8, 8, 2, 2);
    open(fixture(std::move(textures), 256));
    EXPECT_EQ(controls.VScroll3->Max(), 32766);
    controls.VScroll3->setValue(32766);
    EXPECT_EQ(editor().CurrentTexture(), 32767);
    EXPECT_EQ(rect(), (TextureRect{8, 8, 2, 2}));
    EXPECT_EQ(controls.Text1->text(), "32767");
    selectTexture("32768");
    EXPECT_EQ(editor().CurrentTexture(), 32767);
    EXPECT_EQ(controls.Text1->text(), "32768");
    selectTexture("5");
    EXPECT_EQ(editor().CurrentTexture(), 5);
    EXPECT_EQ(controls.VScroll3->Value(), 4);
}

}  // namespace
}  // namespace vellumor
