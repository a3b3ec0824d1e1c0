// SPDX-License-Identifier: MIT
#include "document/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "document/file_stamp.h"
#include "document/platform.h"

namespace vellumor {

namespace {

// Qt's error texts are the system's own ("Permission denied"); an empty one gets a plain stand-in.
std::string reasonOf(const QFileDevice& file, const char* otherwise) {
    const QString text = file.errorString();
    if (text.isEmpty() || file.error() == QFileDevice::NoError) return otherwise;
    return text.toStdString();
}

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

std::unique_ptr<FileSource> FileSource::open(const std::string& path, std::string& reason) {
    const QString name = QString::fromStdString(path);
    // A folder, pipe or device would block or fail midway; refuse it before opening.
    const QFileInfo info(name);
    if (info.isDir()) {
        reason = "It is a folder, not a file";
        return nullptr;
    }
    if (info.exists() && !info.isFile()) {
        reason = "It is not a regular file";
        return nullptr;
    }
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        reason = reasonOf(*file, "The file could not be opened");
        return nullptr;
    }
    if (file->isSequential()) {
        reason = "It is not a regular file";
        return nullptr;
    }
    const std::int64_t size = file->size();
    return std::unique_ptr<FileSource>(new FileSource(std::move(file), size));
}

FileSource::FileSource(std::unique_ptr<QFile> file, std::int64_t size)
    : m_file(std::move(file)), m_size(size) {}

FileSource::~FileSource() = default;

bool FileSource::readPieces(char* out, std::size_t count, std::size_t piece,
                            const std::function<void(std::size_t)>& landed) {
    std::size_t done = 0;
    while (done < count) {
        const qint64 got = m_file->read(out + done, qint64(std::min(count - done, piece)));
        if (got < 0) {
            m_reason = reasonOf(*m_file, "The file could not be read");
            return false;
        }
        if (got == 0) {
            m_reason = "The file ended early; it may have been changed while it was read";
            return false;
        }
        done += std::size_t(got);
        if (landed) landed(done);
    }
    return true;
}

bool FileSource::read(void* destination, std::size_t count) {
    auto* out = static_cast<char*>(destination);
    constexpr std::size_t kWhole = std::size_t(1) << 30;
    if (!m_hash) return readPieces(out, count, kWhole, {});
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    // A small read is hashed after it, while it is still in the processor's cache.
    constexpr std::size_t kAlongside = std::size_t(4) << 20;
    auto readThenHash = [&] {
        const bool read = readPieces(out, count, kWhole, {});
        if (read) m_hash->add({bytes, count});
        return read;
    };
    if (count < kAlongside) return readThenHash();
    // A large one (the map, the objects) is hashed on a second thread a piece behind the read,
    // so the load takes the longer of the two rather than their sum. The thread is done before
    // this returns: the bytes it hashes are the caller's, and may be gone after.
    // How many bytes are in; a read that fails sets it to kGaveUp, and the hash is not used then.
    constexpr std::size_t kGaveUp = SIZE_MAX;
    std::atomic<std::size_t> landed{0};
    std::thread hasher;
    try {
        hasher = std::thread([&] {
            std::size_t hashed = 0;
            while (hashed < count) {
                const std::size_t ready = landed.load(std::memory_order_acquire);
                if (ready == kGaveUp) return;
                if (ready == hashed) {
                    landed.wait(hashed, std::memory_order_acquire);
                    continue;
                }
                m_hash->add({bytes + hashed, ready - hashed});
                hashed = ready;
            }
        });
    } catch (const std::system_error&) {
        return readThenHash();  // no thread to be had: one after the other
    }
    constexpr std::size_t kPiece = std::size_t(1) << 19;
    const bool read = readPieces(out, count, kPiece, [&](std::size_t done) {
        landed.store(done, std::memory_order_release);
        landed.notify_one();
    });
    if (!read) {
        landed.store(kGaveUp, std::memory_order_release);
        landed.notify_one();
    }
    hasher.join();
    return read;
}

bool MemorySource::read(void* destination, std::size_t count) {
    if (count > m_bytes.size() - m_position) return false;
    if (count > 0) std::memcpy(destination, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
}

namespace {

// The file a chain of symbolic links ends at (the path itself when it is no link), the way
// QSaveFile follows it; none for a loop, where QSaveFile would write over the first link.
std::optional<QFileInfo> linkedFile(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == 64) return std::nullopt;
        info.setFile(info.symLinkTarget());
    }
    return info;
}

// Without any write permission bit the file is marked read-only, even for a user whom the
// system would let write it anyway.
bool isReadOnly(const QFileInfo& file) {
    constexpr auto kWriteBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !file.isWritable() || !(file.permissions() & kWriteBits);
}

bool writeAll(QIODevice& file, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        const qint64 written = file.write(reinterpret_cast<const char*>(data), qint64(count));
        if (written <= 0) return false;
        data += written;
        count -= std::size_t(written);
    }
    return true;
}

