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
std::int64_t scrollRange(int rows, int viewRows) {
    const std::int64_t hidden = std::int64_t(rows) - viewRows;
    return hidden > 0 ? hidden : std::min<std::int64_t>(std::int64_t(rows) - kFirstRangeRows, 0);
}
}  // namespace

int MapScroll::topFor(int value) const {
    const std::int64_t range = scrollRange(rows, viewRows);
    if (range <= kScrollLimit) return -value;
    return -int(divideRoundHalfEven(std::int64_t(value) * range, kScrollLimit));
}

MapScroll mapScrollFor(int rows, int viewRows) {
    MapScroll scroll;
    scroll.rows = rows;
    scroll.viewRows = viewRows;
    scroll.maximum = std::int16_t(std::clamp<std::int64_t>(
        scrollRange(rows, viewRows), std::numeric_limits<std::int16_t>::min(), kScrollLimit));
    return scroll;
}

MapViewGeometry mapViewGeometry(int rows, int viewRows) {
    return {rows + 2, mapScrollFor(rows, viewRows)};
}

}  // namespace vellumor
