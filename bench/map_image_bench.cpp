#include "bench_support.h"
#include "imaging/bitmap_file.h"
#include "imaging/map_image.h"

namespace vellumor::bench {
namespace {

constexpr int kPageRows = 256;

WadDocument benchDocument(int pages) {
    WadDocument document;
    document.MapBytes = pages * kPageRows * TextureMap::kRowBytes;
    document.TextureMap = TextureMap::uninitialized(pages * kPageRows);
    std::uint8_t* bytes = document.TextureMap.bytes().data();
    for (std::size_t i = 0; i < document.TextureMap.byteCount(); ++i) {
        bytes[i] = std::uint8_t(i * 2654435761u >> 13);
    }
    return document;
}

// A small 24-bit template, as the program finds in its working directory.
std::string benchTemplate() {
    // 1 x 1 pixel, bottom-up, uncompressed: the fields that differ from zero.
    std::vector<std::uint8_t> bmp(58, 0);
    const std::pair<int, std::uint8_t> fields[] = {{0, 'B'}, {1, 'M'}, {2, 58}, {10, 54}, {14, 40},
                                                   {18, 1},  {22, 1},  {26, 1}, {28, 24}};
    for (auto [offset, value] : fields) bmp[std::size_t(offset)] = value;
    const std::string path = benchFolder() + "/template24.bmp";
    writeWholeFile(path, bmp);
    return path;
}

void BM_SaveMapBitmap(benchmark::State& state) {
    const WadDocument document = benchDocument(int(state.range(0)));
    Gdi gdi;
    MapImage image;
    image.BuildMapImage(document, gdi, benchTemplate());
    const Bitmap& surface = *gdi.bitmap(image.MapBitmap());
    const std::string path = benchFolder() + "/save.bmp";
    const double baseline = memcpySeconds(surface.byteCount());
    const double rawSave = rawSaveSeconds(benchFolder(), surface.byteCount());
    const double perSave = timedLoop(state, [&] {
        if (!saveMapBitmap(path, surface).isDone()) std::abort();
    });
    state.counters["x_memcpy"] = perSave / baseline;
    state.counters["x_rawsave"] = perSave / rawSave;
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
    const double baseline = memcpySeconds(document.TextureMap.byteCount());
    TextureMap map;
    const double perLoad = timedLoop(state, [&] {
        if (!readMapBitmap(path, map).isDone()) std::abort();
        benchmark::DoNotOptimize(map.bytes().data());
    });
    if (map != document.TextureMap) std::abort();
    state.counters["x_memcpy"] = perLoad / baseline;
    state.SetBytesProcessed(std::int64_t(state.iterations() * document.TextureMap.byteCount()));
}
BENCHMARK(BM_LoadMapBitmap)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
