// SPDX-License-Identifier: MIT
#include "ui/system_clipboard.h"

#include <cstdint>
#include <cstring>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

namespace vellumor {

SystemClipboard::SystemClipboard(QObject* parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (changed) changed();
    });
}

namespace {

// The image format another program offers as a file's bytes that is read: PNG first, then one
// that Qt reads, else (`readable` false) any other. Empty when none.
QString encodedImageFormat(const QMimeData& data, bool readable = true) {
    const QStringList formats = data.formats();
    if (formats.contains("image/png")) return "image/png";
    QList<QByteArray> decoded;
    for (const QString& format : formats) {
        if (!format.startsWith("image/")) continue;
        if (!readable) return format;
        if (decoded.isEmpty()) decoded = QImageReader::supportedMimeTypes();
        if (decoded.contains(format.toLatin1())) return format;
    }
    return {};
}

}  // namespace

bool SystemClipboard::hasImage() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasImage() || !encodedImageFormat(*data, false).isEmpty());
}

// Another program's image comes as a file's bytes, which are decoded here: the header's size is
// checked before anything is decoded, and a damaged one says why. Qt decodes them itself only
// where the platform offers no bytes (an image from this program, or a bitmap on Windows).
std::string SystemClipboard::lendImage(const std::function<void(const PictureRows&)>& use) const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || data->formats().isEmpty()) return kClipboardEmpty;
    QString format = encodedImageFormat(*data);
    if (format.isEmpty() && !data->hasImage()) format = encodedImageFormat(*data, false);
    if (!format.isEmpty()) {
        const QByteArray bytes = data->data(format);
        return lendDecodedPicture(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  std::size_t(bytes.size()), kPasted, use);
    }
    if (!data->hasImage()) return data->hasText() ? kClipboardHoldsText : kClipboardHoldsNoImage;
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return kClipboardHoldsNoImage;
    if (std::string tooLarge = imageSizeReason(image.width(), image.height(), kPasted);
        !tooLarge.empty())
        return tooLarge;
    // RGB32 holds opaque pixels in the same 0xAARRGGBB words and is read as it is.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    use({image.width(), image.height(), reinterpret_cast<const std::uint32_t*>(image.constBits()),
         std::size_t(image.bytesPerLine()) / 4});
    return {};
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
