// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <QObject>
#include <QTimer>

#include "commands/dialogs.h"
#include "document/file_result.h"
#include "document/recovery.h"
#include "editor/map_model.h"

namespace vellumor {

// Keeps a recovery copy of a modified document: within `delay` of a change, a snapshot of what a
// save would write is taken on the window's thread and written on another, which is started at
// the first snapshot and kept until the end. The snapshot is kept between copies, and only the
// map's rows written since the last are copied into it. The copy goes when the document is saved
// or let go. A failed write is reported once, and tried again after the next change.
class Autosave final : public QObject, private MapModel::Listener {
public:
    static constexpr int kDelayMs = 30000;

    Autosave(MapModel& map, Dialogs& dialogs, std::string folder);
    ~Autosave() override;

    RecoveryStore& store() { return m_store; }
    void setFolder(std::string folder) { m_store = RecoveryStore(std::move(folder)); }
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

    // The document changed (or was saved): a copy is planned, or a copy no longer needed goes.
    void changed();
    // The document is saved or let go: its copy goes, and no write of it is planned.
    void discard();
    // A copy that was recovered into the document: it goes with the document's own copy.
    void adopt(std::string copyPath) { m_adopted = std::move(copyPath); }
    // Takes the snapshot now and starts its write; a write under way is followed by another.
    void saveNow();
    // Waits for a write under way and handles its outcome.
    void finishWrite();
    bool writing() const { return m_writingNow; }
    // For checks: whether the snapshot kept holds the document's map and tail wherever no change
    // has been marked since it was taken (true when none is kept).
    bool snapshotAgrees() const;

private:
    // What the writing thread is handed: where the copy goes, and the file it belongs to.
    struct Job {
        RecoveryStore store;
        std::string original;
        FileStamp stamp;
        std::uint64_t number = 0;
    };
    void writeLoop();
    void written(std::uint64_t job);
    void mapReplaced() override { m_changedRows.addAll(); }
    void mapPixelsChanged(const PixelRect& area) override {
        m_changedRows.add(area.top, area.bottom);
    }

    MapModel& m_map;
    Dialogs& m_dialogs;
    RecoveryStore m_store;
    QTimer m_timer;
    std::thread m_thread;  // the writing thread, once a first snapshot has been taken
    // Between the two threads, under the mutex: the job handed over, the writer's outcome, and
    // whether the window is going.
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::optional<Job> m_job;
    bool m_done = false;  // the job handed over is written, or failed
    bool m_stop = false;
    bool m_writingNow = false;                // a write was handed over and not yet handled
    std::uint64_t m_jobs = 0;                 // handed over so far; the last is the one under way
    std::unique_ptr<WadDocument> m_snapshot;  // what the write under way writes, kept after it
    ChangedRows m_changedRows;                // of the map since the snapshot was taken
    FileResult m_result;                      // of the write under way, read once it has ended
    std::string m_writing;                    // the file the document under way belongs to
    std::optional<std::string> m_copyOf;      // the file the last copy written belongs to
    std::string m_adopted;
    bool m_again = false;     // a change came while a write was under way
    bool m_reported = false;  // the failure so far has been shown
};

// Where the copies live: "recovery" in the program's folder of the user's data.
std::string defaultRecoveryFolder();

// Shown once when a copy cannot be written.
inline constexpr const char* kAutosaveFailed = "Autosave is not possible: ";

}  // namespace vellumor
