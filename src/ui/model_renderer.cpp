// SPDX-License-Identifier: MIT
#include "ui/model_renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QThread>
#include <QVector2D>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/pixels.h"
#include "document/platform.h"

namespace vellumor {

namespace {

// Passes each vertex's texture place (column, row, layer) and record on; the clip position goes on
// too so that the fragment shader can find the pixel's place, and the record is flat so it is
// never interpolated.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 place;
layout(location = 2) in float record;
uniform mat4 transform;
out vec3 texturePlace;
out vec4 clipPlace;
flat out float shownRecord;
void main() {
    texturePlace = place;
    shownRecord = record;
    gl_Position = transform * vec4(position, 1.0);
    clipPlace = gl_Position;
}
)";

// Magenta texels are transparent. The current record's polygons get diagonal stripes of yellow
// and dark blue, which differ in lightness as well as hue, so that every eye tells them apart.
// The stripes are laid from the pixel's place in the view rather than gl_FragCoord, whose rows
// a driver may count from either end depending on the framebuffer.
const char* const kFragmentShader = R"(
uniform highp sampler2DArray map;
uniform float current;
uniform float alpha;
uniform vec2 pixels;
in vec3 texturePlace;
in vec4 clipPlace;
flat in float shownRecord;
out vec4 colour;
void main() {
    vec4 texel = texture(map, texturePlace);
    if (texel.r > 0.99 && texel.g < 0.01 && texel.b > 0.99) discard;
    vec3 shown = texel.rgb;
    if (abs(shownRecord - current) < 0.5) {
        vec2 at = (clipPlace.xy / clipPlace.w * 0.5 + 0.5) * pixels;
        float stripe = mod(floor((at.x + at.y) / 6.0), 2.0);
        shown = mix(shown, stripe > 0.5 ? vec3(1.0, 0.88, 0.1) : vec3(0.05, 0.05, 0.4), 0.55);
    }
    colour = vec4(shown, alpha);
}
)";

}  // namespace

// The OpenGL objects, made in init and deleted in release with the context current; opaque and
// blended count the scene's vertices, the opaque ones first.
struct ModelRenderer::Gl {
    QOpenGLExtraFunctions* f = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> program;
    GLuint texture = 0, vertexArray = 0, buffer = 0;
    GLsizei opaque = 0, blended = 0;
};

// Touches no OpenGL; start makes the surface, the context and the thread.
ModelRenderer::ModelRenderer(QWindow& window, const QSurfaceFormat& format)
    : m_window(window), m_format(format) {}

ModelRenderer::~ModelRenderer() {
    // With a thread, m_stop is set under the lock and the thread is woken and joined; the thread
    // releases its own objects, since the context is current only there.
    if (m_thread) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread->wait();
        m_thread.reset();
    } else {
        release();
    }
}

bool ModelRenderer::start() {
    // The offscreen surface is made here, on the calling thread, before any drawing thread runs;
    // init and release make the context current on it.
    m_offscreen = std::make_unique<QOffscreenSurface>();
    m_offscreen->setFormat(m_format);
    m_offscreen->create();
    if (!m_offscreen->isValid()) return false;
    // Whether the window already has a platform surface that frames can go to; surfaceCreated and
    // surfaceAboutToBeDestroyed keep it up to date.
    m_surface = m_window.handle() != nullptr;
    // Without threaded OpenGL all work runs on the caller, and step or finish draws what was
    // asked.
    if (!QOpenGLContext::supportsThreadedOpenGL()) {
        if (init()) {
            m_started = 1;
            return true;
        }
        release();
        return false;
    }
    // The thread runs init and sets m_started to 1 or -1; start waits on m_done until it is no
    // longer 0.
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_started != 0; });
    if (m_started > 0) return true;
    lock.unlock();
    // A failed thread has already released its objects and is returning, so it is joined and
    // dropped.
    m_thread->wait();
    m_thread.reset();
    return false;
}

