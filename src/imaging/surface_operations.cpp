// SPDX-License-Identifier: MIT
#include "imaging/surface_operations.h"

#include <algorithm>
#include <filesystem>

#include "base/rounding.h"

namespace vellumor {

namespace {

// Any handle at or below zero counts as failure, so callers only ever receive a positive context.
Handle makeMemoryDc(Gdi& gdi) {
    const Handle dc = gdi.CreateCompatibleDC(0);
    if (dc <= 0) {
        throw SurfaceException(SurfaceError::SurfaceDcFailed, "No device context could be made");
    }
    return dc;
}

// The path from the root, as a message names a file; the path as given if that fails.
std::string absolute(const std::string& path) {
    // The error_code overload keeps a bad path from throwing and yields an empty path instead, and
    // then the path as given is returned.
    std::error_code ignored;
    const std::string where = std::filesystem::absolute(path, ignored).lexically_normal().string();
    return where.empty() ? path : where;
}

}  // namespace

// With the 768-byte rows the header names, 1536 bytes give exactly 2 rows; uneven counts are
// rounded by divideRoundHalfEven.
std::int32_t rowsForMapBytes(std::int32_t mapBytes) {
    return std::int32_t(divideRoundHalfEven(mapBytes, kMapRowBytes));
}

Handle CreateMapSurface(Gdi& gdi, Handle templateDc, std::int32_t rows, Handle& outBitmap) {
    const Handle dc = makeMemoryDc(gdi);
    const Handle bitmap = gdi.CreateCompatibleBitmap(templateDc, kMapWidth, rows);
    // The context already exists here, so a failed bitmap must delete it before throwing.
    if (bitmap == 0) {
        gdi.DeleteDC(dc);
        throw SurfaceException(SurfaceError::SurfaceBitmapFailed,
                               "No bitmap of " + std::to_string(kMapWidth) + " x " +
                                   std::to_string(rows) +
                                   " could be made: there is not enough memory for it");
    }
    // outBitmap is written only after the bitmap is selected, so a throw leaves the caller's value
    // untouched.
    gdi.SelectObject(dc, bitmap);
    outBitmap = bitmap;
    return dc;
}

Handle LoadBitmapSurface(Gdi& gdi, const std::string& path, Handle& outBitmap) {
    const Handle dc = makeMemoryDc(gdi);
    Handle bitmap = 0;
    try {
        bitmap = gdi.LoadImageA(path);
    } catch (...) {
        gdi.DeleteDC(dc);  // no memory for the bitmap: the context goes too
        throw;
    }
    if (bitmap == 0) {
        gdi.DeleteDC(dc);
        throw SurfaceException(SurfaceError::SurfaceBitmapFailed,
                               "The bitmap " + absolute(path) + " is missing or is not a bitmap");
    }
    gdi.SelectObject(dc, bitmap);
    outBitmap = bitmap;
    return dc;
}

Handle LoadBitmapSurface(Gdi& gdi, const std::vector<std::string>& paths, Handle& outBitmap) {
    // A single path skips the loop, so its failure message names just that file.
    if (paths.size() == 1) return LoadBitmapSurface(gdi, paths.front(), outBitmap);
    std::vector<std::string> tried;
    for (const std::string& path : paths) {
        // The same place named twice (the working folder is the program's own) is looked at once.
        const std::string where = absolute(path);
        if (std::find(tried.begin(), tried.end(), where) != tried.end()) continue;
        tried.push_back(where);
        try {
            return LoadBitmapSurface(gdi, path, outBitmap);
        } catch (const SurfaceException& error) {
            // Only a missing or unreadable bitmap moves on to the next path; a failed context, or
            // any exception that is not a SurfaceException such as bad_alloc, ends the search at
            // once.
            if (error.code() != SurfaceError::SurfaceBitmapFailed) throw;
        }
    }
    std::string places;
    for (std::size_t i = 0; i < tried.size(); ++i)
        places += (i == 0 ? "" : i + 1 == tried.size() ? " and " : ", ") + tried[i];
    const std::string name =
        paths.empty() ? std::string() : std::filesystem::path(paths.front()).filename().string();
    throw SurfaceException(
        SurfaceError::SurfaceBitmapFailed,
        "The bitmap " + name + " is missing or is not a bitmap; looked at " + places);
}

std::int32_t ReleaseSurface(Gdi& gdi, Handle dc) {
    // Zero and negative handles return 0 without calling DeleteDC.
    return dc > 0 ? gdi.DeleteDC(dc) : 0;
}

}  // namespace vellumor
