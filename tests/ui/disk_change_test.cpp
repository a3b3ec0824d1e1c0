// SPDX-License-Identifier: MIT
// The document's file changed by another program: the window asks when it comes back to the
// front, once per change, and Save asks before it writes over the file; the real question box.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "support/program.h"

namespace vellumor {
namespace {

using testing::Bytes;

// The question asked when the window comes back after a.wad changed on disk.
const char* const kLoadAgain = "a.wad changed on disk. Load it again?";

// Appends 16 bytes of `value`, changing the file's contents and size as another program would.
void appendBytes(const std::string& path, std::uint8_t value) {
    Bytes bytes = testing::readFile(path);
    bytes.insert(bytes.end(), 16, value);
    testing::writeFile(path, bytes);
}

// Shows the window and a second widget so that activation can move between them. processEvents
// delivers each activation before the test goes on.
class DiskChangeWindow : public ::testing::Test, public testing::Program {
protected:
    DiskChangeWindow() {
        EXPECT_TRUE(loadWad(path, testing::makeWad(3, 2, 20)));
        form.show();
        other.show();
        QApplication::setActiveWindow(&form);
        QCoreApplication::processEvents();
    }
    // The user works in another program and comes back to the window.
    void comeBack() {
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&form);
        QCoreApplication::processEvents();
    }

    testing::TempDir dir;
    std::string path = dir.file("a.wad");
    QWidget other;  // another window that takes the front
};

TEST_F(DiskChangeWindow, AsksOncePerChangeWhenItComesBackToTheFront) {
    // Without a change on disk, coming back asks nothing.
    comeBack();
    EXPECT_TRUE(dialogs.questions.empty());

    appendBytes(path, 1);
    // With no scripted answer, ScriptedDialogs answers Keep mine.
    comeBack();
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{kLoadAgain});
    // Keep mine: the document no longer matches its file.
    EXPECT_TRUE(form.isWindowModified());
    // The same change is not asked about twice.
    comeBack();
    comeBack();
    EXPECT_EQ(dialogs.questions.size(), 1u);

    appendBytes(path, 2);
    // Load again reads the file with both appends: the 20-byte tail plus 2 * 16.
    dialogs.answers = {Answer::LoadAgain};
    comeBack();
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(testing::readFile(path).back(), 2);
    EXPECT_EQ(document().WadTail.size(), 20u + 32u);
    EXPECT_FALSE(form.isWindowModified());
    // After the reload, the document shows and Save is on.
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_TRUE(form.SAVE->isEnabled());
    comeBack();
    EXPECT_EQ(dialogs.questions.size(), 2u);
}

// A modal dialog is open, so coming back to the front does not ask. Once it is closed, the next
// return asks about the change.
TEST_F(DiskChangeWindow, AsksNothingWhileADialogIsUp) {
    appendBytes(path, 1);
    QDialog modal(&form);
    modal.setModal(true);
    modal.show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.questions.empty());
    modal.close();
    comeBack();
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{kLoadAgain});
}

// Save asks; the window coming back afterwards does not ask about the same change again.
TEST_F(DiskChangeWindow, SaveAsksBeforeWritingOverTheChangedFile) {
    // Changing texture 0's width leaves the document with unsaved edits.
    TextureRecord record = document().Textures[0];
    record.Width = 9;
    state.map.setRecord(0, record);
    appendBytes(path, 1);
    // The file's bytes after the outside change, to show that Cancel writes nothing over them.
    const Bytes other = testing::readFile(path);
    dialogs.answers = {Answer::Cancel};
    form.SAVE->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0],
              "a.wad changed on disk since it was loaded. Overwrite it, or save your document "
              "under another name?");
    EXPECT_EQ(testing::readFile(path), other);
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_TRUE(dialogs.messages.empty());
    // The save question already covered this change, so coming back asks nothing.
    comeBack();
    EXPECT_EQ(dialogs.questions.size(), 1u);

    // Overwrite asks once more for the same change, then writes the document and clears the
    // modified mark.
    dialogs.answers = {Answer::Overwrite};
    form.SAVE->trigger();
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_NE(testing::readFile(path), other);
    EXPECT_FALSE(form.isWindowModified());
}

// With no document loaded, coming back to the front asks nothing.
TEST(DiskChangeWindowEmpty, AsksNothingWithoutADocument) {
    testing::Program program;
    QWidget other;
    program.form.show();
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&program.form);
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.dialogs.questions.empty());
}

// Runs `act` on the question box once it shows.
void whenBoxShows(std::function<void(QMessageBox&)> act) {
    // ask() blocks in the box's own event loop. A 20 ms timer fires inside that loop and finds the
    // box as the active modal widget; if no modal widget is up then, `act` does not run.
    QTimer::singleShot(20, [act = std::move(act)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) act(*box);
    });
}

// Finds a button by its shown text, or returns null when no button matches.
QAbstractButton* buttonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

TEST(OverwriteQuestion, OffersOverwriteSaveAsAndCancelWhichEscapeAndEnterAnswer) {
    // The real question box, not the scripted one.
    QtDialogs dialogs(nullptr);
    QStringList buttons;
    QString shown;
    whenBoxShows([&](QMessageBox& box) {
        shown = box.text();
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        // Escape answers Cancel.
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.ask(QuestionKind::OverwriteSaveAsCancel, "the text"), Answer::Cancel);
    EXPECT_EQ(shown, "the text");
    // Sorted so the check does not depend on the order in which the box lays out its buttons.
    buttons.sort();
    EXPECT_EQ(buttons.join("|").toStdString(), "Cancel|Overwrite|Save As...");

    // Enter also answers Cancel, so Cancel is the default button.
    whenBoxShows([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(dialogs.ask(QuestionKind::OverwriteSaveAsCancel, "t"), Answer::Cancel);
    // Each of the other two buttons, clicked by its text, gives its own answer.
    for (const auto& [text, answer] :
         {std::pair{"Overwrite", Answer::Overwrite}, std::pair{"Save As...", Answer::SaveAs}}) {
        whenBoxShows([text = QString(text)](QMessageBox& box) {
            if (QAbstractButton* button = buttonNamed(box, text)) button->click();
        });
        EXPECT_EQ(dialogs.ask(QuestionKind::OverwriteSaveAsCancel, "t"), answer) << text;
    }
}

}  // namespace
}  // namespace vellumor