// Runs where the frames are drawn: the context belongs to that thread from the start.
bool ModelRenderer::init() {
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(m_format);
    // Made current on the offscreen surface, so setup needs no shown window.
    if (!m_context->create() || !m_context->makeCurrent(m_offscreen.get())) return false;
    const bool es = m_context->isOpenGLES();
    if (m_context->format().version() < qMakePair(3, es ? 0 : 3)) return false;
    auto gl = std::make_unique<Gl>();
    gl->f = m_context->extraFunctions();
    // The shader sources carry no #version line; OpenGL ES also needs a default float precision.
    const QByteArray header =
        es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    gl->program = std::make_unique<QOpenGLShaderProgram>();
    if (!gl->program->addShaderFromSourceCode(QOpenGLShader::Vertex, header + kVertexShader) ||
        !gl->program->addShaderFromSourceCode(QOpenGLShader::Fragment, header + kFragmentShader) ||
        !gl->program->link()) {
        return false;
    }
    QOpenGLExtraFunctions& f = *gl->f;
    GLint most = 256;
    f.glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &most);
    // At least one layer, whatever the query gives.
    m_maxLayers = std::max(int(most), 1);
    f.glGenTextures(1, &gl->texture);
    f.glBindTexture(GL_TEXTURE_2D_ARRAY, gl->texture);
    // Nearest filtering keeps each texel a sharp square; clamping stops sampling at a page's edge
    // from wrapping to the other side.
    f.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glGenVertexArrays(1, &gl->vertexArray);
    f.glGenBuffers(1, &gl->buffer);
    f.glBindVertexArray(gl->vertexArray);
    f.glBindBuffer(GL_ARRAY_BUFFER, gl->buffer);
    f.glEnableVertexAttribArray(0);
    f.glEnableVertexAttribArray(1);
    f.glEnableVertexAttribArray(2);
    // The attribute indices match the shader's locations: position, then the texture place
    // starting at DrawVertex::s, then the record.
    f.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), nullptr);
    f.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                            reinterpret_cast<void*>(offsetof(DrawVertex, s)));
    f.glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                            reinterpret_cast<void*>(offsetof(DrawVertex, record)));
    f.glBindVertexArray(0);
    m_gl = std::move(gl);
    // Let go of the offscreen surface so that render can make the context current on the window or
    // the offscreen surface.
    m_context->doneCurrent();
    return true;
}

void ModelRenderer::release() {
    // Deleting the objects needs the context current; if it cannot be made current, they go away
    // with the context.
    if (m_context && m_gl && m_context->makeCurrent(m_offscreen.get())) {
        QOpenGLExtraFunctions& f = *m_gl->f;
        f.glDeleteTextures(1, &m_gl->texture);
        f.glDeleteBuffers(1, &m_gl->buffer);
        f.glDeleteVertexArrays(1, &m_gl->vertexArray);
        m_gl->program.reset();
        m_context->doneCurrent();
    }
    m_gl.reset();
    m_context.reset();
}

void ModelRenderer::run() {
    // The frames give way to the window's own thread, which takes the user's input.
    platform::workBesideWindow("model frames");
    const bool ok = init();
    {
        std::lock_guard lock(m_mutex);
        // 1 for a working renderer, -1 for a failed one; start waits for either.
        m_started = ok ? 1 : -1;
    }
    m_done.notify_all();
    if (!ok) {
        release();
        return;
    }
    std::unique_lock lock(m_mutex);
    // Each pass draws everything asked so far; m_last paces the next frame and m_done wakes finish
    // and grab.
    while (waitForWork(lock)) {
        drawAsked(lock);
        // The hurry ends only once the drawing has caught up, not when more was asked during the
        // frame.
        if (m_drawn >= m_asked) m_hurry = false;
        m_last = std::chrono::steady_clock::now();
        m_done.notify_all();
    }
    lock.unlock();
    release();
}

// Frames come at most once a display refresh, unless a grab or a wait for them hurries them.
bool ModelRenderer::waitForWork(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        if (m_stop) return false;
        // Nothing new: the thread sleeps as idle, so that ask knows to wake it; the loop checks
        // again after every wake.
        if (m_asked <= m_drawn) {
            m_idle = true;
            m_wake.wait(lock);
            m_idle = false;
            continue;
        }
        // A hurry or a grab skips the wait for the next frame's time.
        if (m_hurry || m_grab) return true;
        const auto due = m_last + kFrame;
        if (std::chrono::steady_clock::now() >= due) return true;
        // Sleeps until kFrame after the last frame, unless woken before; the loop then checks for
        // stop and work again.
        m_wake.wait_until(lock, due);
    }
}

void ModelRenderer::step() {
    std::unique_lock lock(m_mutex);
    // Used when there is no thread: returns with nothing asked or with no working renderer.
    if (m_asked <= m_drawn || m_started <= 0) return;
    drawAsked(lock);
}

