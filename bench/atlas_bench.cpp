// SPDX-License-Identifier: MIT
// Room on the map: finding a free place for a texture among 32 767 records.
#include "bench_support.h"
#include "editor/free_place.h"

namespace vellumor::bench {
namespace {

// 32 767 records of 16 x 16 texels tiling `pages` pages, all but the last 64 x 64 of the last
// page: that one place is where a 64 x 64 texture can go.
std::vector<TextureRecord> tiledTable(int pages) {
    std::vector<TextureRecord> table;
    for (int page = 0; page < pages && table.size() < 32767; ++page) {
        for (int top = 0; top < 256; top += 16) {
            for (int left = 0; left < 256; left += 16) {
                if (page == pages - 1 && top >= 192 && left >= 192) continue;
                table.push_back(
                    {std::uint8_t(left), std::uint8_t(top), std::int16_t(page), 255, 15, 255, 15});
            }
        }
    }
    table.resize(32767, table.back());
    return table;
}

void BM_FindFreePlace(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::vector<TextureRecord> table = tiledTable(pages);
    const int rows = pages * kPageRows;
    std::optional<FreePlace> place;
    againstMemcpy(
        state, std::size_t(rows) * kMapRowBytes, [] {},
        [&] {
            place = findFreePlace(FreeTexels(table, rows), 64, 64);
            benchmark::DoNotOptimize(place);
        });
    if (place != FreePlace{192, rows - 64}) std::abort();
}
BENCHMARK(BM_FindFreePlace)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
