// SPDX-License-Identifier: MIT
// The one rounding rule, for real numbers and for exact integer quotients.
#include <gtest/gtest.h>

#include <limits>

#include "base/rounding.h"

namespace vellumor {
namespace {

TEST(RoundHalfEven, TakesHalvesToTheEvenNeighbour) {
    const struct {
        double value;
        double rounded;
    } cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0},  {1.5, 2}, {-2.5, -2},   {-3.5, -4},
                 {7.6, 8}, {7.4, 7}, {-0.4, 0}, {4.7, 5}, {255.5, 256}, {0, 0}};
    // Since -0.0 equals 0 under EXPECT_EQ, -0.4 passes whether the result keeps its sign or not.
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}
TEST(RoundHalfEven, ExactQuotientsAndClampedPixels) {
    const struct {
        // Each quotient is rounded from the exact ratio: 384 / 768 is 0.5 and goes to 0, 1152 /
        // 768 is 1.5 and goes to 2, and -5 / 2 is -2.5 and goes to -2. The last two cases leave
        // remainders of 16383 and 16384 over 32767, just below and just above the half of 16383.5.
        std::int64_t numerator, denominator, rounded;
    } quotients[] = {{5, 2, 2},
                     {7, 2, 4},
                     {-5, 2, -2},
                     {-7, 2, -4},
                     {1, 3, 0},
                     {2, 3, 1},
                     {-2, 3, -1},
                     {384, 768, 0},
                     {1152, 768, 2},
                     {0, 9, 0},
                     {32767LL * 7487 + 16383, 32767, 7487},
                     {32767LL * 7487 + 16384, 32767, 7488}};
    for (const auto& q : quotients) {
        EXPECT_EQ(divideRoundHalfEven(q.numerator, q.denominator), q.rounded)
            << q.numerator << " / " << q.denominator;
    }
    // A value inside the range rounds as usual, and 2.5 gives 2.
    EXPECT_EQ(roundHalfEvenClamped(2.5, -10, 10), 2);
    // Values beyond either end, infinity included, give that end.
    EXPECT_EQ(roundHalfEvenClamped(1e300, -10, 10), 10);
    EXPECT_EQ(roundHalfEvenClamped(-std::numeric_limits<double>::infinity(), -10, 10), -10);
    // NaN has no nearest integer, and the expected result is 0.
    EXPECT_EQ(roundHalfEvenClamped(std::numeric_limits<double>::quiet_NaN(), -10, 10), 0);
}

}  // namespace
}  // namespace vellumor
