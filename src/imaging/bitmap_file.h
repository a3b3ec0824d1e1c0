// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "document/file_result.h"
#include "document/wad_document.h"
#include "imaging/surface.h"

namespace vellumor {

// The reason the readers give when memory runs out.
inline constexpr const char* kBitmapNoMemory = "There is not enough memory for the bitmap";
// The reason the header check gives for a file shorter than its rows.
inline constexpr const char* kBitmapCutShort = "The file ends before the last row of its bitmap";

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

// The two steps of readMapBitmapBytes that are the program's own rather than the image
// library's, exposed for their fuzz target.
//
// What the file's own headers promise, checked against its length before anything is decoded:
// the decoder quietly accepts a file that ends early and leaves the missing rows undefined.
struct BitmapHeaderCheck {
    std::string reason;            // empty when the file may be decoded
    bool pixelsAccounted = false;  // uncompressed: the file holds every pixel byte it claims
    bool plainMap = false;         // 256 wide, 24 bits, uncompressed: the map's own layout
    bool compressed = false;       // run-length coded: the codes need not set every pixel
    bool topDown = false;
    std::int64_t rows = 0;
    std::uint32_t offBits = 0;
};
BitmapHeaderCheck checkBitmapHeader(std::span<const std::uint8_t> bytes);
// The map's own layout (what Save As Bitmap writes), read straight into `out`, for a file whose
// check found `plainMap`. Returns an empty text on success, otherwise the reason, with `out`
// unchanged.
std::string readPlainMapBitmap(std::span<const std::uint8_t> bytes, const BitmapHeaderCheck& check,
                               TextureMap& out);

}  // namespace vellumor
