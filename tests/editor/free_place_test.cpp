// Finding room for a texture: the first free place inside one page, and a record moved there.
#include <gtest/gtest.h>

#include "editor/free_place.h"
#include "editor/texture_geometry.h"

namespace vellumor {
namespace {

// A record whose rectangle runs right and down from (left, page row `top` of page `page`).
TextureRecord rectAt(int left, int top, int width, int height, int page = 0) {
    // Width and Height store the size less one, and TileRef stores the page, so the rectangle
    // starts at map row page * 256 + top.
    return {std::uint8_t(left),      std::uint8_t(top),
            std::int16_t(page),      255,
            std::uint8_t(width - 1), 255,
            std::uint8_t(height - 1)};
}

TEST(FreePlace, FirstPlaceInsideOnePageTopRowThenLeftColumn) {
    struct Case {
        const char* name;
        std::vector<TextureRecord> table;
        int rows, width, height;
        std::optional<FreePlace> place;
    };
    // In NeverAcrossAPageEdge, rows 220 to 255 give only 36 rows, so 64 rows first fit at row 256.
    // In the next case each page has only 56 free rows, so 100 rows never fit, even though 112
    // free rows touch across the edge. Page 1 of a 300-row map has 44 rows. In OneHoleNearTheEnd,
    // page 2 starts at row 512, and its right 64 columns are free from row 512 + 190 = 702 through
    // 765.
    const Case cases[] = {
        {"EmptyMap", {}, 256, 64, 64, FreePlace{0, 0}},
        {"WholeMapSizes", {}, 256, 256, 256, FreePlace{0, 0}},
        {"RightOfATexture", {rectAt(0, 0, 100, 64)}, 256, 156, 64, FreePlace{100, 0}},
        {"TooWideBesideItGoesBelow", {rectAt(0, 0, 100, 64)}, 256, 157, 64, FreePlace{0, 64}},
        // Row 10 has room only from column 200; a lower row has room further left.
        {"HigherRowWinsOverLeftColumn",
         {rectAt(0, 0, 256, 10), rectAt(0, 10, 200, 1), rectAt(0, 11, 10, 245)},
         256,
         8,
         1,
         FreePlace{200, 10}},
        // Rows 220 to 355 are free; a place from row 220 would cross the page edge.
        {"NeverAcrossAPageEdge",
         {rectAt(0, 0, 256, 220), rectAt(0, 100, 256, 156, 1)},
         512,
         16,
         64,
         FreePlace{0, 256}},
        {"NotAcrossAPageEdgeEvenWhenItIsTheOnlyRoom",
         {rectAt(0, 0, 256, 200), rectAt(0, 56, 256, 200, 1)},
         512,
         16,
         100,
         std::nullopt},
        {"ShortLastPage", {rectAt(0, 0, 256, 256)}, 300, 256, 44, FreePlace{0, 256}},
        {"ShortLastPageTooShort", {rectAt(0, 0, 256, 256)}, 300, 1, 45, std::nullopt},
        {"OneHoleNearTheEnd",
         {rectAt(0, 0, 256, 256), rectAt(0, 0, 256, 256, 1), rectAt(0, 0, 192, 256, 2),
          rectAt(192, 0, 64, 190, 2), rectAt(192, 254, 64, 2, 2)},
         768,
         64,
         64,
         FreePlace{192, 702}},
        {"OffMapRecordsCoverNothing", {rectAt(0, 0, 256, 256, 5)}, 256, 256, 256, FreePlace{0, 0}},
        {"FullMap", {rectAt(0, 0, 256, 256)}, 256, 1, 1, std::nullopt},
        {"NoMap", {}, 0, 1, 1, std::nullopt},
        {"SizeOutOfRange", {}, 256, 0, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FreePlace> place =
            findFreePlace(FreeTexels(c.table, c.rows), c.width, c.height);
        EXPECT_EQ(place, c.place);
        if (place) {
            const FreeTexels free(c.table, c.rows);
            // Every row of a returned place must be free across its whole width.
            for (int y = place->top; y < place->top + c.height; ++y) {
                ASSERT_TRUE(free.spanFree(place->left, c.width, y)) << y;
            }
        }
    }
}

TEST(FreePlace, AMovedRecordKeepsItsSizeAndFlips) {
    for (const std::uint8_t flipX : {0, 255}) {
        for (const std::uint8_t flipY : {0, 255}) {
            const TextureRecord record{200, 100, 7, flipX, 31, flipY, 15};
            // Row 3 * 256 + 240 is row 240 of page 3, so the moved record's TileRef becomes 3.
            const TextureRecord moved = recordAt(record, 224, 3 * 256 + 240);
            SCOPED_TRACE(testing::Message() << int(flipX) << " " << int(flipY));
            // The rectangle is 32 by 16, the stored 31 and 15 plus one, at the new place whatever
            // the flips are.
            EXPECT_EQ(ComputeTextureRect(moved), (TextureRect{224, 3 * 256 + 240, 32, 16}));
            EXPECT_EQ(moved.FlipX, flipX);
            EXPECT_EQ(moved.FlipY, flipY);
            EXPECT_EQ(moved.Width, 31);
            EXPECT_EQ(moved.Height, 15);
            EXPECT_EQ(moved.TileRef, 3);
        }
    }
}

}  // namespace
}  // namespace vellumor
