// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>

#include "imaging/texture_image.h"

namespace vellumor {

class Dialogs;
class MapModel;
class TextureEditor;

// The system clipboard as the commands see it: the window gives the platform's own, tests may
// give a stand-in.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Whether the clipboard holds an image now.
    virtual bool hasImage() const = 0;
    // The image it holds, or nothing.
    virtual std::optional<Picture> image() const = 0;
    // Lends the image it holds to `use`, read where it lies when it can be; returns whether it
    // held one.
    virtual bool lendImage(const std::function<void(const PictureRows&)>& use) const;
    // Puts an image on it, in place of what it held.
    virtual void setImage(const Picture& picture) = 0;
};

// Copy Texture: the editor's current texture goes on the clipboard as an image, texels off the
// map in the transparent magenta.
void CopyTexture(const MapModel& map, const TextureEditor& editor, Clipboard& clipboard);

// Paste Into Texture: the clipboard's image into the current texture as Import Texture puts a
// file's (one step; another size asked about). Returns whether a step was made.
bool PasteIntoTexture(MapModel& map, const TextureEditor& editor, const Clipboard& clipboard,
                      Dialogs& dialogs);

}  // namespace vellumor
