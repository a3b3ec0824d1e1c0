// SPDX-License-Identifier: MIT
#include "ui/model_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "editor/texture_geometry.h"
#include "ui/model_renderer.h"

namespace vellumor {

namespace {

// Keeps a window's 3D view of one object in step with the map, the record table and the user's
// input, handing copies of all of it to a ModelRenderer. Model, map and table changes mark the
// scene stale and restart a zero-interval single-shot timer, so a burst of them builds the scene
// once in sync(). Pixel edits go over as per-page patches, and camera, size or record changes go
// over as a new sight. Where the renderer has no thread, each handover starts a 16 ms timer that
// runs its step. The requested context is OpenGL 3.3 core on desktop GL and version 3.0 on other
// GL modules, both with a 24-bit depth buffer.
QSurfaceFormat viewFormat() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL) {
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
    } else {
        format.setVersion(3, 0);
    }
    format.setDepthBufferSize(24);
    return format;
}

}  // namespace

ModelView::ModelView(const MapModel& map) : m_map(map) {
    setObjectName("ModelViewWindow");
    setSurfaceType(QSurface::OpenGLSurface);
    const QSurfaceFormat format = viewFormat();
    setFormat(format);
    setMinimumSize({160, 120});
    m_syncTimer = new QTimer(this);
    m_syncTimer->setSingleShot(true);
    m_syncTimer->setInterval(0);
    connect(m_syncTimer, &QTimer::timeout, this, [this] { sync(); });
    m_stepTimer = new QTimer(this);
    m_stepTimer->setSingleShot(true);
    m_stepTimer->setInterval(16);
    connect(m_stepTimer, &QTimer::timeout, this, [this] { m_renderer->step(); });
    m_renderer = std::make_unique<ModelRenderer>(*this, format);
    // When start fails, m_ready stays false and every method that would hand work over returns
    // early, so the step timer is never started.
    m_ready = m_renderer->start();
}

// The frames' thread ends before the window's surface goes.
ModelView::~ModelView() {
    m_renderer.reset();
}

void ModelView::setModel(const ObjectModel* model) {
    // An invalid model is treated as no model.
    m_model = model && model->valid() ? model : nullptr;
    schedule();
    frameModel();
}

void ModelView::setCurrentRecord(int record) {
    if (record == m_currentRecord) return;
    m_currentRecord = record;
    showSight();
}

// The part of the area on each page the texture holds goes over as a copy of its rows.
void ModelView::mapPixelsChanged(const PixelRect& area) {
    // A stale scene is rebuilt from whole pages anyway, and m_layerOfPage still maps the old
    // scene's layers, so patches would be wasted or misplaced.
    if (!m_ready || m_sceneStale || !m_map.hasDocument()) return;
    const TextureMap& map = m_map.document().TextureMap;
    // Columns are clipped to the map's width and rows to its height; an empty column span hands
    // nothing over.
    const int left = std::max(area.left, 0), right = std::min(area.right, kMapWidth);
    const int bottom = std::min(area.bottom, map.rows());
    if (left >= right) return;
    // The area is cut into bands that stay within one page: rows run from y up to the smaller of
    // bottom and the next page's first row, so an area that crosses a page boundary goes over as
    // two patches, the second starting at row 0 of its layer.
    for (int y = std::max(area.top, 0); y < bottom;) {
        const int page = y / kPageRows;
        const int end = std::min(bottom, (page + 1) * kPageRows);
        // Pages the model does not show have no layer (-1) and are skipped, as are pages beyond
        // the map size the scene was built for.
        const int layer = std::size_t(page) < m_layerOfPage.size() ? m_layerOfPage[page] : -1;
        if (layer >= 0) {
            // The stride is one full map row at 3 bytes per texel, so the renderer reads the
            // band's rows from inside the map itself.
            m_renderer->patch(layer, left, y - page * kPageRows, right - left, end - y,
                              reinterpret_cast<const std::uint8_t*>(map.row(y) + left),
                              std::size_t(kMapWidth) * 3);
            m_uploaded += std::size_t(right - left) * std::size_t(end - y) * 3;
            handedOver();
        }
        y = end;
    }
}

void ModelView::mapReplaced() {
    schedule();
}

void ModelView::recordsChanged() {
    schedule();
}

