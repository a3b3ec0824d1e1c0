#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "document/file_result.h"

namespace vellumor {

// The system's text for an errno value, as a sentence fragment ("Permission denied").
std::string systemReason(int error);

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

private:
    FileSource(int fd, std::int64_t size) : m_fd(fd), m_size(size) {}
    int m_fd;
    std::int64_t m_size;
    std::string m_reason;
};

// Bytes already in memory (used by the fuzz targets and tests to drive the same readers).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::int64_t size() const override { return std::int64_t(m_bytes.size()); }
    bool read(void* destination, std::size_t count) override;
    std::string reason() const override { return "the data ended early"; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

using ByteBlock = std::span<const std::uint8_t>;

// Makes `parts`, in order, the whole new content of `path`: written to a temporary file in the
// same folder, flushed to disk and renamed over the target. On any failure the target keeps its
// old bytes and the temporary file is removed. An existing target keeps its permissions, and a
// symbolic link keeps pointing at the file it names.
FileResult writeFileAtomically(const std::string& path, std::span<const ByteBlock> parts);

}  // namespace vellumor
