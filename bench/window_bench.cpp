// The map view in the real window on the offscreen platform: building and first drawing,
// scrolling, and the memory a large map takes.
#include <cstdio>
#include <fstream>

#include <QApplication>
#include <QCoreApplication>

#include "bench_support.h"
#include "document/wad_file.h"
#include "ui/form1.h"

namespace vellumor::bench {
namespace {

// Answers every file dialog with one path; messages are kept for a failure report.
class FixedDialogs final : public Dialogs {
public:
    std::string path;
    std::vector<std::string> messages;
    std::string chooseFile(const FileRequest&) override { return path; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

std::string benchWad(int pages) {
    const std::string path = benchFolder() + "/view-" + std::to_string(pages) + ".wad";
    writeWholeFile(path, makeBenchWad(pages, 1 << 20));
    return path;
}

// The program's window with a WAD loaded through "Load Wad File".
struct LoadedWindow {
    ProgramState state;
    FixedDialogs dialogs;
    Form1 form{state, dialogs};

    explicit LoadedWindow(int pages) {
        form.Form_Load();
        form.show();
        dialogs.path = benchWad(pages);
        form.LDWAD_Click();
        if (!dialogs.messages.empty()) {
            std::fprintf(stderr, "%s\n", dialogs.messages.front().c_str());
            std::abort();
        }
        QCoreApplication::processEvents();
    }
};

void BM_BuildMapImage(benchmark::State& state) {
    LoadedWindow window(int(state.range(0)));
    const double baseline = memcpySeconds(window.state.document.TextureMap.byteCount());
    const double perBuild = timedLoop(state, [&] {
        window.state.mapImage.BuildMapImage(window.state.document, window.state.gdi);
        window.form.applyMapGeometry();
        window.form.ShowMapImage();
    });
    state.counters["x_memcpy"] = perBuild / baseline;
}
BENCHMARK(BM_BuildMapImage)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapScroll(benchmark::State& state) {
    LoadedWindow window(int(state.range(0)));
    toolkit::ScrollBar& bar = *window.form.VScroll1;
    const double baseline = memcpySeconds(window.state.document.TextureMap.byteCount());
    std::int16_t step = 1;
    const double perStep = timedLoop(state, [&] {
        if (bar.Value() + step > bar.Max() || bar.Value() + step < bar.Min()) step = -step;
        bar.setValue(std::int16_t(bar.Value() + step));
        window.form.Picture2->repaint();
    });
    state.counters["x_memcpy"] = perStep / baseline;
}
BENCHMARK(BM_MapScroll)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond)->UseRealTime();

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

// Peak resident memory of loading and showing a WAD, above the shown empty window, in map
// sizes. Runs in a fresh process so nothing an earlier case allocated is counted or reused.
void BM_PeakMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string command = QCoreApplication::applicationFilePath().toStdString() +
                                " --memory-probe " + std::to_string(pages);
    double ratio = 0;
    for (auto _ : state) {
        std::FILE* probe = ::popen(command.c_str(), "r");
        if (!probe || std::fscanf(probe, "%lf", &ratio) != 1) std::abort();
        ::pclose(probe);
    }
    state.counters["peak_x_map"] = ratio;
}
BENCHMARK(BM_PeakMemory)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int memoryProbe(int pages) {
    const std::string path = benchWad(pages);
    ProgramState state;
    FixedDialogs dialogs;
    Form1 form(state, dialogs);
    form.Form_Load();
    form.show();
    QCoreApplication::processEvents();
    const long empty = statusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    dialogs.path = path;
    form.LDWAD_Click();
    QCoreApplication::processEvents();
    const long peak = statusKilobytes("VmHWM:");
    const double mapBytes = double(state.document.MapBytes);
    std::printf("%.3f\n", double(peak - empty) * 1024.0 / mapBytes);
    return dialogs.messages.empty() ? 0 : 1;
}

}  // namespace vellumor::bench
