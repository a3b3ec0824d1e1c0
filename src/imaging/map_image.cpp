// SPDX-License-Identifier: MIT
#include "imaging/map_image.h"

#include <algorithm>
#include <cstring>

#include "imaging/pixel_swap.h"
#include "imaging/surface_operations.h"

namespace vellumor {

namespace {

// The context goes before the bitmap because Gdi::DeleteObject refuses a bitmap a context still
// holds.
void freeSurface(Gdi& gdi, Handle dc, Handle bitmap) {
    ReleaseSurface(gdi, dc);
    if (bitmap) gdi.DeleteObject(bitmap);
}

}  // namespace

void MapImage::BuildMapImage(const WadDocument& document, Gdi& gdi,
                             const std::string& templatePath) {
    buildFrom(document.TextureMap, rowsForMapBytes(document.MapBytes), gdi, {templatePath});
}

void MapImage::buildFrom(const TextureMap& map, int rows, Gdi& gdi,
                         const std::vector<std::string>& templatePaths) {
    Handle templateBitmap = 0;
    // The template is loaded first because its context is the reference the map surface is made
    // against.
    const Handle templateDc = LoadBitmapSurface(gdi, templatePaths, templateBitmap);
    Handle mapBitmap = 0;
    Handle mapDc = 0;
    try {
        mapDc = CreateMapSurface(gdi, templateDc, rows, mapBitmap);
    } catch (...) {
        freeSurface(gdi, templateDc, templateBitmap);
        throw;
    }

    // Written straight into the surface's pixels: no second full-size copy of the map.
    Bitmap& surface = *gdi.bitmap(mapBitmap);
    // Map rows past the surface are dropped. For example, a 300-row map on a 256-row surface fills
    // 256 rows.
    const int filled = std::clamp(map.rows(), 0, surface.height());
    static_assert(Bitmap::rowBytesFor(kMapWidth) == kMapRowBytes);
    if (filled > 0) {
        // The count is in pixels, 256 per row, and the map's colour order becomes the surface's B,
        // G, R.
        swapRedBlue(map.bytes().data(), surface.bits(), std::size_t(filled) * TextureMap::kWidth);
    }
    // Rows the map does not reach are zeroed, which shows them black.
    if (surface.height() > filled) {
        std::memset(surface.row(filled), 0,
                    std::size_t(surface.height() - filled) * std::size_t(surface.widthBytes()));
    }

    // The old surfaces are freed only now that their successors exist.
    freeSurface(gdi, m_mapSurface, m_mapBitmap);
    freeSurface(gdi, m_templateSurface, m_templateBitmap);
    m_templateSurface = templateDc;
    m_templateBitmap = templateBitmap;
    m_mapSurface = mapDc;
    m_mapBitmap = mapBitmap;
    m_rows = rows;
}

void MapImage::release(Gdi& gdi) {
    freeSurface(gdi, m_mapSurface, m_mapBitmap);
    freeSurface(gdi, m_templateSurface, m_templateBitmap);
    *this = MapImage();
}

}  // namespace vellumor
