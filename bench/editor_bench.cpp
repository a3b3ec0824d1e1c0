// SPDX-License-Identifier: MIT
// The texture editor at its largest, in the real window on the offscreen platform: a 256 x 256
// texture at zoom 16 is a 4097 x 4097 canvas, 50 MB of pixels if it kept them (it shows the
// preview magnified). Selecting it, redrawing it, a zoom click, a brush drag, undoing a stroke,
// and the memory the open editor takes; ratios are against a memcpy of those 50 MB.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>

#include "bench_support.h"
#include "support/program.h"

namespace vellumor::bench {
namespace {

constexpr int kBrush = 20;
constexpr int kMoves = 1000;

// Textures 0 and 1 are 256 x 256, on the middle and the last page; the others are small.
std::string editorWad(int pages) {
    const std::string path = benchFolder() + "/editor-" + std::to_string(pages) + ".wad";
    testing::Bytes bytes = makeBenchWad(pages, 1 << 20);
    const auto place = [&](int index, int page) {
        const TextureRecord whole{255, 255, std::int16_t(page), 0, 255, 0, 255};
        std::memcpy(bytes.data() + 8 + 8 * index, &whole, sizeof whole);
    };
    place(0, pages / 2);
    place(1, pages - 1);
    testing::writeFile(path, bytes);
    return path;
}

// What the event loop does before it waits again: here, the repaints asked for.
void settle() {
    QCoreApplication::processEvents();
}

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPointF at) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The program's window, shown, with the WAD loaded through "Load Wad File", the editor open on
// texture 0 (256 x 256) and zoomed by clicks on the preview.
struct EditorWindow : testing::Program {
    EditorWindow(int pages, int zoom) {
        form.show();
        if (!loadWad(editorWad(pages))) {
            std::fprintf(stderr, "%s\n", dialogs.messages.front().c_str());
            std::abort();
        }
        form.ED_TEXTURE_Click();
        if (state.editor.TextureRect().TexWidth != 256) std::abort();
        zoomTo(zoom);
        settle();
    }
    // What a canvas scroll draws: the canvas moved by a pixel and the part shown repainted.
    void redrawCanvas() {
        toolkit::ScrollBar& across = *controls.HScroll1;
        if (across.Max() < 1) std::abort();
        across.setValue(std::int16_t(across.Value() == 0 ? 1 : across.Value() - 1));
    }
    QWidget* canvas() { return controls.Picture5->client(); }
    // The canvas's pixels at 3 bytes each: what showing it would cost to copy if it kept them.
    std::size_t canvasBytes() {
        return std::size_t(controls.Picture5->innerWidth()) *
               std::size_t(controls.Picture5->innerHeight()) * 3;
    }

