#include "editor/canvas.h"

namespace vellumor {

CanvasGeometry canvasGeometry(const TextureRect& rect, int zoom, const Viewport& viewport) {
    CanvasGeometry g;
    g.canvasHeight = rect.TexHeight * zoom + 1;
    g.canvasWidth = rect.TexWidth * zoom + 1;
    g.verticalMax = std::int16_t(g.canvasHeight - viewport.outerHeight + 4);
    g.horizontalMax = std::int16_t(g.canvasWidth - viewport.outerWidth + 4);
    g.top =
        viewport.innerHeight > g.canvasHeight ? (viewport.outerHeight - g.canvasHeight) / 2.0 : 0.0;
    g.left =
        viewport.outerWidth > g.canvasWidth ? (viewport.outerWidth - g.canvasWidth) / 2.0 : 0.0;
    g.previewOuterWidth = rect.TexWidth + 2;
    g.previewOuterHeight = rect.TexHeight + 2;
    return g;
}

int texelAt(int position, int zoom) {
    const int quotient = position / zoom;
    return position % zoom != 0 && position < 0 ? quotient - 1 : quotient;
}

int paintTexels(WadDocument& document, Gdi& gdi, Handle mapSurface, const TextureRect& rect,
                Texel at, int b, RgbTriple colour) {
    TextureMap& map = document.TextureMap;
    const Color drawn = colorOf(colour);
    int written = 0;
    for (int i = 0; i < b; ++i) {
        const std::int64_t my = std::int64_t(rect.TexTop) + at.r + i;
        for (int j = 0; j < b; ++j) {
            const std::int64_t mx = std::int64_t(rect.TexLeft) + at.c + j;
            // Texels of the square outside the texture, or outside the map, stay as they are.
            if (!rect.contains(mx, my)) continue;
            if (mx < 0 || mx >= TextureMap::kWidth || my < 0 || my >= map.rows()) continue;
            gdi.SetPixel(mapSurface, int(mx), int(my), drawn);
            map(int(mx), int(my)) = colour;
            ++written;
        }
    }
    return written;
}

const RgbTriple* texelColour(const TextureMap& map, const TextureRect& rect, Texel at) {
    const std::int64_t mx = std::int64_t(rect.TexLeft) + at.c;
    const std::int64_t my = std::int64_t(rect.TexTop) + at.r;
    if (mx < 0 || mx >= TextureMap::kWidth || my < 0 || my >= map.rows()) return nullptr;
    return &map(int(mx), int(my));
}

}  // namespace vellumor
