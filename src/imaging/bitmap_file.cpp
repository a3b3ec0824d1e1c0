// SPDX-License-Identifier: MIT
#include "imaging/bitmap_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "base/bitmap_layout.h"
#include "base/number_text.h"
#include "document/file_io.h"
#include "imaging/decode_room.h"
#include "imaging/pixel_swap.h"

namespace vellumor {

namespace {

constexpr std::int64_t kMaxMapRows = std::numeric_limits<std::int32_t>::max() / kMapRowBytes;
// The largest file a map can come from: 32 bits a pixel, uncompressed, with room for headers.
constexpr std::int64_t kMaxBitmapFileBytes = kMaxMapRows * kMapWidth * 4 + (1 << 20);

const char* const kNotABitmap = "The file is not a bitmap Vellumor can read";
const char* const kNoMemory = kBitmapNoMemory;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

using HeaderCheck = BitmapHeaderCheck;

// `bytes` holds the file's first bytes, at least its headers; `size` is the whole file's length.
HeaderCheck checkHeader(std::span<const std::uint8_t> bytes, std::int64_t size) {
    using namespace bmp;
    std::array<std::uint8_t, kHeadersBytes> h{};
    const std::size_t got = std::min(bytes.size(), h.size());
    if (got > 0) std::memcpy(h.data(), bytes.data(), got);
    if (got < kInfoSize + 4 || h[kSignature] != 'B' || h[kSignature + 1] != 'M') {
        return {kNotABitmap};
    }
    const std::uint32_t infoSize = le32(&h[kInfoSize]);
    if (got < kFileHeaderBytes + std::min<std::size_t>(infoSize, kInfoHeaderBytes)) {
        return {kNotABitmap};
    }
    const std::uint32_t offBits = le32(&h[kPixelOffset]);
    std::int64_t width = 0, height = 0;
    std::uint32_t bitCount = 0, compression = 0;
    if (infoSize == kCoreHeaderBytes) {
        width = le16(&h[kCoreWidth]);
        height = le16(&h[kCoreHeight]);
        bitCount = le16(&h[kCoreBitCount]);
    } else if (infoSize >= kInfoHeaderBytes) {
        width = std::int32_t(le32(&h[kWidth]));
        height = std::int32_t(le32(&h[kHeight]));
        bitCount = le16(&h[kBitCount]);
        compression = le32(&h[kCompression]);
    } else {
        return {kNotABitmap};
    }
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
        return {kNotABitmap};
    }
    height = std::abs(height);
    const bool uncompressed =
        compression == kUncompressed || compression == kBitFields || compression == kAlphaBitFields;
    if (!uncompressed) {
        // Each two-byte code sets at most 255 pixels, so a small file announcing a huge image
        // lies about its size; an image of modest size may end its codes early.
        constexpr std::int64_t kPixelsWithoutCodes = std::int64_t(1) << 20;
        const std::int64_t pixels = width * height;
        if (offBits > size || (pixels > kPixelsWithoutCodes && pixels > 128 * (size - offBits))) {
            return {kBitmapCutShort};
        }
        HeaderCheck check;
        check.compressed = true;
        return check;
    }
    if (bitCount == 0) return {kNotABitmap};
    // Divided, not multiplied: a lying width and height overflow any product.
    const std::int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
    if (offBits > size || height > (size - offBits) / rowBytes) {
        return {kBitmapCutShort};
    }
    HeaderCheck check{{}, true};
    check.plainMap = infoSize >= kInfoHeaderBytes && width == kMapWidth && bitCount == 24 &&
                     compression == kUncompressed &&
                     std::int64_t(offBits) >= std::int64_t(kFileHeaderBytes + infoSize);
    check.topDown = std::int32_t(le32(&h[kHeight])) < 0;
    check.rows = height;
    check.offBits = offBits;
    return check;
}

// The size the header announces; a file stored top row first gives its height negative.
QSize announcedSize(QImageReader& reader) {
    const QSize size = reader.size();
    return {size.width(), size.height() == INT_MIN ? 0 : std::abs(size.height())};
}

// Sets the decoder on `bytes` after the header check; `reason` says why not.
bool openForDecoding(std::span<const std::uint8_t> bytes, QBuffer& buffer, QImageReader& reader,
                     std::string& reason, HeaderCheck& check) {
    check = checkHeader(bytes, std::int64_t(bytes.size()));
    if (!check.reason.empty()) {
        reason = check.reason;
        return false;
    }
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                           qsizetype(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setFormat("bmp");
    reader.setAutoDetectImageFormat(false);  // a file named .bmp must be a Windows bitmap
    if (!reader.canRead() || announcedSize(reader).isEmpty()) {
        reason = kNotABitmap;
        return false;
    }
    return true;
}

// The whole file in memory, for the readers below; files larger than any bitmap of a map are
// refused before anything is allocated.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::span<const std::uint8_t> span() const { return {data.get(), size}; }
};

std::string readWholeFile(const std::string& path, FileBytes& out) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return reason;
    if (source->size() > kMaxBitmapFileBytes) {
        return "The file is " + std::to_string(source->size()) +
               " bytes long, more than any bitmap of a texture map";
    }
    try {
        // Not zero-filled: every byte is read over at once.
        out.data.reset(new std::uint8_t[std::size_t(source->size())]);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    out.size = std::size_t(source->size());
    if (!source->read(out.data.get(), out.size)) return source->reason();
    return {};
}

// What the decoder may allocate for an honest file: an uncompressed file already holds every
// pixel, so its size is no surprise; a compressed one is decoded into an image made here, whose
// size the header check has already bounded by the file's length.
std::int64_t decodeBytes(const QSize& size, bool pixelsAccounted) {
    return pixelsAccounted ? std::int64_t(size.width()) * size.height() * 4 : 0;
}

// Decodes to 32 bits a pixel (B, G, R, X in memory); only palette and 16-bit files need a
// conversion, and that one is the only pass over the whole image besides the caller's.
std::string decode(QImageReader& reader, const HeaderCheck& check, QImage& image) {
    try {
        // The decoder leaves pixels its codes skip as whatever memory held; give it a cleared
        // image of the palette format it decodes run-length files into, and insist it is used.
        const uchar* cleared = nullptr;
        if (check.compressed) {
            image = QImage(announcedSize(reader), QImage::Format_Indexed8);
            if (image.isNull()) return kNoMemory;
            image.fill(0);
            cleared = image.constBits();
        }
        if (!reader.read(&image)) {
            const std::string why = reader.errorString().toStdString();
            return why.empty() ? kNotABitmap : why;
        }
        if (cleared && image.constBits() != cleared) return kNotABitmap;
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
            image.convertTo(QImage::Format_RGB32);
        }
        if (image.isNull()) return kNoMemory;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

void bgrxToRgb(const std::uint8_t* __restrict in, RgbTriple* __restrict out, int count) {
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    for (int i = 0; i < count; ++i) {
        o[3 * i] = in[4 * i + 2];
        o[3 * i + 1] = in[4 * i + 1];
        o[3 * i + 2] = in[4 * i];
    }
}

void bgrxToBgr(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) {
        out[3 * i] = in[4 * i];
        out[3 * i + 1] = in[4 * i + 1];
        out[3 * i + 2] = in[4 * i + 2];
    }
}

// The map's own layout (what Save As Bitmap writes) is converted row by row straight to its
// place in the new map: the general decoder goes pixel by pixel through a 32-bit image.
// Stored rows `first` to `first + count - 1` of a bitmap in the map's own layout (B, G, R, rows
// bottom first unless `topDown`) into their rows of `map`.
void storeRows(const std::uint8_t* stored, int first, int count, bool topDown, TextureMap& map) {
    for (int i = first; i < first + count; ++i, stored += kMapRowBytes) {
        const int y = topDown ? i : map.rows() - 1 - i;
        swapRedBlue(stored, reinterpret_cast<std::uint8_t*>(map.row(y)), kMapWidth);
    }
}

std::string readPlainMap(std::span<const std::uint8_t> bytes, const HeaderCheck& check,
                         TextureMap& out) {
    try {
        TextureMap map = TextureMap::uninitialized(int(check.rows));
        storeRows(bytes.data() + check.offBits, 0, map.rows(), check.topDown, map);
        out = std::move(map);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

std::string widthReason(std::int64_t width) {
    return "The bitmap is " + countOf(width, "pixel", "pixels") + " wide; a texture map is " +
           std::to_string(kMapWidth) + " pixels wide";
}

}  // namespace

std::string readBitmapFile(const std::string& path, Bitmap& out) {
    FileBytes bytes;
    std::string reason = readWholeFile(path, bytes);
    if (!reason.empty()) return reason;
    QBuffer buffer;
    QImageReader reader;
    HeaderCheck check;
    if (!openForDecoding(bytes.span(), buffer, reader, reason, check)) return reason;
    QImage image;
    {
        const DecodeRoom room(decodeBytes(announcedSize(reader), check.pixelsAccounted));
        reason = decode(reader, check, image);
    }
    if (!reason.empty()) return reason;
    try {
        Bitmap pixels = Bitmap::uninitialized(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* row = pixels.row(y);
            bgrxToBgr(image.constScanLine(y), row, image.width());
            std::memset(row + std::size_t(image.width()) * 3, 0,
                        std::size_t(pixels.widthBytes()) - std::size_t(image.width()) * 3);
        }
        out = std::move(pixels);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

static bool isPng(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// A PNG map: the announced size is checked before anything is decoded.
static std::string readMapPng(std::span<const std::uint8_t> bytes, TextureMap& out) {
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                           qsizetype(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty()) return "The file is not a PNG image Vellumor can read";
    if (size.width() != kMapWidth) return widthReason(size.width());
    if (size.height() > kMaxMapRows) {
        return "The image is " + std::to_string(size.height()) +
               " rows high; a texture map holds at most " + std::to_string(kMaxMapRows) + " rows";
    }
    QImage image;
    try {
        bool read = false;
        {
            const DecodeRoom room(std::int64_t(size.height()) * kMapWidth * 8);  // 16-bit channels
            read = reader.read(&image);
        }
        if (!read) {
            const std::string why = reader.errorString().toStdString();
            return why.empty() ? "The file is not a PNG image Vellumor can read" : why;
        }
        image.convertTo(QImage::Format_RGB888);
        if (image.isNull()) return kNoMemory;
        if (image.width() != kMapWidth || image.height() != size.height()) {
            return "The file is not a PNG image Vellumor can read";
        }
        TextureMap map = TextureMap::uninitialized(image.height());
        for (int y = 0; y < image.height(); ++y) {
            std::memcpy(map.row(y), image.constScanLine(y), kMapRowBytes);
        }
        out = std::move(map);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

std::string readMapBitmapBytes(std::span<const std::uint8_t> bytes, TextureMap& out) {
    if (isPng(bytes)) return readMapPng(bytes, out);
    QBuffer buffer;
    QImageReader reader;
    std::string reason;
    HeaderCheck check;
    if (!openForDecoding(bytes, buffer, reader, reason, check)) return reason;
    const QSize size = announcedSize(reader);
    if (size.width() != kMapWidth) return widthReason(size.width());
    if (size.height() > kMaxMapRows) {
        return "The bitmap is " + std::to_string(size.height()) +
               " rows high; a texture map holds at most " + std::to_string(kMaxMapRows) + " rows";
    }
    if (check.plainMap) return readPlainMap(bytes, check, out);
    QImage image;
    {
        const DecodeRoom room(decodeBytes(size, check.pixelsAccounted));
        reason = decode(reader, check, image);
    }
    if (!reason.empty()) return reason;
    if (image.width() != kMapWidth || image.height() != size.height()) return kNotABitmap;
    try {
        TextureMap map = TextureMap::uninitialized(image.height());
        for (int y = 0; y < image.height(); ++y) {
            bgrxToRgb(image.constScanLine(y), map.row(y), kMapWidth);
        }
        out = std::move(map);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

BitmapHeaderCheck checkBitmapHeader(std::span<const std::uint8_t> bytes) {
    return checkHeader(bytes, std::int64_t(bytes.size()));
}

std::string readPlainMapBitmap(std::span<const std::uint8_t> bytes, const BitmapHeaderCheck& check,
                               TextureMap& out) {
    return readPlainMap(bytes, check, out);
}

namespace {

// The pixel rows of a map's own layout, read from `source` a slice at a time and converted while
// the slice is in the cache: one pass over the file's bytes instead of a read and a conversion.
// `head` holds the bytes read so far, the headers and maybe the first pixels.
std::string readPlainMapSlices(FileSource& source, std::span<const std::uint8_t> head,
                               const HeaderCheck& check, TextureMap& out) {
    constexpr int kSliceRows = 256;
    try {
        TextureMap map = TextureMap::uninitialized(int(check.rows));
        std::vector<std::uint8_t> slice(std::size_t(kSliceRows) * kMapRowBytes);
        std::size_t held = 0;  // pixel bytes at the start of `slice` already read
        if (check.offBits < head.size()) {
            held = head.size() - check.offBits;
            std::memcpy(slice.data(), head.data() + check.offBits, held);
        }
        for (std::int64_t gap = std::int64_t(check.offBits) - std::int64_t(head.size()); gap > 0;) {
            const std::size_t count = std::size_t(std::min<std::int64_t>(gap, slice.size()));
            if (!source.read(slice.data(), count)) return source.reason();
            gap -= std::int64_t(count);
        }
        const int rows = map.rows();
        for (int i = 0; i < rows; i += kSliceRows) {
            const int count = std::min(kSliceRows, rows - i);
            const std::size_t bytes = std::size_t(count) * kMapRowBytes;
            if (!source.read(slice.data() + held, bytes - held)) return source.reason();
            held = 0;
            storeRows(slice.data(), i, count, check.topDown, map);
        }
        out = std::move(map);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return {};
}

// Reads a bitmap in the map's own layout without holding the whole file: true when it did (or
// failed reading it, with `reason`); false for every other file, which the whole-file reader
// then takes from the start, so each file gets the same outcome either way.
bool readPlainMapFile(const std::string& path, TextureMap& out, std::string& reason) {
    auto source = FileSource::open(path, reason);
    if (!source) return true;
    if (source->size() > kMaxBitmapFileBytes) return false;
    // Enough for the largest headers; the decoder reads no further to give the size.
    std::array<std::uint8_t, 1024> head{};
    const std::size_t got = std::size_t(std::min<std::int64_t>(source->size(), head.size()));
    if (!source->read(head.data(), got)) return false;
    const std::span<const std::uint8_t> headBytes(head.data(), got);
    const HeaderCheck check = checkHeader(headBytes, source->size());
    if (!check.reason.empty() || !check.plainMap) return false;
    QBuffer buffer;
    buffer.setData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(head.data()), qsizetype(got)));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead()) return false;
    const QSize size = announcedSize(reader);
    if (size.width() != kMapWidth || size.height() != check.rows || size.height() > kMaxMapRows) {
        return false;
    }
    reason = readPlainMapSlices(*source, headBytes, check, out);
    return true;
}

}  // namespace

FileResult readMapBitmap(const std::string& path, TextureMap& out) {
    std::string reason;
    if (readPlainMapFile(path, out, reason)) {
        return reason.empty() ? FileResult::done(path) : FileResult::failed(path, reason);
    }
    FileBytes bytes;
    reason = readWholeFile(path, bytes);
    if (reason.empty()) reason = readMapBitmapBytes(bytes.span(), out);
    return reason.empty() ? FileResult::done(path) : FileResult::failed(path, reason);
}

FileResult saveMapBitmap(const std::string& path, const Bitmap& image, int rows) {
    if (image.width() < kMapWidth) return FileResult::failed(path, widthReason(image.width()));
    rows = std::clamp(rows, 0, image.height());
    if (rows == 0) return FileResult::failed(path, "The texture map is empty");
    // The surface already holds the file's pixel layout (B, G, R, 768 bytes a row), so the file
    // is a fixed header and the rows themselves, bottom row first: no conversion, no copy.
    using namespace bmp;
    const std::uint32_t rowBytes = std::uint32_t(Bitmap::rowBytesFor(kMapWidth));
    const std::uint32_t pixelBytes = rowBytes * std::uint32_t(rows);
    std::array<std::uint8_t, kHeadersBytes> header{};
    auto put = [&header](std::size_t offset, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            header[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    header[kSignature] = 'B';
    header[kSignature + 1] = 'M';
    put(kFileSize, std::uint32_t(kHeadersBytes) + pixelBytes, 4);
    put(kPixelOffset, std::uint32_t(kHeadersBytes), 4);
    put(kInfoSize, std::uint32_t(kInfoHeaderBytes), 4);
    put(kWidth, std::uint32_t(kMapWidth), 4);
    put(kHeight, std::uint32_t(rows), 4);  // positive: bottom-up, which every reader takes
    put(kPlanes, 1, 2);
    put(kBitCount, 24, 2);
    put(kImageSize, pixelBytes, 4);
    put(kXPixelsPerMetre, kPixelsPerMetreAt72Dpi, 4);
    put(kYPixelsPerMetre, kPixelsPerMetreAt72Dpi, 4);
    try {
        std::vector<ByteBlock> parts;
        parts.reserve(std::size_t(rows) + 1);
        parts.emplace_back(header.data(), header.size());
        for (int y = rows - 1; y >= 0; --y) parts.emplace_back(image.row(y), rowBytes);
        return writeFileAtomically(path, parts);
    } catch (const std::bad_alloc&) {
        return FileResult::failed(path, "There is not enough memory to write the bitmap");
    }
}

FileResult saveMapPng(const std::string& path, const Bitmap& image, int rows) {
    if (image.width() < kMapWidth) return FileResult::failed(path, widthReason(image.width()));
    rows = std::clamp(rows, 0, image.height());
    if (rows == 0) return FileResult::failed(path, "The texture map is empty");
    try {
        // The surface's rows as they are (B, G, R), read in place.
        const QImage view(image.bits(), kMapWidth, rows, image.widthBytes(), QImage::Format_BGR888);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!view.save(&buffer, "png")) {
            return FileResult::failed(path, "The image could not be encoded as PNG");
        }
        const ByteBlock parts[] = {{reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                    std::size_t(encoded.size())}};
        return writeFileAtomically(path, parts);
    } catch (const std::bad_alloc&) {
        return FileResult::failed(path, "There is not enough memory to write the image");
    }
}

FileResult saveMapBitmap(const std::string& path, const Bitmap& image) {
    return saveMapBitmap(path, image, image.height());
}

}  // namespace vellumor
