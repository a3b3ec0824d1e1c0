#include "imaging/map_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/bitmap_file.h"
#include "imaging/pixel_swap.h"
#include "imaging/surface_operations.h"

namespace vellumor {

namespace {

constexpr int kViewRows = 512;
constexpr int kScrollLimit = std::numeric_limits<std::int16_t>::max();

void freeSurface(Gdi& gdi, Handle dc, Handle bitmap) {
    ReleaseSurface(gdi, dc);
    if (bitmap) gdi.DeleteObject(bitmap);
}

}  // namespace

int MapScroll::topFor(int value) const {
    const std::int64_t range = std::int64_t(rows) - kViewRows;
    if (range <= kScrollLimit) return -value;
    // Half to the even neighbour, as everywhere in the program.
    return -int(std::nearbyint(double(value) * double(range) / double(kScrollLimit)));
}

MapScroll mapScrollFor(int rows) {
    const std::int64_t range = std::int64_t(rows) - kViewRows;
    MapScroll scroll;
    scroll.rows = rows;
    scroll.maximum = std::int16_t(
        std::clamp<std::int64_t>(range, std::numeric_limits<std::int16_t>::min(), kScrollLimit));
    return scroll;
}

MapViewGeometry mapViewGeometry(int rows) {
    return {rows + 2, mapScrollFor(rows)};
}

MapViewGeometry MapImage::BuildMapImage(const WadDocument& document, Gdi& gdi,
                                        const std::string& templatePath) {
    return buildFrom(document.TextureMap, rowsForMapBytes(document.MapBytes), gdi, templatePath);
}

MapViewGeometry MapImage::buildFrom(const TextureMap& map, int rows, Gdi& gdi,
                                    const std::string& templatePath) {
    Handle templateBitmap = 0;
    const Handle templateDc = LoadBitmapSurface(gdi, templatePath, templateBitmap);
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
    const int filled = std::clamp(map.rows(), 0, surface.height());
    static_assert(Bitmap::rowBytesFor(TextureMap::kWidth) == TextureMap::kRowBytes);
    if (filled > 0) {
        swapRedBlue(map.bytes().data(), surface.bits(), std::size_t(filled) * TextureMap::kWidth);
    }
    if (surface.height() > filled) {
        std::memset(surface.row(filled), 0,
                    std::size_t(surface.height() - filled) * std::size_t(surface.widthBytes()));
    }

    freeSurface(gdi, m_mapSurface, m_mapBitmap);
    freeSurface(gdi, m_templateSurface, m_templateBitmap);
    m_templateSurface = templateDc;
    m_templateBitmap = templateBitmap;
    m_mapSurface = mapDc;
    m_mapBitmap = mapBitmap;
    m_rows = rows;
    return geometry();
}

void MapImage::ShowMapImage(Gdi& gdi, Handle viewDc) const {
    if (m_mapSurface)
        gdi.BitBlt(viewDc, 0, 0, TextureMap::kWidth, m_rows, m_mapSurface, 0, 0, SRCCOPY);
}

void MapImage::release(Gdi& gdi) {
    freeSurface(gdi, m_mapSurface, m_mapBitmap);
    freeSurface(gdi, m_templateSurface, m_templateBitmap);
    *this = MapImage();
}

FileRequest bitmapOpenRequest() {
    return {"load Bitmap", "bmp", "Windows Bmp|*.bmp", DialogMode::Open};
}

FileRequest bitmapSaveRequest() {
    return {"Save Bitmap", "bmp", "Windows Bitmap|*.bmp", DialogMode::Save};
}

FileResult LoadBitmapIntoMap(WadDocument& document, Gdi& gdi, MapImage& mapImage,
                             FileChooser& chooser, const std::string& templatePath) {
    const std::string path = ChooseFile(chooser, bitmapOpenRequest());
    if (path.empty()) return FileResult::nothingChosen();
    TextureMap map;
    FileResult result = readMapBitmap(path, map);
    if (!result.isDone()) return result;
    // The surface first: if it cannot be made the document must still be as it was.
    mapImage.buildFrom(map, map.rows(), gdi, templatePath);
    document.MapBytes = std::int32_t(map.rows()) * TextureMap::kRowBytes;
    document.TextureMap = std::move(map);
    return result;
}

FileResult SaveAsBitmap(Gdi& gdi, const MapImage& mapImage, Handle viewDc, FileChooser& chooser) {
    // The view shows what is written, painted pixels included.
    if (viewDc) mapImage.ShowMapImage(gdi, viewDc);
    const std::string path = ChooseFile(chooser, bitmapSaveRequest());
    if (path.empty()) return FileResult::nothingChosen();
    const Bitmap* surface = gdi.bitmap(mapImage.MapBitmap());
    if (!surface) return FileResult::failed(path, "There is no texture map to save");
    return saveMapBitmap(path, *surface, mapImage.rows());
}

}  // namespace vellumor
