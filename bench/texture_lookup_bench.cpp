// SPDX-License-Identifier: MIT
// Pointing at the map: which textures cover a pixel, asked on every mouse move.
#include <random>

#include "bench_support.h"
#include "ui/program_state.h"

namespace vellumor::bench {
namespace {

void BM_TexturesAt(benchmark::State& state) {
    const int count = int(state.range(0));
    const int rows = 2816;
    std::mt19937 random(7);
    WadDocument document;
    document.NumTextures = count;
    document.MapBytes = rows * kMapRowBytes;
    document.TextureMap = TextureMap::zeroed(rows);
    for (int i = 0; i < count; ++i) {
        const int size = 8 << (random() % 4);  // 8 to 64 texels a side
        document.Textures.push_back({std::uint8_t(random() % (257 - size)),
                                     std::uint8_t(random() % (257 - size)),
                                     std::int16_t(random() % (rows / 256)), 255,
                                     std::uint8_t(size - 1), 255, std::uint8_t(size - 1)});
    }
    ProgramState program;
    program.map.replaceDocument(std::move(document));
    program.map.texturesAt(0, 0);  // the index is built once per table

    const double baseline = memcpySeconds(std::size_t(count) * sizeof(TextureRecord));
    std::size_t found = 0;
    const double perLookup = timedLoop(state, [&] {
        found += program.map.texturesAt(int(random() % kMapWidth), int(random() % rows)).size();
    });
    benchmark::DoNotOptimize(found);
    state.counters["x_memcpy"] = perLookup / baseline;
}
BENCHMARK(BM_TexturesAt)->Arg(32767)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
