// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumor {

// Swaps the first and third byte of each 3-byte pixel (R, G, B <-> B, G, R). `in` may equal
// `out`; otherwise the blocks must not overlap.
void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels);

// Widens 3-byte B, G, R pixels to 32-bit 0xFFRRGGBB values (Qt's RGB32, what a screen's backing
// store holds). The blocks must not overlap.
void expandToRgb32(const std::uint8_t* in, std::uint32_t* out, std::size_t pixels);

// Narrows 32-bit 0xAARRGGBB values to 3-byte R, G, B pixels; a value whose alpha is below 128
// becomes the transparent magenta (255, 0, 255). The blocks must not overlap.
void packTexels(const std::uint32_t* in, std::uint8_t* out, std::size_t pixels);

}  // namespace vellumor