// Small parts (bitmap rows) are gathered into large writes; large parts go straight through.
bool writeParts(QIODevice& file, std::span<const ByteBlock> parts) {
    constexpr std::size_t kGathered = std::size_t(1) << 20;
    constexpr std::size_t kDirect = std::size_t(64) << 10;
    std::vector<std::uint8_t> gathered;
    auto flushGathered = [&] {
        const bool written = writeAll(file, gathered.data(), gathered.size());
        gathered.clear();
        return written;
    };
    for (const ByteBlock& part : parts) {
        if (part.size() >= kDirect) {
            if (!flushGathered() || !writeAll(file, part.data(), part.size())) return false;
            continue;
        }
        if (gathered.size() + part.size() > kGathered && !flushGathered()) return false;
        if (gathered.capacity() == 0) gathered.reserve(kGathered);
        gathered.insert(gathered.end(), part.begin(), part.end());
    }
    return flushGathered();
}

// A file's new content, written and flushed beside its target, and the folder it goes into.
struct Prepared {
    std::unique_ptr<QSaveFile> file;  // the temporary file goes with it unless committed
    std::string folder;
};

// One file's new content written whole to a temporary file beside it and flushed to disk, ready
// to be put in the target's place. No file when it failed (`failure` says why).
Prepared prepareFile(const FileParts& file, FileResult& failure) {
    const std::string& path = file.path;
    if (path.empty()) {
        failure = FileResult::failed(path, "No file name was given");
        return {};
    }
    const QString name = QString::fromStdString(path);
    const std::optional<QFileInfo> target = linkedFile(name);
    if (!target) {
        failure = FileResult::failed(path, "The symbolic links form a loop");
        return {};
    }
    if (target->isDir()) {
        failure = FileResult::failed(path, "It is a folder, not a file");
        return {};
    }
    // Writing in place would leave a half-written file behind a crash or a full disk, with no
    // second copy to go back to: a folder that allows no temporary file refuses the save. It
    // blocks every save there, so it is named, in the system's words, before the file's own mark.
    const QFileInfo folder(target->absolutePath());
    if (folder.isDir()) {
        std::string problem = platform::folderWriteProblem(nativePath(folder.absoluteFilePath()));
        if (!problem.empty()) {
            failure = FileResult::failed(path, std::move(problem));
            return {};
        }
    }
    const bool exists = target->exists();
    if (exists && isReadOnly(*target)) {
        failure = FileResult::failed(path, "The file is read-only");
        return {};
    }

    auto saved = std::make_unique<QSaveFile>(name);
    saved->setDirectWriteFallback(false);
    if (!saved->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failure = FileResult::failed(path, reasonOf(*saved, "No temporary file could be made"));
        return {};
    }
    if (exists) platform::keepOwnerAndMode(saved->handle(), nativePath(target->absoluteFilePath()));

    std::string reason;
    if (!writeParts(*saved, file.parts)) {
        reason = reasonOf(*saved, "The file could not be written");
    } else {
        reason = platform::flushToDisk(saved->handle());
    }
    if (!reason.empty()) {
        saved->cancelWriting();  // the temporary file goes with `saved`
        failure = FileResult::failed(path, reason);
        return {};
    }
    return {std::move(saved), nativePath(folder.absoluteFilePath())};
}

}  // namespace

FileResult writeFileAtomically(const std::string& path, std::span<const ByteBlock> parts) {
    const FileParts file[] = {{path, parts}};
    return writeFilesAtomically(file);
}

FileResult writeFilesAtomically(std::span<const FileParts> files) {
    if (files.empty()) return FileResult::failed({}, "No file name was given");
    // Every file is written and flushed before any replaces its target: a full disk or a refused
    // file leaves every target as it was.
    std::vector<Prepared> prepared;
    for (const FileParts& file : files) {
        FileResult failure;
        prepared.push_back(prepareFile(file, failure));
        if (!prepared.back().file) return failure;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        QSaveFile& file = *prepared[i].file;
        if (!file.commit()) {
            return FileResult::failed(files[i].path, reasonOf(file, "The file was not replaced"));
        }
        platform::flushFolder(prepared[i].folder);
    }
    return FileResult::done(files.front().path);
}

FolderWrite::FolderWrite(const std::string& folder) : m_folder(folder) {
    const QFileInfo info(QString::fromStdString(folder));
    if (folder.empty()) {
        m_problem = "No folder was given";
    } else if (!info.isDir()) {
        m_problem = info.exists() ? "It is not a folder" : "The folder does not exist";
    } else {
        m_problem = platform::folderWriteProblem(nativePath(info.absoluteFilePath()));
    }
    if (!m_problem.empty()) return;
    m_absolute = QDir::cleanPath(info.absoluteFilePath());
    // Opened before any file is written, so that its flush reports every write that failed.
    m_handle = platform::openFolder(nativePath(m_absolute));
    m_oneFlush = m_handle >= 0 && platform::canFlushFileSystem();
    m_tag = QRandomGenerator::global()->generate();
}

