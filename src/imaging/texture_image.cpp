// SPDX-License-Identifier: MIT
#include "imaging/texture_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "document/file_io.h"
#include "imaging/bitmap_file.h"
#include "imaging/decode_room.h"
#include "imaging/pixel_swap.h"

namespace vellumor {

namespace {

// The largest file an image of kMaxImageSide either way comes in: 4 bytes a pixel uncompressed,
// and room for its headers. The limit keeps a wrong file from being read whole first.
constexpr std::int64_t kMaxImageFileBytes =
    std::int64_t(kMaxImageSide) * kMaxImageSide * 4 + (std::int64_t(1) << 20);

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The closing chunk: no data, its type and its checksum.
constexpr std::uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

// kNotAnImage is the reason decodePicture, and so readPicture, gives; kDataNotAnImage is the one
// lendDecodedPicture gives.
const char* const kNotAnImage = "The file is not an image Vellumor can read";
const char* const kDataNotAnImage = "The data is not an image Vellumor can read";
const char* const kCutShort = "The image is cut short: its data ends before the image does";
const char* const kNoMemory = "There is not enough memory to read the image";

// A decoded image (RGB32 or ARGB32, the same words) as a picture; appended row by row, so that
// its memory is written once.
Picture pictureFrom(const QImage& image) {
    // Copies width words from each scan line, so any padding at the end of a line is left out; the
    // reserve means the inserts never reallocate.
    Picture picture{image.width(), image.height(), {}};
    picture.pixels.reserve(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
    }
    return picture;
}

// Whether `path` ends in `extension`, in any case.
bool endsWith(const std::string& path, std::string_view extension) {
    if (path.size() < extension.size()) return false;
    // The tail is lowercased, so `extension` must be given in lowercase: "TILE.PNG" matches
    // ".png".
    std::string tail = path.substr(path.size() - extension.size());
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == extension;
}

}  // namespace

// qRgb gives each pixel alpha 255; width and height are stored as given and are not checked
// against the texel count.
Picture pictureOf(int width, int height, const std::vector<RgbTriple>& texels) {
    Picture picture{width, height, {}};
    picture.pixels.reserve(texels.size());
    for (const RgbTriple& t : texels) picture.pixels.push_back(qRgb(t.R, t.G, t.B));
    return picture;
}

std::vector<RgbTriple> texelsOf(const PictureRows& picture, int width, int height) {
    // The vector is sized first and then filled in place by the overload below.
    std::vector<RgbTriple> texels(std::size_t(width) * std::size_t(height));
    texelsOf(picture, width, height, texels.data());
    return texels;
}

void texelsOf(const PictureRows& picture, int width, int height, RgbTriple* out) {
    // Packed one row at a time because the picture's stride can exceed its width, while rows in
    // `out` are exactly `width` texels apart; each RgbTriple is taken as the three bytes
    // packTexels writes.
    for (int y = 0; y < height; ++y) {
        packTexels(picture.row(y),
                   reinterpret_cast<std::uint8_t*>(out + std::size_t(y) * std::size_t(width)),
                   std::size_t(width));
    }
}

std::string imageSizeReason(std::int64_t width, std::int64_t height, std::string_view done) {
    // Each side may be at most kMaxImageSide: 8192 x 8193 is refused, and 8192 x 8192 gives an
    // empty text.
    if (width <= kMaxImageSide && height <= kMaxImageSide) return {};
    const std::string most = std::to_string(kMaxImageSide);
    return "The image is " + std::to_string(width) + " x " + std::to_string(height) + "; at most " +
           most + " x " + most + " can be " + std::string(done);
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
        // A space goes only between patterns: bmp and png give "*.bmp *.png".
        if (!patterns.empty()) patterns += ' ';
        patterns += "*." + format;
    }
    return patterns;
}

bool hasPngExtension(const std::string& path) {
    return endsWith(path, ".png");
}

std::string writableImageName(const std::string& path) {
    // Only .png and .bmp endings are accepted; for anything else, the message names the ending of
    // the file name, taken after the last slash or backslash.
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

namespace {

// Encodes the image in the format `path`'s ending names and hands the bytes to `write`.
template <typename Write>
FileResult encodeTextureImage(const std::string& path, int width, int height,
                              const std::vector<RgbTriple>& pixels, Write&& write) {
    // The name is checked before anything is encoded, so a refused name writes nothing.
    if (std::string why = writableImageName(path); !why.empty()) {
        return FileResult::failed(path, std::move(why));
    }
    try {
        // Wraps the texels without copying them, as R, G, B rows of width * 3 bytes, so `pixels`
        // must hold width * height texels.
        const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height,
                           qsizetype(width) * 3, QImage::Format_RGB888);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // After the check above only .png or .bmp remain, so any name that is not PNG is encoded
        // as a bitmap.
        const char* format = hasPngExtension(path) ? "png" : "bmp";
        if (!image.save(&buffer, format)) {
            return FileResult::failed(path, "The image could not be encoded");
        }
        const ByteBlock parts[] = {{reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                    std::size_t(encoded.size())}};
        return write(std::span<const ByteBlock>(parts));
    } catch (const std::bad_alloc&) {
        return FileResult::failed(path, "There is not enough memory to write the image");
    }
}

}  // namespace

FileResult writeTextureImage(const std::string& path, int width, int height,
                             const std::vector<RgbTriple>& pixels) {
    return encodeTextureImage(path, width, height, pixels, [&](std::span<const ByteBlock> parts) {
        return writeFileAtomically(path, parts);
    });
}

FileResult writeTextureImage(FolderWrite& files, const std::string& name, int width, int height,
                             const std::vector<RgbTriple>& pixels) {
    // `name` is both checked for its ending and handed to the folder write as the file's name.
    return encodeTextureImage(name, width, height, pixels, [&](std::span<const ByteBlock> parts) {
        return files.add(name, parts);
    });
}

