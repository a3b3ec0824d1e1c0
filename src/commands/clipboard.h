// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "imaging/texture_image.h"

namespace vellumor {

class Dialogs;
class MapModel;
class TextureEditor;

// Why Paste found nothing to put in, as the clipboards below say it.
inline constexpr const char* kClipboardEmpty = "The clipboard is empty";
inline constexpr const char* kClipboardHoldsText = "The clipboard holds text, not an image";
inline constexpr const char* kClipboardHoldsNoImage = "The clipboard holds no image";
// What an image too large for a texture cannot be (imageSizeReason).
inline constexpr const char* kPasted = "pasted";
// Paste's headline when it put nothing in.
inline constexpr const char* kNotPasted = "The image could not be pasted into the texture.";

// The system clipboard as the commands see it: the window gives the platform's own, tests may
// give a stand-in.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Whether the clipboard holds an image now.
    virtual bool hasImage() const = 0;
    // Lends the image it holds to `use`, read where it lies when it can be. Returns an empty text
    // when it lent one, else why not, as a sentence without its full stop: the clipboard is
    // empty, holds no image, or holds one that is too large (more than kMaxImageSide either
    // way), cut short or damaged.
    virtual std::string lendImage(const std::function<void(const PictureRows&)>& use) const = 0;
    // Puts an image on it, in place of what it held.
    virtual void setImage(const Picture& picture) = 0;
};

// Copy Texture: the editor's current texture goes on the clipboard as an image, texels off the
// map in the transparent magenta.
void CopyTexture(const MapModel& map, const TextureEditor& editor, Clipboard& clipboard);

// Paste Into Texture: the clipboard's image into the current texture as Import Texture puts a
// file's (one step; another size asked about). A clipboard without an image that can be pasted
// is said, with why. Returns whether a step was made.
bool PasteIntoTexture(MapModel& map, const TextureEditor& editor, const Clipboard& clipboard,
                      Dialogs& dialogs);

}  // namespace vellumor
