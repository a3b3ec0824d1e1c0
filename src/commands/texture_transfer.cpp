// SPDX-License-Identifier: MIT
#include "commands/texture_transfer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "editor/canvas.h"

namespace vellumor {

// Row by row: the part of each row on the map is one copy, the rest magenta.
std::vector<RgbTriple> texturePixels(const MapModel& map, const TextureRect& rect) {
    const TextureMap& pixels = map.document().TextureMap;
    const std::size_t width = std::size_t(rect.TexWidth);
    std::vector<RgbTriple> image(width * std::size_t(rect.TexHeight), kTransparent);
    const std::int64_t left = std::max<std::int64_t>(rect.TexLeft, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t(rect.TexLeft) + rect.TexWidth, TextureMap::kWidth);
    if (left >= right) return image;
    for (int r = 0; r < rect.TexHeight; ++r) {
        const std::int64_t y = std::int64_t(rect.TexTop) + r;
        if (y < 0 || y >= pixels.rows()) continue;
        std::copy(pixels.row(int(y)) + left, pixels.row(int(y)) + right,
                  image.begin() +
                      std::ptrdiff_t(std::size_t(r) * width + std::size_t(left - rect.TexLeft)));
    }
    return image;
}

Picture textureImage(const MapModel& map, const TextureRect& rect) {
    return pictureOf(rect.TexWidth, rect.TexHeight, texturePixels(map, rect));
}

std::string sizeQuestion(int imageWidth, int imageHeight, int width, int height) {
    return "The image is " + std::to_string(imageWidth) + " x " + std::to_string(imageHeight) +
           "; the texture is " + std::to_string(width) + " x " + std::to_string(height) + ".";
}

namespace {

// Whether the map already holds `pixels` (rows of `area`'s width) wherever `area` lies on it.
bool mapHolds(const TextureMap& map, const PixelRect& area, const RgbTriple* pixels) {
    const int left = std::max(area.left, 0), right = std::min(area.right, kMapWidth);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, map.rows());
    const std::size_t width = std::size_t(area.right - area.left);
    for (int y = top; y < bottom; ++y) {
        const RgbTriple* row = pixels + std::size_t(y - area.top) * width;
        if (!std::equal(row + (left - area.left), row + (right - area.left), map.row(y) + left))
            return false;
    }
    return true;
}

// The image's top left `width` x `height` texels, converted in one pass into memory kept from
// the last time: a paste allocates nothing, and the kernel supplies no fresh pages for it.
const RgbTriple* keptTexels(const PictureRows& image, int width, int height) {
    thread_local std::vector<RgbTriple> kept;
    kept.resize(std::size_t(width) * std::size_t(height));
    texelsOf(image, width, height, kept.data());
    return kept.data();
}

}  // namespace

PutOutcome putImageIntoTexture(MapModel& map, int texture, const TextureRect& rect,
                               const PictureRows& image, Dialogs& dialogs,
                               std::optional<Fit>& fit) {
    int width = rect.TexWidth, height = rect.TexHeight;
    const RgbTriple* pixels = nullptr;
    std::vector<RgbTriple> scaled;
    if (image.width == width && image.height == height) {
        pixels = keptTexels(image, width, height);
    } else {
        if (!fit) {
            const Answer answer =
                dialogs.ask(QuestionKind::ScaleCropCancel,
                            sizeQuestion(image.width, image.height, rect.TexWidth, rect.TexHeight));
            if (answer == Answer::Scale) fit = Fit::Scale;
            if (answer == Answer::Crop) fit = Fit::Crop;
            if (!fit) return PutOutcome::Cancelled;
        }
        if (*fit == Fit::Scale) {
            scaled = scaledTexels(image, width, height);
            pixels = scaled.data();
        } else {
            width = std::min(width, image.width);
            height = std::min(height, image.height);
            pixels = keptTexels(image, width, height);
        }
    }
    // The map is at most 256 wide and its rows fit an int: a rectangle off it writes nothing.
    const std::int64_t left = rect.TexLeft, top = rect.TexTop;
    const TextureMap& onMap = map.document().TextureMap;
    if (left + width <= 0 || left >= kMapWidth || top + height <= 0 || top >= onMap.rows()) {
        return PutOutcome::Unchanged;
    }
    const PixelRect area{int(left), int(top), int(left) + width, int(top) + height};
    if (mapHolds(onMap, area, pixels)) return PutOutcome::Unchanged;
    map.putBlock(area, pixels, texture);
    return PutOutcome::Put;
}

PutOutcome putImageIntoTexture(MapModel& map, const TextureEditor& editor, const PictureRows& image,
                               Dialogs& dialogs) {
    std::optional<Fit> fit;
    return putImageIntoTexture(map, editor.CurrentTexture(), editor.TextureRect(), image, dialogs,
                               fit);
}

}  // namespace vellumor