namespace {

// Passed as `done` by decodePicture, so a size refusal ends "can be put into a texture".
const char* const kIntoTexture = "put into a texture";

bool isPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kPngSignature &&
           std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

// Decodes `bytes` into `image` as 0xAARRGGBB words (RGB32 holds opaque ones in the same words);
// returns an empty text, else why not. `notAnImage` names what was given.
std::string decode(const std::uint8_t* bytes, std::size_t size, std::string_view done,
                   const char* notAnImage, QImage& image) {
    // The decoder quietly gives a bitmap that ends early undefined rows: its header is checked
    // against its length first, as Load Bitmap does.
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        // Only a bitmap whose header announces more data than it holds is refused here; any other
        // header verdict is left to Qt's reader.
        const BitmapHeaderCheck check = checkBitmapHeader({bytes, size});
        if (check.reason == kBitmapCutShort) return kCutShort;
    }
    // fromRawData wraps `bytes` without copying, so the bytes must stay valid until the reader is
    // done, which they do within this call.
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) return notAnImage;
    // The size the header announces is refused before anything is decoded; a format that does
    // not tell it is decoded within Qt's own limit and then measured.
    const QSize announced = reader.size();
    std::int64_t bytesPerPixel = 8;  // up to 16 bits a channel
    if (announced.isValid()) {
        std::string tooLarge = imageSizeReason(announced.width(), announced.height(), done);
        if (!tooLarge.empty()) return tooLarge;
        const QImage::Format format = reader.imageFormat();
        // With a known format, the size becomes its bytes per pixel rounded up: 24 bits give (24 +
        // 7) / 8 = 3.
        if (format != QImage::Format_Invalid)
            bytesPerPixel = (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    }
    try {
        bool read = false;
        {
            // An invalid QSize is -1 x -1, so the max calls make the estimate 0; a 1000 x 1000
            // image at 4 bytes gives 4,000,000. The room's scope ends right after the read.
            DecodeRoom room(std::int64_t(std::max(announced.width(), 0)) *
                            std::max(announced.height(), 0) * bytesPerPixel);
            read = reader.read(&image);
        }
        if (!read) {
            // A PNG that lacks its closing chunk is reported as cut short instead of damaged.
            if (isPng(bytes, size) && !isCompletePng(bytes, size)) return kCutShort;
            const std::string why = reader.errorString().toStdString();
            // With no error text, or no size from the header, the data counts as no image at all;
            // otherwise Qt's text follows "The image is damaged: ".
            return why.empty() || !announced.isValid() ? std::string(notAnImage)
                                                       : "The image is damaged: " + why;
        }
        std::string tooLarge = imageSizeReason(image.width(), image.height(), done);
        if (!tooLarge.empty()) return tooLarge;
        // Every other format is converted to ARGB32, so the words are always 0xAARRGGBB; a null
        // image after that is reported as lack of memory.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image.convertTo(QImage::Format_ARGB32);
        if (image.isNull()) return kNoMemory;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

PictureRows rowsOf(const QImage& image) {
    // The stride is in pixels, bytesPerLine / 4; the view points into `image` and is valid only
    // while that image lives.
    return {image.width(), image.height(),
            reinterpret_cast<const std::uint32_t*>(image.constBits()),
            std::size_t(image.bytesPerLine()) / 4};
}

}  // namespace

std::string lendDecodedPicture(const std::uint8_t* bytes, std::size_t size, std::string_view done,
                               const std::function<void(const PictureRows&)>& use) {
    QImage image;
    std::string reason = decode(bytes, size, done, kDataNotAnImage, image);
    // The image lives only for this call, so `use` must not keep the rows; `use` runs only when
    // decoding succeeded.
    if (reason.empty()) use(rowsOf(image));
    return reason;
}

bool decodePicture(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& reason) {
    QImage image;
    reason = decode(bytes, size, kIntoTexture, kNotAnImage, image);
    if (!reason.empty()) return false;
    try {
        // `out` is assigned only after the copy succeeds, so a failure leaves it unchanged.
        out = pictureFrom(image);
    } catch (const std::bad_alloc&) {
        reason = kNoMemory;
        return false;
    }
    return true;
}

FileResult readPicture(const std::string& path, Picture& out) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    // The size is checked before anything is read: with 8192 sides, the limit is 8192 * 8192 * 4 +
    // 1 MiB = 269,484,032 bytes.
    if (source->size() > kMaxImageFileBytes) {
        const std::string most = std::to_string(kMaxImageSide);
        return FileResult::failed(path, "The file is " + std::to_string(source->size()) +
                                            " bytes long, more than an image of " + most + " x " +
                                            most + " needs");
    }
    std::vector<std::uint8_t> bytes(std::size_t(source->size()));
    // The whole file goes into one buffer of its exact size; a failed read reports the source's
    // own reason.
    if (!source->read(bytes.data(), bytes.size())) {
        return FileResult::failed(path, source->reason());
    }
    if (!decodePicture(bytes.data(), bytes.size(), out, reason)) {
        return FileResult::failed(path, reason);
    }
    return FileResult::done(path);
}

bool isCompletePng(const std::uint8_t* bytes, std::size_t size) {
    // At least 20 bytes are needed, the 8 of the signature and the 12 of the closing chunk; any
    // bytes after that chunk make the result false.
    if (size < sizeof kPngSignature + sizeof kPngEnd) return false;
    return std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0 &&
           std::memcmp(bytes + size - sizeof kPngEnd, kPngEnd, sizeof kPngEnd) == 0;
}

}  // namespace vellumor
