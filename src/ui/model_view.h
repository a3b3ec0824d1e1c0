// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWindow>

#include "base/pixels.h"
#include "editor/map_model.h"
#include "editor/object_model.h"
#include "ui/model_camera.h"

class QTimer;

namespace vellumor {

class ModelRenderer;
struct ModelScene;

// The 3D view of one object, drawn from the live texture map: a 2D texture array with one layer
// for each map page the object's polygons show, magenta texels left out, semi-transparent
// polygons blended, the current texture's polygons striped. Drag with the left button to turn,
// the middle button to move, the wheel to zoom. It is an OpenGL window of its own, which the dock
// holds in a window container, so the rest of the program's window stays a plain raster window;
// its frames are drawn on a thread of their own (ModelRenderer). It draws what it is handed: the
// model, the map's changed rectangles.
class ModelView final : public QWindow {
    Q_OBJECT
public:
    explicit ModelView(const MapModel& map);
    ~ModelView() override;

    // The model to draw (nothing for none); the camera frames it.
    void setModel(const ObjectModel* model);
    // The record whose polygons stand out; -1 for none.
    void setCurrentRecord(int record);
    // The map's pixels in `area` changed: the part of it on the pages the model shows is copied
    // and handed to the frames' thread, which draws it with its next frame.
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

    // Whether OpenGL could start here.
    bool drawing() const { return m_ready; }
    // The bytes handed over for the texture since the view was made (its pages, its changes).
    std::size_t uploadedBytes() const { return m_uploaded; }
    // The map pages the texture holds, in its layers' order.
    const std::vector<int>& pages() const { return m_pages; }
    const ModelCamera& camera() const { return m_camera; }

    // Waits until everything handed over is drawn.
    void finish();
    // Draws a frame now and waits for it.
    void drawNow();
    // Draws the current state into an image of the view's size in device pixels.
    QImage grabFramebuffer();
    // Frames drawn into the window.
    std::uint64_t framesDrawn() const;

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void schedule();
    void sync();
    void showSight();
    void handedOver();
    ModelScene buildScene();

    const MapModel& m_map;
    const ObjectModel* m_model = nullptr;
    std::unique_ptr<ModelRenderer> m_renderer;
    QTimer* m_syncTimer;  // the scene built once for a run of changes
    QTimer* m_stepTimer;  // the frames where they cannot have a thread
    ModelCamera m_camera;
    int m_currentRecord = -1;
    bool m_ready = false;
    bool m_sceneStale = true;
    std::vector<int> m_pages;        // the map page of each texture layer
    std::vector<int> m_layerOfPage;  // the layer of each map page, -1 for none
    std::size_t m_uploaded = 0;
    QPointF m_pressAt, m_lastAt;
    Qt::MouseButton m_dragging = Qt::NoButton;
    bool m_moved = false;
};

}  // namespace vellumor
