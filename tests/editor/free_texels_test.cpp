// SPDX-License-Identifier: MIT
// Free texels: the map pixels no texture's rectangle covers, each counted once; the first free
// place for a texture, and a record moved there.
#include <gtest/gtest.h>

#include "editor/free_place.h"
#include "editor/free_texels.h"
#include "editor/texture_geometry.h"

namespace vellumor {
namespace {

// A record whose rectangle runs right and down from (left, page row `top` of page `page`).
TextureRecord rectAt(int left, int top, int width, int height, int page = 0) {
    // The stored width and height are the size less one, and TileRef is the page, so the top edge
    // is map row page * 256 + top.
    return {std::uint8_t(left),      std::uint8_t(top),
            std::int16_t(page),      255,
            std::uint8_t(width - 1), 255,
            std::uint8_t(height - 1)};
}

// count() must equal the sum of countOnPage over every page the rows reach, including a last page
// cut short at 300 rows.
TEST(FreeTexels, CoveredPixelsAreCountedOnceAndOnlyOnTheMap) {
    struct Case {
        const char* name;
        std::vector<TextureRecord> table;
        int rows;
        std::int64_t free;
    };
    const std::int64_t page = 256 * 256;
    // Two 64 by 64 squares that overlap in a 32 by 32 area cover 8192 - 1024 = 7168 pixels, and
    // the duplicate adds nothing. Columns 60 to 129 and 127 to 129 cover 73 pixels. Columns 250 to
    // 255 give 6. Page -1, row 250 starts six rows above the map, so 10 of its 16 rows remain.
    const Case cases[] = {
        {"NoMap", {rectAt(0, 0, 8, 8)}, 0, 0},
        {"NoRecords", {}, 300, 300 * 256},
        {"OneTexture", {rectAt(0, 0, 64, 64)}, 300, 300 * 256 - 64 * 64},
        {"OverlapCountsOnce",
         {rectAt(0, 0, 64, 64), rectAt(32, 32, 64, 64), rectAt(0, 0, 64, 64)},
         256,
         page - (2 * 64 * 64 - 32 * 32)},
        {"WholePage", {rectAt(0, 0, 256, 256)}, 256, 0},
        {"AcrossWordBoundaries", {rectAt(60, 0, 70, 1), rectAt(127, 1, 3, 1)}, 2, 512 - 73},
        {"RightOfTheMapIsClipped", {rectAt(250, 0, 20, 1)}, 1, 256 - 6},
        {"BelowTheLastRowIsNothing", {rectAt(0, 0, 16, 16, 5)}, 256, page},
        {"PartAboveTheMapIsClipped", {rectAt(0, 250, 4, 16, -1)}, 256, page - 4 * 10},
        {"RightColumnAndBottomRowCorners",
         {{10, 20, 1, 0, 3, 0, 7}},  // columns 7 to 10, rows 269 to 276
         300,
         300 * 256 - 4 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FreeTexels free(c.table, c.rows);
        EXPECT_EQ(free.count(), c.free);
        std::int64_t byPages = 0;
        // The loop stops at the first page that starts past the map, so a 300-row map sums pages 0
        // and 1.
        for (int page = 0; page * 256 < c.rows; ++page) byPages += free.countOnPage(page);
        EXPECT_EQ(byPages, c.free);
    }
}

TEST(FreeTexels, PixelsSpansAndPagesFollowTheRectangles) {
    // 64x64 at (32, 16) of page 1 on a map of 1.5 pages.
    const FreeTexels free({rectAt(32, 16, 64, 64, 1)}, 384);
    EXPECT_EQ(free.countOnPage(0), 256 * 256);
    EXPECT_EQ(free.countOnPage(1), 128 * 256 - 64 * 64);
    // A 384-row map has no rows on page 2.
    EXPECT_EQ(free.countOnPage(2), 0);
    EXPECT_TRUE(free.isFree(31, 272));
    EXPECT_FALSE(free.isFree(32, 272));
    EXPECT_FALSE(free.isFree(95, 335));
    EXPECT_TRUE(free.isFree(96, 335));
    EXPECT_TRUE(free.isFree(95, 336));
    EXPECT_TRUE(free.spanFree(0, 32, 272));
    // spanFree takes a left column, a width and a row; 33 pixels from column 0 reach the covered
    // column 32.
    EXPECT_FALSE(free.spanFree(0, 33, 272));
    EXPECT_TRUE(free.spanFree(96, 160, 300));
    EXPECT_TRUE(free.spanFree(0, 256, 271));
}

TEST(FreeTexels, SharingRecordsAreThoseWhoseRectanglesOverlapOnTheMap) {
    // Record 3 covers columns 64 to 127 and record 2 covers columns and rows 63 to 70, so they
    // meet at row 63, columns 64 to 70. Record 2 therefore shares with records 0, 1 and 3, and
    // record 3 only with record 2.
    const std::vector<TextureRecord> table = {
        rectAt(0, 0, 64, 64),     // 0
        rectAt(0, 0, 64, 64),     // 1: the same pixels
        rectAt(63, 63, 8, 8),     // 2: one corner pixel in common with 0 and 1
        rectAt(64, 0, 64, 64),    // 3: touches 0 and 1 without overlapping
        rectAt(0, 0, 64, 64, 9),  // 4: off the map, shares nothing
        rectAt(0, 0, 64, 64, 9),  // 5: likewise
    };
    const int expected[] = {2, 2, 3, 1, 0, 0};
    for (int index = 0; index < int(table.size()); ++index) {
        SCOPED_TRACE(index);
        // The count leaves out the record itself.
        EXPECT_EQ(countSharingRecords(table, index, 256), expected[index]);
    }
    // An index past the end of the table shares with nothing.
    EXPECT_EQ(countSharingRecords(table, 6, 256), 0);
}

TEST(FreePlace, FirstPlaceInsideOnePageTopRowThenLeftColumn) {
    struct Case {
        const char* name;
        std::vector<TextureRecord> table;
        int rows, width, height;
        std::optional<FreePlace> place;
    };
    // A place must lie inside one 256-row page. With 200 covered rows on each page, each page has
    // 56 free rows, so a height of 100 gets no place.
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
            // Every row of the place must be free from its left column across the requested width.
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
            // The new top, 3 * 256 + 240, puts the record on page 3, row 240.
            const TextureRecord moved = recordAt(record, 224, 3 * 256 + 240);
            SCOPED_TRACE(testing::Message() << int(flipX) << " " << int(flipY));
            // The size comes from the stored 31 and 15 plus one, whatever the flips are.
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
