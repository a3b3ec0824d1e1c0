// SPDX-License-Identifier: MIT
// The Textures list on a large table, and every texture to a folder of PNG files and back,
// against Qt's own PNG writes and reads of the same images in the same run.
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "bench_support.h"
#include "commands/texture_folder.h"
#include "commands/texture_transfer.h"
#include "support/program.h"
#include "ui/textures_dock.h"

namespace vellumor::bench {
namespace {

// The window with an atlas of `count` textures of 8 to 64 texels a side loaded.
struct AtlasWindow : testing::Program {
    explicit AtlasWindow(int count) {
        const std::string path = benchFolder() + "/list-" + std::to_string(count) + ".wad";
        testing::writeFile(path, makeAtlasWad(std::max(count / 40, 1), count, 0));
        form.show();
        if (!loadWad(path)) {
            std::fprintf(stderr, "%s\n", dialogs.messages.front().c_str());
            std::abort();
        }
        QCoreApplication::processEvents();
    }
    std::size_t texelBytes(int record) const {
        const TextureRect r = ComputeTextureRect(document().Textures[std::size_t(record)]);
        return std::size_t(r.TexWidth) * std::size_t(r.TexHeight) * 3;
    }
};

// The texels of the rows the list shows.
std::size_t shownTexelBytes(const AtlasWindow& window, const TexturesDock& dock) {
    const QTableView& view = *dock.list();
    std::size_t bytes = 0;
    const int first = view.rowAt(0);
    const int last = view.rowAt(view.viewport()->height() - 1);
    for (int row = first; row >= 0 && row <= (last < 0 ? view.model()->rowCount() - 1 : last);
         ++row) {
        bytes += window.texelBytes(dock.table()->records()[std::size_t(row)]);
    }
    return bytes;
}

// Opening the list: View > Textures shows the window's dock, which has followed the map since
// the WAD loaded, and its first screen is drawn. Beside it: drawing the pictures of that screen
// alone, and the dock made anew for the map (its list worked out), each against a memcpy of
// the texels shown.
void BM_TextureList(benchmark::State& state) {
    AtlasWindow window(int(state.range(0)));
    TexturesDock& dock = *window.form.texturesDock();
    QAction& toggle = *window.form.VWTEXTURES;
    toggle.trigger();
    dock.list()->viewport()->repaint();
    QCoreApplication::processEvents();
    const std::size_t shown = shownTexelBytes(window, dock);
    againstMemcpy(
        state, shown,
        [&] {
            toggle.trigger();
            QCoreApplication::processEvents();
        },
        [&] {
            toggle.trigger();
            dock.list()->viewport()->repaint();
        });
    state.counters["rows_shown_KiB"] = double(shown) / 1024;

    // The pictures of the first screen, drawn by the list's own delegate into an image.
    QTableView& view = *dock.list();
    QImage canvas(view.viewport()->size(), QImage::Format_RGB32);
    const int rows = view.rowAt(view.viewport()->height() - 1) + 1;
    const auto pictures = [&] {
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = dock.table()->index(row, TexturesTable::Picture);
            option.rect = view.visualRect(index);
            view.itemDelegateForColumn(TexturesTable::Picture)->paint(&painter, option, index);
        }
    };
    double drawn = 0;
    for (int i = 0; i < 20; ++i) drawn += seconds(pictures);
    state.counters["pictures_x_memcpy"] = drawn / 20 / memcpySeconds(shown);
    double built = 0;
    for (int i = 0; i < 5; ++i) {
        built += seconds([&] { TexturesDock fresh(&window.form, window.state.map); });
    }
    state.counters["build_x_memcpy"] = built / 5 / memcpySeconds(shown);

    // The floor: Qt's own repaint of an empty widget of the list's size, with its background.
    QWidget empty;
    empty.setAutoFillBackground(true);
    empty.resize(view.viewport()->size());
    empty.show();
    QCoreApplication::processEvents();
    double bare = 0, full = 0;
    for (int i = 0; i < 20; ++i) {
        bare += seconds([&] { empty.repaint(); });
        full += seconds([&] { view.viewport()->repaint(); });
    }
    state.counters["repaint_x_memcpy"] = full / 20 / memcpySeconds(shown);
    state.counters["empty_x_memcpy"] = bare / 20 / memcpySeconds(shown);

