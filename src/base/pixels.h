// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>

namespace vellumor {

// One map pixel or palette entry, in file order.
struct RgbTriple {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    bool operator==(const RgbTriple&) const = default;
};
static_assert(sizeof(RgbTriple) == 3);

// Colours are 24-bit values R + 256 * G + 65536 * B.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return Color(r) | Color(g) << 8 | Color(b) << 16;
}
constexpr Color colorOf(RgbTriple p) {
    return rgb(p.R, p.G, p.B);
}

// Pixel rectangle, right and bottom exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;

    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect united(const PixelRect& other) const {
        if (other.empty()) return *this;
        if (empty()) return other;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
};

// The texture map is 256 pixels wide, 3 bytes a pixel; it is made of 256-row tile pages.
constexpr int kMapWidth = 256;
constexpr int kMapRowBytes = kMapWidth * 3;
constexpr int kPageRows = 256;

}  // namespace vellumor
