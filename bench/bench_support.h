// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vellumor::bench {

using Clock = std::chrono::steady_clock;

// Median seconds of a memcpy of `bytes` between two buffers already in memory.
double memcpySeconds(std::size_t bytes);

// A memcpy of `bytes` between two buffers already in memory, timed whenever asked: a benchmark
// that times one beside each of its iterations compares both on the same machine, however its
// load changes during the run.
class MemcpyBaseline {
public:
    explicit MemcpyBaseline(std::size_t bytes) : m_from(bytes, 1), m_to(bytes, 2) {}
    double seconds();

private:
    std::vector<std::uint8_t> m_from, m_to;
};

// Median seconds of a memset of a `side` x `side` square of 24-bit pixels in an image whose rows
// are `rowBytes` apart, already in memory: the least a brush square can cost.
double squareMemsetSeconds(int side, std::size_t rowBytes);

// Median seconds of the bare limit of a durable save: one write of `bytes` to a new file in
// `folder`, fsync and rename.
double rawSaveSeconds(const std::string& folder, std::size_t bytes);

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 when missing.
long statusKilobytes(const char* field);

// A folder for benchmark files, removed at exit.
const std::string& benchFolder();

// The bytes of a consistent WAD with 64 textures, `pages` 256-row pages and a tail of
// `tailBytes`, built by the tests' own fixture.
std::vector<std::uint8_t> makeBenchWad(int pages, std::size_t tailBytes);

// The bytes of a consistent WAD with `count` textures of 8 to 64 texels a side at random places
// on `pages` 256-row pages, as an atlas packed by hand has them (overlapping, sharing pixels,
// leaving some free).
std::vector<std::uint8_t> makeAtlasWad(int pages, int count, std::size_t tailBytes);

// Minor page faults of the whole process so far: pages the kernel had to supply on first touch.
inline long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The minor page faults of the timed parts of a benchmark, reported per iteration as `faults`:
// on a machine where a page fault is dear they decide the time, whatever this one shows.
class FaultCount {
public:
    void start() { m_from = minorFaults(); }
    void stop() { m_total += minorFaults() - m_from; }
    // Counts the faults of `part` alone.
    template <typename Part>
    void around(Part&& part) {
        start();
        part();
        stop();
    }
    long total() const { return m_total; }
    void report(benchmark::State& state, const char* name = "faults") const {
        state.counters[name] =
            state.iterations() ? double(m_total) / double(state.iterations()) : 0.0;
    }

private:
    long m_from = 0;
    long m_total = 0;
};

// Runs `probe` (a child process, waited for) once per iteration; returns the minor page faults
// of the last child: a probe measures a fresh process, whose faults are its own.
template <typename Probe>
long probeFaults(benchmark::State& state, Probe&& probe) {
    long faults = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_CHILDREN, &before);
        probe();
        ::getrusage(RUSAGE_CHILDREN, &after);
        faults = after.ru_minflt - before.ru_minflt;
    }
    return faults;
}

// Runs `body` once per benchmark iteration and returns the mean seconds per iteration; reports
// the faults of the bodies.
template <typename Body>
double timedLoop(benchmark::State& state, Body&& body) {
    double total = 0;
    std::int64_t count = 0;
    FaultCount faults;
    for (auto _ : state) {
        faults.start();
        auto start = Clock::now();
        body();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        faults.stop();
        ++count;
    }
    faults.report(state);
    return count ? total / double(count) : 0;
}

template <typename Body>
double seconds(Body&& body) {
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times `step` once per iteration, after `prepare` and a memcpy of `bytes`, both untimed, and
// sets x_memcpy to the ratio of the two sums: load that comes and goes during the run weighs on
// both alike. `faults` counts the steps' alone.
template <typename Prepare, typename Step>
void againstMemcpy(benchmark::State& state, std::size_t bytes, Prepare&& prepare, Step&& step) {
    MemcpyBaseline baseline(bytes);
    double steps = 0, copies = 0;
    FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        copies += baseline.seconds();
        state.ResumeTiming();
        faults.start();
        steps += seconds(step);
        faults.stop();
    }
    state.counters["x_memcpy"] = steps / copies;
    faults.report(state);
}

}  // namespace vellumor::bench
