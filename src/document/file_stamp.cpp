// SPDX-License-Identifier: MIT
#include "document/file_stamp.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include <QFile>
#include <QString>

#include "document/file_io.h"
#include "document/platform.h"

namespace vellumor {

namespace {

// Odd constants with their bits well spread: each multiplication carries every bit upwards,
// and the rotation brings the high bits back down before the next one.
constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kMix = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kFinal = 0xD6E8FEB86659FD93ull;

std::uint64_t word(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint64_t step(std::uint64_t lane, std::uint64_t value) {
    return (std::rotl(lane, 27) ^ value) * kSpread;
}

std::uint64_t avalanche(std::uint64_t h) {
    h ^= h >> 31;
    h *= kMix;
    h ^= h >> 29;
    h *= kFinal;
    h ^= h >> 32;
    return h;
}

}  // namespace

ContentHash::ContentHash()
    : m_lanes{kSpread,          kMix,     kFinal, kSpread ^ kMix, kMix ^ kFinal,
              kSpread ^ kFinal, ~kSpread, ~kMix} {}

void ContentHash::addStripes(const std::uint8_t* bytes, std::size_t stripes) {
    // Per lane, the sum of the words, and the sum of the running sums of the words with their
    // halves swapped, which weighs each word by its place: additions and shifts the compiler
    // does in vector registers, so the pass costs a fraction of the read it follows. The swap
    // keeps a change of a top bit from vanishing under an even weight. value() mixes them.
    std::uint64_t sums[8], running[8], weighted[8];
    std::memcpy(sums, m_lanes.data(), sizeof sums);
    std::memcpy(running, m_running.data(), sizeof running);
    std::memcpy(weighted, m_weighted.data(), sizeof weighted);
    for (std::size_t i = 0; i < stripes; ++i, bytes += kStripe) {
        std::uint64_t words[8];
        std::memcpy(words, bytes, sizeof words);
        for (int j = 0; j < 8; ++j) {
            sums[j] += words[j];
            running[j] += (words[j] << 32) | (words[j] >> 32);
            weighted[j] += running[j];
        }
    }
    std::memcpy(m_lanes.data(), sums, sizeof sums);
    std::memcpy(m_running.data(), running, sizeof running);
    std::memcpy(m_weighted.data(), weighted, sizeof weighted);
}

void ContentHash::add(std::span<const std::uint8_t> bytes) {
    // An empty piece may come without memory behind it, which memcpy may not be given.
    if (bytes.empty()) return;
    const std::uint8_t* data = bytes.data();
    std::size_t count = bytes.size();
    m_total += count;
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(count, kStripe - m_pendingSize);
        std::memcpy(m_pending.data() + m_pendingSize, data, taken);
        m_pendingSize += taken;
        data += taken;
        count -= taken;
        if (m_pendingSize < kStripe) return;
        addStripes(m_pending.data(), 1);
        m_pendingSize = 0;
    }
    addStripes(data, count / kStripe);
    const std::size_t rest = count % kStripe;
    if (rest > 0) std::memcpy(m_pending.data(), data + count - rest, rest);
    m_pendingSize = rest;
}

std::uint64_t ContentHash::value() const {
    // Each lane through its own rotation, so that lanes holding the same value do not cancel.
    std::uint64_t h = m_total * kFinal;
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        h = step(h, std::rotl(avalanche(m_lanes[i]), int(i) * 8));
        h = step(h, avalanche(m_weighted[i] ^ kMix));
    }
    std::size_t at = 0;
    for (; at + 8 <= m_pendingSize; at += 8) h = step(h, word(m_pending.data() + at));
    std::uint64_t last = 0;
    std::memcpy(&last, m_pending.data() + at, m_pendingSize - at);
    h = step(h, last ^ (std::uint64_t(m_pendingSize - at) << 59));
    return avalanche(h);
}

std::uint64_t contentHash(std::span<const std::uint8_t> bytes) {
    ContentHash hash;
    hash.add(bytes);
    return hash.value();
}

FileTimes fileTimes(const std::string& path) {
    FileTimes times;
    platform::fileTimes(QFile::encodeName(QString::fromStdString(path)).toStdString(), times.size,
                        times.modified, times.statusChanged);
    return times;
}

bool FileStamp::timesVouch() const {
    constexpr std::int64_t kTimeStep = std::int64_t(2) * 1000 * 1000 * 1000;
    return takenAt - std::max(times.modified, times.statusChanged) > kTimeStep;
}

FileStamp timesNow(const std::string& path) {
    FileStamp stamp;
    stamp.takenAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    stamp.times = fileTimes(path);
    return stamp;
}

FileResult stampFile(const std::string& path, FileStamp& stamp) {
    // The times first: a change while the file is read then shows as other times later, and the
    // hash decides.
    FileStamp read = timesNow(path);
    std::string reason;
    std::unique_ptr<FileSource> source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    ContentHash hash;
    constexpr std::size_t kChunk = std::size_t(64) << 10;  // hashed while still in the cache
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::int64_t>(source->size(), kChunk)));
    for (std::int64_t left = source->size(); left > 0;) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(left, kChunk));
        if (!source->read(buffer.data(), count)) return FileResult::failed(path, source->reason());
        hash.add({buffer.data(), count});
        left -= std::int64_t(count);
    }
    read.hash = hash.value();
    stamp = read;
    return FileResult::done(path);
}

DiskCheck checkFile(const std::string& path, const FileStamp& stamp) {
    DiskCheck check;
    const FileTimes times = fileTimes(path);
    if (!times.exists()) return check;
    if (stamp.known() && times == stamp.times && stamp.timesVouch())
        return {DiskState::Same, stamp};
    if (!stampFile(path, check.now).isDone()) {
        // Its times at least, so that the same unreadable file is asked about once.
        check.now = timesNow(path);
        check.state = DiskState::Changed;
        return check;
    }
    check.state =
        stamp.known() && check.now.hash == stamp.hash ? DiskState::Same : DiskState::Changed;
    return check;
}

}  // namespace vellumor
