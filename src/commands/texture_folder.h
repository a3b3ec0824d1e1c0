// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/pixels.h"
#include "commands/dialogs.h"
#include "commands/progress.h"
#include "document/file_result.h"
#include "editor/map_model.h"
#include "editor/record_list.h"
#include "editor/texture_geometry.h"

namespace vellumor {

// Every texture as a PNG file in one folder and back: the files are named by record number,
// zero-padded to the widest number of the WAD ("0042.png"), and "textures.json" beside them
// says, for each file, its record, rectangle, group and name, and a hash of the pixels written,
// so that an import takes only the files changed since.

inline constexpr const char* kManifestName = "textures.json";

// The hash a manifest keeps of a texture's pixels: 64-bit FNV-1a over the texels' R, G and B
// bytes, rows top first, taken 8 at a time as little-endian words (the last few one by one),
// then its top half xored into the bottom.
std::uint64_t texelHash(const std::vector<RgbTriple>& texels);
std::string hashText(std::uint64_t hash);

// The file of `record` in a WAD of `numTextures` records.
std::string textureFileName(int record, std::int32_t numTextures);
// The record a file name names: digits and ".png" (any case), nothing else.
std::optional<int> recordOfFileName(const std::string& name);

// What a manifest says of one file.
struct ManifestEntry {
    int record = -1;
    std::uint64_t hash = 0;
};
// The manifest in `folder`, by file name: nothing when there is none; a manifest that cannot be
// read gives its reason in `why`, and no entries.
std::map<std::string, ManifestEntry> readManifest(const std::string& folder, std::string& why);

struct FolderExport {
    FileResult file;  // the folder, or the first file that failed
    int written = 0;  // image files written
    int requested = 0;
    bool stopped = false;  // the user stopped it; what was written so far stays, with its manifest
};

// Writes the images of `records` (every record when empty) into `folder`, with the manifest of
// what was written. Each file is written whole or not at all.
FolderExport exportTexturesTo(const MapModel& map, const std::string& folder,
                              const std::vector<int>& records, Progress& progress);

// Why a file of the folder was not taken.
struct SkippedFile {
    std::string file;
    std::string why;
};

struct FolderImport {
    FileResult file;    // the folder, or why it could not be read
    int changed = 0;    // textures whose pixels came in
    int unchanged = 0;  // files that hold what the map or the manifest holds
    std::vector<SkippedFile> skipped;
    std::string manifestNote;  // why the manifest was not used, when it was not
    bool cancelled = false;    // nothing changed
};

// Reads every PNG file of `folder` named by a record number, and puts those whose pixels differ
// from the manifest's hash (from the map, for a file the manifest does not name) into their
// textures, all as one step of the history. Files of another size than their texture are asked
// about once through `dialogs` (ScaleSkipCancel); files whose textures share pixels and that
// differ there are skipped both. A cancelled question or progress changes nothing.
FolderImport importTexturesFrom(MapModel& map, const std::string& folder, Dialogs& dialogs,
                                Progress& progress);

// The summary the user reads after an import or an export.
std::string importSummary(const std::string& folder, const FolderImport& result);
std::string exportSummary(const std::string& folder, const FolderExport& result);

FileRequest textureFolderExportRequest();
FileRequest textureFolderImportRequest();

// Export Textures to Folder...: asks for a folder and writes `records` (all when empty) there;
// says what was written, or why not. A cancelled dialog says nothing.
FolderExport ExportTexturesToFolder(const MapModel& map, const std::vector<int>& records,
                                    Dialogs& dialogs, Progress& progress);
// Import Textures from Folder...: asks for a folder, imports it and says what changed and what
// was skipped and why.
FolderImport ImportTexturesFromFolder(MapModel& map, Dialogs& dialogs, Progress& progress);

}  // namespace vellumor
