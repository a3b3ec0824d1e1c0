// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/file_result.h"
#include "document/file_stamp.h"
#include "document/wad_document.h"

namespace vellumor {

// What a save would write, taken from the document at one moment, so that it can be written while
// the document goes on changing.
WadDocument saveSnapshot(const WadDocument& document);
// The same into `snapshot`, reusing the memory it holds: a snapshot of a document of the same
// sizes as the last takes none anew.
void saveSnapshot(const WadDocument& document, WadDocument& snapshot);

// The rows of a map written since a snapshot was taken of it, in bands of kBand rows: what the
// next snapshot must copy. Marking costs a few bytes' writes and never allocates, so that a
// brush step can afford it; a map with rows past those counted is copied whole.
class ChangedRows {
public:
    static constexpr int kBand = 16;

    // Rows [top, bottom) were written.
    void add(int top, int bottom) {
        if (top >= bottom || m_whole) return;
        const auto last = std::size_t(bottom - 1) / kBand;
        if (top < 0 || last >= m_bands.size()) {
            m_whole = true;
            return;
        }
        for (auto band = std::size_t(top) / kBand; band <= last; ++band) m_bands[band] = 1;
    }
    // Everything may differ: a new map or document, or no snapshot kept.
    void addAll() { m_whole = true; }
    bool whole() const { return m_whole; }
    // Whether row `row` was written since (any row, when the whole is).
    bool marked(int row) const {
        if (m_whole) return true;
        const auto band = std::size_t(row) / kBand;
        return row < 0 || band >= m_bands.size() || m_bands[band] != 0;
    }
    // A snapshot of a map of `rows` rows was just taken: nothing differs from it.
    void taken(int rows);
    // Calls `copy(top, bottom)` for each run of changed rows, clipped to `rows`.
    template <typename Copy>
    void forEachRun(int rows, Copy&& copy) const {
        const std::size_t bands = m_bands.size();
        for (std::size_t band = 0; band < bands;) {
            if (!m_bands[band]) {
                ++band;
                continue;
            }
            const std::size_t first = band;
            while (band < bands && m_bands[band]) ++band;
            const int top = int(first) * kBand;
            const int bottom = std::min(int(band) * kBand, rows);
            if (top < bottom) copy(top, bottom);
        }
    }

private:
    std::vector<std::uint8_t> m_bands;  // 1: a band written since
    bool m_whole = true;
};

// The snapshot in `snapshot`, last taken of the same document, brought up to date: of the map,
// only the rows `changed` names are copied, unless it says the whole.
void saveSnapshot(const WadDocument& document, WadDocument& snapshot, const ChangedRows& changed);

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
        // What identified the file's content when the document was loaded from it or last saved
        // to it (nothing known in older notes): a save of the recovered copy asks before it writes
        // over a file that changed since.
        FileStamp stamp;
    };

    explicit RecoveryStore(std::string folder) : m_folder(std::move(folder)) {}
    const std::string& folder() const { return m_folder; }

    // Where the copy of the document from `original` lives.
    std::string copyPath(const std::string& original) const;
    // Writes `snapshot` as the copy of the document from `original`, whose content `stamp`
    // identified, then its note.
    FileResult write(const std::string& original, const WadDocument& snapshot,
                     const std::string& version, const FileStamp& stamp = {}) const;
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
