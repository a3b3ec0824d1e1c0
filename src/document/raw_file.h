// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/file_io.h"
#include "document/file_result.h"
#include "document/wad_document.h"

namespace vellumor {

// The side files of a WAD are named after its full path, its own extension kept:
// city.wad -> city.wad.raw and city.wad.dat.
std::string rawFilePath(const std::string& wadPath);
std::string datFilePath(const std::string& wadPath);

// The ".dat" note: where the map sits in the WAD it was exported from and how long it is.
// On disk: NumTextures then MapBytes, each a little-endian signed 32-bit integer.
struct RawNote {
    std::int32_t NumTextures = 0;
    std::int32_t MapBytes = 0;
    bool operator==(const RawNote&) const = default;
};
constexpr std::size_t kRawNoteBytes = 8;

// Reads a ".dat" note from `dat` and checks that it was written for a WAD with the header of
// `wad`. Returns an empty text on success; otherwise the reason, with `note` unchanged.
std::string readRawNote(ByteSource& dat, const WadDocument& wad, RawNote& note);

// Reads the first `note.MapBytes` bytes of a ".raw" file from `raw` into `map`; a longer file is
// not read further. Returns an empty text on success; otherwise the reason, with `map` unchanged.
std::string readRawMap(ByteSource& raw, const RawNote& note, TextureMap& map);

// Opens both side files of the WAD at `wadPath` and reads them through the two readers above.
// A failure names the side file at fault in the result's path.
FileResult readRawSideFiles(const std::string& wadPath, const WadDocument& wad, RawNote& note,
                            TextureMap& map);

// Writes `document`'s map as the ".raw" file and its NumTextures and MapBytes as the ".dat" file
// of the WAD at `wadPath`, each whole. The ".raw" goes first, so a failure leaves either both old
// files or a fresh ".raw" that is this WAD's own map. A failure names the side file.
FileResult writeRawSideFiles(const std::string& wadPath, const WadDocument& document);

// Writes the ".raw" bytes beside the WAD at `path` over its map, after checking its side files
// against it. Only the map bytes of the WAD change; the file is written whole and renamed over,
// and is byte for byte unchanged on any failure. When done, `written` holds the whole WAD as it
// now is on disk.
FileResult importRawIntoWad(const std::string& path, WadDocument& written);

}  // namespace vellumor
