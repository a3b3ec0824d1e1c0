// SPDX-License-Identifier: MIT
#include "ui/model_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "editor/texture_geometry.h"

namespace vellumor {

namespace {

// One corner of a drawn triangle: its place, its place on the map (across, down the page, the
// page), the record it shows and whether it is blended.
struct DrawVertex {
    float x, y, z;
    float s, t, layer;
    float record;
};

const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 place;
layout(location = 2) in float record;
uniform mat4 transform;
out vec3 texturePlace;
flat out float shownRecord;
void main() {
    texturePlace = place;
    shownRecord = record;
    gl_Position = transform * vec4(position, 1.0);
}
)";

// Magenta texels are transparent. The current record's polygons get diagonal stripes of yellow
// and dark blue, which differ in lightness as well as hue, so that every eye tells them apart.
const char* const kFragmentShader = R"(
uniform highp sampler2DArray map;
uniform float current;
uniform float alpha;
in vec3 texturePlace;
flat in float shownRecord;
out vec4 colour;
void main() {
    vec4 texel = texture(map, texturePlace);
    if (texel.r > 0.99 && texel.g < 0.01 && texel.b > 0.99) discard;
    vec3 shown = texel.rgb;
    if (abs(shownRecord - current) < 0.5) {
        float stripe = mod(floor((gl_FragCoord.x + gl_FragCoord.y) / 6.0), 2.0);
        shown = mix(shown, stripe > 0.5 ? vec3(1.0, 0.88, 0.1) : vec3(0.05, 0.05, 0.4), 0.55);
    }
    colour = vec4(shown, alpha);
}
)";

}  // namespace

ModelView::ModelView(QWidget* parent, const MapModel& map) : QOpenGLWidget(parent), m_map(map) {
    setObjectName("ModelView");
    setAccessibleName("Model view");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(160, 120);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setInterval(kFrameMs);
    connect(m_frameTimer, &QTimer::timeout, this, [this] { update(); });
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL) {
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
    } else {
        format.setVersion(3, 0);
    }
    format.setDepthBufferSize(24);
    setFormat(format);
}

ModelView::~ModelView() {
    // The context outlives this part of the widget: its last signal must not reach it.
    if (context()) disconnect(context(), nullptr, this, nullptr);
    if (makeCurrentIfPossible()) {
        releaseGL();
        doneCurrent();
    }
}

bool ModelView::makeCurrentIfPossible() {
    if (!isValid()) return false;
    makeCurrent();
    return true;
}

void ModelView::releaseGL() {
    if (!m_ready) return;
    glDeleteTextures(1, &m_texture);
    glDeleteBuffers(1, &m_buffer);
    glDeleteVertexArrays(1, &m_vertexArray);
    m_program.reset();
    m_texture = m_buffer = m_vertexArray = 0;
    m_ready = false;
}

void ModelView::setModel(const ObjectModel* model) {
    m_model = model && model->valid() ? model : nullptr;
    m_verticesStale = true;
    frameModel();
}

void ModelView::setCurrentRecord(int record) {
    if (record == m_currentRecord) return;
    m_currentRecord = record;
    update();
}

void ModelView::mapPixelsChanged(const PixelRect& area) {
    m_dirty = m_dirty.united(area);
    if (!m_frameTimer->isActive()) m_frameTimer->start();
}

void ModelView::mapReplaced() {
    m_mapStale = true;
    m_verticesStale = true;
    m_dirty = {};
    update();
}

void ModelView::recordsChanged() {
    m_verticesStale = true;
    update();
}

void ModelView::frameModel() {
    const auto box = m_model ? m_model->bounds() : std::nullopt;
    if (box) m_camera.frame(*box);
    update();
}

std::optional<ModelHit> ModelView::polygonAt(const QPointF& at) const {
    if (!m_model) return std::nullopt;
    const auto [origin, direction] = m_camera.ray(at, size());
    return pickPolygon(*m_model, origin, direction);
}

void ModelView::initializeGL() {
    initializeOpenGLFunctions();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        releaseGL();
        doneCurrent();
    });
    const QByteArray header = context()->isOpenGLES() ? "#version 300 es\nprecision highp float;\n"
                                                      : "#version 330 core\n";
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, header + kVertexShader) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, header + kFragmentShader) ||
        !program->link()) {
        return;  // not drawing: the dock says so
    }
    m_program = std::move(program);
    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_buffer);
    glGenTextures(1, &m_texture);
    m_ready = true;
    m_mapStale = m_verticesStale = true;
}

void ModelView::uploadMap() {
    const TextureMap& map = m_map.document().TextureMap;
    GLint most = 256;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &most);
    m_pages = std::min((map.rows() + kPageRows - 1) / kPageRows, int(most));
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_texture);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB8, kMapWidth, kPageRows, std::max(m_pages, 1), 0,
                 GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    m_mapStale = false;
    m_dirty = {};
    if (m_pages > 0) uploadArea({0, 0, kMapWidth, std::min(map.rows(), m_pages * kPageRows)});
}

