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

namespace {

// The clipboard's image as 0xAARRGGBB words: RGB32 holds opaque pixels in the same words and is
// read as it is; any other format is converted.
QImage clipboardImage() {
    QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32);
    return image;
}

PictureRows rowsOf(const QImage& image) {
    return {image.width(), image.height(),
            reinterpret_cast<const std::uint32_t*>(image.constBits()),
            std::size_t(image.bytesPerLine()) / 4};
}

}  // namespace

std::optional<Picture> SystemClipboard::image() const {
    const QImage image = clipboardImage();
    if (image.isNull()) return std::nullopt;
    // Appended row by row: the picture's memory is written once, with no zeros first.
    const PictureRows rows = rowsOf(image);
    Picture picture{rows.width, rows.height, {}};
    picture.pixels.reserve(std::size_t(rows.width) * std::size_t(rows.height));
    for (int y = 0; y < rows.height; ++y)
        picture.pixels.insert(picture.pixels.end(), rows.row(y), rows.row(y) + rows.width);
    return picture;
}

// The platform's own image, read where it lies: a paste copies none of it first.
bool SystemClipboard::lendImage(const std::function<void(const PictureRows&)>& use) const {
    const QImage image = clipboardImage();
    if (image.isNull()) return false;
    use(rowsOf(image));
    return true;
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
