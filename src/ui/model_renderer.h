// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QImage>
#include <QMatrix4x4>
#include <QSize>
#include <QSurfaceFormat>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;
class QWindow;

namespace vellumor {

// One corner of a drawn triangle: its place, its place on the map (across, down the page, the
// texture layer), the record it shows.
struct DrawVertex {
    float x, y, z;
    float s, t, layer;
    float record;
};

// What the model is drawn from: its triangles, the opaque ones first, and the map pages they
// show, one texture layer each, as the map's RGB rows one page after another.
struct ModelScene {
    std::vector<DrawVertex> vertices;
    int opaqueVertices = 0;
    int layers = 0;
    std::vector<std::uint8_t> pages;
};

// How the model is seen: the whole transform, the record that stands out, the window's size in
// device pixels and whether it shows.
struct ModelSight {
    QMatrix4x4 transform;
    int current = -1;
    QSize pixels;
    bool shown = false;
};

// Draws the model into a window on a thread of its own, at a lower priority than the window's
// input, so that painting never waits for a frame. What the window thread hands over is copied:
// the scene, and the map's changed texels as small patches; the thread uploads them in the order
// given and draws at most once a display refresh. Where the platform cannot draw from another
// thread, the same work runs on the window's thread when the view asks for it (`step`).
class ModelRenderer {
public:
    ModelRenderer(QWindow& window, const QSurfaceFormat& format);
    ~ModelRenderer();
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;

    // Makes the context and the shaders; false when OpenGL cannot draw here.
    bool start();
    bool threaded() const { return m_thread != nullptr; }
    // The most texture layers the driver holds.
    int maxLayers() const { return m_maxLayers; }

    // These hand work over and ask for a frame.
    void setScene(ModelScene scene);
    // `height` rows of `width` texels at (left, top) of texture layer `layer`, read from `first`
    // with rows `stride` bytes apart.
    void patch(int layer, int left, int top, int width, int height, const std::uint8_t* first,
               std::size_t stride);
    void setSight(const ModelSight& sight);

    // Waits until everything handed over is drawn.
    void finish();
    // Draws the current state into an image of the window's size and reads it back.
    QImage grab();
    // Without a thread: does the waiting work now.
    void step();

    // The window's surface comes and goes with its platform window: no frame may use it once it
    // is about to go.
    void surfaceCreated();
    void surfaceAboutToBeDestroyed();

    // Frames drawn into the window.
    std::uint64_t framesDrawn() const;

private:
    struct Patch {
        int layer, left, top, width, height;
        std::size_t offset;
    };
    struct Work {
        std::unique_ptr<ModelScene> scene;
        std::vector<Patch> patches;
        std::vector<std::uint8_t> bytes;
    };
    struct Gl;

    void run();
    bool init();
    void release();
    bool waitForWork(std::unique_lock<std::mutex>& lock);
    void drawAsked(std::unique_lock<std::mutex>& lock);
    void render(Work work, const ModelSight& sight, bool grab);
    void upload(const Work& work);
    void draw(const ModelSight& sight);
    void ask(std::unique_lock<std::mutex>& lock);

    static constexpr std::chrono::milliseconds kFrame{16};

    QWindow& m_window;
    QSurfaceFormat m_format;
    std::unique_ptr<QOffscreenSurface> m_offscreen;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<Gl> m_gl;
    std::unique_ptr<QThread> m_thread;
    int m_maxLayers = 256;

    // Guards what the two threads share below.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    Work m_work;
    ModelSight m_sight;
    std::uint64_t m_asked = 0, m_drawn = 0, m_frames = 0;
    bool m_grab = false, m_hurry = false, m_stop = false, m_idle = false;
    int m_started = 0;  // 1 started, -1 failed
    QImage m_grabbed;
    std::chrono::steady_clock::time_point m_last;

    // Held while a frame uses the window, so the window's surface never goes under one.
    std::mutex m_surfaceMutex;
    bool m_surface = false;
};

}  // namespace vellumor
