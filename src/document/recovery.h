// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/file_result.h"
#include "document/wad_document.h"

namespace vellumor {

// What a save would write, taken from the document at one moment, so that it can be written while
// the document goes on changing.
WadDocument saveSnapshot(const WadDocument& document);
// The same into `snapshot`, reusing the memory it holds: a snapshot of a document of the same
// sizes as the last takes none anew.
void saveSnapshot(const WadDocument& document, WadDocument& snapshot);

// Recovery copies of documents with unsaved changes, in one folder: for each document a WAD of
// exactly the bytes a save would write (with its names file beside it, as a save writes one), and a
// note beside it naming the file it belongs to, when it was written and by which version of the
// program. All are written through the safe save.
class RecoveryStore {
public:
    struct Copy {
        std::string path;      // the recovery copy
        std::string original;  // the file it belongs to; empty for a document that has none
        std::string time;      // when it was written, local time, "yyyy-MM-dd hh:mm:ss"
        std::string version;
    };

    explicit RecoveryStore(std::string folder) : m_folder(std::move(folder)) {}
    const std::string& folder() const { return m_folder; }

    // Where the copy of the document from `original` lives.
    std::string copyPath(const std::string& original) const;
    // Writes `snapshot` as the copy of the document from `original`, then its note.
    FileResult write(const std::string& original, const WadDocument& snapshot,
                     const std::string& version) const;
    // Removes the copy of the document from `original` and its note, when there are any.
    void remove(const std::string& original) const;
    // Removes the copy at `copyPath` with its note and names file.
    static void removeCopy(const std::string& copyPath);
    // The copies worth offering: newer than the file they belong to, or belonging to none or to a
    // file that is gone. `original` given: only its copy.
    std::vector<Copy> offered() const;
    std::optional<Copy> offeredFor(const std::string& original) const;

private:
    std::string m_folder;
};

}  // namespace vellumor
