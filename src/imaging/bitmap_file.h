#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "document/file_result.h"
#include "document/wad_document.h"
#include "imaging/surface.h"

namespace vellumor {

// Reads any Windows bitmap file the image library decodes as a 24-bit top-down bitmap of the
// file's own size. Returns an empty text on success, otherwise the reason.
std::string readBitmapFile(const std::string& path, Bitmap& out);

// Reads a bitmap or PNG file 256 pixels wide into `out` as a texture map (alpha dropped). `out` is
// only written on success; the result names the file and, on failure, the reason.
FileResult readMapBitmap(const std::string& path, TextureMap& out);
// The same reader over a whole file's bytes in memory. Returns an empty text on success,
// otherwise the reason, with `out` unchanged.
std::string readMapBitmapBytes(std::span<const std::uint8_t> bytes, TextureMap& out);

// Writes the top `rows` rows (256 pixels wide) of `image` as a 24-bit Windows bitmap file,
// atomically: a failure leaves any old file as it was.
FileResult saveMapBitmap(const std::string& path, const Bitmap& image, int rows);
// Writes the top `rows` rows of `image` as a PNG file, atomically.
FileResult saveMapPng(const std::string& path, const Bitmap& image, int rows);
// Writes the whole of `image` as a bitmap.
FileResult saveMapBitmap(const std::string& path, const Bitmap& image);

}  // namespace vellumor
