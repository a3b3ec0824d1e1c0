// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>

#include "base/pixels.h"
#include "editor/map_model.h"
#include "editor/object_model.h"
#include "ui/model_camera.h"

class QOpenGLShaderProgram;
class QTimer;

namespace vellumor {

// The 3D view of one object, drawn from the live texture map: a 2D texture array with one layer
// per 256-row page, magenta texels left out, semi-transparent polygons blended, the current
// texture's polygons striped. Drag with the left button to turn, the middle button to move, the
// wheel to zoom. It draws what it is handed: the model, the map's changed rectangles.
class ModelView final : public QOpenGLWidget, private QOpenGLExtraFunctions {
    Q_OBJECT
public:
    ModelView(QWidget* parent, const MapModel& map);
    ~ModelView() override;

    // The model to draw (nothing for none); the camera frames it.
    void setModel(const ObjectModel* model);
    // The record whose polygons stand out; -1 for none.
    void setCurrentRecord(int record);
    // The map's pixels in `area` changed: only they are uploaded, before the next frame, which
    // comes at most once a display refresh (kFrameMs), so that a brush move never waits for one.
    void mapPixelsChanged(const PixelRect& area);
    // The whole map, or the table, changed.
    void mapReplaced();
    void recordsChanged();
    // Brings the whole model back into view.
    void frameModel();

    // The polygon under pixel `at`, which the pointer names and a click opens.
    std::optional<ModelHit> polygonAt(const QPointF& at) const;
    std::function<void(const std::optional<ModelHit>& hit)> onPointed;
    std::function<void(const ModelHit& hit)> onClicked;

    // Whether the last frame drew, and what the driver said when it could not start.
    bool drawing() const { return m_ready; }
    // The bytes uploaded to the texture since the view was made (its pages, its changed areas).
    std::size_t uploadedBytes() const { return m_uploaded; }
    const ModelCamera& camera() const { return m_camera; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool makeCurrentIfPossible();
    void releaseGL();
    void uploadMap();
    void uploadArea(const PixelRect& area);
    void buildVertices();

    static constexpr int kFrameMs = 16;
    QTimer* m_frameTimer;
    const MapModel& m_map;
    const ObjectModel* m_model = nullptr;
    ModelCamera m_camera;
    int m_currentRecord = -1;
    bool m_ready = false;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    GLuint m_texture = 0, m_vertexArray = 0, m_buffer = 0;
    int m_pages = 0;
    bool m_mapStale = true, m_verticesStale = true;
    PixelRect m_dirty;
    // Opaque triangles first, then the semi-transparent ones, in vertices.
    GLsizei m_opaqueVertices = 0, m_blendedVertices = 0;
    std::size_t m_uploaded = 0;
    QPointF m_pressAt, m_lastAt;
    Qt::MouseButton m_dragging = Qt::NoButton;
    bool m_moved = false;
};

}  // namespace vellumor
