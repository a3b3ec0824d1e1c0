// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/clipboard.h"

namespace vellumor::testing {

// Stands in for the system clipboard: empty, a picture put on it (as this program puts one), or
// another program's image as a file's bytes, decoded when it is lent as the system clipboard
// decodes them.
class StandInClipboard final : public Clipboard {
public:
    std::optional<Picture> picture;
    std::optional<std::vector<std::uint8_t>> encoded;

    bool hasImage() const override { return picture || encoded; }
    std::string lendImage(const std::function<void(const PictureRows&)>& use) const override {
        if (encoded) return lendDecodedPicture(encoded->data(), encoded->size(), kPasted, use);
        if (!picture) return kClipboardEmpty;
        use(*picture);
        return {};
    }
    void setImage(const Picture& image) override {
        picture = image;
        encoded.reset();
    }
};

}  // namespace vellumor::testing
