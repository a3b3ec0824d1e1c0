// SPDX-License-Identifier: MIT
#include "editor/canvas.h"

#include <algorithm>

namespace vellumor {

// Example: a 64-texel-wide texture at zoom 4 in the opening viewport gives canvasWidth 257,
// horizontalMax 257 - 545 + 4 = -284, and left (545 - 257) / 2 = 144.0.
CanvasGeometry canvasGeometry(const TextureRect& rect, int zoom, const Viewport& viewport) {
    CanvasGeometry g;
    g.canvasHeight = rect.TexHeight * zoom + 1;
    g.canvasWidth = rect.TexWidth * zoom + 1;
    g.verticalMax = std::int16_t(g.canvasHeight - viewport.outerHeight + 4);
    g.horizontalMax = std::int16_t(g.canvasWidth - viewport.outerWidth + 4);
    g.top = centredDown(g, viewport) ? (viewport.outerHeight - g.canvasHeight) / 2.0 : 0.0;
    g.left = centredAcross(g, viewport) ? (viewport.outerWidth - g.canvasWidth) / 2.0 : 0.0;
    g.previewOuterWidth = rect.TexWidth + 2;
    g.previewOuterHeight = rect.TexHeight + 2;
    return g;
}

bool centredAcross(const CanvasGeometry& geometry, const Viewport& viewport) {
    return viewport.outerWidth > geometry.canvasWidth;
}

bool centredDown(const CanvasGeometry& geometry, const Viewport& viewport) {
    return viewport.innerHeight > geometry.canvasHeight;
}

// C++ division truncates toward zero, so a negative position with a remainder steps down one: -1
// at zoom 4 gives 0 - 1 = -1, while -8 gives exactly -2.
int texelAt(int position, int zoom) {
    const int quotient = position / zoom;
    return position % zoom != 0 && position < 0 ? quotient - 1 : quotient;
}

PixelRect brushArea(const TextureRect& rect, Texel at, int b) {
    // Sums are taken in 64 bits so far-off texels cannot overflow; e.g. TexLeft 10, c -2, b 4 is
    // cut to columns 10 and 11.
    const std::int64_t left =
        std::max<std::int64_t>(std::int64_t(rect.TexLeft) + at.c, rect.TexLeft);
    const std::int64_t top = std::max<std::int64_t>(std::int64_t(rect.TexTop) + at.r, rect.TexTop);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(rect.TexLeft) + at.c + b,
                                                      std::int64_t(rect.TexLeft) + rect.TexWidth);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(rect.TexTop) + at.r + b,
                                                       std::int64_t(rect.TexTop) + rect.TexHeight);
    if (right <= left || bottom <= top) return {};
    // Only positions off the map reach the clamp's ends, so pixels on it keep their values.
    auto limit = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -1, 1 << 30)); };
    return {limit(left), limit(top), limit(right), limit(bottom)};
}

const RgbTriple* texelColour(const TextureMap& map, const TextureRect& rect, Texel at) {
    const std::int64_t mx = std::int64_t(rect.TexLeft) + at.c;
    const std::int64_t my = std::int64_t(rect.TexTop) + at.r;
    // The bounds are the map's, not the texture's, so a texel just outside the texture still
    // yields a colour.
    if (mx < 0 || mx >= TextureMap::kWidth || my < 0 || my >= map.rows()) return nullptr;
    return &map(int(mx), int(my));
}

}  // namespace vellumor