void ModelView::frameModel() {
    // With no model or no bounds the camera stays where it is, but the sight is still sent.
    const auto box = m_model ? m_model->bounds() : std::nullopt;
    if (box) m_camera.frame(*box);
    showSight();
}

std::optional<ModelHit> ModelView::polygonAt(const QPointF& at) const {
    if (!m_model) return std::nullopt;
    const auto [origin, direction] = m_camera.ray(at, size());
    return pickPolygon(*m_model, origin, direction);
}

void ModelView::finish() {
    if (!m_ready) return;
    // A pending rebuild is done now, so the wait also covers the new scene.
    if (m_syncTimer->isActive()) sync();
    m_renderer->finish();
}

void ModelView::drawNow() {
    showSight();
    finish();
}

QImage ModelView::grabFramebuffer() {
    if (!m_ready) return {};
    // Without a stale scene this only sends the current sight before the grab.
    sync();
    return m_renderer->grab();
}

std::uint64_t ModelView::framesDrawn() const {
    return m_ready ? m_renderer->framesDrawn() : 0;
}

// A run of changes (a new model, map or table) builds the scene once.
void ModelView::schedule() {
    m_sceneStale = true;
    m_syncTimer->start();
}

void ModelView::sync() {
    // Stopping the timer makes this call serve as the burst's one build.
    m_syncTimer->stop();
    if (!m_ready) return;
    if (m_sceneStale) {
        m_sceneStale = false;
        ModelScene scene = buildScene();
        // Page bytes count toward uploadedBytes along with patch bytes.
        m_uploaded += scene.pages.size();
        m_renderer->setScene(std::move(scene));
    }
    showSight();
}

void ModelView::showSight() {
    if (!m_ready) return;
    const qreal scale = devicePixelRatio();
    ModelSight sight;
    sight.transform = m_camera.projection(size()) * m_camera.viewMatrix();
    sight.current = m_currentRecord;
    // Device pixels are rounded: 161 logical pixels at ratio 1.5 give 241.5, which becomes 242.
    sight.pixels = QSize(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
    sight.shown = isExposed();
    m_renderer->setSight(sight);
    handedOver();
}

void ModelView::handedOver() {
    // The timer is only started when idle, so a burst of handovers waits for one step instead of
    // pushing it back.
    if (!m_renderer->threaded() && !m_stepTimer->isActive()) m_stepTimer->start();
}

// Only the pages the polygons show go into the texture, each as one layer: opening a model of a
// large map copies and uploads a few pages, not the map.
ModelScene ModelView::buildScene() {
    ModelScene scene;
    // The mappings are cleared before the early return, so later patches find no layers for an
    // empty scene.
    m_pages.clear();
    m_layerOfPage.clear();
    if (!m_model || !m_map.hasDocument()) return scene;
    const TextureMap& map = m_map.document().TextureMap;
    // Ceiling division: a partly filled last page still counts as a page.
    const int mapPages = (map.rows() + kPageRows - 1) / kPageRows;
    m_layerOfPage.assign(std::size_t(mapPages), -1);
    const int most = m_renderer->maxLayers();
    const std::vector<TextureRecord>& table = m_map.document().Textures;
    std::vector<DrawVertex> opaque, blended;
    for (const ModelMesh& mesh : m_model->meshes) {
        for (const ModelPolygon& polygon : mesh.polygons) {
            const std::size_t record = std::size_t(polygon.record());
            // A record index beyond the table is drawn with a default TextureRecord.
            const TextureRecord entry = record < table.size() ? table[record] : TextureRecord{};
            const auto corners = textureCorners(polygon, entry);
            const int top = ComputeTextureRect(entry).TexTop;
            // Floor division for negative tops, so a top of -1 lands on page -1 rather than page
            // 0.
            const int page = top >= 0 ? top / kPageRows : -((-top + kPageRows - 1) / kPageRows);
            // A record off the map shows the nearest page's texels, as a clamped layer would.
            int layer = 0;
            if (mapPages > 0) {
                const int held = std::clamp(page, 0, mapPages - 1);
                layer = m_layerOfPage[std::size_t(held)];
                // Layers are given out in the order that pages are first met.
                if (layer < 0 && int(m_pages.size()) < most) {
                    layer = int(m_pages.size());
                    m_pages.push_back(held);
                    m_layerOfPage[std::size_t(held)] = layer;
                } else if (layer < 0) {
                    // Once the driver's layer count is used up, every page without a layer is
                    // drawn from the last layer.
                    layer = most - 1;
                }
            }
            std::vector<DrawVertex>& out = polygon.semiTransparent() ? blended : opaque;
            const auto put = [&](int corner) {
                const ModelPoint& v = mesh.vertices[polygon.corners[std::size_t(corner)]];
                const MapPoint& p = corners[std::size_t(corner)];
                out.push_back({float(v.x), float(v.y), float(v.z), float(p.x / kMapWidth),
                               float((p.y - page * kPageRows) / kPageRows), float(layer),
                               float(record)});
            };
            // A quad is drawn as two triangles, corners 0-1-2 and 0-2-3.
            for (int corner : {0, 1, 2}) put(corner);
            if (polygon.quad) {
                for (int corner : {0, 2, 3}) put(corner);
            }
        }
    }
    // Opaque vertices come first and blended ones are appended, so opaqueVertices marks the split.
    scene.opaqueVertices = int(opaque.size());
    opaque.insert(opaque.end(), blended.begin(), blended.end());
    scene.vertices = std::move(opaque);
    scene.layers = int(m_pages.size());
    constexpr std::size_t kPageBytes = std::size_t(kPageRows) * kMapWidth * 3;
    scene.pages.resize(m_pages.size() * kPageBytes);
    for (std::size_t layer = 0; layer < m_pages.size(); ++layer) {
        const int first = m_pages[layer] * kPageRows;
        // The last page may be short; the rows after it stay zero from the resize.
        const int rows = std::min(kPageRows, map.rows() - first);
        std::memcpy(scene.pages.data() + layer * kPageBytes, map.row(first),
                    std::size_t(rows) * kMapWidth * 3);
    }
    return scene;
}

bool ModelView::event(QEvent* event) {
    // The renderer check covers surface events that arrive after the destructor has reset it.
    if (event->type() == QEvent::PlatformSurface && m_renderer) {
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
            m_renderer->surfaceCreated();
        } else {
            m_renderer->surfaceAboutToBeDestroyed();
        }
    }
    // Leaving the window tells the listener that nothing is pointed at.
    if (event->type() == QEvent::Leave && onPointed) onPointed(std::nullopt);
    return QWindow::event(event);
}

