// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "base/pixels.h"
#include "document/file_result.h"

namespace vellumor {

// The colour this file family treats as transparent; texels off the map are written in it.
constexpr RgbTriple kTransparent{255, 0, 255};

// Writes `width` x `height` pixels (rows top first) as a PNG file when `path` ends in ".png"
// (any case), otherwise as a 24-bit Windows bitmap; atomically.
FileResult writeTextureImage(const std::string& path, int width, int height,
                             const std::vector<RgbTriple>& pixels);

// Reads any image Qt reads that is exactly `width` x `height` into `out` (rows top first);
// pixels with alpha below 128 become kTransparent. An image of another size is refused before
// it is decoded, with the two sizes in the reason; `out` is only written on success.
FileResult readTextureImage(const std::string& path, int width, int height,
                            std::vector<RgbTriple>& out);

// The file patterns of every image format that can be read ("*.bmp *.png ...").
std::string readableImagePatterns();

// Whether `path` names a PNG file by its extension.
bool hasPngExtension(const std::string& path);

}  // namespace vellumor
