// SPDX-License-Identifier: MIT
// The objects after the map in the window: the Objects dock, the outlines of an object's records
// and of the unused ones, the map's tooltip and the editor's line on who uses a texture. Reading
// them changes nothing a save writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include "support/objects_builder.h"
#include "support/program.h"
#include "ui/objects_dock.h"

namespace vellumor {
namespace {

using testing::Bytes;

// The sample's records are 16 x 16 side by side along the top of the map: record r's left column
// is 16 r.
constexpr int left(int record) {
    // For example, record 3 starts at column 48 and record 6 covers columns 96 to 111, so column
    // 112 already lies in record 7.
    return 16 * record;
}

// Keeps the loaded WAD's bytes in original so that tests can compare a saved file against them
// byte for byte.
class Objects : public ::testing::Test, public testing::Program {
protected:
    Objects() {
        original = testing::sampleObjectsWad();
        form.show();
        EXPECT_TRUE(loadWad(dir.file("in.wad"), original));
    }
    MapPanel& view() { return *form.Frame3; }
    ObjectsDock& dock() { return *form.objectsDock(); }
    QTreeWidget& list() { return *dock().list(); }
    // Converting to RGB32 lets pixels be compared as plain red, green and blue, whatever format
    // the grab came in.
    QImage shown() {
        return view().Picture1->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    Color shownAt(const QImage& image, int x, int y) {
        const QRgb c = image.pixel(x, y);
        return rgb(qRed(c), qGreen(c), qBlue(c));
    }
    // At zoom 1 and scroll 0 a shown pixel at (x, y) lies over this map texel, which is how the
    // tests pair shownAt with mapAt.
    Color mapAt(int x, int y) const { return colorOf(document().TextureMap(x, y)); }
    // The filter hides rows rather than removing them, so visible rows are found by checking each
    // top-level item.
    QStringList visibleRows() {
        QStringList rows;
        for (int i = 0; i < list().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list().topLevelItem(i);
            if (!item->isHidden()) rows << item->text(0);
        }
        return rows;
    }
    // Returns nullptr when no row has exactly this name.
    QTreeWidgetItem* row(const QString& name) {
        const auto found = list().findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }
    QString usedBy() const { return form.findChild<QLabel*>("UsedByLabel")->text(); }
    // The move goes straight to the map's client with no button held, at client coordinates; the
    // window and global positions are mapped from it. sendEvent delivers it at once, so the
    // tooltip can be read right after.
    void pointAt(int x, int y) {
        QWidget* client = view().Picture1->client();
        const QPointF at(x, y);
        const QPointF window = client->mapTo(&form, at.toPoint());
        QMouseEvent event(QEvent::MouseMove, at, window, form.mapToGlobal(window), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &event);
    }
    QString tooltip() const { return form.Frame3->Picture1->client()->toolTip(); }

    testing::TempDir dir;
    Bytes original;
};

TEST_F(Objects, TheDockListsTheObjectsAndNarrowsToTheFilter) {
    EXPECT_TRUE(dock().isHidden());
    EXPECT_FALSE(form.VWOBJECTS->isChecked());
    form.VWOBJECTS->trigger();
    EXPECT_FALSE(dock().isHidden());
    EXPECT_EQ(dock().objectName(), "ObjectsDock");
    EXPECT_EQ(dock().windowTitle(), "Objects");

    // Movable 7's columns give 2 in the second column, 6 polygons drawn, and the records 1 2 3 5 7
    // it uses.
    ASSERT_EQ(list().topLevelItemCount(), 3);
    EXPECT_EQ(list().headerItem()->text(2), "Polygons drawn");
    const QTreeWidgetItem* movable = list().topLevelItem(1);
    EXPECT_EQ(movable->text(0), "movable 7");
    EXPECT_EQ(movable->text(1), "2");
    EXPECT_EQ(movable->text(2), "6");
    EXPECT_EQ(movable->text(3), "1 2 3 5 7");
    EXPECT_EQ(dock().status()->text(), "2 movables, 1 static, 2 unused records");

    // The match ignores case, since "STATIC" finds "static 12"; "7" appears only in "movable 7".
    dock().filter()->setText("STATIC");
    EXPECT_EQ(visibleRows(), QStringList{"static 12"});
    dock().filter()->setText("7");
    EXPECT_EQ(visibleRows(), QStringList{"movable 7"});
    dock().filter()->clear();
    EXPECT_EQ(visibleRows(), (QStringList{"movable 0", "movable 7", "static 12"}));

    // A chosen object that the filter hides is no longer chosen, nor outlined.
    list().setCurrentItem(row("movable 0"));
    EXPECT_EQ(view().objectRecords(), (std::vector<int>{1, 2, 3, 4}));
    dock().filter()->setText("static");
    EXPECT_TRUE(view().objectRecords().empty());
}

TEST_F(Objects, AChosenObjectIsOutlinedBroughtIntoSightAndOpenedInTheEditor) {
    form.VWOBJECTS->trigger();
    // At zoom 4 and scrolled to the bottom, the top row of the map is out of sight until the
    // choice scrolls it back in.
    view().setZoom(4);
    view().VScroll1->setValue(view().VScroll1->Max());
    list().setCurrentItem(row("movable 7"));
    EXPECT_EQ(view().objectRecords(), (std::vector<int>{1, 2, 3, 5, 7}));

    // The first record's top row came into sight.
    const QPoint top =
        view().Picture1->client()->mapTo(view().Picture2->client(), QPoint(left(1) * 4, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LT(top.y(), view().Picture2->innerHeight());

    // Zoom 1 and scroll 0 make shown pixels line up with map texels for the checks below.
    view().setZoom(1);
    view().VScroll1->setValue(0);
    const QImage image = shown();
    // The outline covers the two left columns of each record the object uses; the third column
    // shows the map unchanged.
    for (const int record : {1, 5, 7}) {
        EXPECT_EQ(shownAt(image, left(record), 5), MapOverlay::objectOver(mapAt(left(record), 5)))
            << record;
        EXPECT_EQ(shownAt(image, left(record) + 1, 5),
                  MapOverlay::objectOver(mapAt(left(record) + 1, 5)))
            << record;
        EXPECT_EQ(shownAt(image, left(record) + 2, 5), mapAt(left(record) + 2, 5)) << record;
    }
    // Records 0, 4 and 6 are not used by movable 7, so their left column is drawn as the map.
    for (const int record : {0, 4, 6}) {
        EXPECT_EQ(shownAt(image, left(record), 5), mapAt(left(record), 5)) << record;
    }

    // Enter opens the editor on the object's lowest record, which says who uses it.
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Return);
    ASSERT_FALSE(form.Frame4->isHidden());
    // Movable 7's lowest record is 1, which movable 0 and movable 7 use 3 times between them.
    EXPECT_EQ(state.editor.CurrentTexture(), 1);
    EXPECT_EQ(usedBy(), "used 3 times in 2 objects");
    form.Frame4->openTexture(0);
    EXPECT_EQ(usedBy(), "used by no polygon");
    form.Frame4->openTexture(7);
    EXPECT_EQ(usedBy(), "used once in 1 object");

    // A double click does the same.
    form.VWbitmap_Click();
    QTreeWidgetItem* fixed = row("static 12");
    const QRect place = list().visualItemRect(fixed);
    // A single click first makes the row current before the double click opens it; static 12's
    // lowest record is 3.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, place.center());
    ASSERT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 3);
    EXPECT_EQ(usedBy(), "used 4 times in 3 objects");

    // None of it reaches the file.
    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), original);
}

// The filter as a search field: Down goes on into the list at the first row the filter leaves,
// and Enter opens the object when exactly one is left.
TEST_F(Objects, TheFilterLeadsIntoTheListAndEnterOpensTheOneObjectLeft) {
    form.VWOBJECTS->trigger();
    // With the window active, focus changes really take place, so focusWidget can be checked.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit* filter = dock().filter();
    const auto typeInFilter = [&](const char* text) {
        filter->setFocus();
        filter->selectAll();
        QTest::keyClicks(filter, text);
    };

    // Only "static 12" contains a 1, so Down lands on it and outlines its records 3 and 4.
    typeInFilter("1");  // only "static 12", below the first row
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), &list());
    EXPECT_EQ(list().currentItem(), row("static 12"));
    EXPECT_EQ(view().objectRecords(), (std::vector<int>{3, 4}));

    // Typing again clears the choice; with two rows left, Enter opens nothing and Down picks the
    // first visible row.
    typeInFilter("mov");  // two objects left: Enter opens neither
    EXPECT_TRUE(list().selectedItems().isEmpty());
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(form.Frame4->isHidden());
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), &list());
    EXPECT_EQ(list().currentItem(), row("movable 0"));
    EXPECT_EQ(view().objectRecords(), (std::vector<int>{1, 2, 3, 4}));
    QTest::keyClick(&list(), Qt::Key_Down);  // the list's own keys from there
    EXPECT_EQ(list().currentItem(), row("movable 7"));

    // With no row left, neither Down nor Return moves the keyboard out of the filter.
    typeInFilter("none");  // nothing left: the keyboard stays in the filter
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), filter);
    EXPECT_TRUE(form.Frame4->isHidden());

    // Only "movable 7" is left, so Enter opens its lowest record 1 and makes its row current.
    typeInFilter("7");
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 1);
    EXPECT_EQ(list().currentItem(), row("movable 7"));
}

