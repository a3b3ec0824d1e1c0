// SPDX-License-Identifier: MIT
#include "document/file_io.h"

#include <QFile>
#include <QFileInfo>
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

bool writeAll(QSaveFile& file, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        const qint64 written = file.write(reinterpret_cast<const char*>(data), qint64(count));
        if (written <= 0) return false;
        data += written;
        count -= std::size_t(written);
    }
    return true;
}

// Small parts (bitmap rows) are gathered into large writes; large parts go straight through.
bool writeParts(QSaveFile& file, std::span<const ByteBlock> parts) {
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

}  // namespace vellumor
