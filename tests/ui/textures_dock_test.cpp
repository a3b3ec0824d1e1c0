// SPDX-License-Identifier: MIT
// The Textures dock in the window, driven by real events: its rows and pictures, the filter and
// the sort, picking and opening a texture, the selection the folder export takes, and pictures
// that follow every change of the map, row by row.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "commands/texture_folder.h"
#include "editor/object_use.h"
#include "support/objects_builder.h"
#include "support/program.h"
#include "ui/textures_dock.h"

namespace vellumor {
namespace {

using testing::Bytes;

// The sample's eight 16 x 16 records side by side along the top of the map, with record 7 moved
// onto record 3's pixels.
Bytes sharedWad() {
    // The records here start at byte 8 and take 8 bytes each, so record 3's bytes 32 to 39 are
    // copied over record 7's bytes 64 to 71.
    Bytes wad = testing::sampleObjectsWad();
    std::copy(wad.begin() + 8 + 3 * 8, wad.begin() + 8 + 4 * 8, wad.begin() + 8 + 7 * 8);
    return wad;
}

class TexturesList : public ::testing::Test, public testing::Program {
protected:
    TexturesList() {
        // The window is shown so that grab() renders real pixels, and the events are processed so
        // the dock is laid out before any cell rectangle is read.
        form.show();
        EXPECT_TRUE(loadWad(dir.file("in.wad"), sharedWad()));
        form.VWTEXTURES->trigger();
        dock().resize(520, 420);
        QCoreApplication::processEvents();
    }
    TexturesDock& dock() { return *form.texturesDock(); }
    QTableView& view() { return *dock().list(); }
    TexturesTable& table() { return *dock().table(); }
    // The record numbers in the order the table shows them, after the filter and the sort.
    std::vector<int> rows() { return table().records(); }
    QString cell(int row, int column) {
        return table().data(table().index(row, column), Qt::DisplayRole).toString();
    }
    // The centre of the row's cell in column 1, which is where clicks land.
    QPoint centre(int row) { return view().visualRect(table().index(row, 1)).center(); }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view().viewport(), Qt::LeftButton, modifiers, centre(row));
    }
    // The colour shown at the middle of row `row`'s picture.
    QRgb pictureColour(int row) {
        const QImage image = view().viewport()->grab().toImage();
        const QRect cell = view().visualRect(table().index(row, TexturesTable::Picture));
        const qreal ratio = image.devicePixelRatio();
        return image.pixel(int(cell.center().x() * ratio), int(cell.center().y() * ratio)) |
               0xff000000u;
    }
    QRgb mapColour(int x, int y) const {
        const RgbTriple p = document().TextureMap(x, y);
        return qRgb(p.R, p.G, p.B);
    }

    testing::TempDir dir;
};

// A new window keeps the dock hidden with the menu item unchecked, while the fixture's own window
// opened it through that item.
TEST_F(TexturesList, ClosedByDefaultOpenedFromTheViewMenuAndRemembered) {
    testing::Program fresh;
    EXPECT_TRUE(fresh.form.texturesDock()->isHidden());
    EXPECT_FALSE(fresh.form.VWTEXTURES->isChecked());
    EXPECT_EQ(fresh.form.VWTEXTURES->text(), "Textures");
    EXPECT_EQ(dock().windowTitle(), "Textures");
    EXPECT_FALSE(dock().isHidden());

    const std::string file = dir.file("settings.ini");
    {
        QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
        // Saving this window's state and restoring it into the fresh window carries the dock's
        // visibility and the checked menu item.
        form.saveSize(settings);
    }
    fresh.form.restoreSize(QSettings(QString::fromStdString(file), QSettings::IniFormat));
    EXPECT_FALSE(fresh.form.texturesDock()->isHidden());
    EXPECT_TRUE(fresh.form.VWTEXTURES->isChecked());
}

