// SPDX-License-Identifier: MIT
// The Model view: opening it on the largest object of a 128-page WAD, one frame of that object,
// and a brush drag while it shows the painted texture. These need OpenGL: on the offscreen
// platform they are skipped with a message; run them on a display (Xvfb and Mesa do).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>

#include "bench_support.h"
#include "editor/object_model.h"
#include "support/objects_builder.h"
#include "support/program.h"
#include "ui/model_dock.h"
#include "ui/model_view.h"

namespace vellumor::bench {
namespace {

constexpr int kPages = 128;
constexpr int kRecords = 64;

// A movable of `meshes` meshes hung one below the other, each a band of a cylinder of `quads`
// quads with a triangle fan cap, naming the table's records with record 0 on every fourth quad.
testing::ObjectsFields bodyObjects(int meshes, int quads) {
    testing::ObjectsFields fields;
    for (int m = 0; m < meshes; ++m) {
        testing::MeshFields mesh;
        const int around = quads;
        for (int ring = 0; ring < 2; ++ring) {
            for (int i = 0; i < around; ++i) {
                const double angle = 2 * 3.14159265358979 * i / around;
                mesh.positions.push_back({std::int16_t(std::lround(120 * std::cos(angle))),
                                          std::int16_t(ring * 100),
                                          std::int16_t(std::lround(120 * std::sin(angle)))});
            }
        }
        mesh.vertices = std::uint16_t(mesh.positions.size());
        for (int i = 0; i < around; ++i) {
            const auto a = std::uint16_t(i), b = std::uint16_t((i + 1) % around);
            const std::uint16_t record = std::uint16_t(i % 4 == 0 ? 0 : (i * 7 + m) % kRecords);
            mesh.polygons.push_back(
                {.quad = true,
                 .texture = record,
                 .corners = {{a, b, std::uint16_t(b + around), std::uint16_t(a + around)}},
                 .attributes = std::uint8_t(i % 9 == 0 ? 1 : 0)});
        }
        for (int i = 1; i + 1 < around; ++i) {
            mesh.polygons.push_back({.quad = false,
                                     .texture = std::uint16_t(((i % 4) * 0x2000) | (i % kRecords)),
                                     .corners = {{0, std::uint16_t(i), std::uint16_t(i + 1), 0}}});
        }
        fields.meshes.push_back(std::move(mesh));
        fields.pointers.push_back(m);
    }
    for (int m = 1; m < meshes; ++m) {
        for (std::int32_t word : {0, 0, 100, 0}) fields.links.push_back(word);
    }
    fields.movables = {{1, std::uint16_t(meshes), 0, 0}};
    return fields;
}

// The editor bench's WAD, 64 records with 0 a whole 256 x 256 page in the middle, with the body
// after the map: 15 meshes of 840 polygons in all.
std::string modelWad() {
    const std::string path = benchFolder() + "/model.wad";
    const testing::Bytes tail = testing::objectsTail(bodyObjects(15, 32));
    testing::Bytes bytes = makeBenchWad(kPages, 0);
    const TextureRecord whole{255, 255, std::int16_t(kPages / 2), 0, 255, 0, 255};
    std::memcpy(bytes.data() + 8, &whole, sizeof whole);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    testing::writeFile(path, bytes);
    return path;
}

void settle() {
    QCoreApplication::processEvents();
}

bool skipWithoutOpenGL(benchmark::State& state) {
    if (ModelDock::openGLAvailable()) return false;
    state.SkipWithError("no OpenGL 3.3 here: run the bench on a display (xvfb-run)");
    return true;
}

struct ModelWindow : testing::Program {
    ModelWindow() {
        form.show();
        if (!loadWad(modelWad())) {
            std::fprintf(stderr, "%s\n", dialogs.messages.front().c_str());
            std::abort();
        }
    }
};

// A model view of 800 x 600 as a window of its own, shown.
void showView(ModelView& view) {
    view.resize(800, 600);
    view.show();
    while (!view.isExposed()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Opening the view on the object: its geometry read, the pages its polygons show copied and
// uploaded as texture layers, and the first frame drawn into the window, against a memcpy of the
// map's bytes. The view's OpenGL context and shaders are made with the view, once a run: that is
// ms_first.
void BM_OpenModel(benchmark::State& state) {
    if (skipWithoutOpenGL(state)) return;
    ModelWindow window;
    const MapModel& map = window.state.map;
    std::unique_ptr<ModelView> view;
    state.counters["ms_first"] = seconds([&] { view = std::make_unique<ModelView>(map); }) * 1e3;
    showView(*view);
    ObjectModel model;
    const auto open = [&] {
        model = readObjectModel(map.document().WadTail, map.objects(), 0);
        view->mapReplaced();
        view->setModel(&model);
        view->finish();
        if (!view->drawing()) std::abort();
    };
    const std::uint64_t before = view->framesDrawn();
    againstMemcpy(
        state, map.document().TextureMap.byteCount(), [] {}, open);
    if (view->framesDrawn() == before) std::abort();
    state.counters["polygons"] = double(model.polygonCount());
    state.counters["pages"] = double(view->pages().size());
}
BENCHMARK(BM_OpenModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the object at 800 x 600 drawn into the window, beside one of an empty view of the
// same size timed in the same run.
void BM_ModelFrame(benchmark::State& state) {
    if (skipWithoutOpenGL(state)) return;
    ModelWindow window;
    const MapModel& map = window.state.map;
    const ObjectModel model = readObjectModel(map.document().WadTail, map.objects(), 0);
    if (!model.valid()) std::abort();
    ModelView view(map), empty(map);
    for (ModelView* each : {&view, &empty}) {
        showView(*each);
        each->drawNow();
    }
    view.setModel(&model);
    view.drawNow();
    const std::uint64_t before = view.framesDrawn();
    double frames = 0, emptyFrames = 0;
    for (auto _ : state) {
        frames += seconds([&] { view.drawNow(); });
        state.PauseTiming();
        emptyFrames += seconds([&] { empty.drawNow(); });
        state.ResumeTiming();
    }
    if (view.framesDrawn() == before) std::abort();
    state.counters["x_empty"] = frames / emptyFrames;
    state.counters["polygons"] = double(model.polygonCount());
}
BENCHMARK(BM_ModelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPointF at) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The editor's brush drag (20 x 20 texels at zoom 2 on texture 0, each move with the repaints it
// asks for), in a window that never opened the Model view and in one where it shows the object
// that uses texture 0, alternately in the same run: x_closed is a move with the view open over
// one with it closed.
void BM_PaintDragModel(benchmark::State& state) {
    if (skipWithoutOpenGL(state)) return;
    struct Painter {
        ModelWindow window;
        QWidget* canvas = nullptr;
        QRect shown;
        QPointF at;
        double dx = 2, dy = 2;
        std::vector<double> moves;

        explicit Painter(bool withModel) {
            window.form.ED_TEXTURE_Click();
            window.controls.HScroll2->setValue(20);
            if (withModel) {
                window.form.VWMODEL->trigger();
                settle();
                ModelDock& dock = *window.form.modelDock();
                if (!dock.view() || dock.shownObject() != 0) std::abort();
            }
            canvas = window.controls.Picture5->client();
            shown = canvas->visibleRegion().boundingRect();
            if (shown.isEmpty()) std::abort();
            at = QPointF(shown.left() + 1.0, shown.top() + 1.0);
        }
        void drag() {
            sendMouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
            settle();
            for (int move = 0; move < 200; ++move) {
                if (at.x() + dx < shown.left() || at.x() + dx > shown.right()) dx = -dx;
                if (at.y() + dy < shown.top() || at.y() + dy > shown.bottom()) dy = -dy;
                at += QPointF(dx, dy);
                moves.push_back(seconds([&] {
                    sendMouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
                    settle();
                }));
            }
            sendMouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
            settle();
        }
        double median() {
            std::nth_element(moves.begin(), moves.begin() + std::ptrdiff_t(moves.size() / 2),
                             moves.end());
            return moves[moves.size() / 2];
        }
    };
    Painter closed(false), open(true);
    ModelView& view = *open.window.form.modelDock()->view();
    view.finish();
    const std::uint64_t framesBefore = view.framesDrawn();
    for (auto _ : state) {
        closed.drag();
        open.drag();
    }
    // The model followed the paint: frames drawn while the open window's strokes went on.
    state.counters["frames_open"] = double(view.framesDrawn() - framesBefore);
    const double openMove = open.median(), closedMove = closed.median();
    state.counters["us_move_open"] = openMove * 1e6;
    state.counters["us_move_closed"] = closedMove * 1e6;
    state.counters["x_closed"] = openMove / closedMove;
}
BENCHMARK(BM_PaintDragModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace vellumor::bench
