// SPDX-License-Identifier: MIT
#include "ui/textures_dock.h"

#include <algorithm>
#include <new>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace vellumor {

namespace {

// The settings key that holds whether the dock was shown.
const char* const kShownKey = "view/textures";

}  // namespace

TexturesDock::TexturesDock(QWidget* parent, MapModel& map)
    : QDockWidget("Textures", parent), m_map(map) {
    setObjectName("TexturesDock");
    setAccessibleName("Textures");
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    m_filter = new QLineEdit(content);
    m_filter->setObjectName("TexturesFilter");
    m_filter->setAccessibleName("Texture filter");
    m_filter->setPlaceholderText("Filter: 12, 10-20, movable 3, a group or name");
    m_filter->setClearButtonEnabled(true);
    auto* toggles = new QHBoxLayout;
    m_unusedOnly = new QCheckBox("Unused only", content);
    m_unusedOnly->setObjectName("TexturesUnusedOnly");
    m_sharedOnly = new QCheckBox("Shared pixels only", content);
    m_sharedOnly->setObjectName("TexturesSharedOnly");
    toggles->addWidget(m_unusedOnly);
    toggles->addWidget(m_sharedOnly);
    toggles->addStretch(1);
    // The table and the picture delegate both read the same m_list, which is rebuilt by fill and
    // updated by recordChanged.
    m_table = new TexturesTable(this, m_map, m_list);
    m_view = new QTableView(content);
    m_view->setObjectName("TexturesList");
    m_view->setAccessibleName("Textures list");
    m_view->setModel(m_table);
    m_view->setItemDelegate(new TextureTextDelegate(m_view, *m_table));
    m_view->setItemDelegateForColumn(TexturesTable::Picture,
                                     new TexturePictureDelegate(m_view, m_map, m_list));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is only read here; typing or clicking never opens an editor on a cell.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Every row as high as a picture, fixed: the view works out which rows show without asking.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(TexturePictureDelegate::kBox + 4);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(TexturesTable::Picture, TexturePictureDelegate::kBox + 8);
    m_view->setColumnWidth(TexturesTable::Number, 52);
    m_view->setColumnWidth(TexturesTable::Size, 64);
    m_view->setColumnWidth(TexturesTable::Group, 72);
    m_view->setColumnWidth(TexturesTable::Name, 72);
    m_view->setColumnWidth(TexturesTable::Use, 80);
    // Sorting goes through the table, whose onSorted builds the rows again from m_list with the
    // new sort key.
    m_view->setSortingEnabled(true);
    m_view->horizontalHeader()->setSortIndicator(TexturesTable::Number, Qt::AscendingOrder);
    m_status = new toolkit::ValueLabel(content, "Textures status");
    m_status->setObjectName("TexturesStatus");
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_filter);
    layout->addLayout(toggles);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    setWidget(content);

    // Every filter change goes through follow, so once a list has gone stale it is refilled whole
    // instead of being filtered.
    const auto refilter = [this] { follow([this] { applyFilter(); }); };
    m_table->onSorted = refilter;
    connect(m_filter, &QLineEdit::textChanged, this, refilter);
    connect(m_unusedOnly, &QCheckBox::toggled, this, refilter);
    connect(m_sharedOnly, &QCheckBox::toggled, this, refilter);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && onPicked)
                    onPicked(current.data(TexturesTable::kRecordRole).toInt());
            });
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid() && onOpenRecord)
            onOpenRecord(index.data(TexturesTable::kRecordRole).toInt());
    });
    // The dock starts hidden; restore decides whether it shows.
    m_map.addListener(this);
    fill();
    hide();
}

TexturesDock::~TexturesDock() {
    m_map.removeListener(this);
}

void TexturesDock::restore(const QSettings& settings) {
    // The dock stays hidden when no setting has been saved yet.
    const bool shown = settings.value(kShownKey, false).toBool();
    setVisible(shown);
    // Before the window shows, the dock gets no show event to check its menu item by.
    toggleViewAction()->setChecked(shown);
}

void TexturesDock::save(QSettings& settings) const {
    // isHidden looks only at the dock's own flag, so a dock shown in a window that is itself
    // hidden is still saved as shown.
    settings.setValue(kShownKey, !isHidden());
}

std::vector<int> TexturesDock::selectedRecords() const {
    std::vector<int> records;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        records.push_back(index.data(TexturesTable::kRecordRole).toInt());
    // Records come back in ascending order, whatever the order of the selection or the view's
    // sort.
    std::sort(records.begin(), records.end());
    return records;
}

// After one step runs out of memory, the table is emptied and marked stale. The next event then
// refills everything instead of running its own step on a list that is only partly updated.
template <typename Step>
void TexturesDock::follow(Step&& step) {
    try {
        if (m_stale) {
            fill();
            m_stale = false;
            return;
        }
        step();
    } catch (const std::bad_alloc&) {
        m_stale = true;
        m_table->clear();
    }
}

void TexturesDock::mapReplaced() {
    follow([this] { fill(); });
}

void TexturesDock::mapPixelsChanged(const PixelRect& area) {
    // Only the pictures of records whose rectangles touch the changed area are redrawn.
    follow([&] { m_table->picturesChanged(m_list.recordsTouching(area)); });
}

// A record's rectangle moved: its picture, size and sharing change, and so may its place in the
// sort and the sharing of the records it left or joined.
void TexturesDock::recordChanged(int index) {
    follow([&] {
        m_list.recordChanged(m_map.document(), index);
        // The list is updated for that record first, then filtered again, since the record's row
        // may move or drop out.
        applyFilter();
        // The whole table is redrawn because other records' sharing may change. The empty check
        // keeps the last-row index from being -1.
        if (!m_table->records().empty()) {
            emit m_table->dataChanged(
                m_table->index(0, 0),
                m_table->index(m_table->rowCount() - 1, TexturesTable::Columns - 1));
        }
    });
}

void TexturesDock::historyChanged() {
    // This refreshes the table's names after a history change.
    follow([this] { m_table->namesChanged(); });
}

void TexturesDock::fill() {
    // This is a full rebuild of the list from the document and its objects; applyFilter reuses the
    // list as it stands.
    m_list.rebuild(m_map.document(), m_map.objects());
    const TextureList::Filter filter{m_filter->text().toStdString(), m_unusedOnly->isChecked(),
                                     m_sharedOnly->isChecked()};
    m_table->reset(m_list.rows(m_map.document(), m_map.objects(), filter, m_table->sortKey(),
                               m_table->descending()));
    showCount();
}

void TexturesDock::applyFilter() {
    const TextureList::Filter filter{m_filter->text().toStdString(), m_unusedOnly->isChecked(),
                                     m_sharedOnly->isChecked()};
    m_table->setRows(m_list.rows(m_map.document(), m_map.objects(), filter, m_table->sortKey(),
                                 m_table->descending()));
    showCount();
}

void TexturesDock::showCount() {
    if (!m_map.hasDocument()) {
        // Without a document there are no textures to count.
        m_status->setText("No WAD is loaded.");
        return;
    }
    const int shown = m_table->rowCount(), all = m_list.size();
    // For example, 40 rows shown out of 500 reads "40 of 500 textures", and all 500 reads "500
    // textures".
    m_status->setText(shown == all ? QString("%1 textures").arg(all)
                                   : QString("%1 of %2 textures").arg(shown).arg(all));
}

}  // namespace vellumor
