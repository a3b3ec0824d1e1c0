// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/file_io.h"
#include "document/file_result.h"
#include "document/file_stamp.h"
#include "document/wad_document.h"

namespace vellumor {

// Byte offset of the texture map in a WAD with `numTextures` records.
constexpr std::int64_t wadMapOffset(std::int64_t numTextures) {
    return 12 + 8 * numTextures;
}

enum class WadReadScope {
    Whole,      // every field; texture names emptied (the names file is read apart)
    ImageOnly,  // everything up to the end of the map; tail and names kept
};

// What a WAD's header and table say, read without its map and tail.
struct WadOutline {
    std::int32_t WadVersion = 0;
    std::int32_t NumTextures = 0;
    std::vector<TextureRecord> Textures;
    std::int32_t MapBytes = 0;
    std::int64_t TailBytes = 0;  // the bytes after the map
};

// Reads a WAD from `source` into `document`. Returns an empty text on success; otherwise the
// reason the data is refused, with `document` left exactly as it was. Every length is checked
// against the source's size before anything is allocated.
std::string readWad(ByteSource& source, WadDocument& document, WadReadScope scope);

// Reads the WAD at `path` as above; the result names the path and any reason.
FileResult readWadFile(const std::string& path, WadDocument& document, WadReadScope scope);

// Reads the WAD at `path` whole, as above, and what identifies the content it was read from: the
// file's times, taken before the read, and the hash of every byte read.
FileResult readWadFile(const std::string& path, WadDocument& document, FileStamp& stamp);

// Reads the header and the table and checks every length against the source's size, with the
// same reasons as readWad; the map and the tail are not read. `outline` is only written on
// success.
std::string readWadOutline(ByteSource& source, WadOutline& outline);
FileResult readWadOutlineFile(const std::string& path, WadOutline& outline);

// The bytes of a WAD file for a document, in file order, as blocks of the document's own memory.
struct WadBlocks {
    explicit WadBlocks(const WadDocument& document);
    WadBlocks(const WadBlocks&) = delete;
    WadBlocks& operator=(const WadBlocks&) = delete;

    std::uint8_t header[8];
    std::array<ByteBlock, 5> parts;
};

// The hash (ContentHash) of the bytes writeWadFile writes for `document`.
std::uint64_t wadContentHash(const WadDocument& document);

// Writes the whole document to `path` through a temporary file and a rename.
FileResult writeWadFile(const std::string& path, const WadDocument& document);

}  // namespace vellumor
