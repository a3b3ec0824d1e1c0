// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumor {

// Copies `bytes` from `from` to `to` (which do not overlap) with stores that go past the caches
// where the processor has them, for a large copy that another thread reads later and this one
// does not: the destination is never read in first, and what this thread works on stays cached.
// Small copies, and processors without such stores, take memcpy.
void streamingCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes);

}  // namespace vellumor
