// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/dialogs.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "editor/texture_geometry.h"
#include "imaging/texture_image.h"

namespace vellumor {

// A texture leaves as an image and an image comes into a texture through these two, whichever
// way it travels: an image file, the clipboard, an image editor outside.

// The texels of `rect`, rows top first; texels off the map in the transparent magenta.
std::vector<RgbTriple> texturePixels(const MapModel& map, const TextureRect& rect);
// The same as an opaque picture.
Picture textureImage(const MapModel& map, const TextureRect& rect);

// How an image of another size than its texture goes in: scaled to the texture's size with the
// colour key kept (scaledTexels), or laid at its top left with what lies past the texture cut off
// (a smaller one leaves the rest).
enum class Fit { Scale, Crop };

// What is asked about an image of another size than its texture.
std::string sizeQuestion(int imageWidth, int imageHeight, int width, int height);

enum class PutOutcome {
    Put,        // one step of the history
    Unchanged,  // the texels on the map already held the image, or none lies on it: no step
    Cancelled,  // the user kept the texture as it was
};

// Puts `image` into the rectangle `rect` of texture `texture` as one step made on that texture,
// texels off the map skipped, alpha below 128 as magenta. An image of `rect`'s size goes in as it
// is; for another one `fit` says how, and when it holds nothing the user is asked (Scale, Crop or
// Cancel) and a Scale or Crop answer is left in it.
PutOutcome putImageIntoTexture(MapModel& map, int texture, const TextureRect& rect,
                               const PictureRows& image, Dialogs& dialogs, std::optional<Fit>& fit);

// The same for the editor's current texture, asking whenever the size differs.
PutOutcome putImageIntoTexture(MapModel& map, const TextureEditor& editor, const PictureRows& image,
                               Dialogs& dialogs);

}  // namespace vellumor
