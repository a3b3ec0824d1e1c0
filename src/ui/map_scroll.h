#pragma once

#include <cstdint>

namespace vellumor {

// Map rows the view shows with the picture at its top at the opening size: the viewport's inner
// area is 491 pixels high and the picture's 1-pixel border takes the first. A taller viewport
// shows more.
inline constexpr int kMapViewRows = 490;

// How the map view's scroll bar moves the picture inside its clip.
struct MapScroll {
    int rows = 0;
    int viewRows = kMapViewRows;  // the map rows the view shows
    std::int16_t maximum = 0;     // the bar runs from 0 to this; 0 or below for maps the view holds

    // The picture's top for a scroll value: minus the value, scaled when the bar's range is
    // shorter than the map's.
    int topFor(int value) const;
};

// The scroll bar for a map of `rows` rows in a view of `viewRows`: maximum rows - viewRows, so the
// bar's end shows the last row at the bottom of the view, while that fits 16 bits; otherwise 32767
// with the picture moved proportionally so the bar still reaches the last row. Maps the view holds
// keep the first bar, rows - 512, where that is not above 0.
MapScroll mapScrollFor(int rows, int viewRows = kMapViewRows);

// What the window applies to the map view after the map image changes.
struct MapViewGeometry {
    int viewHeight = 2;  // rows + 2
    MapScroll scroll;
};

// The view height and scroll bar for a map of `rows` rows in a view of `viewRows`.
MapViewGeometry mapViewGeometry(int rows, int viewRows = kMapViewRows);

}  // namespace vellumor