TEST_F(TexturesList, RowsSayNumberSizeUseAndSharedPixels) {
    ASSERT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const WadObjects& objects = state.map.objects();
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(cell(row, TexturesTable::Number), QString::number(row));
        EXPECT_EQ(cell(row, TexturesTable::Size), "16 x 16");
        const std::int64_t uses = objects.polygonsNaming(row);
        EXPECT_EQ(cell(row, TexturesTable::Use),
                  uses == 0 ? QString("unused")
                            : QString("%1 polygon%2").arg(uses).arg(uses == 1 ? "" : "s"))
            << row;
    }
    EXPECT_EQ(cell(3, TexturesTable::Pixels), "same pixels as 7");
    EXPECT_EQ(cell(7, TexturesTable::Pixels), "same pixels as 3");
    EXPECT_EQ(cell(2, TexturesTable::Pixels), "");
    EXPECT_EQ(dock().status()->text(), "8 textures");
    // Each picture shows its texture's pixels as the map holds them.
    for (int row : {0, 2, 5}) {
        const QRect cellRect = view().visualRect(table().index(row, TexturesTable::Picture));
        ASSERT_TRUE(view().viewport()->rect().contains(cellRect.center())) << row;
        // The middle of a 16 x 16 texture drawn 32 x 32.
        const QRgb shown = pictureColour(row);
        bool found = false;
        // A 16 x 16 texture drawn at 32 x 32 puts its centre on texel 7 or 8 in each direction,
        // depending on rounding. Record `row` starts at map x 16 * row, so all four candidates are
        // accepted.
        for (int x : {7, 8})
            for (int y : {7, 8}) found = found || shown == mapColour(16 * row + x, y);
        EXPECT_TRUE(found) << row << " shows " << std::hex << shown;
    }
}

TEST_F(TexturesList, FilterNarrowsByNumberObjectTextAndToggles) {
    QTest::keyClicks(dock().filter(), "5");
    EXPECT_EQ(rows(), std::vector<int>{5});
    EXPECT_EQ(dock().status()->text(), "1 of 8 textures");
    dock().filter()->clear();
    // The filter takes ranges and lists of numbers: 2-4 gives 2, 3 and 4, and ,6 adds 6.
    QTest::keyClicks(dock().filter(), "2-4,6");
    EXPECT_EQ(rows(), (std::vector<int>{2, 3, 4, 6}));
    dock().filter()->clear();
    QTest::keyClicks(dock().filter(), "movable 7");
    const WadObject& movable = state.map.objects().objects()[1];
    EXPECT_EQ(rows(), objectRecords(movable));
    // "STONE" matches group "Stone" on record 4 and name "stone wall" on record 6, so the match
    // ignores case and looks at both the group and the name.
    state.map.setTextureGroup(4, "Stone");
    state.map.setTextureName(6, "stone wall");
    dock().filter()->clear();
    QTest::keyClicks(dock().filter(), "STONE");
    EXPECT_EQ(rows(), (std::vector<int>{4, 6}));
    dock().filter()->clear();

    // The second click clears the unused-only toggle before shared-only is turned on, so the two
    // toggles do not combine.
    QTest::mouseClick(dock().unusedOnly(), Qt::LeftButton);
    EXPECT_EQ(rows(), (std::vector<int>{0, 6}));
    QTest::mouseClick(dock().unusedOnly(), Qt::LeftButton);
    QTest::mouseClick(dock().sharedOnly(), Qt::LeftButton);
    EXPECT_EQ(rows(), (std::vector<int>{3, 7}));
}

TEST_F(TexturesList, HeaderClicksSortByUseAndBack) {
    QHeaderView* header = view().horizontalHeader();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // After the first click the rows run by how many polygons name each record, and clicking
    // Number restores numeric order.
    clickHeader(TexturesTable::Use);
    const WadObjects& objects = state.map.objects();
    std::vector<int> sorted = rows();
    ASSERT_EQ(sorted.size(), 8u);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [&](int a, int b) {
        return objects.polygonsNaming(a) < objects.polygonsNaming(b);
    }));
    // Ties keep the lowest number first.
    EXPECT_EQ(sorted.front(), 0);  // unused, lowest number first
    clickHeader(TexturesTable::Number);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TexturesList, PickingARowMakesItCurrentAndEnterOpensTheEditor) {
    // Over the map view, the texture is marked there.
    click(5);
    // A single click makes the record current and marks it on the map without opening the editor.
    EXPECT_EQ(state.editor.CurrentTexture(), 5);
    EXPECT_EQ(form.Frame3->markedTexture(), 5);
    EXPECT_EQ(state.editor.current().shown(), 5);  // which the Objects and Model docks follow
    EXPECT_TRUE(form.Frame4->isHidden());

    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Return);
    ASSERT_FALSE(form.Frame4->isHidden());
    EXPECT_EQ(state.editor.CurrentTexture(), 5);

    // With the editor open, it follows the row picked.
    click(2);
    EXPECT_EQ(state.editor.CurrentTexture(), 2);
    QTest::mouseDClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, centre(6));
    EXPECT_EQ(state.editor.CurrentTexture(), 6);
}

