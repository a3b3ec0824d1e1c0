// SPDX-License-Identifier: MIT
#include "ui/objects_dock.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>

#include "editor/object_use.h"

namespace vellumor {

namespace {

// The QSettings key that restore reads and save writes, so the value saved on one run is the one
// read on the next.
const char* const kShownKey = "view/objects";

// Joins a number with its singular or plural word. Only exactly one takes the singular: count(1,
// "static", "statics") gives "1 static", and count(0, "static", "statics") gives "0 statics".
QString count(qsizetype value, const char* one, const char* many) {
    return QString("%1 %2").arg(value).arg(value == 1 ? one : many);
}

}  // namespace

// Builds the filter, list and status label in one vertical layout with the list taking the spare
// height. It then registers with both models before the first fill, so every later change reaches
// the dock. It ends hidden, and restore or showTextureUsers decides when it shows.
ObjectsDock::ObjectsDock(QWidget* parent, MapModel& map, CurrentTexture& current)
    : QDockWidget("Objects", parent), m_map(map), m_current(current) {
    // QMainWindow::saveState and restoreState tell docks apart by object name, so this name must
    // stay unique among the window's docks.
    setObjectName("ObjectsDock");
    setAccessibleName("Objects");
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    m_filter = new QLineEdit(content);
    m_filter->setObjectName("ObjectsFilter");
    m_filter->setAccessibleName("Object filter");
    m_filter->setPlaceholderText("Filter: movable, static, a number, texture 12");
    m_filter->setClearButtonEnabled(true);
    m_list = new QTreeWidget(content);
    m_list->setObjectName("ObjectsList");
    m_list->setAccessibleName("Objects list");
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // Single selection lets chosen and chosenObject read only the first selected item.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({"Object", "Meshes", "Polygons drawn", "Records"});
    m_list->headerItem()->setToolTip(
        2,
        "The polygons the object draws: a mesh counts each time the object draws it, and a mesh "
        "that objects share counts in each");
    // Only the Records column stretches; fill sizes the three columns before it to their contents.
    m_list->header()->setStretchLastSection(true);
    m_status = new toolkit::ValueLabel(content, "Objects status");
    m_status->setObjectName("ObjectsStatus");
    m_status->setWordWrap(true);
    // Plain text keeps a reason read from the file from being taken as rich text.
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    setWidget(content);

    // Every edit of the filter narrows the list again. Enter goes to filterEntered, and the event
    // filter catches Down before the line edit handles it.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { filterEntered(); });
    m_filter->installEventFilter(this);
    // Selection changes reach onObjectChosen through chosen. Activation, by Enter or by a click as
    // the platform defines it, goes to activated.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { chosen(); });
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { activated(item); });
    // Both registrations are undone in the destructor.
    m_map.addListener(this);
    m_current.addListener(this);
    fill();
    hide();
}

ObjectsDock::~ObjectsDock() {
    m_map.removeListener(this);
    m_current.removeListener(this);
}

// Following the texture is no command of the user's: without memory for it the rows stay as
// they were, and the editor goes on.
void ObjectsDock::currentTextureChanged() {
    try {
        markCurrentUsers();
    } catch (const std::bad_alloc&) {
    }
}

// The objects that use the current texture stand out in bold.
void ObjectsDock::markCurrentUsers() {
    // One flag per object, indexed like objects(). An object that usesOf lists more than once just
    // sets its flag again.
    std::vector<bool> users(m_map.objects().objects().size(), false);
    for (const ObjectUse& use : m_map.objects().usersOf(m_current.index()))
        users[std::size_t(use.object)] = true;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // The index comes from the UserRole data that fill stored. A row whose index lies past the
        // flags is treated as no user.
        const auto index = std::size_t(item->data(0, Qt::UserRole).toLongLong());
        const bool user = index < users.size() && users[index];
        // Rows already in the right weight are skipped, so a texture change restyles only the rows
        // whose state flips.
        if (item->font(0).bold() == user) continue;
        QFont font = item->font(0);
        font.setBold(user);
        // Each column gets the same font, so the whole row is bold, not just the name.
        for (int column = 0; column < m_list->columnCount(); ++column) item->setFont(column, font);
    }
}

// Gives -1 when nothing is selected or when objectOf finds no object for the row. Otherwise it
// gives the stored index into objects(), not the row number, so rows hidden by the filter do not
// shift it.
int ObjectsDock::chosenObject() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() || !objectOf(selected.front())
               ? -1
               : int(selected.front()->data(0, Qt::UserRole).toLongLong());
}

// Setting the text fires textChanged, so applyFilter narrows the list before the dock shows. For
// record 12 the filter reads "texture 12". raise brings the dock in front when it shares a tab
// with other docks.
void ObjectsDock::showTextureUsers(int record) {
    m_filter->setText(QString("texture %1").arg(record));
    show();
    raise();
}

// A missing key reads as false, so on a first run the dock stays closed.
void ObjectsDock::restore(const QSettings& settings) {
    const bool shown = settings.value(kShownKey, false).toBool();
    setVisible(shown);
    // Before the window shows, the dock gets no show event to check its menu item by.
    toggleViewAction()->setChecked(shown);
}

void ObjectsDock::save(QSettings& settings) const {
    // isHidden reflects the dock's own state even while the main window is hidden or minimized,
    // where isVisible would report false.
    settings.setValue(kShownKey, !isHidden());
}

// A replaced model means a new object list, so the rows are rebuilt.
void ObjectsDock::mapReplaced() {
    fill();
}

