// SPDX-License-Identifier: MIT
#include "imaging/surface.h"

#include <cstring>

namespace vellumor {

// Zeroes every byte, row padding included, after uninitialized has set the size; a bitmap with no
// bytes has no block and skips the memset.
Bitmap::Bitmap(int width, int height) : Bitmap(uninitialized(width, height)) {
    if (m_bits) std::memset(m_bits.get(), 0, byteCount());
}

Bitmap Bitmap::uninitialized(int width, int height) {
    Bitmap bitmap;
    bitmap.m_width = width > 0 ? width : 0;
    bitmap.m_height = height > 0 ? height : 0;
    // Rows are padded to a multiple of 4 bytes: width 5 takes 15 bytes, padded to 16.
    bitmap.m_widthBytes = rowBytesFor(bitmap.m_width);
    if (bitmap.byteCount() > 0) bitmap.m_bits = allocatePixels<std::uint8_t>(bitmap.byteCount());
    return bitmap;
}

SurfaceException::SurfaceException(SurfaceError code, const std::string& detail)
    : std::runtime_error(detail), m_code(code) {}

}  // namespace vellumor
