// SPDX-License-Identifier: MIT
#include "ui/textures_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "document/texture_names.h"
#include "imaging/texture_image.h"

namespace vellumor {

// The table keeps only record numbers in display order (m_records) and a reverse index from record
// to row (m_rowOf). Both are rebuilt by setRows, reset and clear. Every cell is worked out from
// the map and the list each time the view asks.
TexturesTable::TexturesTable(QObject* parent, const MapModel& map, const TextureList& list)
    : QAbstractTableModel(parent), m_map(map), m_list(list) {}

// The table is flat: only the invisible root has rows, one for each entry of m_records, and an
// index with a valid parent has none.
int TexturesTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_records.size());
}

int TexturesTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant TexturesTable::data(const QModelIndex& index, int role) const {
    // A row whose record the list no longer holds gives an empty value, so it draws blank until
    // the rows are set anew.
    if (!index.isValid() || std::size_t(index.row()) >= m_records.size()) return {};
    const int record = m_records[std::size_t(index.row())];
    if (record >= m_list.size()) return {};
    // The record role answers for every column, before any column test; the picture delegate reads
    // it to find the record's rectangle.
    if (role == kRecordRole) return record;
    if (role == Qt::TextAlignmentRole) {
        return index.column() == Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Groups and names come from the document's own table, which may be shorter than the list; a
    // record past its end shows an empty group and name.
    const auto name = [&]() -> TextureName {
        const auto& names = m_map.document().TextureNames;
        return std::size_t(record) < names.size() ? names[std::size_t(record)] : TextureName{};
    };
    // Only the picture cell has a tooltip, the record's label from the document.
    if (role == Qt::ToolTipRole && index.column() == Picture) {
        return QString::fromStdString(textureLabel(m_map.document(), record));
    }
    if (role != Qt::DisplayRole) return {};
    // Picture has no display text: the switch's default leaves it empty for the picture delegate
    // to draw.
    const TextureRect& rect = m_list.rect(record);
    switch (index.column()) {
        case Number:
            return QString::number(record);
        case Size:
            return QString("%1 x %2").arg(rect.TexWidth).arg(rect.TexHeight);
        case Group:
            return QString::fromStdString(name().Group);
        case Name:
            return QString::fromStdString(name().Name);
        case Use:
            return QString::fromStdString(m_list.useText(record));
        case Pixels:
            return QString::fromStdString(m_list.sharingText(record));
        default:
            return {};
    }
}

// The text delegate draws cells itself and asks for the display string through this.
QString TexturesTable::text(int row, int column) const {
    return data(index(row, column), Qt::DisplayRole).toString();
}

// Titles follow the Column order; vertical headers and sections outside 0 to Columns - 1 get none.
QVariant TexturesTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {"Picture", "Number", "Size",  "Group",
                                          "Name",    "Use",    "Pixels"};
    return section >= 0 && section < Columns ? QString(kTitles[section]) : QVariant();
}

// Nothing is reordered here: the key and direction are recorded, and onSorted has the dock work
// out the rows and hand them to setRows. Group and Name share one key, and Picture, Number and
// Pixels all sort by number; a descending click on Pixels gives Key::Number with m_descending
// true.
void TexturesTable::sort(int column, Qt::SortOrder order) {
    using Key = TextureList::SortKey;
    m_key = column == Size                      ? Key::Size
            : column == Group || column == Name ? Key::Group
            : column == Use                     ? Key::Use
                                                : Key::Number;
    m_descending = order == Qt::DescendingOrder;
    if (onSorted) onSorted();
}

int TexturesTable::rowOf(int record) const {
    return record >= 0 && std::size_t(record) < m_rowOf.size() ? m_rowOf[std::size_t(record)] : -1;
}

