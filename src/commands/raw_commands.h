// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "editor/map_model.h"

namespace vellumor {

struct RawExportResult {
    FileResult file;  // done: the WAD's path; failed: the WAD or the side file, and why
    int rows = 0;     // rows of the exported map, when done
};

// Extract Image Data: asks for a WAD, makes everything up to the end of its map the document's
// (ReadWadImageData: WadTail and TextureNames stay) and writes its side files. Nothing chosen or
// an unreadable WAD is reported and changes nothing; when a side file cannot be written it is
// reported and the document holds the chosen WAD.
RawExportResult RawExport(MapModel& map, Dialogs& dialogs);

// Continue on the import panel: asks for a WAD, checks its side files against it and writes the
// ".raw" bytes over its map (the WAD is written whole and renamed over, so it is unchanged on any
// failure). On success the document holds the imported WAD's front; after a failure past the read
// it holds the chosen WAD as it is on disk; nothing chosen leaves it unchanged. Failures are
// reported.
FileResult RawImport(MapModel& map, Dialogs& dialogs);

}  // namespace vellumor
