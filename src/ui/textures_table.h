// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "editor/map_model.h"
#include "editor/texture_list_model.h"

namespace vellumor {

// The rows of the Textures list: one per record shown, in the order the filter and the sort give.
// It holds record numbers only; every cell is worked out from the map model when the view asks.
class TexturesTable final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Picture, Number, Size, Group, Name, Use, Pixels, Columns };
    // The record a row shows, for every column.
    static constexpr int kRecordRole = Qt::UserRole;

    TexturesTable(QObject* parent, const MapModel& map, const TextureList& list);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The text of a cell, as data() gives it for display.
    QString text(int row, int column) const;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The records to show, in order; rows that stay keep their selection.
    void setRows(std::vector<int> records);
    const std::vector<int>& records() const { return m_records; }
    // The row of `record`, or -1 when it is not shown.
    int rowOf(int record) const;
    // The table changed whole: every row anew.
    void reset(std::vector<int> records);
    // No rows, without allocating: what the list shows when it cannot follow the map.
    void clear();
    // The pictures of `records` changed; the rows of those shown are redrawn.
    void picturesChanged(const std::vector<int>& records);
    // Groups and names may have changed.
    void namesChanged();

    TextureList::SortKey sortKey() const { return m_key; }
    bool descending() const { return m_descending; }
    // The list asks the dock for its rows again after a sort.
    std::function<void()> onSorted;

private:
    const MapModel& m_map;
    const TextureList& m_list;
    std::vector<int> m_records;
    std::vector<int> m_rowOf;  // by record; -1 when hidden
    TextureList::SortKey m_key = TextureList::SortKey::Number;
    bool m_descending = false;
};

// Draws a row's picture straight from the map surface, sampled to the cell: no copy of the map,
// and only the device pixels the cell has.
class TexturePictureDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kBox = 32;  // the picture's side, in device-independent pixels

    TexturePictureDelegate(QObject* parent, const MapModel& map, const TextureList& list)
        : QStyledItemDelegate(parent), m_map(map), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const MapModel& m_map;
    const TextureList& m_list;
    mutable QImage m_picture;  // the box the pictures are sampled into, one after another
};

// Draws the text cells of the list without the style's item machinery: the row's ground only
// when it is selected, and each cell's text laid out once and kept while its record, width and
// font stay the same.
class TextureTextDelegate final : public QStyledItemDelegate {
public:
    TextureTextDelegate(QObject* parent, const TexturesTable& table);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The texts changed: laid out anew when next drawn.
    void forget() const { m_laidOut.clear(); }

private:
    struct LaidOut {
        int width = 0;
        QStaticText text;
    };
    const TexturesTable& m_table;
    mutable std::unordered_map<std::uint64_t, LaidOut> m_laidOut;  // by record and column
    mutable QFont m_font;
};

// The ground of a list cell: the selection's colour when it is selected, the focus frame on the
// current cell; nothing otherwise, the view having filled its background.
void paintCellGround(QPainter* painter, const QStyleOptionViewItem& option);

}  // namespace vellumor
