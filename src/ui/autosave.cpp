// SPDX-License-Identifier: MIT
#include "ui/autosave.h"

#include "commands/messages.h"
#include "document/platform.h"

#include <cstring>
#include <utility>

#include <QStandardPaths>

#ifndef VELLUMOR_VERSION
#define VELLUMOR_VERSION "unknown"
#endif

namespace vellumor {

std::string defaultRecoveryFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/recovery")
        .toStdString();
}

Autosave::Autosave(MapModel& map, Dialogs& dialogs, std::string folder)
    : m_map(map), m_dialogs(dialogs), m_store(std::move(folder)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { saveNow(); });
    m_map.addListener(this);
}

Autosave::~Autosave() {
    m_map.removeListener(this);
    if (!m_thread.joinable()) return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();  // a write under way ends first
}

void Autosave::writeLoop() {
    platform::workBesideWindow("autosave");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_job || m_stop; });
        if (!m_job) return;
        const Job job = std::move(*m_job);
        m_job.reset();
        lock.unlock();
        // Nothing may leave the thread: memory that runs out is a failed write like any other.
        FileResult result = orOutOfMemory(job.store.folder(), [&] {
            return job.store.write(job.original, *m_snapshot, VELLUMOR_VERSION, job.stamp);
        });
        lock.lock();
        m_result = std::move(result);
        m_done = true;
        m_finished.notify_one();
        QMetaObject::invokeMethod(
            this, [this, number = job.number] { written(number); }, Qt::QueuedConnection);
    }
}

void Autosave::changed() {
    if (m_map.hasDocument() && m_map.modified()) {
        // Started by the first change, not restarted by the next: a copy at most `delay` late.
        if (!m_timer.isActive()) m_timer.start();
        return;
    }
    m_timer.stop();
    if (!writing()) discard();
}

void Autosave::discard() {
    m_again = false;
    finishWrite();
    m_snapshot.reset();  // no copy is planned: its memory goes
    m_timer.stop();
    if (m_copyOf) m_store.remove(*m_copyOf);
    m_copyOf.reset();
    if (!m_adopted.empty()) {
        RecoveryStore::removeCopy(m_adopted);
        m_adopted.clear();
    }
}

void Autosave::saveNow() {
    m_timer.stop();
    if (!m_map.hasDocument() || !m_map.modified()) return;
    if (writing()) {
        m_again = true;
        return;
    }
    // Only the copy is made here; the disk is written elsewhere. The snapshot's memory is kept
    // for the next one, and freed here too: pixel memory belongs to this thread.
    // A snapshot made afresh has no map yet, so it is copied whole whatever the marks say.
    if (!m_snapshot) m_snapshot = std::make_unique<WadDocument>();
    saveSnapshot(m_map.document(), *m_snapshot, m_changedRows);
    m_changedRows.taken(m_map.document().TextureMap.rows());
    // Started once: a thread made for each copy would cost the window's thread its start.
    if (!m_thread.joinable()) m_thread = std::thread([this] { writeLoop(); });
    m_writing = m_map.documentPath();
    {
        const std::lock_guard lock(m_mutex);
        m_job = Job{m_store, m_writing, m_map.fileStamp(), ++m_jobs};
        m_done = false;
    }
    m_writingNow = true;
    m_wake.notify_one();
}

bool Autosave::snapshotAgrees() const {
    if (!m_snapshot || m_changedRows.whole()) return true;
    const WadDocument& document = m_map.document();
    const TextureMap& map = document.TextureMap;
    const TextureMap& kept = m_snapshot->TextureMap;
    // A map of another height must have marked the whole.
    if (kept.rows() != map.rows() || m_snapshot->WadTail != document.WadTail) return false;
    for (int y = 0; y < map.rows(); ++y) {
        if (!m_changedRows.marked(y) && std::memcmp(kept.row(y), map.row(y), kMapRowBytes) != 0) {
            return false;
        }
    }
    return true;
}

void Autosave::finishWrite() {
    if (writing()) written(m_jobs);
}

void Autosave::written(std::uint64_t job) {
    // Handled already by finishWrite, maybe with another write started since.
    if (!m_writingNow || job != m_jobs) return;
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
    }
    m_writingNow = false;
    if (!m_result.isDone()) {
        if (!m_reported) m_dialogs.showMessage(kAutosaveFailed + inRunningText(m_result.reason));
        m_reported = true;
        m_again = false;  // tried again after the next change
    } else {
        m_reported = false;
        // A copy of the same document under an older name goes.
        if (m_copyOf && *m_copyOf != m_writing) m_store.remove(*m_copyOf);
        m_copyOf = m_writing;
    }
    // Saved or let go while the copy was written: it is not needed.
    if (!m_map.hasDocument() || !m_map.modified() || m_map.documentPath() != m_writing) {
        m_again = false;
        discard();
    }
    if (std::exchange(m_again, false)) saveNow();
}

}  // namespace vellumor
