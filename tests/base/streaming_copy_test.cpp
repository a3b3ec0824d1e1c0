// SPDX-License-Identifier: MIT
// Large copies that bypass the caches still copy every byte, at any alignment and length, and
// touch nothing past the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/streaming_copy.h"

namespace vellumor {
namespace {

TEST(StreamingCopy, CopiesEveryByteAtAnyOffsetAndLengthAndNoMore) {
    constexpr std::size_t kLarge = std::size_t(256) << 10;  // where streaming stores start
    const struct {
        std::size_t bytes;
        std::size_t toOffset, fromOffset;
    } cases[] = {
        {0, 0, 0},           {1, 3, 0},
        {kLarge - 1, 0, 0},  {kLarge, 0, 0},
        {kLarge, 1, 0},      {kLarge + 63, 15, 7},
        {kLarge + 65, 8, 1}, {3 * kLarge + 17, 9, 9},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> from(c.bytes + c.fromOffset + 64);
        for (std::size_t i = 0; i < from.size(); ++i) from[i] = std::uint8_t(i * 131 + i / 251);
        std::vector<std::uint8_t> to(c.bytes + c.toOffset + 64, 0xEE);
        streamingCopy(to.data() + c.toOffset, from.data() + c.fromOffset, c.bytes);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < c.bytes; ++i) {
            wrong += to[c.toOffset + i] != from[c.fromOffset + i];
        }
        EXPECT_EQ(wrong, 0u) << c.bytes << " bytes at " << c.toOffset;
        for (std::size_t i = 0; i < c.toOffset; ++i) EXPECT_EQ(to[i], 0xEE) << i;
        for (std::size_t i = c.toOffset + c.bytes; i < to.size(); ++i) {
            ASSERT_EQ(to[i], 0xEE) << c.bytes << " bytes: byte " << i << " past the end";
        }
    }
}

}  // namespace
}  // namespace vellumor
