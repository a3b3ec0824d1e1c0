#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vellumor::bench {

using Clock = std::chrono::steady_clock;

// Median seconds of a memcpy of `bytes` between two buffers already in memory.
double memcpySeconds(std::size_t bytes);

// Median seconds of the bare limit of a durable save: one write of `bytes` to a new file in
// `folder`, fsync and rename.
double rawSaveSeconds(const std::string& folder, std::size_t bytes);

// A folder for benchmark files, removed at exit.
const std::string& benchFolder();

// The bytes of a consistent WAD with 64 textures, `pages` 256-row pages and a tail of
// `tailBytes`, built by the tests' own fixture.
std::vector<std::uint8_t> makeBenchWad(int pages, std::size_t tailBytes);

// Runs `body` once per benchmark iteration and returns the mean seconds per iteration.
template <typename Body>
double timedLoop(benchmark::State& state, Body&& body) {
    double total = 0;
    std::int64_t count = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        body();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++count;
    }
    return count ? total / double(count) : 0;
}

}  // namespace vellumor::bench
