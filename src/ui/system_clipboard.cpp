// SPDX-License-Identifier: MIT
#include "ui/system_clipboard.h"

#include <cstdint>
#include <cstring>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace vellumor {

SystemClipboard::SystemClipboard(QObject* parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (changed) changed();
    });
}

bool SystemClipboard::hasImage() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

std::optional<Picture> SystemClipboard::image() const {
    QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return std::nullopt;
    // RGB32 holds opaque pixels in the same words: read as it is.
    if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_ARGB32);
    // Appended row by row: the picture's memory is written once, with no zeros first.
    Picture picture{image.width(), image.height(), {}};
    picture.pixels.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + image.width());
    }
    return picture;
}

// Qt offers the image in the formats the other side asks for (PNG among them).
void SystemClipboard::setImage(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y),
                    picture.pixels.data() + std::size_t(y) * std::size_t(picture.width),
                    std::size_t(picture.width) * 4);
    }
    QGuiApplication::clipboard()->setImage(image);
}

}  // namespace vellumor
