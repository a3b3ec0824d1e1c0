#include "document/wad_file.h"

#include <array>
#include <cstring>

namespace vellumor {

namespace {

std::int32_t int32At(const std::uint8_t* bytes) {
    std::int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::string tooShort(std::int64_t fileSize, std::int64_t needed) {
    return "The file is damaged or not a WAD: it is " + std::to_string(fileSize) +
           " bytes long, but its header needs at least " + std::to_string(needed) + " bytes";
}

}  // namespace

std::string readWad(ByteSource& source, WadDocument& document, WadReadScope scope) {
    const std::int64_t size = source.size();
    if (size < 12) return tooShort(size, 12);

    std::array<std::uint8_t, 8> header{};
    if (!source.read(header.data(), header.size())) return source.reason();
    const std::int32_t version = int32At(header.data());
    const std::int32_t numTextures = int32At(header.data() + 4);
    if (numTextures < 1) {
        return "The file is damaged or not a WAD: it gives " + std::to_string(numTextures) +
               " textures, but a WAD has at least one";
    }
    const std::int64_t mapOffset = wadMapOffset(numTextures);
    if (size < mapOffset) return tooShort(size, mapOffset);

    std::vector<TextureRecord> textures(static_cast<std::size_t>(numTextures));
    if (!source.read(textures.data(), textures.size() * sizeof(TextureRecord))) {
        return source.reason();
    }
    std::uint8_t mapBytesField[4];
    if (!source.read(mapBytesField, sizeof mapBytesField)) return source.reason();
    const std::int32_t mapBytes = int32At(mapBytesField);
    if (mapBytes < TextureMap::kRowBytes || mapBytes % TextureMap::kRowBytes != 0) {
        return "The file is damaged or not a WAD: its texture map size of " +
               std::to_string(mapBytes) + " bytes is not a whole number of 768-byte rows";
    }
    const std::int64_t mapEnd = mapOffset + mapBytes;
    if (size < mapEnd) return tooShort(size, mapEnd);

    TextureMap map = TextureMap::uninitialized(mapBytes / TextureMap::kRowBytes);
    if (!source.read(map.bytes().data(), map.byteCount())) return source.reason();

    std::vector<std::uint8_t> tail;
    if (scope == WadReadScope::Whole) {
        tail.resize(std::size_t(size - mapEnd));
        if (!source.read(tail.data(), tail.size())) return source.reason();
    }

    // Everything was read: only now does the document change.
    document.WadVersion = version;
    document.NumTextures = numTextures;
    document.Textures = std::move(textures);
    document.MapBytes = mapBytes;
    document.TextureMap = std::move(map);
    if (scope == WadReadScope::Whole) {
        document.WadTail = std::move(tail);
        document.TextureNames.assign(std::size_t(numTextures), TextureName{});
    }
    return {};
}

FileResult readWadFile(const std::string& path, WadDocument& document, WadReadScope scope) {
    std::string reason;
    auto source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    reason = readWad(*source, document, scope);
    if (!reason.empty()) return FileResult::failed(path, reason);
    return FileResult::done(path);
}

FileResult writeWadFile(const std::string& path, const WadDocument& document) {
    std::uint8_t header[8];
    std::memcpy(header, &document.WadVersion, 4);
    std::memcpy(header + 4, &document.NumTextures, 4);
    const auto* table = reinterpret_cast<const std::uint8_t*>(document.Textures.data());
    const auto* mapBytes = reinterpret_cast<const std::uint8_t*>(&document.MapBytes);
    const ByteBlock parts[] = {
        {header, sizeof header},
        {table, document.Textures.size() * sizeof(TextureRecord)},
        {mapBytes, sizeof document.MapBytes},
        document.TextureMap.bytes(),
        {document.WadTail.data(), document.WadTail.size()},
    };
    return writeFileAtomically(path, parts);
}

}  // namespace vellumor
