// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/file_result.h"
#include "document/wad_document.h"

namespace vellumor {

// The texture names typed in the editor live beside the WAD, in "NAME.wad.names": UTF-8 text, one
// line per named texture, its number, a tab, its group, a tab, its name.
std::string namesPath(const std::string& wadPath);

struct NamedTexture {
    std::int32_t index = 0;
    TextureName name;
};

// What a names file holds for a table of `numTextures` textures: the names of the lines that fit
// it, in file order, and the lines that do not (not UTF-8 text, not three fields, a number that is
// no texture of the table or one named before), kept byte for byte so that a save writes them
// back. Empty lines, a byte order mark and a carriage return before a line's end are no data.
struct NamesText {
    std::vector<NamedTexture> names;
    std::vector<std::string> kept;
};
NamesText parseNames(std::string_view text, std::int32_t numTextures);

// The file's text for the document's names, lowest number first, then its kept lines; empty when
// there is neither. A tab or line break in a group or name is written as a space.
std::string formatNames(const WadDocument& document);

// Reads the names file at `path` for a table of `numTextures` textures. A file that does not exist
// holds no names and is done; one that cannot be read fails with its reason.
FileResult readNamesFile(const std::string& path, std::int32_t numTextures, NamesText& names);

// Texture `index` as the user knows it: its number, with its group and name where it has them
// ("12 (stone / wall)", "12 (wall)", "12").
std::string textureLabel(const WadDocument& document, std::int32_t index);

// The names read into a document whose TextureNames the WAD's reader has sized.
void applyNames(NamesText names, WadDocument& document);

// What "Save Wad File" writes: the WAD at `path` and, when the document has names or kept lines,
// its names file, the two through one safe save (both written and flushed before either replaces
// its file). A names file beside the WAD that cannot be read was never loaded, so its lines are
// in no document: it is left alone. With names, the WAD is then written alone and `namesUnread`
// is the failure to read that file (otherwise nothing chosen). Without names no names file is
// written, and an old one, which would name textures of the WAD just replaced, is removed.
FileResult writeWadWithNames(const std::string& path, const WadDocument& document,
                             FileResult& namesUnread);

}  // namespace vellumor
