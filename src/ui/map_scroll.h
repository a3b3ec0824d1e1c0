// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vellumor {

// Map rows the view shows at the opening size with the picture at its top: the viewport's inner
// area is 491 pixels high and the picture's 1-pixel border takes the first. The view itself
// measures its viewport; this is for what is worked out without one.
inline constexpr int kMapViewRows = 490;

// How the map view's scroll bar moves the picture inside its clip.
struct MapScroll {
    int rows = 0;
    int zoom = 1;
    int viewRows = kMapViewRows;
    std::int16_t maximum = 0;  // the bar runs from 0 to this; below 0 for maps of 490 rows or less

    // The picture's top for a scroll value: minus the value, scaled when the bar's range is
    // shorter than the picture's.
    int topFor(int value) const;
    // The bar value whose picture top lies nearest to -offset, within the bar's range.
    std::int16_t valueFor(std::int64_t offset) const;
};

// The scroll bar for a map of `rows` rows shown at `zoom` in a view of `viewRows` rows below the
// picture's border: the bar's end puts the last row at the bottom of the view, with the picture
// moved proportionally where that range passes 16 bits. A map the view shows whole at zoom 1
// keeps the first bar, rows - 512; zoomed, it does not scroll.
MapScroll mapScrollFor(int rows, int zoom = 1, int viewRows = kMapViewRows);

}  // namespace vellumor