// The list of the objects held: a new WAD, or a new table for the same tail, brings them anew.
void ObjectsDock::fill() {
    // The blocker mutes the list until fill returns. Without it, clear and any clearSelection in
    // applyFilter would call chosen in the middle of the rebuild; fill sends one empty choice at
    // its end instead.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const WadObjects& objects = m_map.objects();
    // There are three outcomes: no document, objects that cannot be read (with the model's
    // reason), or the list itself.
    if (!m_map.hasDocument()) {
        m_status->setText("No WAD is loaded.");
    } else if (!objects.readable()) {
        m_status->setText("The objects after the map cannot be read: " +
                          QString::fromStdString(objects.reason()));
    } else {
        QList<QTreeWidgetItem*> items;
        for (std::size_t i = 0; i < objects.objects().size(); ++i) {
            const WadObject& object = objects.objects()[i];
            QStringList records;
            // The records are joined by spaces; records 4 and 9 give "4 9". The tooltip repeats
            // the text so a clipped column can still be read.
            for (const RecordUse& use : object.records) records << QString::number(use.record);
            auto* item = new QTreeWidgetItem(QStringList{
                QString::fromStdString(objectLabel(object)), QString::number(object.meshes.size()),
                QString::number(object.polygons), records.join(' ')});
            // The object's position in objects() is what every other method uses to map a row back
            // to its object. Hiding a row leaves it in place.
            item->setData(0, Qt::UserRole, qint64(i));
            item->setTextAlignment(1, Qt::AlignRight);
            item->setTextAlignment(2, Qt::AlignRight);
            item->setToolTip(3, records.join(' '));
            items << item;
        }
        m_list->addTopLevelItems(items);
        // The bold marks need the rows in the list, so they come after addTopLevelItems.
        markCurrentUsers();
        // The numbers take the room they need; the records get the rest.
        for (int column = 0; column < 3; ++column) m_list->resizeColumnToContents(column);
        // For example, 3 movables, 1 static and no unused records read "3 movables, 1 static, 0
        // unused records".
        m_status->setText(count(objects.movables(), "movable", "movables") + ", " +
                          count(objects.statics(), "static", "statics") + ", " +
                          count(objects.unusedCount(), "unused record", "unused records"));
    }
    // A filter typed before the rebuild keeps applying to the new rows. The list comes back with
    // nothing chosen, and since its signals were blocked, listeners are told here.
    applyFilter();
    if (onObjectChosen) onObjectChosen({});
}

void ObjectsDock::applyFilter() {
    // The text is trimmed, so " texture 12 " still matches the pattern below and a name filter
    // ignores outer spaces.
    const QString text = m_filter->text().trimmed();
    // "texture 12": the objects whose polygons show record 12.
    static const QRegularExpression texture("^texture\\s+(\\d+)$",
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = texture.match(text);
    std::vector<bool> users;
    if (match.hasMatch()) {
        users.assign(m_map.objects().objects().size(), false);
        bool ok = false;
        // A digit run too large for int, such as "texture 99999999999", fails the conversion, and
        // usersOf is asked for -1 instead.
        const int record = match.captured(1).toInt(&ok);
        for (const ObjectUse& use : m_map.objects().usersOf(ok ? record : -1))
            users[std::size_t(use.object)] = true;
    }
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const auto index = std::size_t(item->data(0, Qt::UserRole).toLongLong());
        // With "texture N", only the users of N show. Otherwise an empty filter shows every row,
        // and any other text keeps the rows whose name contains it in any case, so "STAT" keeps a
        // name containing "stat".
        const bool shown =
            match.hasMatch() ? index < users.size() && users[index]
                             : text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
    }
    // An object filtered out is no longer chosen.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->isHidden() && item->isSelected()) m_list->clearSelection();
    }
}

// Gives null for a null item, for objects that cannot be read, or for an index past the list.
// Otherwise it gives a pointer into the model's vector, meant to be used before the model changes
// again.
const WadObject* ObjectsDock::objectOf(const QTreeWidgetItem* item) const {
    const WadObjects& objects = m_map.objects();
    if (!item || !objects.readable()) return nullptr;
    const auto index = std::size_t(item->data(0, Qt::UserRole).toLongLong());
    return index < objects.objects().size() ? &objects.objects()[index] : nullptr;
}

// Sends the chosen object's records through objectRecords, or an empty vector when no row maps to
// an object.
void ObjectsDock::chosen() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    const WadObject* object = selected.isEmpty() ? nullptr : objectOf(selected.front());
    if (onObjectChosen) onObjectChosen(object ? objectRecords(*object) : std::vector<int>{});
}

QList<QTreeWidgetItem*> ObjectsDock::shownRows() const {
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (!item->isHidden()) rows << item;
    }
    return rows;
}

// Down in the filter goes on into the list, at its first row, as in a search field.
bool ObjectsDock::eventFilter(QObject* watched, QEvent* event) {
    // Down is taken only when some row is shown. Returning false for an empty list lets the line
    // edit handle the key as usual, and returning true keeps it from the line edit.
    if (watched == m_filter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        const QList<QTreeWidgetItem*> rows = shownRows();
        if (rows.isEmpty()) return false;
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setCurrentItem(rows.front());
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// Enter in the filter opens the object when the filter leaves exactly one.
void ObjectsDock::filterEntered() {
    // With no rows left, or with two or more, Enter does nothing. The single row is made current
    // first, so the row opened is the one marked in the list.
    const QList<QTreeWidgetItem*> rows = shownRows();
    if (rows.size() != 1) return;
    m_list->setCurrentItem(rows.front());
    activated(rows.front());
}

// Does nothing when the row has no object, the object has no records or no handler is set.
// Otherwise it opens the first entry of object->records.
void ObjectsDock::activated(QTreeWidgetItem* item) {
    const WadObject* object = objectOf(item);
    if (object && !object->records.empty() && onOpenRecord)
        onOpenRecord(object->records.front().record);
}

}  // namespace vellumor
