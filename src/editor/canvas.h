// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "base/pixels.h"
#include "document/wad_document.h"
#include "editor/texture_geometry.h"

namespace vellumor {

// Zoom limits: canvas pixels per texel.
constexpr std::int16_t kMinZoom = 2;
constexpr std::int16_t kMaxZoom = 16;
constexpr std::int16_t kOpeningZoom = 4;

// The viewport the canvas sits in, at its real size: outer size, and inner height within its
// sunken border.
struct Viewport {
    int outerWidth = 0;
    int outerHeight = 0;
    int innerHeight = 0;
};

// The viewport at the window's opening size; a larger window gives it what the window grows by.
inline constexpr Viewport kOpeningViewport{545, 385, 381};

// Where ShowTexture puts things for one texture and zoom.
struct CanvasGeometry {
    int canvasWidth = 0;   // TexWidth * zoom + 1: the last column lies outside every texel
    int canvasHeight = 0;  // TexHeight * zoom + 1
    std::int16_t horizontalMax = 0;  // HScroll1's Max; below 0 when the canvas fits
    std::int16_t verticalMax = 0;    // VScroll2's Max
    double left = 0;  // centred when narrower than the viewport, else 0; may be half a pixel
    double top = 0;
    int previewOuterWidth = 0;  // the texture plus the preview's 1-pixel border on each side
    int previewOuterHeight = 0;
};

// The vertical test compares the canvas with the viewport's inner height, the horizontal one
// with its outer width; both centre on outer sizes.
CanvasGeometry canvasGeometry(const TextureRect& rect, int zoom, const Viewport& viewport);
// Whether the canvas is centred across (narrower than the viewport) and down (lower than its
// inner area), rather than at the bar's place.
bool centredAcross(const CanvasGeometry& geometry, const Viewport& viewport);
bool centredDown(const CanvasGeometry& geometry, const Viewport& viewport);

// floor(position / zoom), for any sign: the texel column or row under a canvas position.
int texelAt(int position, int zoom);

// The texel (c, r) of the texture under canvas position (x, y).
struct Texel {
    int c = 0;
    int r = 0;
};
inline Texel texelUnder(int x, int y, int zoom) {
    return {texelAt(x, zoom), texelAt(y, zoom)};
}

// The map pixels a b x b brush square with its top-left at texture texel (c, r) writes: the part
// of the square inside the texture (the map model keeps it to the map as well). Positions far off
// the map are kept within int without changing what lies on it.
PixelRect brushArea(const TextureRect& rect, Texel at, int b);

// The top-left texels of the b x b brush squares a drag from `from` to `to` paints, `from`
// itself excluded, in order: Bresenham's line, each step one texel across, down or both, so
// consecutive squares overlap and the line has no gaps. Squares that cannot touch the texture are
// skipped, so a pointer far off the canvas costs only the walk.
template <typename Visit>
void walkBrushLine(Texel from, Texel to, int b, const TextureRect& rect, Visit&& visit) {
    const int dx = to.c > from.c ? to.c - from.c : from.c - to.c;
    const int dy = -(to.r > from.r ? to.r - from.r : from.r - to.r);
    const int sx = from.c < to.c ? 1 : -1, sy = from.r < to.r ? 1 : -1;
    int error = dx + dy;
    Texel at = from;
    while (at.c != to.c || at.r != to.r) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.c += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.r += sy;
        }
        if (at.c + b > 0 && at.c < rect.TexWidth && at.r + b > 0 && at.r < rect.TexHeight)
            visit(at);
    }
}

// The map pixel at texture texel (c, r), which may lie just outside the texture; nothing when it
// lies outside the map.
const RgbTriple* texelColour(const TextureMap& map, const TextureRect& rect, Texel at);

}  // namespace vellumor
