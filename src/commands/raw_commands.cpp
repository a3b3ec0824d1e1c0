// SPDX-License-Identifier: MIT
#include "commands/raw_commands.h"

#include <utility>

#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "document/raw_file.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// ReadWadImageData with its outcome, or a map image that cannot be made (or memory that runs
// out), reported under `headline`; true when done.
bool readImageData(MapModel& map, Dialogs& dialogs, const char* headline, FileResult& read) {
    try {
        read = ReadWadImageData(map, dialogs);
    } catch (const SurfaceException& error) {
        dialogs.showMessage(surfaceFailureMessage(headline, error));
        read = FileResult::failed({}, error.what());
        return false;
    } catch (const std::bad_alloc&) {
        dialogs.showMessage(memoryFailureMessage(headline));
        read = FileResult::failed({}, kOutOfMemory);
        return false;
    }
    return reportOutcome(dialogs, read, headline);
}

}  // namespace

RawExportResult RawExport(MapModel& map, Dialogs& dialogs) {
    FileResult read;
    if (!readImageData(map, dialogs, kNotExported, read)) return {std::move(read)};
    FileResult written =
        orOutOfMemory(read.path, [&] { return writeRawSideFiles(read.path, map.document()); });
    if (!reportOutcome(dialogs, written, kNotExported)) return {std::move(written)};
    return {std::move(written), map.document().MapBytes / kMapRowBytes};
}

FileResult RawImport(MapModel& map, Dialogs& dialogs) {
    FileResult read;
    if (!readImageData(map, dialogs, kNotImported, read)) return read;
    WadDocument written;
    FileResult imported =
        orOutOfMemory(read.path, [&] { return importRawIntoWad(read.path, written); });
    if (!imported.isDone()) {
        reportOutcome(dialogs, imported, kNotImported);
        return imported;
    }
    // The file holds the import even when the map image cannot follow it.
    withMapImage(dialogs, kNotImported, read.path, imported,
                 [&] { map.replaceImageData(std::move(written)); });
    return imported;
}

}  // namespace vellumor
