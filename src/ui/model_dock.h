// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QDockWidget>

#include "editor/current_texture.h"
#include "editor/map_model.h"
#include "editor/object_model.h"
#include "ui/toolkit/value_label.h"

class QLabel;
class QPushButton;
class QSettings;

namespace vellumor {

class ModelView;

// "Model", a dock with a 3D view of one object: the one chosen in the Objects dock, else the one
// that uses the current texture most. Its title names the object; pointing at a polygon names its
// record, and a click asks for the editor on it. It follows the map, the table and the current
// texture. Without OpenGL it says so in one line and draws nothing.
class ModelDock final : public QDockWidget,
                        private MapModel::Listener,
                        private CurrentTexture::Listener {
    Q_OBJECT
public:
    ModelDock(QWidget* parent, MapModel& map, CurrentTexture& current);
    ~ModelDock() override;

    // The object chosen in the Objects dock (index into the objects), or -1 for none.
    void showObject(int object);
    // A click on a polygon: its record.
    std::function<void(int record)> onOpenRecord;

    // Whether the dock shows is kept across runs; it is closed until it was left open.
    void restore(const QSettings& settings);
    void save(QSettings& settings) const;

    // The object shown (index into the objects), or -1; its geometry, valid or with its reason.
    int shownObject() const { return m_model.object; }
    const ObjectModel& model() const { return m_model; }
    // Null until the dock has shown with OpenGL at hand.
    ModelView* view() const { return m_view; }
    QLabel* message() const { return m_message; }
    toolkit::ValueLabel* status() const { return m_status; }
    QPushButton* frameButton() const { return m_frame; }

    // Whether an OpenGL 3.3 (or OpenGL ES 3) context can be made here, tried once a run.
    static bool openGLAvailable();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void mapReplaced() override;
    void mapPixelsChanged(const PixelRect& area) override;
    void recordChanged(int index) override;
    void currentTextureChanged() override;
    void refresh(bool anew);
    void makeView();
    void pointed(const std::optional<ModelHit>& hit);
    void showStatus();
    const WadObject* shownEntry() const;

    MapModel& m_map;
    CurrentTexture& m_current;
    int m_chosen = -1;
    ObjectModel m_model;
    bool m_stale = true;            // the view must take the whole map and the model again
    QLabel* m_message;              // why there is no model, or no OpenGL, in one line
    ModelView* m_view = nullptr;    // the 3D view, made when the dock first shows with OpenGL
    QPushButton* m_frame;           // "Frame": the whole object back in view (Home too)
    toolkit::ValueLabel* m_status;  // the record of the polygon pointed at
};

}  // namespace vellumor