FolderWrite::~FolderWrite() {
    discard(0);
    platform::closeFolder(m_handle);
}

void FolderWrite::discard(std::size_t from) {
    for (std::size_t i = from; i < m_pending.size(); ++i) QFile::remove(m_pending[i].temporary);
    m_pending.resize(std::min(from, m_pending.size()));
}

FileResult FolderWrite::add(const std::string& name, std::span<const ByteBlock> parts) {
    const QString path =
        m_absolute.isEmpty()
            ? QDir(QString::fromStdString(m_folder)).filePath(QString::fromStdString(name))
            : m_absolute + '/' + QString::fromStdString(name);
    std::string shown = m_absolute.isEmpty() ? path.toStdString() : m_folder + '/' + name;
    if (name.empty()) return FileResult::failed(m_folder, "No file name was given");
    if (!m_problem.empty()) return FileResult::failed(std::move(shown), m_problem);
    // One look at the name, where the system gives it; through Qt (and each link) otherwise.
    platform::NameStatus status;
    const bool plain =
        platform::nameStatus(nativePath(path), status) && !status.isLink && !status.isFolder;
    std::optional<QFileInfo> target;
    if (!plain) {
        target = linkedFile(path);
        if (!target) return FileResult::failed(std::move(shown), "The symbolic links form a loop");
        if (target->isDir())
            return FileResult::failed(std::move(shown), "It is a folder, not a file");
    }
    // A link (or a name with a folder in it) may lead out of the folder, which is then checked,
    // and flushed with its file, on its own.
    std::string otherFolder;
    const QString targetFolder = plain ? QFileInfo(path).absolutePath() : target->absolutePath();
    if (targetFolder != m_absolute) {
        const QFileInfo folder(targetFolder);
        if (!folder.isDir())
            return FileResult::failed(std::move(shown), "The folder does not exist");
        otherFolder = nativePath(folder.absoluteFilePath());
        std::string problem = platform::folderWriteProblem(otherFolder);
        if (!problem.empty()) return FileResult::failed(std::move(shown), std::move(problem));
    }
    const bool exists = plain ? status.exists : target->exists();
    if (exists && (plain ? status.readOnly : isReadOnly(*target))) {
        return FileResult::failed(std::move(shown), "The file is read-only");
    }

    const QString finalName = plain ? path : target->absoluteFilePath();
    QFile file;
    for (int attempt = 0;; ++attempt) {
        file.setFileName(finalName + QString(".%1").arg(++m_tag, 8, 16, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
        // Another file of that name is tried past; anything else is the folder's answer.
        if (attempt == 15 || !QFileInfo::exists(file.fileName())) {
            return FileResult::failed(std::move(shown),
                                      reasonOf(file, "No temporary file could be made"));
        }
    }
    if (exists && plain) {
        platform::keepOwnerAndMode(file.handle(), nativePath(finalName), status);
    } else if (exists) {
        platform::keepOwnerAndMode(file.handle(), nativePath(finalName));
    }
    std::string reason;
    if (!writeParts(file, parts)) {
        reason = reasonOf(file, "The file could not be written");
    } else if (!m_oneFlush || !otherFolder.empty()) {
        reason = platform::flushToDisk(file.handle());
    }
    file.close();
    if (!reason.empty()) {
        file.remove();
        return FileResult::failed(std::move(shown), std::move(reason));
    }
    m_pending.push_back(
        {file.fileName(), nativePath(finalName), std::move(otherFolder), std::move(shown)});
    return FileResult::done(m_pending.back().path);
}

FileResult FolderWrite::commit() {
    if (m_oneFlush && !m_pending.empty()) {
        std::string reason = platform::flushFileSystem(m_handle);
        if (!reason.empty()) {
            discard(0);
            return FileResult::failed(m_folder, std::move(reason));
        }
    }
    std::vector<std::string> otherFolders;
    FileResult result = FileResult::done(m_folder);
    std::size_t placed = 0;
    for (; placed < m_pending.size(); ++placed) {
        const Pending& file = m_pending[placed];
        std::string reason = platform::replaceFile(nativePath(file.temporary), file.target);
        if (!reason.empty()) {
            result = FileResult::failed(file.path, std::move(reason));
            break;
        }
        if (!file.folder.empty() && std::find(otherFolders.begin(), otherFolders.end(),
                                              file.folder) == otherFolders.end()) {
            otherFolders.push_back(file.folder);
        }
    }
    if (placed > 0) {
        if (m_handle >= 0) {
            platform::flushFolder(m_handle);
        } else {
            platform::flushFolder(nativePath(m_absolute));
        }
        for (const std::string& folder : otherFolders) platform::flushFolder(folder);
    }
    m_committed += placed;
    // What was placed is no longer the write's; the rest goes.
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(placed));
    discard(0);
    return result;
}

}  // namespace vellumor