TEST_F(Objects, TheTooltipSaysWhoUsesTheTextureUnderThePointer) {
    // Column left(3) + 2 is 50. Column 111 is the last of record 6, which no polygon uses, and
    // column 112 is the first of record 7.
    pointAt(left(3) + 2, 5);
    EXPECT_EQ(tooltip(), QString("x 50, y 5: texture 3\nused by movable 0: 2 times; "
                                 "movable 7: once; static 12: once"));
    pointAt(left(6) + 15, 15);
    EXPECT_EQ(tooltip(), QString("x 111, y 15: texture 6\nused by no polygon"));
    pointAt(left(6) + 16, 15);
    EXPECT_EQ(tooltip(), QString("x 112, y 15: texture 7\nused by movable 7: once"));
}

TEST_F(Objects, UnusedTexturesAreOutlinedAndCounted) {
    QLabel* count = view().Label43;
    EXPECT_TRUE(count->isHidden());
    form.VWUNUSED->trigger();
    ASSERT_FALSE(count->isHidden());
    // Records 0 and 6 are unused; each covers 16 x 16 texels, giving 2 x 256 = 512.
    EXPECT_EQ(count->text(), "unused: 2 records, 512 texels");
    const QImage image = shown();
    // The outline of an unused record is on its right column, 15, while column 14 is drawn as the
    // map; record 5 is used, so it gets no outline.
    for (const int record : {0, 6}) {
        EXPECT_EQ(shownAt(image, left(record) + 15, 9),
                  MapOverlay::unusedOver(mapAt(left(record) + 15, 9)))
            << record;
        EXPECT_EQ(shownAt(image, left(record) + 14, 9), mapAt(left(record) + 14, 9)) << record;
    }
    EXPECT_EQ(shownAt(image, left(5) + 15, 9), mapAt(left(5) + 15, 9));

    // A record over an unused one's pixels takes them back from the count.
    TextureRecord over = document().Textures[5];
    // Moving record 5 to column 104 covers 8 of record 6's 16 columns over its 16 rows, which is
    // 128 texels, leaving 512 - 128 = 384. Record 6 still counts among the 2 records.
    over.XCoord = std::uint8_t(left(6) + 8);
    state.map.setRecord(5, over);
    EXPECT_EQ(count->text(), "unused: 2 records, 384 texels");
    form.VWUNUSED->trigger();
    EXPECT_TRUE(count->isHidden());
    EXPECT_EQ(shownAt(shown(), left(6) + 15, 9), mapAt(left(6) + 15, 9));
}

