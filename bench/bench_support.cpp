#include "bench_support.h"

#include "base/pixels.h"
#include "support/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace vellumor::bench {

namespace {
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}  // namespace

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

}  // namespace vellumor::bench
