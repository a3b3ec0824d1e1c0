// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "document/file_result.h"

namespace vellumor {

// A fast 64-bit hash of a stream of bytes, given in pieces of any size: the same bytes give the
// same value however they are cut. It tells a file's content from another's, not from an
// attacker's: eight lanes of 8 bytes a step, summed plainly and by place, mixed at the end.
class ContentHash {
public:
    ContentHash();
    void add(std::span<const std::uint8_t> bytes);
    std::uint64_t value() const;

    static constexpr std::size_t kStripe = 64;

private:
    void addStripes(const std::uint8_t* bytes, std::size_t stripes);

    std::array<std::uint64_t, 8> m_lanes;
    std::array<std::uint64_t, 8> m_running{};
    std::array<std::uint64_t, 8> m_weighted{};
    std::array<std::uint8_t, kStripe> m_pending{};
    std::size_t m_pendingSize = 0;
    std::uint64_t m_total = 0;
};

std::uint64_t contentHash(std::span<const std::uint8_t> bytes);

// What the system says of a file without reading it. Times are nanoseconds since the epoch. The
// status change time moves on every write, also when a program puts the modification time back.
struct FileTimes {
    std::int64_t size = -1;  // -1: no such file
    std::int64_t modified = 0;
    std::int64_t statusChanged = 0;
    bool exists() const { return size >= 0; }
    bool operator==(const FileTimes&) const = default;
};
FileTimes fileTimes(const std::string& path);

// What identifies a file's content at one moment: its times, taken before the bytes were read or
// after they were written, and a hash of those bytes. Equal times mean the same content when they
// lie well before the moment they were taken; other times may be a mere touch, which the hash
// tells from a change.
struct FileStamp {
    FileTimes times;
    std::uint64_t hash = 0;
    std::int64_t takenAt = 0;  // when the times were read, nanoseconds since the epoch
    bool known() const { return times.exists(); }
    // A file system keeps times in steps (a few milliseconds, two seconds on FAT): a write in the
    // same step as the stamp leaves the times as they were, so such times vouch for nothing.
    bool timesVouch() const;
    bool operator==(const FileStamp&) const = default;
};

// The file's times now, with the moment they were read.
FileStamp timesNow(const std::string& path);

// The file at `path` as it is now, compared with `stamp`.
enum class DiskState { Same, Changed, Gone };
struct DiskCheck {
    DiskState state = DiskState::Gone;
    FileStamp now;  // the file's stamp now, when it exists and could be read
};
// Only the times are looked at when they equal the stamp's and vouch; otherwise the file is read
// and hashed, and the same hash with other times is a touch (Same, with the new times in `now`). A
// file that cannot be read counts as changed.
DiskCheck checkFile(const std::string& path, const FileStamp& stamp);

// Reads the file at `path` whole and hashes it, with its times taken first.
FileResult stampFile(const std::string& path, FileStamp& stamp);

}  // namespace vellumor
