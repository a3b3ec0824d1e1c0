// Free texels: the map pixels no texture's rectangle covers, each counted once.
#include <gtest/gtest.h>

#include "editor/free_texels.h"

namespace vellumor {
namespace {

// A record whose rectangle runs right and down from (left, page row `top` of page `page`).
TextureRecord rectAt(int left, int top, int width, int height, int page = 0) {
    return {std::uint8_t(left),      std::uint8_t(top),
            std::int16_t(page),      255,
            std::uint8_t(width - 1), 255,
            std::uint8_t(height - 1)};
}

TEST(FreeTexels, CoveredPixelsAreCountedOnceAndOnlyOnTheMap) {
    struct Case {
        const char* name;
        std::vector<TextureRecord> table;
        int rows;
        std::int64_t free;
    };
    const std::int64_t page = 256 * 256;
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
        EXPECT_EQ(countFreeTexels(c.table, c.rows), c.free);
    }
}

}  // namespace
}  // namespace vellumor