void TexturesTable::setRows(std::vector<int> records) {
    // Persistent indexes (selection, current row) are read after layoutAboutToBeChanged and moved
    // before layoutChanged, the order Qt asks of a layout change.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rowOf(std::size_t(m_list.size()), -1);
    for (std::size_t row = 0; row < records.size(); ++row)
        rowOf[std::size_t(records[row])] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    // Each old index is mapped through its record, not its row. If record 7 moves from row 2 to
    // row 5, the index at (2, c) becomes (5, c). A record no longer shown gets an invalid index
    // and so leaves the selection.
    for (const QModelIndex& index : before) {
        const int record = m_records[std::size_t(index.row())];
        const int row = std::size_t(record) < rowOf.size() ? rowOf[std::size_t(record)] : -1;
        after << (row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    m_records = std::move(records);
    m_rowOf = std::move(rowOf);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Unlike setRows, a reset keeps no persistent index, and the text delegate drops every layout on
// modelReset.
void TexturesTable::reset(std::vector<int> records) {
    beginResetModel();
    m_records = std::move(records);
    m_rowOf.assign(std::size_t(m_list.size()), -1);
    for (std::size_t row = 0; row < m_records.size(); ++row)
        m_rowOf[std::size_t(m_records[row])] = int(row);
    endResetModel();
}

// Emptying the vectors needs no memory, so this can run just after a fill failed for lack of it.
void TexturesTable::clear() {
    beginResetModel();
    m_records.clear();
    m_rowOf.clear();
    endResetModel();
}

// Only the Picture column is signalled, so the text delegate keeps its laid-out texts; records not
// shown get -1 from rowOf and are skipped.
void TexturesTable::picturesChanged(const std::vector<int>& records) {
    for (int record : records) {
        const int row = rowOf(record);
        if (row >= 0) emit dataChanged(index(row, Picture), index(row, Picture));
    }
}

// One range covers every row and the columns Group through Name; since that lies right of Picture,
// the text delegate drops all its layouts.
void TexturesTable::namesChanged() {
    if (!m_records.empty())
        emit dataChanged(index(0, Group), index(int(m_records.size()) - 1, Name));
}

void paintCellGround(QPainter* painter, const QStyleOptionViewItem& option) {
    // Disabled wins first, then Normal for an active window and Inactive otherwise, so a selection
    // in a background window takes the inactive highlight.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state & QStyle::State_Active   ? QPalette::Normal
                                                                               : QPalette::Inactive;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies the shared QStyleOption fields (rect, state, palette, direction) into the focus
        // option.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        const QWidget* widget = option.widget;
        // The view's own style when the option names a widget, else the application's.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

void TexturePictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    paintCellGround(painter, option);
    const Bitmap* surface = m_map.surfacePixels();
    const int record = index.data(TexturesTable::kRecordRole).toInt();
    // Without a surface, or for a record the list no longer holds, only the ground is drawn.
    if (!surface || record < 0 || record >= m_list.size()) return;
    const TextureRect& rect = m_list.rect(record);
    // The texture fitted into the box, its sides in proportion; sampled at the device's pixels.
    const double scale = std::min(double(kBox) / rect.TexWidth, double(kBox) / rect.TexHeight);
    const QSize size(std::max(1, int(std::lround(rect.TexWidth * scale))),
                     std::max(1, int(std::lround(rect.TexHeight * scale))));
    // At a device ratio of 2 that 32 x 8 picture is sampled at 64 x 16 device pixels.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const int width = std::max(1, int(std::lround(size.width() * ratio)));
    const int height = std::max(1, int(std::lround(size.height() * ratio)));
    // The buffer only grows and is reused for every cell painted. The source rectangle at the draw
    // limits each picture to its own width and height, so leftovers of a larger earlier picture
    // never show.
    if (m_picture.width() < width || m_picture.height() < height)
        m_picture = QImage(std::max(width, m_picture.width()), std::max(height, m_picture.height()),
                           QImage::Format_RGB32);
    QImage& picture = m_picture;
    // Rows are bounded by both the map's texture rows and the surface's height; anything outside
    // is drawn in magenta.
    const int rows = std::min(m_map.document().TextureMap.rows(), surface->height());
    const QRgb magenta = qRgb(kTransparent.R, kTransparent.G, kTransparent.B);
    // Column positions are computed once per picture for up to 4 * kBox columns; wider pictures
    // work out the rest per pixel inside the row loop.
    std::int64_t columns[4 * kBox];  // the map column of each picture column
    const int across = std::min(width, int(std::size(columns)));
    for (int x = 0; x < across; ++x)
        columns[x] = rect.TexLeft + std::int64_t(x) * rect.TexWidth / width;
    for (int y = 0; y < height; ++y) {
        const std::int64_t mapRow = rect.TexTop + std::int64_t(y) * rect.TexHeight / height;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const std::uint8_t* row =
            mapRow >= 0 && mapRow < rows ? surface->row(int(mapRow)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const std::int64_t column =
                x < across ? columns[x] : rect.TexLeft + std::int64_t(x) * rect.TexWidth / width;
            // A row or column outside the map gives the colour kTransparent names.
            if (!row || column < 0 || column >= kMapWidth) {
                out[x] = magenta;
                continue;
            }
            // The surface holds three bytes per pixel in blue, green, red order, so they are
            // passed to qRgb reversed.
            const std::uint8_t* bgr = row + column * 3;
            out[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
    }
    // With the device pixel ratio set, width x height device pixels cover the logical size,
    // centred in the cell.
    picture.setDevicePixelRatio(ratio);
    const QRect cell = option.rect;
    painter->drawImage(QPoint(cell.x() + (cell.width() - size.width()) / 2,
                              cell.y() + (cell.height() - size.height()) / 2),
                       picture, QRect(0, 0, width, height));
}

TextureTextDelegate::TextureTextDelegate(QObject* parent, const TexturesTable& table)
    : QStyledItemDelegate(parent), m_table(table) {
    // Whatever changes a text (names, uses, a record's rectangle, a new table) comes as one of
    // these; a picture's change alone does not.
    connect(&table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // A range reaching right of Picture touches some text column; a change confined to
                // Picture keeps the layouts.
                if (to.column() > TexturesTable::Picture || from.column() > TexturesTable::Picture)
                    forget();
            });
    connect(&table, &QAbstractItemModel::modelReset, this, [this] { forget(); });
}

void TextureTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    paintCellGround(painter, option);
    const int row = index.row(), column = index.column();
    if (std::size_t(row) >= m_table.records().size()) return;
    // A new font makes every layout stale, so all are dropped and the font remembered.
    if (option.font != m_font) {
        m_laidOut.clear();
        m_font = option.font;
    }
    // A few screens' worth is kept; scrolling far lays out anew.
    constexpr std::size_t kKept = 4096;
    // Past the limit the whole cache is dropped at once rather than trimmed.
    if (m_laidOut.size() > kKept) m_laidOut.clear();
    constexpr int kMargin = 4;
    const int width = std::max(0, option.rect.width() - 2 * kMargin);
    // The key is by record, not row, so a layout follows its record through sorts and filters:
    // record 5 in column Group (3) gives 5 * 7 + 3 = 38.
    const std::uint64_t key =
        std::uint64_t(m_table.records()[std::size_t(row)]) * TexturesTable::Columns +
        std::uint64_t(column);
    LaidOut& cell = m_laidOut[key];
    // A fresh entry has a null text and so is laid out; a kept entry is laid out again only when
    // its cell's width changes.
    if (cell.width != width || cell.text.text().isNull()) {
        const QFontMetrics metrics(option.font);
        QString text = metrics.elidedText(m_table.text(row, column), Qt::ElideRight, width);
        // A null elided string becomes an empty one, so the entry is not taken as fresh on every
        // paint.
        cell.text = QStaticText(text.isNull() ? QString("") : text);
        cell.text.setTextFormat(Qt::PlainText);
        cell.text.prepare(QTransform(), option.font);
        cell.width = width;
    }
    const QSizeF size = cell.text.size();
    // Number is right aligned; QRect::right() is x + width - 1, hence the + 1 so the text ends at
    // the margin.
    const qreal x = column == TexturesTable::Number
                        ? option.rect.right() - kMargin - size.width() + 1
                        : option.rect.x() + kMargin;
    const qreal y = option.rect.y() + (option.rect.height() - size.height()) / 2;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state & QStyle::State_Active   ? QPalette::Normal
                                                                               : QPalette::Inactive;
    painter->setPen(option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawStaticText(QPointF(x, y), cell.text);
}

// A picture cell asks for the 32-pixel box plus a small margin, 38 x 36.
QSize TexturePictureDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kBox + 6, kBox + 4};
}

}  // namespace vellumor
