// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "editor/map_model.h"

namespace vellumor {

// Both RAW commands work on the WAD chosen in their dialog as it is on disk, never through the
// loaded document: the map model is only read, for the folder the dialog starts in.

// The titles of their file dialogs: the commands' own names.
inline constexpr const char* kExtractTitle = "Extract Image Data";
inline constexpr const char* kImportTitle = "Import Image Data";

struct RawExportResult {
    FileResult file;  // done: the WAD's path; failed: the WAD or the side file, and why
    int rows = 0;     // rows of the exported map, when done
};

// Extract Image Data: asks for a WAD, reads it up to the end of its map and writes its side
// files. Nothing chosen, an unreadable WAD or a side file that cannot be written is reported.
RawExportResult RawExport(const MapModel& map, Dialogs& dialogs);

// Continue on the import panel: asks for a WAD, checks its side files against it and writes the
// ".raw" bytes over its map (the WAD is written whole and renamed over, so it is unchanged on any
// failure). Failures are reported; when done, the result's path is the WAD that changed.
FileResult RawImport(const MapModel& map, Dialogs& dialogs);

// After an import into the WAD at `path`: when that is the loaded document's own file, the
// document no longer matches it, and the user is asked "NAME changed on disk. Load it again?".
// Load again reads it as Load Wad File does; Keep mine leaves the document as it is, marked
// modified. Returns true when the document was loaded again.
bool offerReload(MapModel& map, Dialogs& dialogs, const std::string& path);

// Whether `path` names the loaded document's own file (also through another spelling or a link).
bool isDocumentFile(const MapModel& map, const std::string& path);

}  // namespace vellumor
