// SPDX-License-Identifier: MIT
#include "bench_support.h"
#include "document/wad_file.h"
#include "support/files.h"

namespace vellumor::bench {
namespace {

constexpr std::size_t kTail = 1 << 20;

void BM_LoadWad(benchmark::State& state) {
    const auto bytes = makeBenchWad(int(state.range(0)), kTail);
    const std::string path = benchFolder() + "/load.wad";
    testing::writeFile(path, bytes);
    const double baseline = memcpySeconds(bytes.size());
    WadDocument document;
    const double perLoad = timedLoop(state, [&] {
        if (!readWadFile(path, document, WadReadScope::Whole).isDone()) std::abort();
        benchmark::DoNotOptimize(document.TextureMap.bytes().data());
    });
    state.counters["x_memcpy"] = perLoad / baseline;
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadWad)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveWad(benchmark::State& state) {
    const auto bytes = makeBenchWad(int(state.range(0)), kTail);
    const std::string path = benchFolder() + "/save.wad";
    testing::writeFile(path, bytes);
    WadDocument document;
    if (!readWadFile(path, document, WadReadScope::Whole).isDone()) std::abort();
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
