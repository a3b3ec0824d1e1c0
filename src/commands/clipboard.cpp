// SPDX-License-Identifier: MIT
#include "commands/clipboard.h"

#include "commands/texture_transfer.h"

namespace vellumor {

void CopyTexture(const MapModel& map, const TextureEditor& editor, Clipboard& clipboard) {
    clipboard.setImage(textureImage(map, editor.TextureRect()));
}

bool PasteIntoTexture(MapModel& map, const TextureEditor& editor, const Clipboard& clipboard,
                      Dialogs& dialogs) {
    // The flags are set inside the callback, since lendImage itself returns only the reason text.
    bool put = false, empty = false;
    std::string why = clipboard.lendImage([&](const PictureRows& image) {
        empty = image.width <= 0 || image.height <= 0;
        if (!empty) put = putImageIntoTexture(map, editor, image, dialogs) == PutOutcome::Put;
    });
    // An image with no width or height is reported as no image at all, in place of the empty
    // reason the clipboard gave.
    if (empty) why = kClipboardHoldsNoImage;
    // Every reason, whether from the clipboard or the size check, is shown under kNotPasted as its
    // own sentence.
    if (!why.empty()) dialogs.showMessage(std::string(kNotPasted) + "\n\n" + why + ".");
    return put;
}

}  // namespace vellumor
