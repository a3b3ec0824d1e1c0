// SPDX-License-Identifier: MIT
// The free space of an atlas: which map pixels no texture covers, worked out from the table.
#include <cstring>

#include "bench_support.h"
#include "document/wad_document.h"
#include "editor/free_texels.h"

namespace vellumor::bench {
namespace {

void BM_FreeSpace(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::vector<std::uint8_t> bytes = makeAtlasWad(pages, 32767, 0);
    // The table is read back from offset 8, where makeAtlasWad wrote the records.
    std::vector<TextureRecord> table(32767);
    std::memcpy(table.data(), bytes.data() + 8, table.size() * sizeof(TextureRecord));
    const int rows = pages * 256;
    MemcpyBaseline baseline(std::size_t(rows) * kMapRowBytes);
    double total = 0, copies = 0;
    // The counts are summed and passed to DoNotOptimize, so the compiler cannot drop the work as
    // unused.
    std::int64_t free = 0;
    FaultCount faults;
    for (auto _ : state) {
        faults.start();
        const auto start = Clock::now();
        free += FreeTexels(table, rows).count();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        faults.stop();
        // The memcpy is timed while the benchmark clock is paused, so it stays out of the reported
        // time but still feeds x_memcpy, which is the ratio of the two sums.
        state.PauseTiming();
        copies += baseline.seconds();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(free);
    state.counters["x_memcpy"] = total / copies;
    faults.report(state);
}
BENCHMARK(BM_FreeSpace)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
