// SPDX-License-Identifier: MIT
#include "commands/disk_change.h"

#include <QFileInfo>
#include <QString>

#include "commands/wad_commands.h"

namespace vellumor {

namespace {

// The same content with other times (a touch): the stamp takes the new times, so that the next
// look needs no read.
void keepTouch(MapModel& map, const DiskCheck& check) {
    if (check.state == DiskState::Same && check.now != map.fileStamp()) map.setFileStamp(check.now);
}

}  // namespace

namespace {

// A folder or a device where the file was: the save refuses it and says why, and there is
// nothing to load.
bool noLongerAFile(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isFile();
}

}  // namespace

Answer confirmOverwrite(MapModel& map, Dialogs& dialogs) {
    // A document not read from its file here has nothing to compare with.
    if (!map.fileStamp().known() || noLongerAFile(map.documentPath())) return Answer::Overwrite;
    const DiskCheck check = checkFile(map.documentPath(), map.fileStamp());
    if (check.state == DiskState::Gone) return Answer::SaveAs;
    keepTouch(map, check);
    if (check.state == DiskState::Same) return Answer::Overwrite;
    // Asked about: coming back to the window does not ask about this change again.
    map.setDiskChangeSeen(check.now);
    return dialogs.ask(QuestionKind::OverwriteSaveAsCancel,
                       documentName(map) +
                           " changed on disk since it was loaded. Overwrite it, or save your "
                           "document under another name?");
}

std::optional<FileStamp> unseenDiskChange(MapModel& map) {
    const std::string& path = map.documentPath();
    const FileStamp& stamp = map.fileStamp();
    if (!map.hasDocument() || path.empty() || !stamp.known() || noLongerAFile(path))
        return std::nullopt;
    // Most often nothing happened, which the times alone tell.
    const FileTimes times = fileTimes(path);
    const FileStamp& seen = map.diskChangeSeen();
    if (!times.exists() || (times == stamp.times && stamp.timesVouch()) ||
        (seen.known() && times == seen.times && seen.timesVouch()))
        return std::nullopt;
    const DiskCheck check = checkFile(path, stamp);
    keepTouch(map, check);
    if (check.state != DiskState::Changed) return std::nullopt;
    // Asked about this content before, and at most touched since.
    if (seen.known() && check.now.known() && check.now.hash == seen.hash) {
        map.setDiskChangeSeen(check.now);
        return std::nullopt;
    }
    return check.now;
}

bool noticeDiskChange(MapModel& map, Dialogs& dialogs) {
    const std::optional<FileStamp> disk = unseenDiskChange(map);
    return disk && reloadOrKeep(map, dialogs, *disk);
}

bool reloadOrKeep(MapModel& map, Dialogs& dialogs, const FileStamp& disk) {
    const std::string question = documentName(map) + " changed on disk. Load it again?";
    if (dialogs.ask(QuestionKind::LoadAgainKeep, question) == Answer::LoadAgain) {
        // Loaded under the document's own spelling of the path, which its title shows.
        const std::string own = map.documentPath();
        if (LoadWad(map, dialogs, own).isDone()) return true;
    }
    // Kept, or the file could not be loaded: the document no longer matches its file, so a save
    // is asked for before it is let go, and Save asks before it writes over the file.
    map.markModified();
    map.setDiskChangeSeen(disk);
    return false;
}

}  // namespace vellumor
