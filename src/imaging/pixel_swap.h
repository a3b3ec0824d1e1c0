#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumor {

// Swaps the first and third byte of each 3-byte pixel (R, G, B <-> B, G, R). `in` may equal
// `out`; otherwise the blocks must not overlap.
void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels);

}  // namespace vellumor
