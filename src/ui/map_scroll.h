#pragma once

#include <cstdint>

namespace vellumor {

// How the map view's scroll bar moves the picture inside its clip.
struct MapScroll {
    int rows = 0;
    std::int16_t maximum = 0;  // the bar runs from 0 to this; below 0 for maps under 512 rows

    // The picture's top for a scroll value: minus the value, scaled when the bar's range is
    // shorter than the map's.
    int topFor(int value) const;
};

// The scroll bar for a map of `rows` rows: maximum rows - 512 while that fits 16 bits, otherwise
// 32767 with the picture moved proportionally so the bar still reaches the last row.
MapScroll mapScrollFor(int rows);

// What the window applies to the map view after the map image changes.
struct MapViewGeometry {
    int viewHeight = 2;  // rows + 2
    MapScroll scroll;
};

// The view height and scroll bar for a map of `rows` rows.
MapViewGeometry mapViewGeometry(int rows);

}  // namespace vellumor
