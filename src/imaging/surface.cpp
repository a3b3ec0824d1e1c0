#include "imaging/surface.h"

#include <cstring>

namespace vellumor {

Bitmap::Bitmap(int width, int height)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_widthBytes(rowBytesFor(m_width)) {
    if (byteCount() > 0) m_bits = std::make_unique<std::uint8_t[]>(byteCount());
}

SurfaceException::SurfaceException(SurfaceError code, const std::string& detail)
    : std::runtime_error(detail), m_code(code) {}

}  // namespace vellumor
