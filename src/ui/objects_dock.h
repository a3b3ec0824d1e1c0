// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include <QDockWidget>

#include "editor/current_texture.h"
#include "editor/map_model.h"
#include "ui/toolkit/value_label.h"

class QLabel;
class QLineEdit;
class QSettings;
class QTreeWidget;
class QTreeWidgetItem;

namespace vellumor {

// "Objects", a dock beside the map view: the movables and statics stored after the map, each with
// its meshes, polygons and records, narrowed by a filter. Choosing one shows its records on the
// map; Enter or a double click opens the editor on its lowest record. In the filter, Down moves
// into the list and Enter opens the one object left. It follows the model: a new WAD brings its
// objects, or the reason they cannot be read; the objects that use the current texture are in
// bold.
class ObjectsDock final : public QDockWidget,
                          private MapModel::Listener,
                          private CurrentTexture::Listener {
    Q_OBJECT
public:
    ObjectsDock(QWidget* parent, MapModel& map, CurrentTexture& current);
    ~ObjectsDock() override;

    // The records of the object chosen, lowest first; empty when none is.
    std::function<void(std::vector<int> records)> onObjectChosen;
    // Enter or a double click on an object: its lowest record.
    std::function<void(int record)> onOpenRecord;

    // The object chosen (index into the objects), or -1.
    int chosenObject() const;
    // Shows the dock filtered to the objects that use `record` ("texture 12").
    void showTextureUsers(int record);

    // Whether the dock shows is kept across runs; it is closed until it was left open.
    void restore(const QSettings& settings);
    void save(QSettings& settings) const;

    QLineEdit* filter() const { return m_filter; }
    QTreeWidget* list() const { return m_list; }
    QLabel* status() const { return m_status; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mapReplaced() override;
    void currentTextureChanged() override;
    void markCurrentUsers();
    void fill();
    void applyFilter();
    void chosen();
    void activated(QTreeWidgetItem* item);
    void filterEntered();
    // The rows the filter leaves, top first.
    QList<QTreeWidgetItem*> shownRows() const;
    const WadObject* objectOf(const QTreeWidgetItem* item) const;

    MapModel& m_map;
    CurrentTexture& m_current;
    QLineEdit* m_filter;  // narrows the list to the objects whose name holds the text, or that
                          // use a texture ("texture 12")
    QTreeWidget* m_list;  // one row per object: name, meshes, polygons, records
    toolkit::ValueLabel* m_status;  // how many objects, or why they cannot be read
};

}  // namespace vellumor
