// SPDX-License-Identifier: MIT
#include "document/wad_file.h"

#include <array>
#include <cstring>

#include "base/bytes_at.h"
#include "base/number_text.h"

namespace vellumor {

namespace {

// Used for the 12-byte minimum and for the ends of the table and the map, each time with the first
// length the file falls short of.
std::string tooShort(std::int64_t fileSize, std::int64_t needed) {
    return "The file is damaged or not a WAD: it is " + countOf(fileSize, "byte", "bytes") +
           " long, but its header needs at least " + std::to_string(needed) + " bytes";
}

// More textures than any level holds: a 128 MiB table. Text read as a count is always beyond it
// (every byte of text is at least 0x09), so a renamed text file is told apart from a cut WAD.
constexpr std::int64_t kMostTextures = std::int64_t(1) << 24;

// The reason for a refused file that is plainly something else, or nothing when it may be a
// damaged WAD, whose own reason then stands.
std::string notAWad(const std::array<std::uint8_t, 8>& start, std::int64_t size,
                    std::int32_t numTextures) {
    struct Signature {
        const char* bytes;
        std::size_t length;
        const char* name;
    };
    // Each signature is compared with the first bytes of the header. The longest is 4 bytes,
    // within the 8 read.
    static constexpr Signature kImages[] = {
        {"\x89PNG", 4, "a PNG image"},
        {"\xFF\xD8\xFF", 3, "a JPEG image"},
        {"GIF8", 4, "a GIF image"},
        {"BM", 2, "a bitmap image"},
    };
    for (const Signature& image : kImages) {
        if (std::memcmp(start.data(), image.bytes, image.length) == 0) {
            return std::string("Not a WAD file: it is ") + image.name;
        }
    }
    // Both conditions must hold. A count past kMostTextures whose table cannot fit in the file
    // marks other data. Example: a 5,000-byte file claiming 536,870,912 textures needs 12 + 8 ×
    // 536,870,912 bytes before its map. wadMapOffset works in 64 bits, so this cannot wrap.
    if (numTextures > kMostTextures && size < wadMapOffset(numTextures)) {
        return "Not a WAD file: it is " + groupedDigits(size) + " bytes long and claims " +
               groupedDigits(numTextures) + " textures";
    }
    return {};
}

std::string readTableAndMapSize(ByteSource& source, WadOutline& front) {
    const std::int64_t size = source.size();
    const std::int32_t numTextures = front.NumTextures;
    // Zero and negative counts are refused before any size is computed from them.
    if (numTextures < 1) {
        return "The file is damaged or not a WAD: it gives " + std::to_string(numTextures) +
               " textures, but a WAD has at least one";
    }
    const std::int64_t mapOffset = wadMapOffset(numTextures);
    // The table's end is checked against the file before the vector is resized, so a false count
    // cannot cause a large allocation. Example: 100 textures put the map at 812, so a 500-byte
    // file fails here.
    if (size < mapOffset) return tooShort(size, mapOffset);

    front.Textures.resize(static_cast<std::size_t>(numTextures));
    // The records are read straight into the vector's memory, 8 bytes each. This relies on
    // TextureRecord's asserted layout and the little-endian host.
    if (!source.read(front.Textures.data(), front.Textures.size() * sizeof(TextureRecord))) {
        return source.reason();
    }
    std::uint8_t mapBytesField[4];
    if (!source.read(mapBytesField, sizeof mapBytesField)) return source.reason();
    front.MapBytes = i32At(mapBytesField);
    // The map needs at least one row and a whole number of rows: 1536 passes as 2 rows, while 0,
    // 700 and negative sizes are refused.
    if (front.MapBytes < TextureMap::kRowBytes || front.MapBytes % TextureMap::kRowBytes != 0) {
        return "The file is damaged or not a WAD: its texture map size of " +
               countOf(front.MapBytes, "byte", "bytes") + " is not a whole number of 768-byte rows";
    }
    // The 64-bit sum cannot wrap. A file ending before mapEnd fails, and every byte after it
    // counts as tail.
    const std::int64_t mapEnd = mapOffset + front.MapBytes;
    if (size < mapEnd) return tooShort(size, mapEnd);
    front.TailBytes = size - mapEnd;
    return {};
}

// Reads the header and the table and checks the map's size against the file; the rest is the
// caller's to read.
std::string readFront(ByteSource& source, WadOutline& front) {
    const std::int64_t size = source.size();
    // 12 bytes hold the version, the count and the map size field, the least any front can be.
    if (size < 12) return tooShort(size, 12);

    std::array<std::uint8_t, 8> header{};
    if (!source.read(header.data(), header.size())) return source.reason();
    front.WadVersion = i32At(header.data());
    front.NumTextures = i32At(header.data() + 4);
    std::string reason = readTableAndMapSize(source, front);
    // notAWad only replaces an existing reason, so a file that passes every check is never called
    // something else.
    if (!reason.empty()) {
        std::string other = notAWad(header, size, front.NumTextures);
        if (!other.empty()) reason = std::move(other);
    }
    return reason;
}

}  // namespace

std::string readWad(ByteSource& source, WadDocument& document, WadReadScope scope) {
    WadOutline front;
    std::string reason = readFront(source, front);
    if (!reason.empty()) return reason;

    // The row count follows from MapBytes, already checked to be a positive multiple of the row
    // size. The next read fills every byte of the map.
    TextureMap map = TextureMap::uninitialized(front.MapBytes / TextureMap::kRowBytes);
    if (!source.read(map.bytes().data(), map.byteCount())) return source.reason();

    std::vector<std::uint8_t> tail;
    // ImageOnly stops after the map: the rest of the source stays unread, and the document's tail
    // and names stay as they were.
    if (scope == WadReadScope::Whole) {
        tail.resize(std::size_t(front.TailBytes));
        if (!source.read(tail.data(), tail.size())) return source.reason();
    }

    // Everything was read: only now does the document change.
    document.WadVersion = front.WadVersion;
    document.NumTextures = front.NumTextures;
    document.Textures = std::move(front.Textures);
    document.MapBytes = front.MapBytes;
    document.TextureMap = std::move(map);
    if (scope == WadReadScope::Whole) {
        document.WadTail = std::move(tail);
        // A whole read resets the names to one empty entry per texture and drops the kept lines.
        // applyNames then fills them from the names file.
        document.TextureNames.assign(std::size_t(front.NumTextures), TextureName{});
        document.KeptNameLines.clear();
    }
    return {};
}

std::string readWadOutline(ByteSource& source, WadOutline& outline) {
    WadOutline front;
    std::string reason = readFront(source, front);
    // Reading into a local leaves `outline` untouched when the front is refused.
    if (reason.empty()) outline = std::move(front);
    return reason;
}

FileResult readWadOutlineFile(const std::string& path, WadOutline& outline) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    reason = readWadOutline(*source, outline);
    if (!reason.empty()) return FileResult::failed(path, reason);
    return FileResult::done(path);
}

