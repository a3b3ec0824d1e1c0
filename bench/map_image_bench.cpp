// SPDX-License-Identifier: MIT
#include "bench_support.h"
#include "imaging/bitmap_file.h"
#include "imaging/map_image.h"
#include "support/bmp_builder.h"
#include "support/files.h"

namespace vellumor::bench {
namespace {

// Only the map fields are set: MapBytes is the row count times kMapRowBytes, and TextureMap holds
// a pattern of the same number of rows.
WadDocument benchDocument(int pages) {
    WadDocument document;
    document.MapBytes = pages * kPageRows * kMapRowBytes;
    document.TextureMap = testing::patternMap(pages * kPageRows);
    return document;
}

// A small 24-bit template, as the program finds in its working directory.
std::string benchTemplate() {
    // Written again on each call as a 1 x 1 plain 24-bit image.
    const std::string path = benchFolder() + "/template24.bmp";
    testing::writeFile(path, testing::bmpBytes(testing::plain24(1, 1)));
    return path;
}

void BM_SaveMapBitmap(benchmark::State& state) {
    const WadDocument document = benchDocument(int(state.range(0)));
    Gdi gdi;
    MapImage image;
    image.BuildMapImage(document, gdi, benchTemplate());
    const Bitmap& surface = *gdi.bitmap(image.MapBitmap());
    const std::string path = benchFolder() + "/save.bmp";
    // Both references are measured once before the loop, on the surface's byte count. x_rawsave
    // divides the mean save by one write, fsync and rename of the same bytes, so it shows how far
    // the save is above that floor.
    const double baseline = memcpySeconds(surface.byteCount());
    const double rawSave = rawSaveSeconds(benchFolder(), surface.byteCount());
    const double perSave = timedLoop(state, [&] {
        if (!saveMapBitmap(path, surface).isDone()) std::abort();
    });
    state.counters["x_memcpy"] = perSave / baseline;
    state.counters["x_rawsave"] = perSave / rawSave;
    // Gives the throughput of the whole run in bytes of the surface.
    state.SetBytesProcessed(std::int64_t(state.iterations() * surface.byteCount()));
}
BENCHMARK(BM_SaveMapBitmap)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadMapBitmap(benchmark::State& state) {
    const WadDocument document = benchDocument(int(state.range(0)));
    const std::string path = benchFolder() + "/load.bmp";
    {
        Gdi gdi;
        MapImage image;
        image.BuildMapImage(document, gdi, benchTemplate());
        if (!saveMapBitmap(path, *gdi.bitmap(image.MapBitmap())).isDone()) std::abort();
    }
    // Reused by every load; after the loop it must equal the document's map, or the benchmark
    // aborts.
    TextureMap map;
    againstMemcpy(
        state, document.TextureMap.byteCount(), [] {},
        [&] {
            if (!readMapBitmap(path, map).isDone()) std::abort();
            benchmark::DoNotOptimize(map.bytes().data());
        });
    if (map != document.TextureMap) std::abort();
    state.SetBytesProcessed(std::int64_t(state.iterations() * document.TextureMap.byteCount()));
}
BENCHMARK(BM_LoadMapBitmap)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
