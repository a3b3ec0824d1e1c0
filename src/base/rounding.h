// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vellumor {

// The program's one rounding rule: to the nearest whole number, a half going to the even
// neighbour (2.5 gives 2, 3.5 gives 4). Infinities and NaN come back as they are.
double roundHalfEven(double value);

// roundHalfEven to an int, clamped to `low`..`high`; NaN gives 0.
int roundHalfEvenClamped(double value, int low, int high);

// numerator / denominator (denominator > 0) to the nearest whole number, a half to the even
// neighbour, computed exactly in integers.
std::int64_t divideRoundHalfEven(std::int64_t numerator, std::int64_t denominator);

}  // namespace vellumor