FileResult readWadFile(const std::string& path, WadDocument& document, WadReadScope scope) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    reason = readWad(*source, document, scope);
    if (!reason.empty()) return FileResult::failed(path, reason);
    return FileResult::done(path);
}

FileResult readWadFile(const std::string& path, WadDocument& document, FileStamp& stamp) {
    FileStamp read = timesNow(path);
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    ContentHash hash;
    // Hashing is attached before any read, so the hash covers every byte readWad reads. With the
    // whole scope, that is everything from the header to the end of the tail.
    source->hashInto(&hash);
    reason = readWad(*source, document, WadReadScope::Whole);
    if (!reason.empty()) return FileResult::failed(path, reason);
    read.hash = hash.value();
    // `stamp` changes only here, after a successful read; on failure it keeps its old value.
    stamp = read;
    return FileResult::done(path);
}

WadBlocks::WadBlocks(const WadDocument& document) {
    // The header is rebuilt from the document's fields in host order. The static assertion in
    // wad_document.h makes that the file's little-endian order.
    std::memcpy(header, &document.WadVersion, 4);
    std::memcpy(header + 4, &document.NumTextures, 4);
    const auto* table = reinterpret_cast<const std::uint8_t*>(document.Textures.data());
    const auto* mapBytes = reinterpret_cast<const std::uint8_t*>(&document.MapBytes);
    // Only the header is owned here; the other four blocks point into `document`, which must stay
    // alive and unchanged while `parts` is used. Copying is deleted because a copy's first block
    // would still point at this object's header.
    parts = {{
        {header, sizeof header},
        {table, document.Textures.size() * sizeof(TextureRecord)},
        {mapBytes, sizeof document.MapBytes},
        document.TextureMap.bytes(),
        {document.WadTail.data(), document.WadTail.size()},
    }};
}

std::uint64_t wadContentHash(const WadDocument& document) {
    const WadBlocks blocks(document);
    ContentHash hash;
    // The same five blocks in the same order as writeWadFile writes.
    for (const ByteBlock& part : blocks.parts) hash.add(part);
    return hash.value();
}

FileResult writeWadFile(const std::string& path, const WadDocument& document) {
    const WadBlocks blocks(document);
    return writeFileAtomically(path, blocks.parts);
}

}  // namespace vellumor
