// SPDX-License-Identifier: MIT
#include "imaging/texture_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <new>

#include "document/file_io.h"

namespace vellumor {

namespace {

// No texture image is larger than 256 x 256; this leaves room for any format's overhead.
constexpr std::int64_t kMaxTextureFileBytes = std::int64_t(64) << 20;
constexpr int kDecodeLimitMiB = 16;

std::string sizes(int w, int h, int width, int height) {
    return "the image is " + std::to_string(w) + " x " + std::to_string(h) + "; the texture is " +
           std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

std::string readableImagePatterns() {
    std::string patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        if (!patterns.empty()) patterns += ' ';
        patterns += "*." + format.toStdString();
    }
    return patterns;
}

bool hasPngExtension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

FileResult writeTextureImage(const std::string& path, int width, int height,
                             const std::vector<RgbTriple>& pixels) {
    try {
        const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height,
                           qsizetype(width) * 3, QImage::Format_RGB888);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        const char* format = hasPngExtension(path) ? "png" : "bmp";
        if (!image.save(&buffer, format)) {
            return FileResult::failed(path, "The image could not be encoded");
        }
        const ByteBlock parts[] = {{reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                    std::size_t(encoded.size())}};
        return writeFileAtomically(path, parts);
    } catch (const std::bad_alloc&) {
        return FileResult::failed(path, "There is not enough memory to write the image");
    }
}

FileResult readTextureImage(const std::string& path, int width, int height,
                            std::vector<RgbTriple>& out) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    if (source->size() > kMaxTextureFileBytes) {
        return FileResult::failed(path, "The file is " + std::to_string(source->size()) +
                                            " bytes long, more than any texture's image");
    }
    QByteArray bytes(qsizetype(source->size()), Qt::Uninitialized);
    if (!source->read(bytes.data(), std::size_t(bytes.size()))) {
        return FileResult::failed(path, source->reason());
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kDecodeLimitMiB);
    const QSize announced = reader.size();
    if (!reader.canRead()) {
        return FileResult::failed(path, "The file is not an image Vellumor can read");
    }
    if (announced.isValid() && announced != QSize(width, height)) {
        return FileResult::failed(path,
                                  sizes(announced.width(), announced.height(), width, height));
    }
    QImage image;
    if (!reader.read(&image)) {
        const std::string why = reader.errorString().toStdString();
        return FileResult::failed(path,
                                  why.empty() ? "The file is not an image Vellumor can read" : why);
    }
    if (image.size() != QSize(width, height)) {
        return FileResult::failed(path, sizes(image.width(), image.height(), width, height));
    }
    image.convertTo(QImage::Format_ARGB32);
    std::vector<RgbTriple> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                qAlpha(p) < 128 ? kTransparent
                                : RgbTriple{std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)),
                                            std::uint8_t(qBlue(p))};
        }
    }
    out = std::move(pixels);
    return FileResult::done(path);
}

}  // namespace vellumor
