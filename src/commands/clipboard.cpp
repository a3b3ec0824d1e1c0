// SPDX-License-Identifier: MIT
#include "commands/clipboard.h"

#include "commands/texture_transfer.h"

namespace vellumor {

void CopyTexture(const MapModel& map, const TextureEditor& editor, Clipboard& clipboard) {
    clipboard.setImage(textureImage(map, editor.TextureRect()));
}

bool Clipboard::lendImage(const std::function<void(const PictureRows&)>& use) const {
    const std::optional<Picture> held = image();
    if (held) use(*held);
    return held.has_value();
}

bool PasteIntoTexture(MapModel& map, const TextureEditor& editor, const Clipboard& clipboard,
                      Dialogs& dialogs) {
    bool put = false;
    clipboard.lendImage([&](const PictureRows& image) {
        put = image.width > 0 && image.height > 0 &&
              putImageIntoTexture(map, editor, image, dialogs) == PutOutcome::Put;
    });
    return put;
}

}  // namespace vellumor
