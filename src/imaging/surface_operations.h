// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/gdi.h"

namespace vellumor {

// Rows of a map of `mapBytes` bytes: mapBytes / 768 to the nearest whole number.
std::int32_t rowsForMapBytes(std::int32_t mapBytes);

// Makes a surface 256 x rows in the template context's 24-bit format and returns its context;
// `outBitmap` takes its bitmap. Throws SurfaceException and leaves `outBitmap` alone on failure.
Handle CreateMapSurface(Gdi& gdi, Handle templateDc, std::int32_t rows, Handle& outBitmap);

// Makes a surface holding the bitmap file at `path` and returns its context; `outBitmap` takes
// its bitmap. Throws SurfaceException (or std::bad_alloc) and leaves `outBitmap` alone on failure.
Handle LoadBitmapSurface(Gdi& gdi, const std::string& path, Handle& outBitmap);
// The same for the first of `paths` that holds a bitmap, looked at in order; when none does, the
// SurfaceException names every place looked at.
Handle LoadBitmapSurface(Gdi& gdi, const std::vector<std::string>& paths, Handle& outBitmap);

// Frees a surface's context (not its bitmap); nonzero when it was freed, 0 for a bad handle.
std::int32_t ReleaseSurface(Gdi& gdi, Handle dc);

}  // namespace vellumor
