// SPDX-License-Identifier: MIT
// The map view in the real window on the offscreen platform: building and first drawing,
// scrolling, and the memory a large map takes.
#include <cstdio>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>

#include "bench_support.h"
#include "support/program.h"

namespace vellumor::bench {
namespace {

std::string benchWad(int pages) {
    const std::string path = benchFolder() + "/view-" + std::to_string(pages) + ".wad";
    testing::writeFile(path, makeBenchWad(pages, 1 << 20));
    return path;
}

// A WAD of `pages` pages whose 32767 textures cover it as an atlas does.
std::string atlasWad(int pages) {
    const std::string path = benchFolder() + "/atlas-" + std::to_string(pages) + ".wad";
    testing::writeFile(path, makeAtlasWad(pages, 32767, 1 << 20));
    return path;
}

// The program's window, shown, with a WAD loaded through "Load Wad File".
struct LoadedWindow : testing::Program {
    explicit LoadedWindow(int pages) : LoadedWindow(benchWad(pages)) {}
    explicit LoadedWindow(const std::string& wad) {
        form.show();
        if (!loadWad(wad)) {
            std::fprintf(stderr, "%s\n", dialogs.messages.front().c_str());
            std::abort();
        }
        QCoreApplication::processEvents();
    }
};

// The map surface made anew from the document and the view's first drawing, as a load does
// after reading the file.
void BM_BuildMapImage(benchmark::State& state) {
    LoadedWindow window(int(state.range(0)));
    WadDocument copy;
    againstMemcpy(
        state, window.document().TextureMap.byteCount(), [&] { copy = window.document(); },
        [&] {
            window.state.map.replaceDocument(std::move(copy));
            window.form.Frame3->applyMapGeometry();
            window.form.Frame3->ShowMapImage();
        });
}
BENCHMARK(BM_BuildMapImage)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one autosave costs the window's thread: the snapshot of what a save would write and the
// start of its write, which runs on another thread (waited for outside the timing). Before each
// snapshot a stroke paints a 64 x 64 texture on another page, untimed, as between two autosaves
// of a day's work. The memcpy of the whole document it is held against is timed beside each
// snapshot, after the same write: what the disk's writing leaves the machine doing slows both
// alike. `first_x_memcpy` is the first snapshot, which copies everything.
void BM_AutosaveSnapshot(benchmark::State& state) {
    LoadedWindow window(int(state.range(0)));
    window.state.map.markModified();
    const WadDocument& document = window.document();
    const std::size_t bytes = 12 + document.Textures.size() * sizeof(TextureRecord) +
                              document.TextureMap.byteCount() + document.WadTail.size();
    Autosave& autosave = window.form.autosave();
    // The first snapshot, untimed: what it finds no memory kept for is taken here.
    const double copy = memcpySeconds(bytes);
    FaultCount first;
    double firstSeconds = 0;
    first.around([&] { firstSeconds = seconds([&] { autosave.saveNow(); }); });
    state.counters["faults_first"] = double(first.total());
    state.counters["first_x_memcpy"] = firstSeconds / copy;
    const int pages = document.TextureMap.rows() / 256;
    int page = 0;
    const auto paint = [&] {
        autosave.finishWrite();
        page = (page + 37) % pages;
        const int top = page * 256 + 96;
        window.state.map.beginStroke(0);
        window.state.map.fill({96, top, 160, top + 64}, {std::uint8_t(page), 7, 9});
        window.state.map.endStroke();
    };
    againstMemcpy(state, bytes, paint, [&] { autosave.saveNow(); });
    autosave.finishWrite();
}
BENCHMARK(BM_AutosaveSnapshot)
    ->Arg(128)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MapScroll(benchmark::State& state) {
    LoadedWindow window(int(state.range(0)));
    toolkit::ScrollBar& bar = *window.form.Frame3->VScroll1;
    const double baseline = memcpySeconds(window.document().TextureMap.byteCount());
    std::int16_t step = 1;
    const double perStep = timedLoop(state, [&] {
        if (bar.Value() + step > bar.Max() || bar.Value() + step < bar.Min()) step = -step;
        bar.setValue(std::int16_t(bar.Value() + step));
        window.form.Frame3->Picture2->repaint();
    });
    state.counters["x_memcpy"] = perStep / baseline;
}
BENCHMARK(BM_MapScroll)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One scroll step of the map of an atlas of 32767 textures with their outlines and the free space
// drawn, beside the same step of the plain map in another window: `x_plain` is the one over the
// other, timed in turn, so both see the same load.
void BM_MapScrollOutlines(benchmark::State& state) {
    const std::string wad = atlasWad(int(state.range(0)));
    LoadedWindow plain(wad), drawn(wad);
    drawn.form.VWOUTLINES->trigger();
    drawn.form.VWFREE->trigger();
    QCoreApplication::processEvents();
    const double baseline = memcpySeconds(drawn.document().TextureMap.byteCount());
    std::int16_t step = 1;
    auto scrollStep = [&step](LoadedWindow& window) {
        toolkit::ScrollBar& bar = *window.form.Frame3->VScroll1;
        const auto start = Clock::now();
        bar.setValue(std::int16_t(bar.Value() + step));
        window.form.Frame3->Picture2->repaint();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double plainTotal = 0, drawnTotal = 0;
    FaultCount faults;
    for (auto _ : state) {
        toolkit::ScrollBar& bar = *drawn.form.Frame3->VScroll1;
        if (bar.Value() + step > bar.Max() || bar.Value() + step < bar.Min()) step = -step;
        state.PauseTiming();
        plainTotal += scrollStep(plain);
        state.ResumeTiming();
        faults.around([&] { drawnTotal += scrollStep(drawn); });
    }
    faults.report(state);
    const double iterations = double(state.iterations());
    state.counters["x_plain"] = drawnTotal / plainTotal;
    state.counters["x_memcpy"] = drawnTotal / iterations / baseline;
}
BENCHMARK(BM_MapScrollOutlines)->Arg(128)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Peak resident memory of loading and showing a WAD, above the shown empty window, in map
// sizes. Runs in a fresh process so nothing an earlier case allocated is counted or reused.
void BM_PeakMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string command = QCoreApplication::applicationFilePath().toStdString() +
                                " --memory-probe " + std::to_string(pages);
    double ratio = 0;
    const long faults = probeFaults(state, [&] {
        std::FILE* probe = ::popen(command.c_str(), "r");
        if (!probe || std::fscanf(probe, "%lf", &ratio) != 1) std::abort();
        ::pclose(probe);
    });
    state.counters["peak_x_map"] = ratio;
    state.counters["faults"] = double(faults);
}
BENCHMARK(BM_PeakMemory)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int memoryProbe(int pages) {
    const std::string path = benchWad(pages);
    testing::Program program;
    Form1& form = program.form;
    form.show();
    QCoreApplication::processEvents();
    const long empty = statusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    program.dialogs.paths.push_back(path);
    form.LDWAD_Click();
    QCoreApplication::processEvents();
    const long peak = statusKilobytes("VmHWM:");
    const double mapBytes = double(program.document().MapBytes);
    std::printf("%.3f\n", double(peak - empty) * 1024.0 / mapBytes);
    return program.dialogs.messages.empty() ? 0 : 1;
}

}  // namespace vellumor::bench