TEST_F(TexturesList, SelectionGoesToTheFolderExport) {
    // Shift extends the selection from 1 through 3, and Ctrl adds 6 without dropping the rest.
    click(1);
    click(3, Qt::ShiftModifier);
    click(6, Qt::ControlModifier);
    EXPECT_EQ(dock().selectedRecords(), (std::vector<int>{1, 2, 3, 6}));

    testing::TempDir out;
    dialogs.paths = {out.path()};
    form.EXTEXTURES->trigger();
    // The folder export writes one PNG per selected record, named by its number, plus
    // textures.json.
    EXPECT_EQ(out.entries(),
              (std::vector<std::string>{"1.png", "2.png", "3.png", "6.png", "textures.json"}));

    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dock().selectedRecords().size(), 8u);
}

// A cell's text is laid out once and kept; a new name or a record of another size shows at once.
TEST_F(TexturesList, CellsShowTheirTextsAnewAfterAChange) {
    // Events are processed first so that a pending repaint has happened before the cell is
    // grabbed.
    const auto shown = [&](int row, int column) {
        QCoreApplication::processEvents();
        return view().viewport()->grab(view().visualRect(table().index(row, column))).toImage();
    };
    const QImage name = shown(4, TexturesTable::Name), size = shown(4, TexturesTable::Size);
    // Two grabs with nothing changed in between are identical, so the kept layout is stable.
    EXPECT_EQ(shown(4, TexturesTable::Name), name);
    state.map.setTextureName(4, "Stone");
    EXPECT_NE(shown(4, TexturesTable::Name), name);
    // Clearing the name brings back exactly the first picture.
    state.map.setTextureName(4, "");
    EXPECT_EQ(shown(4, TexturesTable::Name), name);

    TextureRecord smaller = document().Textures[4];
    // A width field of 7 gives 8 pixels, so the size cell must read 8 x 16 and its picture must
    // change.
    smaller.Width = 7;
    state.map.setRecord(4, smaller);
    EXPECT_EQ(cell(4, TexturesTable::Size), "8 x 16");
    EXPECT_NE(shown(4, TexturesTable::Size), size);
}

// A change of the map redraws the rows whose rectangles it touched, and no other.
TEST_F(TexturesList, PicturesFollowPaintUndoAndImport) {
    QSignalSpy changed(&table(), &QAbstractItemModel::dataChanged);
    const RgbTriple red{250, 0, 0};
    // The block x 50 to 62, y 2 to 14 holds 12 x 12 = 144 pixels and lies inside record 3's
    // columns 48 to 63.
    state.map.putBlock({16 * 3 + 2, 2, 16 * 3 + 14, 14}, std::vector<RgbTriple>(144, red), 3);
    std::vector<int> rowsTold;
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex first = signal[0].toModelIndex(), last = signal[1].toModelIndex();
        if (first.column() > TexturesTable::Picture) continue;  // the names, told on each step
        for (int row = first.row(); row <= last.row(); ++row) rowsTold.push_back(row);
    }
    // Records 3 and 7 share the painted pixels, so both are told, and record 4 next door is not.
    EXPECT_EQ(rowsTold, (std::vector<int>{3, 7}));  // record 7 shares the pixels
    QCoreApplication::processEvents();
    EXPECT_EQ(pictureColour(3), qRgb(250, 0, 0));
    EXPECT_EQ(pictureColour(7), qRgb(250, 0, 0));
    EXPECT_NE(pictureColour(4), qRgb(250, 0, 0));

    form.UNDO->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(pictureColour(3), qRgb(250, 0, 0));

    // Import Textures from Folder: the pictures show the files that came in, as one step.
    testing::TempDir out;
    // An empty selection exports all eight records, and then 5.png is overwritten with solid red.
    ASSERT_EQ(exportTexturesTo(state.map, out.path(), {}, *std::make_unique<NoProgress>()).written,
              8);
    ASSERT_TRUE(
        writeTextureImage(out.file("5.png"), 16, 16, std::vector<RgbTriple>(256, red)).isDone());
    dialogs.paths = {out.path()};
    form.IMTEXTURES->trigger();
    // Only record 5's file differs from the map, so the import counts one change and seven
    // unchanged.
    EXPECT_EQ(dialogs.messages.back(),
              "Imported from " + out.path() + ": 1 texture changed, 7 unchanged, 0 skipped.");
    QCoreApplication::processEvents();
    EXPECT_EQ(pictureColour(5), qRgb(250, 0, 0));
    // One Undo reverts the folder import, so the picture of record 5 loses its red.
    form.UNDO->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(pictureColour(5), qRgb(250, 0, 0));
}

}  // namespace
}  // namespace vellumor