// Draws what was asked for up to now, with the lock let go while it draws.
void ModelRenderer::drawAsked(std::unique_lock<std::mutex>& lock) {
    // Work and sight are taken under the lock so that callers can queue more while this frame
    // draws; asks made meanwhile stay above m_drawn and bring another frame.
    Work work = std::exchange(m_work, {});
    const ModelSight sight = m_sight;
    const bool grab = std::exchange(m_grab, false);
    const std::uint64_t asked = m_asked;
    lock.unlock();
    render(std::move(work), sight, grab);
    lock.lock();
    m_drawn = asked;
}

// A thread that is busy, or waiting for the next frame's time, takes the work when it is done:
// only an idle one is woken, so that a brush move makes no system call here.
void ModelRenderer::ask(std::unique_lock<std::mutex>&) {
    // Every change raises the counter once; a frame is due while m_drawn is below it.
    ++m_asked;
    if (m_idle) m_wake.notify_one();
}

void ModelRenderer::setScene(ModelScene scene) {
    std::unique_lock lock(m_mutex);
    // The scene's pages hold every patch before it.
    m_work.patches.clear();
    m_work.bytes.clear();
    m_work.scene = std::make_unique<ModelScene>(std::move(scene));
    ask(lock);
}

void ModelRenderer::patch(int layer, int left, int top, int width, int height,
                          const std::uint8_t* first, std::size_t stride) {
    if (width <= 0 || height <= 0) return;
    std::unique_lock lock(m_mutex);
    // Three bytes a pixel: a patch 16 wide and 4 high takes 48-byte rows, 192 bytes, copied packed
    // whatever the source stride.
    const std::size_t rowBytes = std::size_t(width) * 3;
    const std::size_t offset = m_work.bytes.size();
    m_work.bytes.resize(offset + rowBytes * std::size_t(height));
    std::uint8_t* out = m_work.bytes.data() + offset;
    for (int row = 0; row < height; ++row, out += rowBytes, first += stride) {
        std::memcpy(out, first, rowBytes);
    }
    // The patch keeps an offset rather than a pointer, because later patches resize the buffer and
    // may move it.
    m_work.patches.push_back({layer, left, top, width, height, offset});
    ask(lock);
}

void ModelRenderer::setSight(const ModelSight& sight) {
    std::unique_lock lock(m_mutex);
    m_sight = sight;
    ask(lock);
}

void ModelRenderer::finish() {
    if (!m_thread) {
        step();
        return;
    }
    std::unique_lock lock(m_mutex);
    // A renderer that never started returns at once instead of waiting for frames that never come.
    if (m_started <= 0) return;
    m_hurry = true;
    m_wake.notify_one();
    const std::uint64_t wanted = m_asked;
    // Waits for every change asked up to now, not for later ones.
    m_done.wait(lock, [&] { return m_drawn >= wanted; });
}

QImage ModelRenderer::grab() {
    std::unique_lock lock(m_mutex);
    if (m_started <= 0) return {};
    // A grab asks for one more frame even with nothing changed; m_grabbed is cleared so that a
    // frame that cannot draw leaves it empty.
    m_grab = true;
    m_grabbed = {};
    const std::uint64_t wanted = ++m_asked;
    if (m_thread) {
        m_wake.notify_one();
        m_done.wait(lock, [&] { return m_drawn >= wanted; });
    } else {
        // No thread: step draws here and takes the lock itself.
        lock.unlock();
        step();
        lock.lock();
    }
    return std::exchange(m_grabbed, {});
}

void ModelRenderer::surfaceCreated() {
    // A mutex of its own, held by render over a whole frame, so that the surface's state cannot
    // change while a frame uses it.
    std::lock_guard lock(m_surfaceMutex);
    m_surface = true;
}

// Waits for a frame that uses the surface to end.
void ModelRenderer::surfaceAboutToBeDestroyed() {
    std::lock_guard lock(m_surfaceMutex);
    m_surface = false;
}

std::uint64_t ModelRenderer::framesDrawn() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

