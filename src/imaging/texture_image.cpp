// SPDX-License-Identifier: MIT
#include "imaging/texture_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cctype>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "document/file_io.h"
#include "imaging/pixel_swap.h"

namespace vellumor {

namespace {

// No image worth putting into a texture is this large in a file: the limit keeps a wrong file
// from being read whole first.
constexpr std::int64_t kMaxImageFileBytes = std::int64_t(64) << 20;
// A decoded image of 2048 x 2048 at 4 bytes a pixel; larger ones are refused, not scaled.
constexpr int kDecodeLimitMiB = 16;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The closing chunk: no data, its type and its checksum.
constexpr std::uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

const char* const kNotAnImage = "The file is not an image Vellumor can read";

QImage wrap(const PictureRows& picture) {
    return QImage(reinterpret_cast<const uchar*>(picture.first), picture.width, picture.height,
                  qsizetype(picture.stride) * 4, QImage::Format_ARGB32);
}

Picture fromImage(QImage image) {
    image.convertTo(QImage::Format_ARGB32);
    Picture picture{image.width(), image.height(), {}};
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(picture.pixels.data() + std::size_t(y) * std::size_t(picture.width),
                    image.constScanLine(y), std::size_t(picture.width) * 4);
    }
    return picture;
}

// Whether `path` ends in `extension`, in any case.
bool endsWith(const std::string& path, std::string_view extension) {
    if (path.size() < extension.size()) return false;
    std::string tail = path.substr(path.size() - extension.size());
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == extension;
}

}  // namespace

Picture pictureOf(int width, int height, const std::vector<RgbTriple>& texels) {
    Picture picture{width, height, {}};
    picture.pixels.reserve(texels.size());
    for (const RgbTriple& t : texels) picture.pixels.push_back(qRgb(t.R, t.G, t.B));
    return picture;
}

std::vector<RgbTriple> texelsOf(const PictureRows& picture, int width, int height) {
    std::vector<RgbTriple> texels(std::size_t(width) * std::size_t(height));
    texelsOf(picture, width, height, texels.data());
    return texels;
}

void texelsOf(const PictureRows& picture, int width, int height, RgbTriple* out) {
    for (int y = 0; y < height; ++y) {
        packTexels(picture.row(y),
                   reinterpret_cast<std::uint8_t*>(out + std::size_t(y) * std::size_t(width)),
                   std::size_t(width));
    }
}

Picture scaledPicture(const PictureRows& picture, int width, int height) {
    return fromImage(
        wrap(picture).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::vector<std::string> readableImageFormats() {
    std::vector<std::string> formats;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        formats.push_back(format.toStdString());
    return formats;
}

std::string readableImagePatterns() {
    std::string patterns;
    for (const std::string& format : readableImageFormats()) {
        if (!patterns.empty()) patterns += ' ';
        patterns += "*." + format;
    }
    return patterns;
}

bool hasPngExtension(const std::string& path) {
    return endsWith(path, ".png");
}

std::string writableImageName(const std::string& path) {
    if (endsWith(path, ".png") || endsWith(path, ".bmp")) return {};
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    const std::string said =
        dot == std::string::npos || dot == 0
            ? "The name has no ending to say the kind of image"
            : "The name ends in " + name.substr(dot) + ", a kind of image Vellumor does not write";
    return said + ": end it in .png or .bmp";
}

FileResult writeTextureImage(const std::string& path, int width, int height,
                             const std::vector<RgbTriple>& pixels) {
    if (std::string why = writableImageName(path); !why.empty()) {
        return FileResult::failed(path, std::move(why));
    }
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

bool decodePicture(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& reason) {
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kDecodeLimitMiB);
    if (!reader.canRead()) {
        reason = kNotAnImage;
        return false;
    }
    QImage image;
    if (!reader.read(&image)) {
        const std::string why = reader.errorString().toStdString();
        reason = why.empty() ? kNotAnImage : why;
        return false;
    }
    out = fromImage(std::move(image));
    return true;
}

FileResult readPicture(const std::string& path, Picture& out) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    if (source->size() > kMaxImageFileBytes) {
        return FileResult::failed(path, "The file is " + std::to_string(source->size()) +
                                            " bytes long, more than any texture's image");
    }
    std::vector<std::uint8_t> bytes(std::size_t(source->size()));
    if (!source->read(bytes.data(), bytes.size())) {
        return FileResult::failed(path, source->reason());
    }
    if (!decodePicture(bytes.data(), bytes.size(), out, reason)) {
        return FileResult::failed(path, reason);
    }
    return FileResult::done(path);
}

bool isCompletePng(const std::uint8_t* bytes, std::size_t size) {
    if (size < sizeof kPngSignature + sizeof kPngEnd) return false;
    return std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0 &&
           std::memcmp(bytes + size - sizeof kPngEnd, kPngEnd, sizeof kPngEnd) == 0;
}

}  // namespace vellumor
