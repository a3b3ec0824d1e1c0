// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QObject>

#include "commands/clipboard.h"

namespace vellumor {

// The platform's clipboard (QGuiApplication::clipboard()); `changed` hears whenever what it holds
// changes, in this program or another.
class SystemClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    explicit SystemClipboard(QObject* parent = nullptr);

    bool hasImage() const override;
    std::string lendImage(const std::function<void(const PictureRows&)>& use) const override;
    void setImage(const Picture& picture) override;

    std::function<void()> changed;
};

}  // namespace vellumor
