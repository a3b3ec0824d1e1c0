// SPDX-License-Identifier: MIT
#include <time.h>

#include "bench_support.h"
#include "document/wad_file.h"
#include "document/wad_objects.h"
#include "support/files.h"
#include "support/objects_builder.h"

namespace vellumor::bench {
namespace {

constexpr std::size_t kTail = 1 << 20;

// Returns this thread's processor time from an arbitrary start, so only the difference of two
// calls means anything; time spent waiting for the processor or in other threads is not counted.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A load as the program makes one: the file, then the objects after its map (about 1 MB of them,
// naming the 64 records of the bench WAD).
void BM_LoadWad(benchmark::State& state) {
    auto bytes = makeBenchWad(int(state.range(0)), 0);
    // About 1 MB of objects naming records 0 to 63, put after the WAD's bytes; the timed loop
    // reads them back from document.WadTail.
    const auto tail = testing::objectsTail(testing::manyObjects(560, 100, 64));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const std::string path = benchFolder() + "/load.wad";
    testing::writeFile(path, bytes);
    const double baseline = memcpySeconds(bytes.size());
    WadDocument document;
    WadObjects objects;
    // The objects' share of a load, in real time and in this thread's processor time: on a shared
    // machine the second is the steadier.
    double reading = 0, readingCpu = 0, loadingCpu = 0;
    FaultCount objectFaults;
    const double perLoad = timedLoop(state, [&] {
        // Three readings split each load: cpuStart to cpuFile is the file read, and cpuFile to
        // cpuEnd is the objects.
        const double cpuStart = threadSeconds();
        // Aborting on a failed read keeps a failure from passing as a fast load.
        if (!readWadFile(path, document, WadReadScope::Whole).isDone()) std::abort();
        const double cpuFile = threadSeconds();
        objectFaults.start();
        reading += seconds([&] {
            objects = readWadObjects(document.WadTail, document.NumTextures);
            benchmark::DoNotOptimize(objects.objects().data());
        });
        objectFaults.stop();
        const double cpuEnd = threadSeconds();
        readingCpu += cpuEnd - cpuFile;
        loadingCpu += cpuEnd - cpuStart;
        benchmark::DoNotOptimize(document.TextureMap.bytes().data());
    });
    if (!objects.readable()) std::abort();
    // `reading` sums all iterations while perLoad is per iteration, hence the multiply: at 10 ms a
    // load over 100 iterations, 200 ms of reading gives 20.
    state.counters["objects_pct"] = 100 * reading / (perLoad * double(state.iterations()));
    // Both sums cover the same iterations, so no division by the count is needed.
    state.counters["objects_cpu_pct"] = 100 * readingCpu / loadingCpu;
    state.counters["x_memcpy"] = perLoad / baseline;
    objectFaults.report(state, "objects_faults");
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadWad)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveWad(benchmark::State& state) {
    const auto bytes = makeBenchWad(int(state.range(0)), kTail);
    const std::string path = benchFolder() + "/save.wad";
    testing::writeFile(path, bytes);
    WadDocument document;
    if (!readWadFile(path, document, WadReadScope::Whole).isDone()) std::abort();
    // A plain write of as many bytes to the same folder, so x_rawsave shows the save's overhead
    // above the disk's own cost.
    const double baseline = rawSaveSeconds(benchFolder(), bytes.size());
    const double perSave = timedLoop(state, [&] {
        if (!writeWadFile(path, document).isDone()) std::abort();
    });
    state.counters["x_rawsave"] = perSave / baseline;
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveWad)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