    // Scrolling through the whole list a page at a time, each page drawn, against a memcpy of
    // every record's texels.
    std::size_t all = 0;
    for (int record = 0; record < int(state.range(0)); ++record) all += window.texelBytes(record);
    QScrollBar* bar = view.verticalScrollBar();
    const double scroll = seconds([&] {
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            view.viewport()->repaint();
        }
    });
    state.counters["scroll_x_memcpy"] = scroll / memcpySeconds(all);
}
BENCHMARK(BM_TextureList)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds of CPU the process spent in `body`: under load from other builds, real time counts
// the waits for the processor too.
template <typename Body>
double cpuSeconds(Body&& body) {
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    body();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// A folder in memory where there is one: the figures then compare the work of encoding and
// decoding, not the disk's flushes, which the safe write makes for every file and Qt's own
// write does not.
std::string pngFolder(const std::string& name) {
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::path(benchFolder());
    const std::string folder = (base / ("vellumor-bench-" + name)).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Texture `i`'s image as Qt's writers take it, over `texels`, which hold its pixels.
QImage textureImage(const MapModel& map, std::size_t i, std::vector<RgbTriple>& texels) {
    const TextureRect rect = ComputeTextureRect(map.document().Textures[i]);
    texels = texturePixels(map, rect);
    return QImage(reinterpret_cast<const uchar*>(texels.data()), rect.TexWidth, rect.TexHeight,
                  qsizetype(rect.TexWidth) * 3, QImage::Format_RGB888);
}

// Qt's own PNG write of each texture's image, by the same texels.
void qtWrite(const MapModel& map, const std::string& folder) {
    const WadDocument& document = map.document();
    for (std::size_t i = 0; i < document.Textures.size(); ++i) {
        std::vector<RgbTriple> texels;
        textureImage(map, i, texels)
            .save(QString::fromStdString(folder + "/" + std::to_string(i) + ".png"), "png");
    }
}

// Each texture's image encoded as Qt's own write encodes it, into memory: the floor of a write.
void qtEncode(const MapModel& map) {
    const WadDocument& document = map.document();
    for (std::size_t i = 0; i < document.Textures.size(); ++i) {
        std::vector<RgbTriple> texels;
        const QImage image = textureImage(map, i, texels);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        benchmark::DoNotOptimize(encoded.data());
    }
}

void BM_ExportTextures(benchmark::State& state) {
    AtlasWindow window(int(state.range(0)));
    const std::string ours = pngFolder("export"), theirs = pngFolder("export-qt");
    NoProgress quiet;
    double mine = 0, qt = 0, mineCpu = 0, qtCpu = 0;
    for (auto _ : state) {
        mineCpu += cpuSeconds(
            [&] { mine += seconds([&] { exportTexturesTo(window.state.map, ours, {}, quiet); }); });
        state.PauseTiming();
        qtCpu += cpuSeconds([&] { qt += seconds([&] { qtWrite(window.state.map, theirs); }); });
        state.ResumeTiming();
    }
    state.counters["x_png"] = mine / qt;
    state.counters["x_png_cpu"] = mineCpu / qtCpu;
    double encode = 0;
    for (int i = 0; i < 3; ++i) encode += seconds([&] { qtEncode(window.state.map); });
    state.counters["encode_x_png"] = encode / 3 / (qt / double(state.iterations()));
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(theirs);
}
BENCHMARK(BM_ExportTextures)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every file changed since the export (each inverted), read and put in as one step; undone
// between runs. Qt's own read decodes the same files.
void BM_ImportTextures(benchmark::State& state) {
    AtlasWindow window(int(state.range(0)));
    const std::string folder = pngFolder("import");
    NoProgress quiet;
    exportTexturesTo(window.state.map, folder, {}, quiet);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") continue;
        QImage image(QString::fromStdString(entry.path().string()));
        image.invertPixels();
        image.save(QString::fromStdString(entry.path().string()), "png");
    }
    double mine = 0, qt = 0;
    int changed = 0;
    for (auto _ : state) {
        mine += seconds([&] {
            changed = importTexturesFrom(window.state.map, folder, window.dialogs, quiet).changed;
        });
        state.PauseTiming();
        window.state.map.undo();
        qt += seconds([&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().extension() != ".png") continue;
                const QImage image(QString::fromStdString(entry.path().string()));
                benchmark::DoNotOptimize(image.constBits());
            }
        });
        state.ResumeTiming();
    }
    state.counters["x_png"] = mine / qt;
    state.counters["changed"] = changed;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ImportTextures)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
