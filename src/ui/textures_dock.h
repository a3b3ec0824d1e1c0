// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include <QDockWidget>

#include "editor/map_model.h"
#include "editor/texture_list_model.h"
#include "ui/textures_table.h"
#include "ui/toolkit/value_label.h"

class QCheckBox;
class QLineEdit;
class QSettings;
class QTableView;

namespace vellumor {

// "Textures", a dock beside the map view: every record with a small picture of its pixels as the
// map holds them now, its number, size, group and name, its polygons and the record it shares
// its rectangle with; narrowed by a filter and sorted by a column. It follows the model: a
// change of map pixels redraws only the rows whose rectangles it touched.
class TexturesDock final : public QDockWidget, private MapModel::Listener {
    Q_OBJECT
public:
    TexturesDock(QWidget* parent, MapModel& map);
    ~TexturesDock() override;

    // A row was picked: its record is to be the current texture.
    std::function<void(int record)> onPicked;
    // Enter or a double click on a row.
    std::function<void(int record)> onOpenRecord;

    // The records of the rows selected, ascending; empty when none is.
    std::vector<int> selectedRecords() const;

    // Whether the dock shows is kept across runs; it is closed until it was left open.
    void restore(const QSettings& settings);
    void save(QSettings& settings) const;

    QLineEdit* filter() const { return m_filter; }
    QCheckBox* unusedOnly() const { return m_unusedOnly; }
    QCheckBox* sharedOnly() const { return m_sharedOnly; }
    QTableView* list() const { return m_view; }
    TexturesTable* table() const { return m_table; }
    toolkit::ValueLabel* status() const { return m_status; }

private:
    void mapReplaced() override;
    void mapPixelsChanged(const PixelRect& area) override;
    void recordChanged(int index) override;
    void historyChanged() override;
    // The whole list anew: a new table, or new objects.
    void fill();
    // The rows the filter and the sort give now.
    void applyFilter();
    void showCount();
    // Runs `step` as the list follows a change: a view never throws into the model. Without
    // memory for it, the list shows no rows until a later change finds memory to fill it anew.
    template <typename Step>
    void follow(Step&& step);

    MapModel& m_map;
    TextureList m_list;
    QLineEdit* m_filter;      // a number or range, "movable 12", or text of a group or name
    QCheckBox* m_unusedOnly;  // only the records no polygon names
    QCheckBox* m_sharedOnly;  // only the records that share their rectangle
    QTableView* m_view;       // one row per record shown
    TexturesTable* m_table;
    toolkit::ValueLabel* m_status;  // how many records show of how many
    // The list could not follow a change: it is filled anew at the next one.
    bool m_stale = false;
};

}  // namespace vellumor
