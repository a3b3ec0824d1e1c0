// SPDX-License-Identifier: MIT
#include "commands/clipboard.h"

#include "commands/texture_transfer.h"

namespace vellumor {

void CopyTexture(const MapModel& map, const TextureEditor& editor, Clipboard& clipboard) {
    clipboard.setImage(textureImage(map, editor.TextureRect()));
}

bool PasteIntoTexture(MapModel& map, const TextureEditor& editor, const Clipboard& clipboard,
                      Dialogs& dialogs) {
    const std::optional<Picture> image = clipboard.image();
    if (!image || image->width <= 0 || image->height <= 0) return false;
    return putImageIntoTexture(map, editor, *image, dialogs) == PutOutcome::Put;
}

}  // namespace vellumor
