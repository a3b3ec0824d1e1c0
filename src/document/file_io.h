// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/file_result.h"

class QFile;

namespace vellumor {

class ContentHash;

// Bytes read in order, with the total known up front so lengths can be checked before allocating.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::int64_t size() const = 0;
    // Reads exactly `count` bytes at the current position; false (with reason()) otherwise.
    virtual bool read(void* destination, std::size_t count) = 0;
    virtual std::string reason() const = 0;
};

// A regular file opened for reading; closed when destroyed.
class FileSource final : public ByteSource {
public:
    // Returns null and sets `reason` when the file cannot be opened or is not a regular file.
    static std::unique_ptr<FileSource> open(const std::string& path, std::string& reason);
    ~FileSource() override;

    std::int64_t size() const override { return m_size; }
    bool read(void* destination, std::size_t count) override;
    std::string reason() const override { return m_reason; }
    // Every byte read from here on also goes into `hash`, in the order read.
    void hashInto(ContentHash* hash) { m_hash = hash; }

private:
    FileSource(std::unique_ptr<QFile> file, std::int64_t size);
    // Reads `count` bytes in pieces of at most `piece`, telling `landed` how many are in after
    // each.
    bool readPieces(char* out, std::size_t count, std::size_t piece,
                    const std::function<void(std::size_t)>& landed);
    std::unique_ptr<QFile> m_file;
    std::int64_t m_size;
    std::string m_reason;
    ContentHash* m_hash = nullptr;
};

// Bytes already in memory (used by the fuzz targets and tests to drive the same readers).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::int64_t size() const override { return std::int64_t(m_bytes.size()); }
    bool read(void* destination, std::size_t count) override;
    std::string reason() const override { return "The data ended early"; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

using ByteBlock = std::span<const std::uint8_t>;

// Makes `parts`, in order, the whole new content of `path` (QSaveFile): written to a temporary
// file beside the target, flushed to disk and put in its place. On any failure the target keeps
// its old bytes and the temporary file is removed. A read-only target, a folder, and a folder
// that allows no temporary file are refused. An existing target keeps its permissions and, where
// the process may set them, its owner and group; through a symbolic link (or a chain of them)
// the file the link names is replaced and the link stays a link.
FileResult writeFileAtomically(const std::string& path, std::span<const ByteBlock> parts);

// One file's whole new content.
struct FileParts {
    std::string path;
    std::span<const ByteBlock> parts;
};

// Several files saved as writeFileAtomically saves one: every file is written and flushed beside
// its target first, and only then does each replace its target, in order, so a refused file or a
// full disk leaves them all as they were. The result names the file that failed, else the first.
FileResult writeFilesAtomically(std::span<const FileParts> files);

// Many files saved into one folder, each as writeFileAtomically saves one, for far less than a
// save of each: the folder is checked once; add() writes a file's content to a temporary file
// beside it, and commit() puts every file added on the disk (one flush of the file system where
// the system reports its failures, else a flush of each file), renames each over its target in
// the order added and flushes the folder once. A file that fails leaves no temporary file, and
// nothing a commit did not put in place stays behind: temporary files left are removed when
// the write ends.
class FolderWrite {
public:
    explicit FolderWrite(const std::string& folder);
    ~FolderWrite();
    FolderWrite(const FolderWrite&) = delete;
    FolderWrite& operator=(const FolderWrite&) = delete;

    // Writes `parts`, in order, as the whole new content of the file `name` in the folder, to be
    // put in place by commit(). Refused as writeFileAtomically refuses (a read-only file, a
    // folder, a folder that allows no new file); the files added before stay added.
    FileResult add(const std::string& name, std::span<const ByteBlock> parts);
    // Puts the files added in their places. When the flush fails none is; when a rename fails,
    // the files before it are in place and none after it. The result names the folder, or the
    // file that failed.
    FileResult commit();
    // Files put in place by commit, counted from the first added.
    std::size_t committed() const { return m_committed; }

private:
    struct Pending {
        QString temporary;
        std::string target;  // in the system's encoding, as is `folder`
        std::string folder;  // set when a link leads the file out of the folder
        std::string path;    // as the user named it
    };
    // Removes the temporary files of the files added from `from` on.
    void discard(std::size_t from);

    std::string m_folder;
    QString m_absolute;     // the folder's absolute path, when it can be written
    std::string m_problem;  // why no file can be written into the folder
    int m_handle = -1;
    bool m_oneFlush = false;
    std::uint32_t m_tag = 0;  // for temporary names
    std::vector<Pending> m_pending;
    std::size_t m_committed = 0;
};

}  // namespace vellumor
