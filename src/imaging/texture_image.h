// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/pixels.h"
#include "document/file_result.h"

namespace vellumor {

class FolderWrite;

// The colour this file family treats as transparent; texels off the map are written in it.
constexpr RgbTriple kTransparent{255, 0, 255};

// The largest image that goes into a texture, from a file, the clipboard or an image editor, in
// either direction: 8192 x 8192 holds 256 MiB of pixels, and no texture is more than 256 wide.
constexpr int kMaxImageSide = 8192;

// Why an image of `width` x `height` is refused, or empty when it fits kMaxImageSide: "The image
// is 30000 x 30000; at most 8192 x 8192 can be " followed by `done` ("pasted").
std::string imageSizeReason(std::int64_t width, std::int64_t height, std::string_view done);

// An image of any size as it travels between the program and others (files, the clipboard, an
// image editor): 0xAARRGGBB values, not premultiplied, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool operator==(const Picture&) const = default;
    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// A picture's pixels where they are: a Picture's, or an image the platform holds, read without
// a copy. Rows are `stride` pixels apart; valid while their owner is.
struct PictureRows {
    int width = 0;
    int height = 0;
    const std::uint32_t* first = nullptr;
    std::size_t stride = 0;

    PictureRows(int width, int height, const std::uint32_t* first, std::size_t stride)
        : width(width), height(height), first(first), stride(stride) {}
    PictureRows(const Picture& picture)  // NOLINT(google-explicit-constructor): a view of it
        : PictureRows(picture.width, picture.height, picture.pixels.data(),
                      std::size_t(picture.width)) {}
    const std::uint32_t* row(int y) const { return first + std::size_t(y) * stride; }
};

// An opaque picture of `width` x `height` texels (rows top first).
Picture pictureOf(int width, int height, const std::vector<RgbTriple>& texels);

// The texels of the `width` x `height` block at the picture's top left (which must hold it):
// alpha below 128 is the transparent magenta, and any other pixel its colour.
std::vector<RgbTriple> texelsOf(const PictureRows& picture, int width, int height);
// The same written to `out`, which holds `width` x `height` texels: one pass, nothing allocated.
void texelsOf(const PictureRows& picture, int width, int height, RgbTriple* out);

// The texels of the picture scaled to `width` x `height` by the area each source pixel covers,
// with the colour key kept: pixels that are magenta or have alpha below 128 are transparent, a
// texel that is more than half transparent is the exact magenta, and any other texel the mean of
// the colours it covers, never a blend of colour and magenta.
std::vector<RgbTriple> scaledTexels(const PictureRows& picture, int width, int height);

// Writes `width` x `height` pixels (rows top first) as a PNG file when `path` ends in ".png"
// (any case), as a 24-bit Windows bitmap when it ends in ".bmp"; atomically. Any other name is
// refused (writableImageName) and nothing is written.
FileResult writeTextureImage(const std::string& path, int width, int height,
                             const std::vector<RgbTriple>& pixels);
// The same as the file `name` of a write of many files into one folder.
FileResult writeTextureImage(FolderWrite& files, const std::string& name, int width, int height,
                             const std::vector<RgbTriple>& pixels);

// Reads any image Qt reads, up to kMaxImageSide either way, into `out`; `out` is only written on
// success. The reason of a failure says whether the image is too large (with its size), cut
// short, or no image at all.
FileResult readPicture(const std::string& path, Picture& out);

// Decodes an image held in memory; `reason` says why it could not be, as readPicture's does.
bool decodePicture(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& reason);

// Decodes an image held in memory and lends its pixels to `use` where the decoder put them.
// Returns an empty text when it did, else why not, as readPicture's reason; a too large image
// is refused from its header, before it is decoded, saying what can be `done` ("pasted").
std::string lendDecodedPicture(const std::uint8_t* bytes, std::size_t size, std::string_view done,
                               const std::function<void(const PictureRows&)>& use);

// Whether `bytes` is a PNG file written to its end: the signature first and the closing chunk
// last. A file still being written, or cut short, is not.
bool isCompletePng(const std::uint8_t* bytes, std::size_t size);

// The name of every image format that can be read, as its file extension ("bmp", "png", ...).
std::vector<std::string> readableImageFormats();
// Their file patterns ("*.bmp *.png ...").
std::string readableImagePatterns();

// Whether `path` names a PNG file by its extension.
bool hasPngExtension(const std::string& path);

// Why an image cannot be written under `path`: only a name ending in ".png" or ".bmp" (any case)
// says which of the two kinds it holds. Empty when it can.
std::string writableImageName(const std::string& path);

}  // namespace vellumor
