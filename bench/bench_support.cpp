// SPDX-License-Identifier: MIT
#include "bench_support.h"

#include "base/pixels.h"
#include "document/wad_document.h"
#include "support/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace vellumor::bench {

namespace {
// Sorts a copy, so the caller's vector is left as it was; with an even count it returns the upper
// of the two middle values, e.g. index 2 of 4, and it needs at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}  // namespace

// Both buffers are filled before any timing, so their pages are already mapped and page faults
// stay out of the copy. Of the 21 timings the median is kept, so a few copies cut short by the
// scheduler do not move the result. ClobberMemory stops the compiler from dropping the copy or
// moving it past the clock read.
double memcpySeconds(std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return median(times);
}

// One timing with no repeats, so that callers can sum it beside each of their own iterations.
double MemcpyBaseline::seconds() {
    const auto start = Clock::now();
    std::memcpy(m_to.data(), m_from.data(), m_to.size());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each row gets side * 3 bytes at a stride of rowBytes, e.g. side 320 sets 960 bytes in each of
// 320 rows; the fill byte changes every round (i & 0xFF), so no round repeats the last one's
// bytes.
double squareMemsetSeconds(int side, std::size_t rowBytes) {
    std::vector<std::uint8_t> image(rowBytes * std::size_t(side), 1);
    const std::size_t count = std::size_t(side) * 3;
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        auto start = Clock::now();
        for (int row = 0; row < side; ++row) {
            std::memset(image.data() + std::size_t(row) * rowBytes, i & 0xFF, count);
        }
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return median(times);
}

// Each round truncates the temp file, writes it in one call, fsyncs and renames it over the
// target, so the rename is part of the time; a short write aborts.
double rawSaveSeconds(const std::string& folder, std::size_t bytes) {
    std::vector<std::uint8_t> data(bytes, 3);
    const std::string temp = folder + "/raw.tmp", target = folder + "/raw.out";
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        auto start = Clock::now();
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, data.data(), bytes) != ssize_t(bytes)) std::abort();
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    ::unlink(target.c_str());
    return median(times);
}

// The line must start with the field (rfind at 0); stol skips the spaces after it and stops at "
// kB", e.g. "VmHWM:   20480 kB" gives 20480.
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

// Made once on the first call; mkdtemp fills in the XXXXXX in place, hence pattern.data(). The
// atexit handler calls benchFolder() again and gets the same static string.
const std::string& benchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellumor-bench-XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(benchFolder()); });
        return pattern;
    }();
    return folder;
}

std::vector<std::uint8_t> makeBenchWad(int pages, std::size_t tailBytes) {
    return testing::makeWad(64, pages * kPageRows, tailBytes);
}

// The fixed seed gives the same table on every run. The side is 8, 16, 32 or 64, and left and top
// range over 0..256-side, so each texture ends inside its page, e.g. side 64 gives 0..192. Records
// overwrite the fixture's table from byte 8.
std::vector<std::uint8_t> makeAtlasWad(int pages, int count, std::size_t tailBytes) {
    std::vector<std::uint8_t> bytes = testing::makeWad(count, pages * kPageRows, tailBytes);
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const int size = 8 << (random() % 4);
        const TextureRecord record{std::uint8_t(random() % (257 - size)),
                                   std::uint8_t(random() % (257 - size)),
                                   std::int16_t(random() % pages),
                                   255,
                                   std::uint8_t(size - 1),
                                   255,
                                   std::uint8_t(size - 1)};
        std::memcpy(bytes.data() + 8 + std::size_t(i) * sizeof record, &record, sizeof record);
    }
    return bytes;
}

}  // namespace vellumor::bench
