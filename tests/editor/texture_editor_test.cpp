// SPDX-License-Identifier: MIT
// The editor's arithmetic: texture rectangles, number reading and rounding, canvas placement,
// brush and picker on the map, and the palette's sampling and cell geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "editor/canvas.h"
#include "editor/leading_number.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "editor/texture_geometry.h"
#include "editor/working_palette.h"

namespace vellumor {
namespace {

struct RectCase {
    const char* name;
    TextureRecord record;  // XCoord, YCoord, TileRef, FlipX, Width, FlipY, Height
    TextureRect expected;  // TexLeft, TexTop, TexWidth, TexHeight
};

// Each record resolves to a map rectangle. In the worked example FlipX is 0, so XCoord is the
// right column: left = 10 - 3 = 7 and width = 3 + 1 = 4. FlipY is 255, so YCoord is the top row on
// tile page 2: top = 2 * 256 + 20 = 532, and height = 7 + 1 = 8. With FlipY clear, YCoord is the
// bottom row instead: top = 532 - 7 = 525.
TEST(ComputeTextureRect, ReadsTheCornerFlagsAndTilePage) {
    const RectCase cases[] = {
        {"worked example", {10, 20, 2, 0, 3, 255, 7}, {7, 532, 4, 8}},
        {"FlipX set makes XCoord the left column", {10, 20, 2, 255, 3, 255, 7}, {10, 532, 4, 8}},
        {"FlipY clear makes YCoord the bottom row", {10, 20, 2, 0, 3, 0, 7}, {7, 525, 4, 8}},
        {"one texel", {5, 6, 0, 255, 0, 255, 0}, {5, 6, 1, 1}},
        {"full width", {0, 0, 0, 255, 255, 255, 0}, {0, 0, 256, 1}},
        {"FlipX 254 is not set", {10, 0, 0, 254, 3, 255, 0}, {7, 0, 4, 1}},
        {"top row on map row 0", {0, 0, 0, 255, 0, 255, 9}, {0, 0, 1, 10}},
        {"tile page 1 starts at row 256", {0, 0, 1, 255, 0, 255, 9}, {0, 256, 1, 10}},
        {"bottom row 7 of height 8 gives top 0", {0, 7, 0, 255, 0, 0, 7}, {0, 0, 1, 8}},
        {"negative tile page", {0, 0, -1, 255, 0, 255, 0}, {0, -256, 1, 1}},
        {"last 16-bit page", {0, 255, 127, 255, 0, 255, 0}, {0, 32767, 1, 1}},
        // Beyond the 8- and 16-bit arithmetic: nothing wraps.
        {"XCoord below Width lies left of the map", {2, 0, 0, 0, 5, 255, 0}, {-3, 0, 6, 1}},
        {"tile page 200", {0, 10, 200, 255, 0, 255, 0}, {0, 51210, 1, 1}},
        {"lowest tile page", {0, 0, -32768, 255, 0, 0, 255}, {0, -8388863, 1, 256}},
        {"highest tile page", {0, 255, 32767, 255, 0, 255, 0}, {0, 8388607, 1, 1}},
    };
    // The whole rectangle is compared at once, so a wrong field shows up under the case's name.
    for (const RectCase& c : cases) {
        EXPECT_EQ(ComputeTextureRect(c.record), c.expected) << c.name;
    }
}

// Two records with one zeroed map row; selecting texture 1 must give the worked example's
// rectangle, which proves the editor reads the current texture's record rather than the first one.
TEST(ComputeTextureRect, UsesTheCurrentTexturesRecord) {
    WadDocument document;
    document.NumTextures = 2;
    document.Textures = {{1, 2, 0, 255, 0, 255, 0}, {10, 20, 2, 0, 3, 255, 7}};
    document.MapBytes = kMapRowBytes;
    document.TextureMap = TextureMap::zeroed(1);
    Gdi gdi;
    MapModel map(gdi);
    // The editor sees the document only through the map model, so the document has to be in place
    // before the editor is built.
    map.replaceDocument(document);
    TextureEditor editor(map);
    editor.selectTexture(1);
    EXPECT_EQ(editor.CurrentTexture(), 1);
    EXPECT_EQ(editor.TextureRect(), (TextureRect{7, 532, 4, 8}));
}

// The cases pin the grammar down. Leading blanks are skipped, then an optional sign, digits, a
// fraction and an exponent are read. A sign followed by a blank gives 0, hex stops at the x, and
// an exponent with no digits is ignored, so "1e-x" gives 1. Text with no digits gives 0.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"7", 7},    {"  7", 7},    {"\t7", 7},       {"7abc", 7},   {"abc", 0},     {"-3", -3},
        {"+4", 4},   {"2.5e1", 25}, {"2.5E-1", 0.25}, {"", 0},       {"+", 0},       {".", 0},
        {"-", 0},    {"-.", 0},     {".5", 0.5},      {"5.", 5},     {"7.6", 7.6},   {"1e", 1},
        {"1e+", 1},  {"1e-x", 1},   {"12 34", 12},    {"0x1F", 0},   {"3,5", 3},     {"a7", 0},
        {" - 7", 0}, {"007", 7},    {"1e3x", 1000},   {"1e-400", 0}, {"9.9.9", 9.9},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
    }
    // Too large a magnitude becomes infinity with its sign, not an error, while "1e-400"
    // underflows to 0.
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    // 0.0001e309 lands at 1e305 even though 1e309 alone is past the double range.
    EXPECT_EQ(LeadingNumber("0.0001e309"), 1e305);
}

