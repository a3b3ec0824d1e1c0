// SPDX-License-Identifier: MIT
#include "document/recovery.h"

#include <cstring>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/streaming_copy.h"
#include "document/file_io.h"
#include "document/texture_names.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// This suffix is appended to a copy's path to name its note. offered() strips it again to find the
// copy.
const char* const kNoteSuffix = ".note";
// The file a copy belongs to: percent-encoded, or as it was in older notes, up to the line's end.
const char* const kOriginalKey = "file";
// Older notes store the path raw. When a note holds both keys, the percent-encoded one wins.
const char* const kOldOriginalKey = "original";
const char* const kStampKey = "stamp";

// A document with no file gets a name of its own per process, so two runs never share one.
std::string keyOf(const std::string& original) {
    // An empty path hashes "untitled:" plus the process id. Any other path hashes the path itself.
    const QByteArray text =
        original.empty() ? "untitled:" + QByteArray::number(QCoreApplication::applicationPid())
                         : QByteArray::fromStdString(original);
    // The first 16 hex digits of the SHA-1 become the copy's file name, so one path always maps to
    // the same copy.
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16).toStdString();
}

// The stamp as "stamp=SIZE MODIFIED STATUS-CHANGED HASH TAKEN-AT", decimal, and back.
std::string stampLine(const FileStamp& stamp) {
    // The stamp line holds five decimal fields separated by single spaces and ends with a line
    // break.
    return std::string(kStampKey) + "=" + std::to_string(stamp.times.size) + " " +
           std::to_string(stamp.times.modified) + " " + std::to_string(stamp.times.statusChanged) +
           " " + std::to_string(stamp.hash) + " " + std::to_string(stamp.takenAt) + "\n";
}

FileStamp stampFrom(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(' ');
    FileStamp stamp;
    // Anything other than exactly five fields gives an empty stamp. A field that fails to parse
    // also empties the whole stamp, not just that field.
    if (fields.size() != 5) return stamp;
    bool ok[5] = {};
    stamp.times.size = fields[0].toLongLong(&ok[0]);
    stamp.times.modified = fields[1].toLongLong(&ok[1]);
    stamp.times.statusChanged = fields[2].toLongLong(&ok[2]);
    stamp.hash = fields[3].toULongLong(&ok[3]);
    stamp.takenAt = fields[4].toLongLong(&ok[4]);
    for (bool read : ok) {
        if (!read) return {};
    }
    return stamp;
}

}  // namespace

WadDocument saveSnapshot(const WadDocument& document) {
    WadDocument snapshot;
    // A default ChangedRows starts as whole, so this copies the entire map and tail.
    saveSnapshot(document, snapshot);
    return snapshot;
}

void saveSnapshot(const WadDocument& document, WadDocument& snapshot) {
    saveSnapshot(document, snapshot, ChangedRows{});
}

void ChangedRows::taken(int rows) {
    // Sized here, off the brush's path: marking never allocates.
    m_bands.assign((std::size_t(std::max(rows, 0)) + kBand - 1) / kBand, 0);
    m_whole = false;
}

void saveSnapshot(const WadDocument& document, WadDocument& snapshot, const ChangedRows& changed) {
    snapshot.WadVersion = document.WadVersion;
    snapshot.NumTextures = document.NumTextures;
    snapshot.Textures = document.Textures;
    snapshot.MapBytes = document.MapBytes;
    const int rows = document.TextureMap.rows();
    const bool fresh =
        snapshot.TextureMap.rows() != rows || snapshot.TextureMap.bytes().data() == nullptr;
    if (fresh) snapshot.TextureMap = TextureMap::uninitialized(rows);
    const bool whole = fresh || changed.whole();
    // Past the caches: only the thread that writes the copy reads it, and this one goes on with
    // the document.
    const auto copyRows = [&](int top, int bottom) {
        // A run from row 16 to row 48 copies 32 rows, starting 16 rows in.
        const std::size_t from = std::size_t(top) * kMapRowBytes;
        streamingCopy(snapshot.TextureMap.bytes().data() + from,
                      document.TextureMap.bytes().data() + from,
                      std::size_t(bottom - top) * kMapRowBytes);
    };
    if (whole) {
        copyRows(0, rows);
    } else {
        // forEachRun clips the last band of a run to `rows`, so no copy reads past the map.
        changed.forEachRun(rows, copyRows);
    }
    // The tail changes only with the whole document.
    if (whole) {
        snapshot.WadTail.resize(document.WadTail.size());
        streamingCopy(snapshot.WadTail.data(), document.WadTail.data(), document.WadTail.size());
    }
    // The names are copied on every snapshot, whole or partial.
    snapshot.TextureNames = document.TextureNames;
    snapshot.KeptNameLines = document.KeptNameLines;
}

