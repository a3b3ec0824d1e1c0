// SPDX-License-Identifier: MIT
#include "document/raw_file.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "base/number_text.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// Builds the text used on both sides of a mismatch: describe(1, 768) gives "1 texture and a map of
// 768 bytes", and describe(2, 1536) gives "2 textures and a map of 1536 bytes".
std::string describe(std::int32_t numTextures, std::int32_t mapBytes) {
    return std::to_string(numTextures) + (numTextures == 1 ? " texture" : " textures") +
           " and a map of " + std::to_string(mapBytes) + " bytes";
}

// Opens a side file; a missing one gets a reason that says what to do about it.
std::unique_ptr<FileSource> openSideFile(const std::string& path, const char* kind,
                                         std::string& reason) {
    auto source = FileSource::open(path, reason);
    if (!source) {
        std::error_code error;
        // The open's own reason is replaced only when the file is known to be absent. If the
        // existence check itself fails, the reason from FileSource::open is kept.
        if (!std::filesystem::exists(path, error) && !error) {
            reason = std::string("The ") + kind + " file is missing: export the map again";
        }
    }
    return source;
}

}  // namespace

// The suffix goes after the whole path, so "city.wad" becomes "city.wad.raw".
std::string rawFilePath(const std::string& wadPath) {
    return wadPath + ".raw";
}

std::string datFilePath(const std::string& wadPath) {
    return wadPath + ".dat";
}

std::string readRawNote(ByteSource& dat, const WadDocument& wad, RawNote& note) {
    // The size must be exactly kRawNoteBytes. A note that is too short or too long is refused
    // before any read.
    if (dat.size() != std::int64_t(kRawNoteBytes)) {
        return "The .dat file is " + countOf(dat.size(), "byte", "bytes") + " long, not " +
               std::to_string(kRawNoteBytes) + ": export the map again";
    }
    std::uint8_t bytes[kRawNoteBytes];
    if (!dat.read(bytes, sizeof bytes)) return dat.reason();
    RawNote read;
    // The first four bytes are NumTextures and the next four are MapBytes. This is the layout
    // writeRawSideFiles writes.
    std::memcpy(&read.NumTextures, bytes, 4);
    std::memcpy(&read.MapBytes, bytes + 4, 4);
    // The note says where the map lies; it must agree with the WAD it is written into.
    if (read.NumTextures != wad.NumTextures || read.MapBytes != wad.MapBytes) {
        return "The .dat file was written for a WAD with " +
               describe(read.NumTextures, read.MapBytes) + "; this WAD has " +
               describe(wad.NumTextures, wad.MapBytes);
    }
    // The caller's note is assigned only after the read and the header check both pass, so it
    // stays unchanged on every failure.
    note = read;
    return {};
}

std::string readRawMap(ByteSource& raw, const RawNote& note, TextureMap& map) {
    // The map must be at least one whole row. With rows of kRowBytes, a MapBytes of twice that
    // gives two rows, while zero or a partial row is refused.
    if (note.MapBytes < TextureMap::kRowBytes || note.MapBytes % TextureMap::kRowBytes != 0) {
        return "The map size of " + std::to_string(note.MapBytes) +
               " bytes is not a whole number of 768-byte rows";
    }
    // A .raw file longer than the map is accepted, and only the first MapBytes bytes are read.
    // Only a shorter file is refused.
    if (raw.size() < note.MapBytes) {
        return "The .raw file holds " + std::to_string(raw.size()) + " bytes; the map needs " +
               std::to_string(note.MapBytes);
    }
    // The map is left uninitialized because the read fills every byte. It is moved into `map` only
    // after that read succeeds.
    TextureMap read = TextureMap::uninitialized(note.MapBytes / TextureMap::kRowBytes);
    if (!raw.read(read.bytes().data(), read.byteCount())) return raw.reason();
    map = std::move(read);
    return {};
}

FileResult readRawSideFiles(const std::string& wadPath, const WadDocument& wad, RawNote& note,
                            TextureMap& map) {
    std::string reason;
    const std::string datPath = datFilePath(wadPath);
    // The .dat file comes first because its note, once checked against the WAD's header, gives the
    // map size that readRawMap needs.
    auto dat = openSideFile(datPath, ".dat", reason);
    if (!dat) return FileResult::failed(datPath, reason);
    RawNote readNote;
    reason = readRawNote(*dat, wad, readNote);
    if (!reason.empty()) return FileResult::failed(datPath, reason);

    const std::string rawPath = rawFilePath(wadPath);
    // The reason string is reused. The open overwrites it only on failure, so a stale value never
    // reaches the result.
    auto raw = openSideFile(rawPath, ".raw", reason);
    if (!raw) return FileResult::failed(rawPath, reason);
    reason = readRawMap(*raw, readNote, map);
    if (!reason.empty()) return FileResult::failed(rawPath, reason);

    // Both outputs are set only after every step succeeds. The map is assigned by the last step,
    // so neither output changes on any failure.
    note = readNote;
    return FileResult::done(wadPath);
}

FileResult writeRawSideFiles(const std::string& wadPath, const WadDocument& document) {
    const ByteBlock map[] = {document.TextureMap.bytes()};
    // The .raw file goes first. If the .dat write then fails, the old note stays beside a fresh
    // map of this WAD.
    FileResult raw = writeFileAtomically(rawFilePath(wadPath), map);
    if (!raw.isDone()) return raw;

    // The note is packed in the order readRawNote unpacks it: NumTextures, then MapBytes.
    std::uint8_t note[kRawNoteBytes];
    std::memcpy(note, &document.NumTextures, 4);
    std::memcpy(note + 4, &document.MapBytes, 4);
    const ByteBlock dat[] = {{note, sizeof note}};
    FileResult written = writeFileAtomically(datFilePath(wadPath), dat);
    if (!written.isDone()) return written;
    // On success the result names the WAD, not either side file.
    return FileResult::done(wadPath);
}

FileResult importRawIntoWad(const std::string& path, WadDocument& written) {
    // The new file is the WAD as it is now with only its map replaced, written whole, so a
    // refused or failed import cannot leave it half-written.
    WadDocument wad;
    // The whole WAD is read so that writeWadFile can rewrite every part other than the map exactly
    // as it was.
    FileResult whole = readWadFile(path, wad, WadReadScope::Whole);
    if (!whole.isDone()) return whole;

    RawNote note;
    TextureMap map;
    // The side files are checked against the header just read, not against any document held in
    // memory.
    FileResult sides = readRawSideFiles(path, wad, note, map);
    if (!sides.isDone()) return sides;

    wad.TextureMap = std::move(map);
    FileResult result = writeWadFile(path, wad);
    // The caller's document is replaced only once the new file has been written.
    if (result.isDone()) written = std::move(wad);
    return result;
}

}  // namespace vellumor
