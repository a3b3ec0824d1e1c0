#include "commands/raw_commands.h"

#include <utility>

#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "document/raw_file.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// Asks for a WAD and reads it up to the end of its map; the chosen path is in the result.
FileResult ReadWadImageData(Dialogs& dialogs, WadDocument& front) {
    const std::string path = ChooseFile(dialogs, wadOpenRequest());
    if (path.empty()) return FileResult::nothingChosen();
    return readWadFile(path, front, WadReadScope::ImageOnly);
}

// Makes `front` the document's; a map image that cannot be made is reported.
bool takeImageData(MapModel& map, WadDocument front, Dialogs& dialogs, const char* headline) {
    try {
        map.replaceImageData(std::move(front));
    } catch (const SurfaceException& error) {
        dialogs.showMessage(surfaceFailureMessage(headline, error));
        return false;
    }
    return true;
}

}  // namespace

RawExportResult RawExport(MapModel& map, Dialogs& dialogs) {
    WadDocument front;
    FileResult read = ReadWadImageData(dialogs, front);
    if (!reportOutcome(dialogs, read, kNotExported)) return {std::move(read)};
    if (!takeImageData(map, std::move(front), dialogs, kNotExported)) {
        return {FileResult::failed(read.path, "The map image could not be made")};
    }
    FileResult written = writeRawSideFiles(read.path, map.document());
    if (!reportOutcome(dialogs, written, kNotExported)) return {std::move(written)};
    return {std::move(written), map.document().MapBytes / kMapRowBytes};
}

FileResult RawImport(MapModel& map, Dialogs& dialogs) {
    WadDocument front;
    FileResult read = ReadWadImageData(dialogs, front);
    if (!reportOutcome(dialogs, read, kNotImported)) return read;

    WadDocument written;
    FileResult imported = importRawIntoWad(read.path, written);
    // The document follows the file: the imported WAD, or the chosen one as it still is.
    takeImageData(map, imported.isDone() ? std::move(written) : std::move(front), dialogs,
                  kNotImported);
    reportOutcome(dialogs, imported, kNotImported);
    return imported;
}

}  // namespace vellumor
