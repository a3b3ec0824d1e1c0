// SPDX-License-Identifier: MIT
// The texture number typed and Enter: the texture opens, and its commands get the keys that the
// number field held while it was typed in.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QSettings>
#include <QTest>

#include "support/program.h"
#include "ui/preferences_dialog.h"

namespace vellumor {
namespace {

// Texture 0: 64 x 64 at (16, 32); texture 1: 8 x 8 at (100, 10).
testing::Bytes twoTextures() {
    return testing::codedWad(300, {{16, 32, 0, 255, 63, 255, 63}, {100, 10, 0, 255, 7, 255, 7}});
}

// An image editor that exits at once, and a cache folder of the test's own for its file.
class EditorCommand {
public:
    EditorCommand() : m_saved(QSettings("Vellumor", "Vellumor").value(kImageEditorCommandKey)) {
        m_cache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_home.path()));
        QSettings("Vellumor", "Vellumor").setValue(kImageEditorCommandKey, "true");
    }
    ~EditorCommand() {
        QSettings settings("Vellumor", "Vellumor");
        if (m_saved.isValid()) {
            settings.setValue(kImageEditorCommandKey, m_saved);
        } else {
            settings.remove(kImageEditorCommandKey);
        }
        if (m_cache.isEmpty()) {
            qunsetenv("XDG_CACHE_HOME");
        } else {
            qputenv("XDG_CACHE_HOME", m_cache);
        }
    }
    EditorCommand(const EditorCommand&) = delete;
    EditorCommand& operator=(const EditorCommand&) = delete;

private:
    testing::TempDir m_home;
    QVariant m_saved;
    QByteArray m_cache;
};

class NumberField : public ::testing::Test {
protected:
    NumberField() {
        QGuiApplication::clipboard()->clear();
        EXPECT_TRUE(p.loadWad(dir.file("in.wad"), twoTextures()));
        p.form.show();
        QApplication::setActiveWindow(&p.form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p.form));
        p.form.ED_TEXTURE_Click();
    }
    static QClipboard& clipboard() { return *QGuiApplication::clipboard(); }
    RgbTriple mapAt(int x, int y) const { return p.document().TextureMap(x, y); }
    // Keys go where the keyboard is, as a user's do.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    testing::TempDir dir;
    EditorCommand editorCommand;  // before the program, which ends first
    testing::Program p;
};

TEST_F(NumberField, AfterEnterCopyPasteAndEditInImageEditorReachTheTexture) {
    toolkit::TextField* number = p.controls.Text1;
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "1");
    // While the number is typed, Ctrl+C copies the field's text.
    number->selectAll();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().text(), "1");
    EXPECT_EQ(p.state.editor.CurrentTexture(), 0);

    press(Qt::Key_Return);
    EXPECT_EQ(p.state.editor.CurrentTexture(), 1);
    EXPECT_EQ(number->text(), "1");
    press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clipboard().mimeData()->hasImage());
    EXPECT_EQ(clipboard().image().size(), QSize(8, 8));

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(5, 6, 7));
    clipboard().setImage(image);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(mapAt(100, 10), (RgbTriple{5, 6, 7}));
    EXPECT_EQ(mapAt(107, 17), (RgbTriple{5, 6, 7}));
    EXPECT_EQ(p.state.map.history().undoCount(), 1u);

    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(p.form.outsideEditing().textures(), std::vector<int>{1});
    p.form.STOPOUTSIDE->trigger();
    EXPECT_TRUE(p.dialogs.messages.empty()) << p.dialogs.messages.front();
}

// A number that opens no texture leaves the keyboard in the field, to be typed again.
TEST_F(NumberField, ANumberThatOpensNothingKeepsTheKeyboard) {
    toolkit::TextField* number = p.controls.Text1;
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "9");
    press(Qt::Key_Return);
    EXPECT_EQ(p.state.editor.CurrentTexture(), 0);
    EXPECT_EQ(QApplication::focusWidget(), number);
    press(Qt::Key_Backspace);
    QTest::keyClicks(number, "1");
    press(Qt::Key_Return);
    EXPECT_EQ(p.state.editor.CurrentTexture(), 1);
    EXPECT_NE(QApplication::focusWidget(), number);
}

}  // namespace
}  // namespace vellumor