std::string RecoveryStore::copyPath(const std::string& original) const {
    return m_folder + "/" + keyOf(original) + ".wad";
}

FileResult RecoveryStore::write(const std::string& original, const WadDocument& snapshot,
                                const std::string& version, const FileStamp& stamp) const {
    // mkpath also creates any missing parent folders, and it succeeds when the folder already
    // exists.
    if (!QDir().mkpath(QString::fromStdString(m_folder)))
        return FileResult::failed(m_folder, "The folder cannot be made");
    const std::string copy = copyPath(original);
    FileResult namesUnread;
    // The WAD's own outcome comes back as the result, while the outcome of the names file lands in
    // namesUnread.
    FileResult written = writeWadWithNames(copy, snapshot, namesUnread);
    if (!written.isDone()) return written;
    // A copy without its names is not what a save writes.
    if (namesUnread.isFailed()) return namesUnread;
    // Percent-encoded: a file name may hold a line break, or bytes that are no UTF-8.
    const std::string note =
        std::string(kOriginalKey) + "=" +
        QByteArray::fromStdString(original).toPercentEncoding("/").toStdString() +
        "\ntime=" + QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString() +
        "\nversion=" + version + "\n" + (stamp.known() ? stampLine(stamp) : std::string());
    // The note is written only after its copy and names file are written. offered() also skips any
    // note whose copy is missing.
    const ByteBlock parts[] = {{reinterpret_cast<const std::uint8_t*>(note.data()), note.size()}};
    return writeFileAtomically(copy + kNoteSuffix, parts);
}

void RecoveryStore::remove(const std::string& original) const {
    removeCopy(copyPath(original));
}

void RecoveryStore::removeCopy(const std::string& copyPath) {
    const QString copy = QString::fromStdString(copyPath);
    // A missing file simply fails to be removed, and each removal's result is ignored.
    QFile::remove(copy);
    QFile::remove(copy + kNoteSuffix);
    QFile::remove(QString::fromStdString(namesPath(copyPath)));
}

std::vector<RecoveryStore::Copy> RecoveryStore::offered() const {
    std::vector<Copy> copies;
    const QDir folder(QString::fromStdString(m_folder));
    for (const QFileInfo& note :
         folder.entryInfoList({QString("*.wad") + kNoteSuffix}, QDir::Files, QDir::Time)) {
        QFile file(note.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        Copy copy;
        copy.path = note.absoluteFilePath().chopped(int(std::strlen(kNoteSuffix))).toStdString();
        std::optional<std::string> encoded;
        // Each line is split at its first '=', so a value may itself contain '='. Lines without
        // '=' and unknown keys are skipped.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals < 0) continue;
            const QByteArray key = line.left(equals);
            const QByteArray value = line.mid(equals + 1);
            if (key == kOriginalKey) encoded = QByteArray::fromPercentEncoding(value).toStdString();
            if (key == kOldOriginalKey) copy.original = value.toStdString();
            if (key == "time") copy.time = value.toStdString();
            if (key == "version") copy.version = value.toStdString();
            if (key == kStampKey) copy.stamp = stampFrom(value);
        }
        if (encoded) copy.original = std::move(*encoded);
        const QFileInfo written(QString::fromStdString(copy.path));
        const QFileInfo original(QString::fromStdString(copy.original));
        if (!written.exists()) continue;
        // A copy is offered when it has no file, when its file is gone, or when it was modified
        // after that file was.
        if (copy.original.empty() || !original.exists() ||
            written.lastModified() > original.lastModified())
            copies.push_back(std::move(copy));
    }
    return copies;
}

std::optional<RecoveryStore::Copy> RecoveryStore::offeredFor(const std::string& original) const {
    // The path is made absolute because offered() builds each copy path from an absolute file
    // path.
    const std::string path =
        QFileInfo(QString::fromStdString(copyPath(original))).absoluteFilePath().toStdString();
    for (Copy& copy : offered()) {
        if (copy.path == path) return std::move(copy);
    }
    return std::nullopt;
}

}  // namespace vellumor