// Without the window's surface (not shown, or going), the work is uploaded all the same.
void ModelRenderer::render(Work work, const ModelSight& sight, bool grab) {
    std::lock_guard surfaceLock(m_surfaceMutex);
    // Frames go to the window only while its surface exists and the sight is shown with a size;
    // otherwise the work still reaches the offscreen context.
    const bool onWindow = m_surface && sight.shown && !sight.pixels.isEmpty();
    QSurface* target = onWindow ? static_cast<QSurface*>(&m_window) : m_offscreen.get();
    if (!m_context->makeCurrent(target)) return;
    upload(work);
    if (grab && !sight.pixels.isEmpty()) {
        // A grab draws into a framebuffer of its own at the view's pixel size, so the image does
        // not come from the window's buffer.
        QOpenGLFramebufferObject frame(sight.pixels,
                                       QOpenGLFramebufferObject::CombinedDepthStencil);
        frame.bind();
        draw(sight);
        QImage image = frame.toImage();
        frame.release();
        std::lock_guard lock(m_mutex);
        m_grabbed = std::move(image);
    }
    if (onWindow) {
        // Back to the window's own framebuffer after the grab's.
        m_gl->f->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
        draw(sight);
        m_context->swapBuffers(&m_window);
        std::lock_guard lock(m_mutex);
        // Counts only frames that reached the window.
        ++m_frames;
    }
    m_context->doneCurrent();
}

void ModelRenderer::upload(const Work& work) {
    QOpenGLExtraFunctions& f = *m_gl->f;
    f.glBindTexture(GL_TEXTURE_2D_ARRAY, m_gl->texture);
    // Rows are read packed, without padding, as patch and the scene's pages hold them.
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (work.scene) {
        const ModelScene& scene = *work.scene;
        // A new scene replaces the whole array: one layer per page of kMapWidth by kPageRows, with
        // one empty layer even when the scene has no pages.
        f.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB8, kMapWidth, kPageRows,
                       std::max(scene.layers, 1), 0, GL_RGB, GL_UNSIGNED_BYTE,
                       scene.layers > 0 ? scene.pages.data() : nullptr);
        f.glBindBuffer(GL_ARRAY_BUFFER, m_gl->buffer);
        f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scene.vertices.size() * sizeof(DrawVertex)),
                       scene.vertices.data(), GL_STATIC_DRAW);
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The scene's vertices hold the opaque ones first and the blended ones after them.
        m_gl->opaque = GLsizei(scene.opaqueVertices);
        m_gl->blended = GLsizei(scene.vertices.size()) - m_gl->opaque;
    }
    for (const Patch& patch : work.patches) {
        // Each patch is written into its own page layer at (left, top), in the order it was asked.
        f.glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, patch.left, patch.top, patch.layer, patch.width,
                          patch.height, 1, GL_RGB, GL_UNSIGNED_BYTE,
                          work.bytes.data() + patch.offset);
    }
}

void ModelRenderer::draw(const ModelSight& sight) {
    QOpenGLExtraFunctions& f = *m_gl->f;
    f.glViewport(0, 0, sight.pixels.width(), sight.pixels.height());
    f.glClearColor(0.24f, 0.25f, 0.27f, 1);
    f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An empty scene shows only the cleared background.
    if (m_gl->opaque + m_gl->blended == 0) return;
    QOpenGLShaderProgram& program = *m_gl->program;
    f.glEnable(GL_DEPTH_TEST);
    f.glDepthFunc(GL_LEQUAL);
    program.bind();
    program.setUniformValue("transform", sight.transform);
    program.setUniformValue("map", 0);
    program.setUniformValue("current", GLfloat(sight.current));
    program.setUniformValue("pixels", QVector2D(sight.pixels.width(), sight.pixels.height()));
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D_ARRAY, m_gl->texture);
    f.glBindVertexArray(m_gl->vertexArray);
    // Opaque polygons draw at full alpha; the blended ones later at 0.5.
    program.setUniformValue("alpha", GLfloat(1));
    if (m_gl->opaque > 0) f.glDrawArrays(GL_TRIANGLES, 0, m_gl->opaque);
    if (m_gl->blended > 0) {
        // Over the opaque ones, without hiding each other.
        f.glEnable(GL_BLEND);
        f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        f.glDepthMask(GL_FALSE);
        program.setUniformValue("alpha", GLfloat(0.5));
        f.glDrawArrays(GL_TRIANGLES, m_gl->opaque, m_gl->blended);
        f.glDepthMask(GL_TRUE);
        f.glDisable(GL_BLEND);
    }
    f.glBindVertexArray(0);
    program.release();
    // Blending and depth writes were restored after the blended pass, so every frame starts with
    // the same state.
    f.glDisable(GL_DEPTH_TEST);
}

}  // namespace vellumor
