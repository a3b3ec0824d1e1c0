// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "document/file_stamp.h"
#include "editor/map_model.h"

namespace vellumor {

// The file-dialog request shared by every command that opens a WAD.
FileRequest wadOpenRequest();

// Load Wad File: asks for a WAD, reads it whole with the texture names kept beside it
// (NAME.wad.names) and makes it the document with its map image. Nothing chosen, a damaged file or
// a map image that cannot be made is reported and leaves the document as it was; a names file
// that cannot be read, or lines of it set aside, are said once the document is loaded.
FileResult LoadWad(MapModel& map, Dialogs& dialogs);
// The same for the WAD at `path`, given rather than chosen (a path argument, a dropped file).
FileResult LoadWad(MapModel& map, Dialogs& dialogs, const std::string& path);

// Reads the WAD at `path` whole and the names file beside it into `document`, which changes only
// when the WAD was read. `namesNote`: what to tell the user about the names file once the
// document is in place, empty when every line of it loaded (or there is none). `stamp`, when
// given, takes what identifies the WAD's content.
FileResult readWadWithNames(const std::string& path, WadDocument& document, std::string& namesNote,
                            FileStamp* stamp = nullptr);

// Save Wad File: asks for a file name and writes the document there, with its names file beside it
// when it has names; a failure is reported and leaves any old file as it was. The dialog starts at
// the document's file; once written, the document is unmodified and belongs to the new file. A
// names file there that cannot be read stays as it is, and the names not saved are said.
FileResult SaveWad(MapModel& map, Dialogs& dialogs);

// Save: writes the document to its own file through the same safe save, without a dialog. A
// document without a file, or whose file is gone (a recovered copy of a deleted WAD), asks for one
// as Save Wad File does. A file that another program changed since the document was loaded or
// saved is asked about first (confirmOverwrite): Overwrite writes it, Save As... asks for a name
// as Save Wad File does, Cancel writes nothing and gives "nothing chosen" without a message.
FileResult SaveWadInPlace(MapModel& map, Dialogs& dialogs);

// `request` starting in the folder of the document's file, when it has one and the request names
// no place of its own.
FileRequest inDocumentFolder(const MapModel& map, FileRequest request);

// A document's file name for the user: the name in `path`, "Untitled" when it has no file.
std::string documentName(const std::string& path);
inline std::string documentName(const MapModel& map) {
    return documentName(map.documentPath());
}

// Before something discards a modified document: asks "Save changes to NAME before ACTION?".
// Save runs Save; true when the caller may go on (nothing to lose, Discard, or a save that
// was done), false on Cancel or a save cancelled or failed, when nothing may be discarded.
bool settleChanges(MapModel& map, Dialogs& dialogs, std::string_view action);

}  // namespace vellumor
