#include "commands/wad_commands.h"

#include <utility>

#include "commands/messages.h"
#include "document/texture_names.h"
#include "document/wad_file.h"

namespace vellumor {

FileRequest wadOpenRequest() {
    return {"load Wad File", "wad", "Level WAD|*.wad", DialogMode::Open, {}};
}

FileResult LoadWad(MapModel& map, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, wadOpenRequest()));
    if (path.empty()) {
        reportOutcome(dialogs, FileResult::nothingChosen(), kNotLoaded);
        return FileResult::nothingChosen();
    }
    return LoadWad(map, dialogs, path);
}

FileResult LoadWad(MapModel& map, Dialogs& dialogs, const std::string& path) {
    WadDocument loaded;
    std::string namesNote;
    FileResult result = readWadWithNames(path, loaded, namesNote);
    if (!reportOutcome(dialogs, result, kNotLoaded)) return result;
    result = withMapImage(dialogs, kNotLoaded, path, result,
                          [&] { map.replaceDocument(std::move(loaded), path); });
    if (result.isDone() && !namesNote.empty()) dialogs.showMessage(namesNote);
    return result;
}

FileResult readWadWithNames(const std::string& path, WadDocument& document,
                            std::string& namesNote) {
    WadDocument read;
    const FileResult wad =
        orOutOfMemory(path, [&] { return readWadFile(path, read, WadReadScope::Whole); });
    if (!wad.isDone()) return wad;
    const std::string names = namesPath(path);
    NamesText text;
    const FileResult namesRead = orOutOfMemory(names, [&] {
        const FileResult file = readNamesFile(names, read.NumTextures, text);
        if (file.isDone()) applyNames(std::move(text), read);
        return file;
    });
    namesNote = namesMessage(namesRead, read.KeptNameLines.size());
    document = std::move(read);
    return wad;
}

FileResult SaveWad(MapModel& map, Dialogs& dialogs) {
    FileRequest request{"Save Wad File", "wad", "Level WAD|*.wad", DialogMode::Save, {}};
    request.suggestedPath = map.documentPath();
    const std::string path = ChooseFile(dialogs, request);
    FileResult namesUnread;
    const auto write = [&] { return writeWadWithNames(path, map.document(), namesUnread); };
    const FileResult result =
        path.empty() ? FileResult::nothingChosen() : orOutOfMemory(path, write);
    if (!reportOutcome(dialogs, result, kNotSaved)) return result;
    // Names that could not be written stay a change: Exit still asks before they are lost.
    map.documentSaved(path, !namesUnread.isFailed());
    if (namesUnread.isFailed()) dialogs.showMessage(namesNotSavedMessage(namesUnread));
    return result;
}

FileRequest inDocumentFolder(const MapModel& map, FileRequest request) {
    const std::string& path = map.documentPath();
    const std::size_t separator = path.find_last_of("/\\");
    if (request.suggestedPath.empty() && separator != std::string::npos)
        request.suggestedPath = path.substr(0, separator + 1);
    return request;
}

std::string documentName(const std::string& path) {
    // The text after the last separator: the path's bytes stay UTF-8 on every platform.
    return path.empty() ? std::string("Untitled") : path.substr(path.find_last_of("/\\") + 1);
}

bool settleChanges(MapModel& map, Dialogs& dialogs, std::string_view action) {
    if (!map.hasDocument() || !map.modified()) return true;
    const std::string question =
        "Save changes to " + documentName(map) + " before " + std::string(action) + "?";
    switch (dialogs.ask(QuestionKind::SaveDiscardCancel, question)) {
        case Answer::Save:
            return SaveWad(map, dialogs).isDone();
        case Answer::Discard:
            return true;
        default:
            return false;
    }
}

}  // namespace vellumor
