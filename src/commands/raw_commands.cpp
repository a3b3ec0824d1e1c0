// SPDX-License-Identifier: MIT
#include "commands/raw_commands.h"

#include <filesystem>
#include <utility>

#include "commands/messages.h"
#include "commands/wad_commands.h"
#include "document/raw_file.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// The WAD the user chooses for a RAW command, in a dialog titled after the command (the file is
// not loaded); empty when nothing was chosen, which is reported under `headline`.
std::string chooseWad(const MapModel& map, Dialogs& dialogs, const char* title,
                      const char* headline) {
    FileRequest request = wadOpenRequest();
    request.title = title;
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, std::move(request)));
    if (path.empty()) reportOutcome(dialogs, FileResult::nothingChosen(), headline);
    return path;
}

}  // namespace

RawExportResult RawExport(const MapModel& map, Dialogs& dialogs) {
    const std::string path = chooseWad(map, dialogs, kExtractTitle, kNotExported);
    if (path.empty()) return {FileResult::nothingChosen()};
    WadDocument front;
    FileResult read =
        orOutOfMemory(path, [&] { return readWadFile(path, front, WadReadScope::ImageOnly); });
    if (!reportOutcome(dialogs, read, kNotExported)) return {std::move(read)};
    FileResult written = orOutOfMemory(path, [&] { return writeRawSideFiles(path, front); });
    if (!reportOutcome(dialogs, written, kNotExported)) return {std::move(written)};
    return {std::move(written), front.MapBytes / kMapRowBytes};
}

FileResult RawImport(const MapModel& map, Dialogs& dialogs) {
    const std::string path = chooseWad(map, dialogs, kImportTitle, kNotImported);
    if (path.empty()) return FileResult::nothingChosen();
    WadDocument written;
    FileResult imported = orOutOfMemory(path, [&] { return importRawIntoWad(path, written); });
    reportOutcome(dialogs, imported, kNotImported);
    return imported;
}

bool isDocumentFile(const MapModel& map, const std::string& path) {
    if (!map.hasDocument() || map.documentPath().empty() || path.empty()) return false;
    if (map.documentPath() == path) return true;
    std::error_code error;
    return std::filesystem::equivalent(map.documentPath(), path, error) && !error;
}

bool offerReload(MapModel& map, Dialogs& dialogs, const std::string& path) {
    if (!isDocumentFile(map, path)) return false;
    const std::string question = documentName(map) + " changed on disk. Load it again?";
    if (dialogs.ask(QuestionKind::LoadAgainKeep, question) == Answer::LoadAgain) {
        // Loaded under the document's own spelling of the path, which its title shows.
        const std::string own = map.documentPath();
        if (LoadWad(map, dialogs, own).isDone()) return true;
    }
    // Kept, or the file could not be loaded: the document no longer matches its file, so a save
    // is asked for before it is let go.
    map.markModified();
    return false;
}

}  // namespace vellumor
