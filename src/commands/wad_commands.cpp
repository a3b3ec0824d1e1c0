// SPDX-License-Identifier: MIT
#include "commands/wad_commands.h"

#include <utility>

#include <QFileInfo>
#include <QString>

#include "commands/disk_change.h"
#include "commands/messages.h"
#include "document/texture_names.h"
#include "document/wad_file.h"

namespace vellumor {

// The request carries no place of its own, so inDocumentFolder can start the dialog in the current
// document's folder.
FileRequest wadOpenRequest() {
    return {"load Wad File", "wad", "Level WAD|*.wad", DialogMode::Open, {}};
}

FileResult LoadWad(MapModel& map, Dialogs& dialogs) {
    const std::string path = ChooseFile(dialogs, inDocumentFolder(map, wadOpenRequest()));
    // An empty path means the dialog was closed without a choice; it is reported as nothing loaded
    // and the document stays as it was.
    if (path.empty()) {
        reportOutcome(dialogs, FileResult::nothingChosen(), kNotLoaded);
        return FileResult::nothingChosen();
    }
    return LoadWad(map, dialogs, path);
}

FileResult LoadWad(MapModel& map, Dialogs& dialogs, const std::string& path) {
    // The WAD is read into this local document, so a read that fails never touches the map's
    // current document.
    WadDocument loaded;
    std::string namesNote;
    FileStamp stamp;
    FileResult result = readWadWithNames(path, loaded, namesNote, &stamp);
    // reportOutcome gives false for a result that must stop the load; that result is returned as
    // it stands.
    if (!reportOutcome(dialogs, result, kNotLoaded)) return result;
    // The document is replaced only inside withMapImage, so a map image that cannot be made leaves
    // the old document in place.
    result = withMapImage(dialogs, kNotLoaded, path, result,
                          [&] { map.replaceDocument(std::move(loaded), path, stamp); });
    // The names note waits until the load is done, so it never appears for a WAD that was not
    // loaded.
    if (result.isDone() && !namesNote.empty()) dialogs.showMessage(namesNote);
    return result;
}

FileResult readWadWithNames(const std::string& path, WadDocument& document, std::string& namesNote,
                            FileStamp* stamp) {
    WadDocument read;
    const FileResult wad = orOutOfMemory(path, [&] {
        // With a stamp, the overload that also fills it in; without one, a plain whole read.
        return stamp ? readWadFile(path, read, *stamp)
                     : readWadFile(path, read, WadReadScope::Whole);
    });
    // A failed WAD read returns before `document` is assigned, so the caller's document keeps its
    // old contents.
    if (!wad.isDone()) return wad;
    const std::string names = namesPath(path);
    NamesText text;
    const FileResult namesRead = orOutOfMemory(names, [&] {
        // The names file is read against the WAD's texture count, and its names are applied only
        // when the read succeeds.
        const FileResult file = readNamesFile(names, read.NumTextures, text);
        if (file.isDone()) applyNames(std::move(text), read);
        return file;
    });
    namesNote = namesMessage(namesRead, read.KeptNameLines.size());
    document = std::move(read);
    // A names file that fails to read does not fail the load: only the WAD's result is returned,
    // and the failure reaches the user through namesNote.
    return wad;
}

namespace {

// Writes the document to `path` with its names beside it; once written, the document belongs to
// that file. Names that could not be written stay a change: Exit still asks before they are lost.
FileResult writeDocument(MapModel& map, Dialogs& dialogs, const std::string& path) {
    FileResult namesUnread;
    // The hash of the bytes written, which are in memory: the file is not read back.
    const std::uint64_t hash = wadContentHash(map.document());
    const FileResult result =
        orOutOfMemory(path, [&] { return writeWadWithNames(path, map.document(), namesUnread); });
    if (!reportOutcome(dialogs, result, kNotSaved)) return result;
    // The file's times are taken after the write, while the hash comes from the bytes in memory
    // from before it.
    FileStamp stamp = timesNow(path);
    stamp.hash = hash;
    map.documentSaved(path, !namesUnread.isFailed(), stamp);
    if (namesUnread.isFailed()) dialogs.showMessage(namesNotSavedMessage(namesUnread));
    return result;
}

}  // namespace

FileResult SaveWad(MapModel& map, Dialogs& dialogs) {
    FileRequest request{"Save Wad File", "wad", "Level WAD|*.wad", DialogMode::Save, {}};
    // The Save dialog starts at the document's own file, so an unnamed document starts with an
    // empty suggestion.
    request.suggestedPath = map.documentPath();
    const std::string path = ChooseFile(dialogs, request);
    if (path.empty()) {
        reportOutcome(dialogs, FileResult::nothingChosen(), kNotSaved);
        return FileResult::nothingChosen();
    }
    return writeDocument(map, dialogs, path);
}

FileResult SaveWadInPlace(MapModel& map, Dialogs& dialogs) {
    const std::string path = map.documentPath();
    // A document with no file, or whose file no longer exists, has nothing to overwrite and goes
    // through the Save dialog instead.
    if (path.empty() || !QFileInfo::exists(QString::fromStdString(path)))
        return SaveWad(map, dialogs);
    switch (confirmOverwrite(map, dialogs)) {
        case Answer::Overwrite:
            return writeDocument(map, dialogs, path);
        case Answer::SaveAs:
            return SaveWad(map, dialogs);
        // Any other answer (Cancel) writes nothing and returns without a message.
        default:
            return FileResult::nothingChosen();
    }
}

FileRequest inDocumentFolder(const MapModel& map, FileRequest request) {
    const std::string& path = map.documentPath();
    // Both separators are accepted: for "C:\maps\e1.wad" the suggestion becomes "C:\maps\", with
    // the separator kept.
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
    // The user is not asked when there is no document or nothing has changed.
    if (!map.hasDocument() || !map.modified()) return true;
    const std::string question =
        "Save changes to " + documentName(map) + " before " + std::string(action) + "?";
    switch (dialogs.ask(QuestionKind::SaveDiscardCancel, question)) {
        case Answer::Save:
            // The caller goes on only when the save finished; a cancelled or failed save keeps the
            // document.
            return SaveWadInPlace(map, dialogs).isDone();
        case Answer::Discard:
            return true;
        default:
            return false;
    }
}

}  // namespace vellumor