// The value is rounded first and checked against the bounds after, so 255.5 is refused once it
// becomes 256, while -0.5 is accepted as 0. Infinity and NaN always come back empty.
TEST(WholeNumberWithin, RefusesWhatDoesNotFitAfterRounding) {
    EXPECT_EQ(wholeNumberWithin(255.4, 0, 255), 255);
    EXPECT_EQ(wholeNumberWithin(255.5, 0, 255), std::nullopt);  // rounds to 256
    EXPECT_EQ(wholeNumberWithin(-0.5, 0, 255), 0);
    EXPECT_EQ(wholeNumberWithin(-1, 0, 255), std::nullopt);
    EXPECT_EQ(wholeNumberWithin(-32768, -32768, 32767), -32768);
    EXPECT_EQ(wholeNumberWithin(32768, -32768, 32767), std::nullopt);
    EXPECT_EQ(wholeNumberWithin(std::numeric_limits<double>::infinity(), 0, 255), std::nullopt);
    EXPECT_EQ(wholeNumberWithin(std::nan(""), 0, 255), std::nullopt);
}

// A canvas side is the texture side times zoom plus one, e.g. 64 * 4 + 1 = 257. In every row,
// horizontalMax is canvasWidth - 541 and verticalMax is canvasHeight - 381, so a negative maximum
// means the canvas fits with room to spare. The preview is the texture plus a one-pixel frame on
// each side.
TEST(CanvasGeometry, PlacesTheCanvasInTheViewport) {
    const struct {
        const char* name;
        int width, height, zoom;
        int canvasWidth, canvasHeight, horizontalMax, verticalMax;
        double left, top;
    } cases[] = {
        {"64 x 64 at zoom 4", 64, 64, 4, 257, 257, -284, -124, 144, 64},
        {"100 x 100 at zoom 8", 100, 100, 8, 801, 801, 260, 420, 0, 0},
        {"127 high at zoom 3: one pixel over the inner height", 10, 127, 3, 31, 382, -510, 1, 257,
         0},
        {"181 wide at zoom 3: half a pixel from the left", 181, 10, 3, 544, 31, 3, -350, 0.5, 177},
        {"256 x 256 at zoom 16", 256, 256, 16, 4097, 4097, 3556, 3716, 0, 0},
        {"one texel at zoom 2", 1, 1, 2, 3, 3, -538, -378, 271, 191},
    };
    for (const auto& c : cases) {
        const TextureRect rect{0, 0, std::int16_t(c.width), std::int16_t(c.height)};
        const CanvasGeometry g = canvasGeometry(rect, c.zoom, kOpeningViewport);
        EXPECT_EQ(g.canvasWidth, c.canvasWidth) << c.name;
        EXPECT_EQ(g.canvasHeight, c.canvasHeight) << c.name;
        EXPECT_EQ(g.horizontalMax, c.horizontalMax) << c.name;
        EXPECT_EQ(g.verticalMax, c.verticalMax) << c.name;
        EXPECT_DOUBLE_EQ(g.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(g.top, c.top) << c.name;
        EXPECT_EQ(g.previewOuterWidth, c.width + 2) << c.name;
        EXPECT_EQ(g.previewOuterHeight, c.height + 2) << c.name;
    }
}

// Division floors instead of truncating: -1 / 4 gives -1 and -5 / 4 gives -2, where C++ integer
// division would give 0 and -1.
TEST(TexelAt, FloorsTowardsMinusInfinity) {
    const struct {
        int position, zoom, texel;
    } cases[] = {{0, 4, 0},   {3, 4, 0},    {4, 4, 1},   {-1, 4, -1},        {-4, 4, -1},
                 {-5, 4, -2}, {256, 4, 64}, {31, 16, 1}, {-32768, 2, -16384}};
    for (const auto& c : cases) {
        EXPECT_EQ(texelAt(c.position, c.zoom), c.texel) << c.position << " / " << c.zoom;
    }
}

// The maximum is the count minus two, e.g. 12 gives 10, and it never passes 32766, however many
// textures there are.
TEST(TextureScrollMax, StaysWithinTheReachableTextures) {
    EXPECT_EQ(textureScrollMax(1), -1);
    EXPECT_EQ(textureScrollMax(12), 10);
    EXPECT_EQ(textureScrollMax(32768), 32766);
    EXPECT_EQ(textureScrollMax(32769), 32766);
    EXPECT_EQ(textureScrollMax(100000), 32766);
}

// A map of `rows` rows whose pixel (x, y) is (x, y % 256, 7), held by the map model with its
// map surface.
// The squares a drag paints between two pointer positions: every step one texel across, down or
// both, the start excluded, and squares that cannot touch the texture skipped at its edges.
TEST(BrushLine, StepsOneTexelAtATimeAndSkipsSquaresOffTheTexture) {
    // visited lists (column, row) pairs in the order the walk reports them.
    struct Case {
        const char* name;
        Texel from, to;
        int brush;
        std::vector<std::pair<int, int>> visited;
    };
    const TextureRect rect{0, 0, 8, 8};
    // The brush-size cases show that a square at texel t covers t to t + brush - 1. With brush 2,
    // the squares at 8 and 9 miss an eight-wide texture, so only 7 is reported.
    const Case cases[] = {
        {"no move", {3, 3}, {3, 3}, 1, {}},
        {"across", {0, 0}, {3, 0}, 1, {{1, 0}, {2, 0}, {3, 0}}},
        {"up", {2, 2}, {2, 0}, 1, {{2, 1}, {2, 0}}},
        {"diagonal", {0, 0}, {2, 2}, 1, {{1, 1}, {2, 2}}},
        {"shallow", {0, 0}, {4, 1}, 1, {{1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        // Squares of 2 from the left: the one at -2 reaches column -1 only.
        {"in from the left", {-5, 0}, {0, 0}, 2, {{-1, 0}, {0, 0}}},
        {"out at the right", {6, 0}, {9, 0}, 2, {{7, 0}}},
        {"out at the bottom", {0, 6}, {0, 9}, 3, {{0, 7}}},
        {"in from above", {1, -4}, {1, -1}, 3, {{1, -2}, {1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> visited;
        // The callback records each texel the walk reports, in order.
        walkBrushLine(c.from, c.to, c.brush, rect,
                      [&](Texel at) { visited.emplace_back(at.c, at.r); });
        EXPECT_EQ(visited, c.visited);
    }
    // A long steep line: as many steps as its longer side, each to a neighbour, ending at `to`.
    Texel last{0, 0};
    int steps = 0;
    // A brush of 20 reaches the 64-texel texture from every step of this line, so nothing is
    // skipped and every step counts: 37 steps, the line's longer side.
    walkBrushLine({0, 0}, {-11, 37}, 20, {0, 0, 64, 64}, [&](Texel at) {
        EXPECT_LE(std::abs(at.c - last.c), 1);
        EXPECT_LE(std::abs(at.r - last.r), 1);
        last = at;
        ++steps;
    });
    EXPECT_EQ(steps, 37);
    EXPECT_EQ(last.c, -11);
    EXPECT_EQ(last.r, 37);
}

// Each test builds its own map with makeMap before painting, so state never carries over between
// tests.
class BrushOnMap : public ::testing::Test {
protected:
    // Each texel holds its own coordinates, so any change can be spotted. Rows past 255 repeat,
    // because y is kept in a byte. MapBytes is set to match the map's size.
    void makeMap(int rows) {
        WadDocument document;
        document.TextureMap = TextureMap::zeroed(rows);
        document.MapBytes = rows * TextureMap::kRowBytes;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 256; ++x)
                document.TextureMap(x, y) = {std::uint8_t(x), std::uint8_t(y), 7};
        map.replaceDocument(std::move(document));
    }
    const TextureMap& textureMap() const { return map.document().TextureMap; }
    // The surface keeps three bytes per pixel, and they reach rgb in reverse order.
    Color surfacePixel(int x, int y) {
        const std::uint8_t* p = map.surfacePixels()->row(y) + x * 3;
        return rgb(p[2], p[1], p[0]);
    }
    // Paints a b x b square at texel `at` of `rect`; returns how many map pixels it wrote.
    int paintTexels(const TextureRect& rect, Texel at, int b) {
        // fill returns the part of the square it actually wrote, clipped, so its area is the
        // number of pixels changed.
        const PixelRect written = map.fill(brushArea(rect, at, b), ink);
        return written.empty() ? 0
                               : (written.right - written.left) * (written.bottom - written.top);
    }
    // Texels that differ from the pattern, in map and surface alike.
    int paintedTexels() {
        int count = 0;
        for (int y = 0; y < textureMap().rows(); ++y) {
            for (int x = 0; x < 256; ++x) {
                const bool inMap =
                    !(textureMap()(x, y) == RgbTriple{std::uint8_t(x), std::uint8_t(y), 7});
                const bool onSurface = surfacePixel(x, y) != rgb(x, y & 255, 7);
                // Each texel is checked in both the map and the surface, which fails the test if
                // the two fall out of step.
                EXPECT_EQ(inMap, onSurface) << x << ", " << y;
                count += inMap;
            }
        }
        return count;
    }

    Gdi gdi;
    MapModel map{gdi};
    const RgbTriple ink{200, 100, 50};
};

TEST_F(BrushOnMap, WritesOnlyTheSquaresTexelsInsideTheTexture) {
    makeMap(64);
    const TextureRect rect{10, 20, 8, 4};  // columns 10..17, rows 20..23
    // Texel (1, 1) of the rectangle is map pixel (11, 21), and a 2 x 2 brush covers columns 11 to
    // 12 and rows 21 to 22: 4 pixels.
    EXPECT_EQ(paintTexels(rect, {1, 1}, 2), 4);
    EXPECT_EQ(textureMap()(11, 21), ink);
    EXPECT_EQ(textureMap()(12, 22), ink);
    EXPECT_EQ(surfacePixel(12, 22), colorOf(ink));
    EXPECT_EQ(paintedTexels(), 4);

    // A 3 x 3 square on the last column changes that column only; one above the texture, none.
    EXPECT_EQ(paintTexels(rect, {7, 0}, 3), 3);
    // This brush covers rows -5 to -3, all above the texture, so nothing is written.
    EXPECT_EQ(paintTexels(rect, {0, -5}, 3), 0);
    EXPECT_EQ(paintTexels(rect, {-20, -20}, 20), 0);
    EXPECT_EQ(paintedTexels(), 7);
    EXPECT_EQ(textureMap()(17, 22), ink);
}

TEST_F(BrushOnMap, SkipsTexelsOfATextureThatLeavesTheMap) {
    makeMap(16);
    // Partly left of and below the map: only columns 0..1 and rows 12..15 exist.
    const TextureRect rect{-3, 12, 5, 10};
    // The texture's columns -3 to 1 clip to 0 to 1 on the map and its rows 12 to 21 clip to 12 to
    // 15, giving 2 * 4 pixels under a brush that covers the whole texture.
    EXPECT_EQ(paintTexels(rect, {0, 0}, 20), 2 * 4);
    EXPECT_EQ(paintedTexels(), 8);
    // Wholly off the map.
    EXPECT_EQ(paintTexels({0, 51210, 4, 4}, {0, 0}, 4), 0);
    EXPECT_EQ(paintTexels({300, 0, 4, 4}, {0, 0}, 4), 0);
    EXPECT_EQ(paintedTexels(), 8);
}

// A block put on the map lands where it lies on the map, row for row, as one step; undo gives
// back every pixel it covered and redo the block again. Each block pixel is its own place in the
// block, so a row taken from the wrong offset shows.
TEST_F(BrushOnMap, PutsTheBlocksPartOnTheMapAsOneStepThatUndoesExactly) {
    struct Case {
        const char* name;
        PixelRect area;
    };
    const Case cases[] = {
        {"inside", {10, 3, 14, 6}},
        {"over the left edge", {-3, 2, 2, 5}},
        {"over the right edge", {253, 0, 258, 4}},
        {"over the top", {100, -2, 104, 3}},
        {"over the last row", {40, 14, 43, 19}},
        {"larger than the map", {-1, -1, 257, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(16);
        const int width = c.area.right - c.area.left;
        std::vector<RgbTriple> block;
        for (int y = c.area.top; y < c.area.bottom; ++y)
            for (int x = c.area.left; x < c.area.right; ++x)
                block.push_back({std::uint8_t(x - c.area.left), std::uint8_t(y - c.area.top), 99});
        // The 3 is the step's texture; undo hands it back below. The result is the area after
        // clipping to the map.
        const PixelRect put = map.putBlock(c.area, block, 3);
        const PixelRect onMap{std::max(c.area.left, 0), std::max(c.area.top, 0),
                              std::min(c.area.right, 256), std::min(c.area.bottom, 16)};
        EXPECT_EQ(put, onMap);
        auto expectMap = [&](bool withBlock) {
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 256; ++x) {
                    const bool inBlock = withBlock && x >= onMap.left && x < onMap.right &&
                                         y >= onMap.top && y < onMap.bottom;
                    // The block is indexed by its full, unclipped width. In the left-edge case,
                    // map column 0 takes block column 3.
                    const RgbTriple expected =
                        inBlock ? block[std::size_t((y - c.area.top) * width + x - c.area.left)]
                                : RgbTriple{std::uint8_t(x), std::uint8_t(y), 7};
                    ASSERT_EQ(textureMap()(x, y), expected) << x << ", " << y;
                }
            }
            EXPECT_TRUE(map.surfaceMatchesMap());
        };
        expectMap(true);
        ASSERT_EQ(map.undo()->texture, 3);
        expectMap(false);
        // The whole put undoes as a single step, so no further undo remains.
        EXPECT_FALSE(map.canUndo());
        ASSERT_TRUE(map.redo());
        expectMap(true);
    }
}

TEST_F(BrushOnMap, PicksTheTexelUnderThePointerWhileItIsOnTheMap) {
    makeMap(16);
    const TextureRect rect{250, 10, 6, 6};  // touches the right edge and the last row
    // Texel (2, 3) of this rectangle is map pixel (252, 13).
    ASSERT_NE(texelColour(textureMap(), rect, {2, 3}), nullptr);
    EXPECT_EQ(*texelColour(textureMap(), rect, {2, 3}), (RgbTriple{252, 13, 7}));
    // The canvas's extra column and row name texels just right of and below the texture.
    EXPECT_EQ(texelColour(textureMap(), rect, {6, 0}), nullptr);
    EXPECT_EQ(texelColour(textureMap(), rect, {0, 6}), nullptr);
    const TextureRect inner{100, 0, 6, 6};
    // Texel (6, 6) lies just outside the six texels, yet it is still on the map at (106, 6), so
    // its colour is returned.
    EXPECT_EQ(*texelColour(textureMap(), inner, {6, 6}), (RgbTriple{106, 6, 7}));
    EXPECT_EQ(texelColour(textureMap(), inner, {0, -1}), nullptr);
}

TEST(WorkingPalette, SamplesEveryHundredthRowAndBlackBeyondTheMap) {
    TextureMap map = TextureMap::zeroed(250);
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 256; ++x) map(x, y) = {std::uint8_t(x), std::uint8_t(y), 1};
    // The third argument selects row 100 times it: 2 reads row 200.
    EXPECT_EQ(paletteSample(map, 0, 0), (RgbTriple{0, 0, 1}));
    EXPECT_EQ(paletteSample(map, 46, 2), (RgbTriple{46, 200, 1}));
    // The map has only 250 rows, so row 300 and beyond come back as a zeroed triple.
    EXPECT_EQ(paletteSample(map, 5, 3), (RgbTriple{}));  // row 300 does not exist
    EXPECT_EQ(paletteSample(map, 5, 5), (RgbTriple{}));
}

TEST(WorkingPalette, CellGeometryOnATenPixelPitch) {
    // Cell (c, r) starts at (10c, 10r) and is 8 pixels square; its outline lies one pixel outside
    // on every side.
    EXPECT_EQ(cellBox(0, 0), (PixelBox{0, 0, 8, 8}));
    EXPECT_EQ(cellBox(3, 1), (PixelBox{30, 10, 38, 18}));
    EXPECT_EQ(cellOutline(0, 0), (PixelBox{-1, -1, 9, 9}));
    EXPECT_EQ(cellOutline(4, 1), (PixelBox{39, 9, 49, 19}));
    const struct {
        int x, y;
        Cell cell;
    } cases[] = {{0, 0, {0, 0}},   {8, 8, {0, 0}},     {9, 9, {0, 0}},   {10, 10, {1, 1}},
                 {79, 25, {7, 2}}, {468, 60, {46, 6}}, {-1, 0, {-1, 0}}, {469, 61, {46, 6}}};
    // The position is floored by the 10-pixel pitch: 9 stays in cell 0 and 10 starts cell 1, while
    // -1 gives -1. Pixels 8 and 9 fall in the gap but still count as the cell.
    for (const auto& c : cases) EXPECT_EQ(cellAt(c.x, c.y), c.cell) << c.x << ", " << c.y;
    // The palette holds columns 0 to 46 and rows 0 to 6; anything outside, including negative
    // cells, is refused.
    EXPECT_TRUE(WorkingPalette::holds(46, 6));
    EXPECT_FALSE(WorkingPalette::holds(47, 0));
    EXPECT_FALSE(WorkingPalette::holds(0, 7));
    EXPECT_FALSE(WorkingPalette::holds(-1, 0));
}

}  // namespace
}  // namespace vellumor
