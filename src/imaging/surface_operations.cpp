#include "imaging/surface_operations.h"

#include <filesystem>

#include "base/rounding.h"

namespace vellumor {

namespace {

Handle makeMemoryDc(Gdi& gdi) {
    const Handle dc = gdi.CreateCompatibleDC(0);
    if (dc <= 0) {
        throw SurfaceException(SurfaceError::SurfaceDcFailed, "No device context could be made");
    }
    return dc;
}

}  // namespace

std::int32_t rowsForMapBytes(std::int32_t mapBytes) {
    return std::int32_t(divideRoundHalfEven(mapBytes, kMapRowBytes));
}

Handle CreateMapSurface(Gdi& gdi, Handle templateDc, std::int32_t rows, Handle& outBitmap) {
    const Handle dc = makeMemoryDc(gdi);
    const Handle bitmap = gdi.CreateCompatibleBitmap(templateDc, kMapWidth, rows);
    if (bitmap == 0) {
        gdi.DeleteDC(dc);
        throw SurfaceException(SurfaceError::SurfaceBitmapFailed,
                               "No bitmap of " + std::to_string(kMapWidth) + " x " +
                                   std::to_string(rows) + " could be made");
    }
    gdi.SelectObject(dc, bitmap);
    outBitmap = bitmap;
    return dc;
}

Handle LoadBitmapSurface(Gdi& gdi, const std::string& path, Handle& outBitmap) {
    const Handle dc = makeMemoryDc(gdi);
    const Handle bitmap = gdi.LoadImageA(path);
    if (bitmap == 0) {
        gdi.DeleteDC(dc);
        std::error_code ignored;
        const std::string where = std::filesystem::absolute(path, ignored).string();
        throw SurfaceException(
            SurfaceError::SurfaceBitmapFailed,
            "The bitmap " + (where.empty() ? path : where) + " is missing or is not a bitmap");
    }
    gdi.SelectObject(dc, bitmap);
    outBitmap = bitmap;
    return dc;
}

std::int32_t ReleaseSurface(Gdi& gdi, Handle dc) {
    return dc > 0 ? gdi.DeleteDC(dc) : 0;
}

}  // namespace vellumor