    void clickPreview(Qt::MouseButton button) {
        QWidget* preview = controls.Picture6->client();
        sendMouse(preview, QEvent::MouseButtonPress, button, button, {5, 5});
        sendMouse(preview, QEvent::MouseButtonRelease, button, Qt::NoButton, {5, 5});
    }
    void zoomTo(int zoom) {
        while (state.editor.Zoom() < zoom) clickPreview(Qt::LeftButton);
        while (state.editor.Zoom() > zoom) clickPreview(Qt::RightButton);
    }
    // The canvas scrolled to the middle of the texture.
    void scrollToMiddle() {
        toolkit::ScrollBar& across = *controls.HScroll1;
        toolkit::ScrollBar& down = *controls.VScroll2;
        if (across.Max() > 0) across.setValue(std::int16_t(across.Max() / 2));
        if (down.Max() > 0) down.setValue(std::int16_t(down.Max() / 2));
        settle();
    }
};

void BM_ShowTexture(benchmark::State& state) {
    EditorWindow window(128, int(state.range(0)));
    toolkit::ScrollBar& textures = *window.controls.VScroll3;
    againstMemcpy(
        state, window.canvasBytes(), [] {},
        [&] {
            // Texture 0 and texture 1 in turn: both 256 x 256, on pages 64 and 127.
            textures.setValue(textures.Value() == -1 ? 0 : -1);
            settle();
        });
}
BENCHMARK(BM_ShowTexture)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedrawCanvas(benchmark::State& state) {
    const int zoom = int(state.range(0));
    EditorWindow window(128, zoom);
    window.scrollToMiddle();
    againstMemcpy(
        state, window.canvasBytes(), [] {},
        [&] {
            window.redrawCanvas();
            settle();
        });
}
BENCHMARK(BM_RedrawCanvas)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// One click on the preview, from zoom 15 to 16.
void BM_ZoomStep(benchmark::State& state) {
    EditorWindow window(128, 16);
    againstMemcpy(
        state, window.canvasBytes(),
        [&] {
            window.clickPreview(Qt::RightButton);
            settle();
        },
        [&] {
            window.clickPreview(Qt::LeftButton);
            settle();
        });
    if (window.state.editor.Zoom() != 16) std::abort();
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag of kMoves moves with a 20 x 20 brush inside the shown part of the canvas, scrolled to
// the middle of the texture, each move followed by the repaint it asks for. Arguments: zoom, map
// pages, and texels a move goes (across and down; the stroke covers the line between).
void BM_PaintDrag(benchmark::State& state) {
    const int zoom = int(state.range(0));
    EditorWindow window(int(state.range(1)), zoom);
    window.controls.HScroll2->setValue(kBrush);
    window.scrollToMiddle();
    const std::size_t rowBytes = std::size_t(window.controls.Picture5->innerWidth()) * 3;

    // The pointer walks one texel at a time, diagonally, bouncing inside the shown part.
    const QRect shown = window.canvas()->visibleRegion().boundingRect();
    if (shown.isEmpty()) std::abort();
    QPointF at(shown.left() + zoom / 2.0, shown.top() + zoom / 2.0);
    const double texels = double(state.range(2));
    double dx = zoom * texels, dy = zoom * texels;
    const auto step = [&] {
        if (at.x() + dx < shown.left() || at.x() + dx > shown.right()) dx = -dx;
        if (at.y() + dy < shown.top() || at.y() + dy > shown.bottom()) dy = -dy;
        at += QPointF(dx, dy);
    };

    // One drag: the press, kMoves moves each timed, the release.
    std::vector<double> moves;
    const auto drag = [&] {
        sendMouse(window.canvas(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        settle();
        double total = 0;
        for (int move = 0; move < kMoves; ++move) {
            step();
            moves.push_back(seconds([&] {
                sendMouse(window.canvas(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
                settle();
            }));
            total += moves.back();
        }
        sendMouse(window.canvas(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        settle();
        return total;
    };
    const auto median = [&] {
        std::nth_element(moves.begin(), moves.begin() + std::ptrdiff_t(moves.size() / 2),
                         moves.end());
        return moves[moves.size() / 2];
    };
    double total = 0;
    std::vector<double> boxes;
    FaultCount faults;  // of a whole drag, press to release: a stroke and its step
    for (auto _ : state) {
        faults.around([&] { total += drag(); });
        boxes.push_back(squareMemsetSeconds(kBrush * zoom, rowBytes));  // beside every drag
    }
    faults.report(state);
    // A move is the median of all moves, so that the few the scheduler cut into on a busy machine
    // do not count; the mean is reported beside it.
    const double move = median();
    std::nth_element(boxes.begin(), boxes.begin() + std::ptrdiff_t(boxes.size() / 2), boxes.end());
    state.counters["us_move"] = move * 1e6;
    state.counters["us_mean"] = total / double(state.iterations()) / kMoves * 1e6;
    state.counters["x_box"] = move / boxes[boxes.size() / 2];
    if (!window.state.map.surfaceMatchesMap()) std::abort();
    // What a move costs that paints next to nothing: a one-texel brush on the same path.
    window.controls.HScroll2->setValue(1);
    moves.clear();
    drag();
    state.counters["us_floor"] = median() * 1e6;
    // The floor alone over the same memset: what x_box could be if painting cost nothing.
    state.counters["x_box_floor"] = median() / boxes[boxes.size() / 2];
}
BENCHMARK(BM_PaintDrag)
    ->ArgNames({"zoom", "pages", "texels"})
    ->Args({16, 128, 1})
    ->Args({16, 16, 1})
    ->Args({2, 128, 1})
    ->Args({2, 16, 1})
    ->Args({2, 128, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Undo of a stroke that covered the whole 256 x 256 texture at zoom 16, with the canvas drawn
// again, against RedrawCanvas timed in the same case.
void BM_UndoStroke(benchmark::State& state) {
    const int zoom = int(state.range(0));
    EditorWindow window(128, zoom);
    window.scrollToMiddle();
    window.controls.HScroll2->setValue(kBrush);
    QWidget* canvas = window.canvas();
    const auto texel = [&](int c, int r) { return QPointF(c * zoom + 0.5, r * zoom + 0.5); };
    sendMouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, texel(0, 0));
    for (int r = 0; r < 256; r += kBrush) {
        for (int c = 0; c < 256; c += kBrush) {
            sendMouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, texel(c, r));
        }
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, texel(240, 240));
    settle();
    // Every texel of the texture was painted.
    const TextureRect& rect = window.state.editor.TextureRect();
    const RgbTriple ink = window.state.editor.selectedColour();
    for (int y = rect.TexTop; y < rect.TexTop + 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (!(window.document().TextureMap(x, y) == ink)) std::abort();
        }
    }

    // RedrawCanvas and a memcpy of the canvas's bytes are timed beside every undo.
    MemcpyBaseline baseline(window.canvasBytes());
    double undos = 0, redraws = 0, copies = 0;
    FaultCount faults;
    for (auto _ : state) {
        faults.start();
        undos += seconds([&] {
            window.form.UNDO->trigger();
            settle();
        });
        faults.stop();
        state.PauseTiming();
        window.form.REDO->trigger();
        settle();
        redraws += seconds([&] {
            window.redrawCanvas();
            settle();
        });
        copies += baseline.seconds();
        state.ResumeTiming();
    }
    if (!window.state.map.surfaceMatchesMap()) std::abort();
    state.counters["x_memcpy"] = undos / copies;
    state.counters["x_redraw"] = undos / redraws;
    faults.report(state);
}
BENCHMARK(BM_UndoStroke)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// A `side` x `side` image from the clipboard into the texture shown at zoom 16 (256 x 256), with
// the repaint it asks for, against a memcpy of the canvas viewport's pixels at 3 bytes each. Two
// images take turns, so that every paste changes every texel and is one step. x_repaint: against
// the repaint alone (the canvas viewport and the preview drawn again, nothing changed), timed in
// turn in the same run.
void BM_PasteTexture(benchmark::State& state) {
    const int side = int(state.range(0));
    EditorWindow window(128, 16);
    window.scrollToMiddle();
    QImage images[2];
    for (int i = 0; i < 2; ++i) {
        images[i] = QImage(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(images[i].scanLine(y));
            for (int x = 0; x < side; ++x) row[x] = qRgb(x, y, 100 * i);
        }
    }
    const toolkit::PictureSurface& viewport = *window.controls.Picture3;
    MemcpyBaseline baseline(std::size_t(viewport.innerWidth()) *
                            std::size_t(viewport.innerHeight()) * 3);
    int next = 0;
    double pastes = 0, repaints = 0, copies = 0;
    FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        next ^= 1;
        QGuiApplication::clipboard()->setImage(images[next]);
        settle();
        repaints += seconds([&] {
            window.controls.Picture5->client()->update();
            window.controls.Picture6->client()->update();
            settle();
        });
        copies += baseline.seconds();
        state.ResumeTiming();
        faults.start();
        pastes += seconds([&] {
            window.form.PASTETEXTURE->trigger();
            settle();
        });
        faults.stop();
    }
    state.counters["x_memcpy"] = pastes / copies;
    state.counters["x_repaint"] = pastes / repaints;
    faults.report(state);
    const TextureRect& rect = window.state.editor.TextureRect();
    const RgbTriple last = window.document().TextureMap(rect.TexLeft + 7, rect.TexTop + 9);
    if (!(last == RgbTriple{7, 9, std::uint8_t(100 * next)})) std::abort();
    if (!window.state.map.surfaceMatchesMap()) std::abort();
}
BENCHMARK(BM_PasteTexture)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// A resize of the window from a 760 x 554 client area (below the opening size, where it scrolls)
// to 1920 x 1080, with the editor open at zoom 16 on a 256 x 256 texture, and the repaint it asks
// for, against a memcpy of the new canvas viewport's pixels at 3 bytes each. x_empty: against the
// same resize of the window with no panel showing, which Qt's own repaint of the window costs.
void BM_ResizeEditor(benchmark::State& state) {
    EditorWindow window(128, 16);
    const auto clientTo = [&](QSize client) {
        window.form.resize(window.form.size() + client - window.form.clientSize());
        settle();
    };
    const QSize small(760, 554), large(1920, 1080);
    clientTo(large);
    if (window.form.clientSize() != large) std::abort();
    const toolkit::PictureSurface& viewport = *window.controls.Picture3;
    const std::size_t bytes =
        std::size_t(viewport.innerWidth()) * std::size_t(viewport.innerHeight()) * 3;
    double resizes = 0;
    againstMemcpy(
        state, bytes, [&] { clientTo(small); },
        [&] { resizes += seconds([&] { clientTo(large); }); });
    window.form.ResetViews();
    double empty = 0;
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        clientTo(small);
        empty += seconds([&] { clientTo(large); });
    }
    state.counters["x_empty"] = resizes / empty;
}
BENCHMARK(BM_ResizeEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory of the editor open at zoom 16 on the largest map, in a fresh process.
void BM_EditorPeakMemory(benchmark::State& state) {
    const std::string command = QCoreApplication::applicationFilePath().toStdString() +
                                " --editor-memory-probe " + std::to_string(state.range(0));
    double ratio = 0;
    const long faults = probeFaults(state, [&] {
        std::FILE* probe = ::popen(command.c_str(), "r");
        if (!probe || std::fscanf(probe, "%lf", &ratio) != 1) std::abort();
        ::pclose(probe);
    });
    state.counters["peak_x"] = ratio;
    state.counters["faults"] = double(faults);
}
BENCHMARK(BM_EditorPeakMemory)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Prints the peak resident bytes of loading the WAD, opening the editor and zooming to 16 (above
// the shown empty window) over the map's and the canvas's bytes.
int editorMemoryProbe(int pages) {
    const std::string path = editorWad(pages);
    testing::Program program;
    program.form.show();
    settle();
    const long empty = statusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    if (!program.loadWad(path)) return 1;
    program.form.ED_TEXTURE_Click();
    settle();
    while (program.state.editor.Zoom() < 16) {
        QWidget* preview = program.controls.Picture6->client();
        sendMouse(preview, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
        sendMouse(preview, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {5, 5});
        settle();
    }
    const long peak = statusKilobytes("VmHWM:");
    const double bytes = double(program.document().MapBytes) +
                         double(program.controls.Picture5->innerWidth()) *
                             double(program.controls.Picture5->innerHeight()) * 3;
    std::printf("%.3f\n", double(peak - empty) * 1024.0 / bytes);
    return 0;
}

}  // namespace vellumor::bench