// The map's rows lie one after another, as the texture's pages do: whole pages go up in one
// call, a part of a page row by row from the map's own memory.
void ModelView::uploadArea(const PixelRect& area) {
    const TextureMap& map = m_map.document().TextureMap;
    const PixelRect clipped{std::max(area.left, 0), std::max(area.top, 0),
                            std::min(area.right, kMapWidth),
                            std::min(area.bottom, std::min(map.rows(), m_pages * kPageRows))};
    if (clipped.empty()) return;
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kMapWidth);
    const int width = clipped.right - clipped.left;
    int top = clipped.top;
    while (top < clipped.bottom) {
        const int page = top / kPageRows;
        const int row = top % kPageRows;
        if (row == 0 && width == kMapWidth && clipped.bottom - top >= kPageRows) {
            const int pages = (clipped.bottom - top) / kPageRows;
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, page, kMapWidth, kPageRows, pages, GL_RGB,
                            GL_UNSIGNED_BYTE, map.row(top));
            top += pages * kPageRows;
            continue;
        }
        const int rows = std::min(clipped.bottom, (page + 1) * kPageRows) - top;
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, clipped.left, row, page, width, rows, 1, GL_RGB,
                        GL_UNSIGNED_BYTE, map.row(top) + clipped.left);
        top += rows;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_uploaded += std::size_t(width) * std::size_t(clipped.bottom - clipped.top) * 3;
}

void ModelView::buildVertices() {
    m_verticesStale = false;
    m_opaqueVertices = m_blendedVertices = 0;
    if (!m_model) return;
    const std::vector<TextureRecord>& table = m_map.document().Textures;
    std::vector<DrawVertex> opaque, blended;
    for (const ModelMesh& mesh : m_model->meshes) {
        for (const ModelPolygon& polygon : mesh.polygons) {
            const std::size_t record = std::size_t(polygon.record());
            const TextureRecord entry = record < table.size() ? table[record] : TextureRecord{};
            const auto corners = textureCorners(polygon, entry);
            const int top = ComputeTextureRect(entry).TexTop;
            const int page = top >= 0 ? top / kPageRows : -((-top + kPageRows - 1) / kPageRows);
            std::vector<DrawVertex>& out = polygon.semiTransparent() ? blended : opaque;
            const auto put = [&](int corner) {
                const ModelPoint& v = mesh.vertices[polygon.corners[std::size_t(corner)]];
                const MapPoint& p = corners[std::size_t(corner)];
                out.push_back({float(v.x), float(v.y), float(v.z), float(p.x / kMapWidth),
                               float((p.y - page * kPageRows) / kPageRows), float(page),
                               float(record)});
            };
            for (int corner : {0, 1, 2}) put(corner);
            if (polygon.quad) {
                for (int corner : {0, 2, 3}) put(corner);
            }
        }
    }
    m_opaqueVertices = GLsizei(opaque.size());
    m_blendedVertices = GLsizei(blended.size());
    opaque.insert(opaque.end(), blended.begin(), blended.end());
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(opaque.size() * sizeof(DrawVertex)), opaque.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, s)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, record)));
    glBindVertexArray(0);
}

void ModelView::paintGL() {
    const qreal scale = devicePixelRatioF();
    glViewport(0, 0, GLsizei(std::lround(width() * scale)), GLsizei(std::lround(height() * scale)));
    glClearColor(0.24f, 0.25f, 0.27f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_ready) return;
    if (m_mapStale) {
        uploadMap();
    } else if (!m_dirty.empty()) {
        uploadArea(m_dirty);
        m_dirty = {};
    }
    if (m_verticesStale) buildVertices();
    if (m_opaqueVertices + m_blendedVertices == 0) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    m_program->bind();
    m_program->setUniformValue("transform", m_camera.projection(size()) * m_camera.viewMatrix());
    m_program->setUniformValue("map", 0);
    m_program->setUniformValue("current", GLfloat(m_currentRecord));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_texture);
    glBindVertexArray(m_vertexArray);
    m_program->setUniformValue("alpha", GLfloat(1));
    glDrawArrays(GL_TRIANGLES, 0, m_opaqueVertices);
    if (m_blendedVertices > 0) {
        // Over the opaque ones, without hiding each other.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        m_program->setUniformValue("alpha", GLfloat(0.5));
        glDrawArrays(GL_TRIANGLES, m_opaqueVertices, m_blendedVertices);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    m_program->release();
    glDisable(GL_DEPTH_TEST);
}

void ModelView::mousePressEvent(QMouseEvent* event) {
    m_pressAt = m_lastAt = event->position();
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
    if ((at - m_pressAt).manhattanLength() > 3) m_moved = true;
    if (!m_moved) return;
    if (m_dragging == Qt::LeftButton) m_camera.turn(step.x(), step.y());
    if (m_dragging == Qt::MiddleButton) m_camera.move(step.x(), step.y(), height());
    update();
}

void ModelView::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = std::exchange(m_dragging, Qt::NoButton);
    if (button != event->button() || button != Qt::LeftButton || m_moved) return;
    const std::optional<ModelHit> hit = polygonAt(event->position());
    if (hit && onClicked) onClicked(*hit);
}

void ModelView::wheelEvent(QWheelEvent* event) {
    m_camera.zoom(event->angleDelta().y() / 120.0);
    update();
    event->accept();
}

void ModelView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        frameModel();
        return;
    }
    QOpenGLWidget::keyPressEvent(event);
}

void ModelView::leaveEvent(QEvent* event) {
    if (onPointed) onPointed(std::nullopt);
    QOpenGLWidget::leaveEvent(event);
}

}  // namespace vellumor
