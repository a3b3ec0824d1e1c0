// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "base/pixels.h"
#include "document/pixel_memory.h"

namespace vellumor {

// A 24-bit top-down pixel block: bytes B, G, R, each row padded to a multiple of 4 bytes.
// This is the layout of the map image and of the rows of a 24-bit bitmap file.
class Bitmap {
public:
    Bitmap() = default;
    // Pixels start black.
    Bitmap(int width, int height);
    // Pixels are left undefined, for a caller that writes every byte at once.
    static Bitmap uninitialized(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int widthBytes() const { return m_widthBytes; }  // bytes per row, padding included
    std::size_t byteCount() const { return std::size_t(m_widthBytes) * std::size_t(m_height); }
    std::uint8_t* bits() { return m_bits.get(); }
    const std::uint8_t* bits() const { return m_bits.get(); }
    std::uint8_t* row(int y) { return m_bits.get() + std::size_t(y) * std::size_t(m_widthBytes); }
    const std::uint8_t* row(int y) const {
        return m_bits.get() + std::size_t(y) * std::size_t(m_widthBytes);
    }

    static constexpr int rowBytesFor(int width) { return (width * 3 + 3) / 4 * 4; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_widthBytes = 0;
    PixelBlock<std::uint8_t> m_bits;
};

// Something a device context draws on. A window's picture surface implements this over its
// persistent image and repaints the changed rectangle when told.
class DrawingTarget {
public:
    virtual ~DrawingTarget() = default;
    virtual Bitmap& image() = 0;
    virtual void imageChanged(const PixelRect& area) { (void)area; }
};

using Handle = std::int32_t;  // device contexts and bitmaps, 32-bit; 0 means none

// Error codes raised when a surface cannot be made.
enum class SurfaceError : std::uint32_t {
    SurfaceDcFailed = 0x80040001,
    SurfaceBitmapFailed = 0x80040002,
};

class SurfaceException : public std::runtime_error {
public:
    SurfaceException(SurfaceError code, const std::string& detail);
    SurfaceError code() const { return m_code; }

private:
    SurfaceError m_code;
};

constexpr std::uint32_t SRCCOPY = 0x00CC0020;   // destination takes the source
constexpr std::uint32_t SRCPAINT = 0x00EE0086;  // destination OR source

}  // namespace vellumor
