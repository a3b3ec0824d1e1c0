// SPDX-License-Identifier: MIT
#include "base/rounding.h"

#include <algorithm>
#include <cmath>

namespace vellumor {

// rest is the part above the floor, in 0 to 1; on a tie the even neighbour wins: -2.5 has floor -3
// and rest 0.5, fmod(-3, 2) is -1, so the result is -2.
double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double below = std::floor(value);
    const double rest = value - below;
    if (rest > 0.5) return below + 1.0;
    if (rest < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// NaN is answered first, and the clamp works on the double, so a huge value becomes `high` before
// the conversion to int.
int roundHalfEvenClamped(double value, int low, int high) {
    if (std::isnan(value)) return 0;
    return int(std::clamp(roundHalfEven(value), double(low), double(high)));
}

std::int64_t divideRoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    std::int64_t rest = numerator % denominator;
    // For -7 / 2, C++ gives quotient -3 and rest -1; this makes them -4 and 1, a tie, and -4 is
    // even, so -3.5 rounds to -4.
    if (rest < 0) {  // a remainder of the divisor's sign keeps the rule below one rule
        quotient -= 1;
        rest += denominator;
    }
    const std::int64_t twice = 2 * rest;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

}  // namespace vellumor
