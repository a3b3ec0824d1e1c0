// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "commands/dialogs.h"
#include "document/file_stamp.h"
#include "editor/map_model.h"

namespace vellumor {

// Another program may change the document's own file while it is loaded (a level tool that adds
// an object). The document keeps what identified the file's content when it was loaded or last
// saved; Save asks before it writes over a file that changed since, and the window asks once per
// change whether to load it again.

// Before Save writes the document over its own file: Overwrite when the file is as it was loaded
// or saved (a touch that only moved its times included). When it changed, the user is asked
// "NAME changed on disk since it was loaded. Overwrite it, or save your document under another
// name?" and the answer is returned: Overwrite, SaveAs or Cancel. A file that is gone gives SaveAs,
// which asks for a name as before. Nothing is written here.
Answer confirmOverwrite(MapModel& map, Dialogs& dialogs);

// The content of the document's file on disk when it changed since the document was loaded or
// saved and the user has not been asked about that change; nothing otherwise. Most often the
// file's times alone tell; a touch that kept the content renews the document's stamp.
std::optional<FileStamp> unseenDiskChange(MapModel& map);

// The window came back to the front: asks about an unseen change (reloadOrKeep). Returns whether
// the document was loaded again.
bool noticeDiskChange(MapModel& map, Dialogs& dialogs);

// Asks "NAME changed on disk. Load it again?" about the document's own file, whose content is now
// `disk`. Load again reads it as Load Wad File does; Keep mine (or a file that cannot be loaded)
// leaves the document as it is, marked modified since it no longer matches its file, and the
// change counts as told. Returns true when the document was loaded again.
bool reloadOrKeep(MapModel& map, Dialogs& dialogs, const FileStamp& disk);

}  // namespace vellumor