TEST_F(Objects, ObjectsThatDoNotAddUpSayWhyAndTheRestWorks) {
    form.VWOBJECTS->trigger();
    list().setCurrentItem(row("movable 0"));
    testing::ObjectsFields fields = testing::sampleObjects();
    // Pointer 9 lies past the sample table's 4 mesh pointers, so the objects cannot be read.
    fields.statics[0].pointer = 9;
    const Bytes damaged =
        testing::wadWithTail(testing::kSampleRecords, 256, testing::objectsTail(fields));
    // The map itself still loads; only the object views fall back.
    ASSERT_TRUE(loadWad(dir.file("damaged.wad"), damaged));  // no message: it loads as ever
    const QString reason = "static 0 (object 12) uses mesh pointer 9, past the table's 4 pointers";
    // With no objects read, the list is empty, nothing is outlined, the status, the unused count
    // and the tooltip give only what they can, and the used-by line is empty.
    EXPECT_EQ(list().topLevelItemCount(), 0);
    EXPECT_TRUE(view().objectRecords().empty());
    EXPECT_EQ(dock().status()->text(), "The objects after the map cannot be read: " + reason);
    form.VWUNUSED->trigger();
    EXPECT_TRUE(view().Label43->text().endsWith(reason)) << view().Label43->text().toStdString();
    pointAt(left(3), 5);
    EXPECT_EQ(tooltip(), QString("x 48, y 5: texture 3"));
    form.ED_TEXTURE_Click();
    EXPECT_EQ(usedBy(), "");

    dialogs.paths = {dir.file("out.wad")};
    form.SVWAD_Click();
    // The damaged tail is written back exactly as it was loaded.
    EXPECT_EQ(testing::readFile(dir.file("out.wad")), damaged);
}

TEST_F(Objects, TheDockIsRememberedAcrossRuns) {
    testing::TempDir settingsDir;
    const QString file = QString::fromStdString(settingsDir.file("settings.ini"));
    form.VWOBJECTS->trigger();
    {
        QSettings settings(file, QSettings::IniFormat);
        form.saveSize(settings);
    }
    testing::Program next(false);
    EXPECT_TRUE(next.form.objectsDock()->isHidden());
    next.form.restoreSize(QSettings(file, QSettings::IniFormat));
    EXPECT_FALSE(next.form.objectsDock()->isHidden());
    EXPECT_TRUE(next.form.VWOBJECTS->isChecked());

    // Hiding the dock and saving again makes a third run restore it hidden, so the hidden state is
    // also written, not just the shown one.
    next.form.VWOBJECTS->trigger();
    {
        QSettings settings(file, QSettings::IniFormat);
        next.form.saveSize(settings);
    }
    testing::Program third(false);
    third.form.restoreSize(QSettings(file, QSettings::IniFormat));
    EXPECT_TRUE(third.form.objectsDock()->isHidden());
}

}  // namespace
}  // namespace vellumor
