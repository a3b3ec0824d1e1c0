// SPDX-License-Identifier: MIT
#include "ui/map_scroll.h"

#include <algorithm>
#include <limits>

#include "base/rounding.h"

namespace vellumor {

namespace {
// The bar's values are 16-bit, so a range above 32767 picture pixels is scaled to this limit by
// topFor and valueFor.
constexpr int kScrollLimit = std::numeric_limits<std::int16_t>::max();
// The bar's first range, kept for maps that fit the view.
constexpr int kFirstRangeRows = 512;

// How far the picture moves over the whole bar.
std::int64_t scrollRange(const MapScroll& scroll) {
    // Picture rows still below the view at the bar's end: 1000 rows at zoom 2 in a 490-row view
    // hide 1510.
    const std::int64_t hidden = std::int64_t(scroll.rows) * scroll.zoom - scroll.viewRows;
    if (hidden > 0) return hidden;
    // A map that fits keeps rows - 512 at zoom 1, below 0 for maps under 512 rows; zoomed, it
    // gives 0, a bar that does not move.
    return scroll.zoom == 1 ? std::int64_t(scroll.rows) - kFirstRangeRows : 0;
}
}  // namespace

int MapScroll::topFor(int value) const {
    const std::int64_t range = scrollRange(*this);
    if (range <= kScrollLimit) return -value;
    // Range 65534 and value 100 give -(100 * 65534 / 32767), a top of -200.
    return -int(divideRoundHalfEven(std::int64_t(value) * range, kScrollLimit));
}

std::int16_t MapScroll::valueFor(std::int64_t offset) const {
    const std::int64_t range = scrollRange(*this);
    const std::int64_t value =
        range <= kScrollLimit ? offset : divideRoundHalfEven(offset * kScrollLimit, range);
    // Clamped between 0 and maximum in whichever order they fall, since maximum can be negative.
    return std::int16_t(
        std::clamp<std::int64_t>(value, std::min<int>(0, maximum), std::max<int>(0, maximum)));
}

MapScroll mapScrollFor(int rows, int zoom, int viewRows) {
    MapScroll scroll;
    scroll.rows = rows;
    scroll.zoom = std::max(zoom, 1);
    scroll.viewRows = viewRows;
    scroll.maximum = std::int16_t(std::clamp<std::int64_t>(
        scrollRange(scroll), std::numeric_limits<std::int16_t>::min(), kScrollLimit));
    return scroll;
}

}  // namespace vellumor