void ModelView::exposeEvent(QExposeEvent*) {
    showSight();
}

void ModelView::resizeEvent(QResizeEvent*) {
    showSight();
}

void ModelView::mousePressEvent(QMouseEvent* event) {
    m_pressAt = m_lastAt = event->position();
    // Any button starts a drag; only left and middle move the camera.
    m_dragging = event->button();
    m_moved = false;
}

void ModelView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (m_dragging == Qt::NoButton) {
        if (onPointed) onPointed(polygonAt(at));
        return;
    }
    const QPointF step = at - m_lastAt;
    m_lastAt = at;
    // Until the pointer has moved more than 3 pixels (Manhattan distance) from the press, the
    // camera stays put, so a click does not nudge the view.
    if ((at - m_pressAt).manhattanLength() > 3) m_moved = true;
    if (!m_moved) return;
    if (m_dragging == Qt::LeftButton) m_camera.turn(step.x(), step.y());
    if (m_dragging == Qt::MiddleButton) m_camera.move(step.x(), step.y(), height());
    showSight();
}

void ModelView::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = std::exchange(m_dragging, Qt::NoButton);
    // A click opens a polygon only when the left button both pressed and released and the pointer
    // never passed the drag threshold.
    if (button != event->button() || button != Qt::LeftButton || m_moved) return;
    const std::optional<ModelHit> hit = polygonAt(event->position());
    if (hit && onClicked) onClicked(*hit);
}

void ModelView::wheelEvent(QWheelEvent* event) {
    // Wheel deltas come in units of 120 per notch, so one notch zooms by 1.0.
    m_camera.zoom(event->angleDelta().y() / 120.0);
    showSight();
    event->accept();
}

void ModelView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        frameModel();
        return;
    }
    QWindow::keyPressEvent(event);
}

}  // namespace vellumor
