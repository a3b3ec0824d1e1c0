#include "ui/map_scroll.h"

#include <algorithm>
#include <limits>

#include "base/rounding.h"

namespace vellumor {

namespace {
constexpr int kViewRows = 512;
constexpr int kScrollLimit = std::numeric_limits<std::int16_t>::max();
}  // namespace

int MapScroll::topFor(int value) const {
    const std::int64_t range = std::int64_t(rows) - kViewRows;
    if (range <= kScrollLimit) return -value;
    return -int(divideRoundHalfEven(std::int64_t(value) * range, kScrollLimit));
}

MapScroll mapScrollFor(int rows) {
    const std::int64_t range = std::int64_t(rows) - kViewRows;
    MapScroll scroll;
    scroll.rows = rows;
    scroll.maximum = std::int16_t(
        std::clamp<std::int64_t>(range, std::numeric_limits<std::int16_t>::min(), kScrollLimit));
    return scroll;
}

MapViewGeometry mapViewGeometry(int rows) {
    return {rows + 2, mapScrollFor(rows)};
}

}  // namespace vellumor
