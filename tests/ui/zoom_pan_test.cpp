// SPDX-License-Identifier: MIT
// The map view's maths across: the bar's range, the picture's place, and Fit Width's zoom.
#include <gtest/gtest.h>

#include "ui/zoom_pan.h"

namespace vellumor {
namespace {

TEST(MapAcross, TheBarTheCentringAndTheFittingZoomAgree) {
    struct Case {
        int zoom, inner, left;
        int hidden;       // the bar's range
        int pictureLeft;  // where the picture lies
    };
    const Case cases[] = {
        {1, 256, 0, 0, 0},         // the opening size: kept at the left, as laid out
        {1, 300, 0, 0, 21},        // narrower than the view: centred, (300 - 258) / 2
        {1, 301, 0, 0, 21},        // an odd spare pixel goes to the right
        {2, 256, 0, 257, 0},       // wider: the bar runs to the last column
        {2, 256, 257, 257, -257},  // at the bar's end
        {2, 256, 400, 257, -257},  // past it: taken to the end
        {2, 256, -5, 257, 0},      // before it: taken to the start
        {2, 512, 0, 1, 0},         // one column short
        {2, 513, 0, 0, 0},         // every column shows; the right border is off the edge
        {2, 514, 0, 0, 0},         // the whole picture fits, no room to spare
        {2, 600, 0, 0, 43},        // centred
        {8, 2049, 0, 0, 0},        // the largest zoom fits
        {8, 2048, 7, 1, -1},       // and one column short of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "zoom " << c.zoom << ", inner " << c.inner << ", left " << c.left);
        const MapAcross across{c.zoom, c.inner};
        EXPECT_EQ(across.hidden(), c.hidden);
        EXPECT_EQ(across.pictureLeft(c.left), c.pictureLeft);
        // Fit Width's zoom shows every column: no bar across at it, a bar at the next zoom.
        const int fit = MapAcross::fitting(c.inner, 8);
        EXPECT_EQ((MapAcross{fit, c.inner}.hidden()), 0);
        if (fit < 8) {
            EXPECT_GT((MapAcross{fit + 1, c.inner}.hidden()), 0);
        }
    }
    EXPECT_EQ(MapAcross::fitting(256, 8), 1);
    EXPECT_EQ(MapAcross::fitting(512, 8), 1);
    EXPECT_EQ(MapAcross::fitting(513, 8), 2);
    EXPECT_EQ(MapAcross::fitting(769, 8), 3);
    EXPECT_EQ(MapAcross::fitting(100000, 8), 8);
    EXPECT_EQ(MapAcross::fitting(10, 8), 1);
}

}  // namespace
}  // namespace vellumor
