#include "ui/map_scroll.h"

#include <algorithm>
#include <limits>

#include "base/rounding.h"

namespace vellumor {

namespace {
constexpr int kScrollLimit = std::numeric_limits<std::int16_t>::max();
// The bar's first range, kept for maps that fit the view.
constexpr int kFirstRangeRows = 512;

// How far the picture moves over the whole bar.
std::int64_t scrollRange(int rows) {
    const std::int64_t hidden = std::int64_t(rows) - kMapViewRows;
    return hidden > 0 ? hidden : std::int64_t(rows) - kFirstRangeRows;
}
}  // namespace

int MapScroll::topFor(int value) const {
    const std::int64_t range = scrollRange(rows);
    if (range <= kScrollLimit) return -value;
    return -int(divideRoundHalfEven(std::int64_t(value) * range, kScrollLimit));
}

MapScroll mapScrollFor(int rows) {
    MapScroll scroll;
    scroll.rows = rows;
    scroll.maximum = std::int16_t(std::clamp<std::int64_t>(
        scrollRange(rows), std::numeric_limits<std::int16_t>::min(), kScrollLimit));
    return scroll;
}

MapViewGeometry mapViewGeometry(int rows) {
    return {rows + 2, mapScrollFor(rows)};
}

}  // namespace vellumor
