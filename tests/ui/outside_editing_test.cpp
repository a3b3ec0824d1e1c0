// SPDX-License-Identifier: MIT
// Edit in Image Editor: the texture goes out as a PNG file, an image editor (a stand-in the tests
// build) saves it the ways real editors do, and each save comes back as one step.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <memory>

#include "support/program.h"
#include "ui/preferences_dialog.h"

namespace vellumor {
namespace {

constexpr int kSettle = 100;

// Keeps the user's image editor command and cache folder out of the tests.
class Isolation {
public:
    Isolation() : m_saved(QSettings("Vellumor", "Vellumor").value(kImageEditorCommandKey)) {
        // A space in every path: the file must reach the editor as one argument.
        QDir().mkpath(QString::fromStdString(m_home.file("cache dir")));
        m_cache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_home.file("cache dir")));
    }
    ~Isolation() {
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
    std::string file(const std::string& name) { return m_home.file(name); }
    static void setCommand(const QString& command) {
        QSettings("Vellumor", "Vellumor").setValue(kImageEditorCommandKey, command);
    }

private:
    testing::TempDir m_home;
    QVariant m_saved;
    QByteArray m_cache;
};

// Texture 0: 64 x 64 at (16, 32); texture 1: 8 x 8 at (100, 10).
testing::Bytes outsideWad() {
    return testing::codedWad(300, {{16, 32, 0, 255, 63, 255, 63}, {100, 10, 0, 255, 7, 255, 7}});
}

class OutsideEditingTest : public ::testing::Test {
protected:
    OutsideEditingTest() : program(std::make_unique<testing::Program>()) {
        EXPECT_TRUE(program->loadWad(isolation.file("in.wad"), outsideWad()));
        program->form.outsideEditing().setSettleMilliseconds(kSettle);
        program->form.ED_TEXTURE_Click();
    }
    testing::Program& p() { return *program; }
    Form1& form() { return program->form; }
    std::size_t steps() { return p().state.map.history().undoCount(); }
    RgbTriple mapAt(int x, int y) { return p().document().TextureMap(x, y); }

    // A PNG the stand-in saves: `colour` everywhere but texel (5, 6), which is (1, 2, 3).
    std::string sourceImage(int w, int h, QRgb colour, const char* name = "saved.png") {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        image.setPixel(5, 6, qRgb(1, 2, 3));
        const std::string path = isolation.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    void useStandIn(const char* mode, const std::string& source) {
        Isolation::setCommand(
            QString("\"%1\" %2 \"%3\" %f")
                .arg(VELLUMOR_STAND_IN_EDITOR, mode, QString::fromStdString(source)));
    }
    // Waits for `count` steps, then long enough for any further one to have come.
    void expectSteps(std::size_t count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return steps() >= count; }, 10000));
        QTest::qWait(1200);
        EXPECT_EQ(steps(), count);
    }

    Isolation isolation;
    std::unique_ptr<testing::Program> program;
};

TEST_F(OutsideEditingTest, EachWayAnEditorSavesGivesExactlyOneStepWithItsPixels) {
    for (const char* mode : {"in-place", "rename", "two-writes"}) {
        SCOPED_TRACE(mode);
        const TextureMap before = p().document().TextureMap;
        const std::size_t start = steps();
        useStandIn(mode, sourceImage(64, 64, qRgb(10, 20, 30)));
        form().EDITOUTSIDE->trigger();
        ASSERT_TRUE(p().dialogs.messages.empty()) << p().dialogs.messages[0];
        const std::string file = form().outsideEditing().filePath(0);
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
        EXPECT_TRUE(form().windowTitle().contains("texture 0 is open in an image editor"));
        EXPECT_EQ(form().statusBar()->currentMessage(), "texture 0 is open in an image editor");
        EXPECT_TRUE(form().STOPOUTSIDE->isEnabled());

        expectSteps(start + 1);
        EXPECT_EQ(mapAt(16, 32), (RgbTriple{10, 20, 30}));
        EXPECT_EQ(mapAt(16 + 5, 32 + 6), (RgbTriple{1, 2, 3}));
        EXPECT_EQ(mapAt(79, 95), (RgbTriple{10, 20, 30}));
        EXPECT_EQ(mapAt(80, 95), before(80, 95));
        EXPECT_EQ(p().controls.Picture6->pixel(5, 6), rgb(1, 2, 3));
        EXPECT_TRUE(p().state.map.surfaceMatchesMap());
        form().UNDO->trigger();
        EXPECT_EQ(p().document().TextureMap, before);

        form().STOPOUTSIDE->trigger();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file) + ".tmp"));
        EXPECT_FALSE(form().windowTitle().contains("image editor"));
        EXPECT_TRUE(form().statusBar()->isHidden());
        EXPECT_FALSE(form().STOPOUTSIDE->isEnabled());
    }
}

TEST_F(OutsideEditingTest, AHalfWrittenFileIsNeverRead) {
    useStandIn("half", sourceImage(64, 64, qRgb(10, 20, 30)));
    form().EDITOUTSIDE->trigger();
    QTest::qWait(1500);
    EXPECT_EQ(steps(), 0u);
    EXPECT_TRUE(p().dialogs.messages.empty());
}

TEST_F(OutsideEditingTest, LaterSavesApplyToThePixelsAsTheyAreAndAnotherSizeAsksOnce) {
    // Renamed over first: the saves in place after it are seen as well.
    useStandIn("rename", sourceImage(64, 64, qRgb(10, 20, 30)));
    form().EDITOUTSIDE->trigger();
    expectSteps(1);
    const QString file = QString::fromStdString(form().outsideEditing().filePath(0));
    // Undone, then saved again from the editor: the save applies to the pixels as they are.
    form().UNDO->trigger();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(qRgb(40, 50, 60));
    ASSERT_TRUE(image.save(file));
    expectSteps(1);
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{40, 50, 60}));
    EXPECT_FALSE(form().REDO->isEnabled());

    // Another size asks once and keeps the answer for the next save.
    p().dialogs.answers = {Answer::Crop};
    QImage small(32, 32, QImage::Format_RGB32);
    small.fill(qRgb(70, 80, 90));
    ASSERT_TRUE(small.save(file));
    expectSteps(2);
    ASSERT_EQ(p().dialogs.questions.size(), 1u);
    EXPECT_EQ(p().dialogs.questions[0], "The image is 32 x 32; the texture is 64 x 64.");
    EXPECT_EQ(mapAt(16 + 31, 32 + 31), (RgbTriple{70, 80, 90}));
    EXPECT_EQ(mapAt(16 + 32, 32), (RgbTriple{40, 50, 60}));
    small.fill(qRgb(71, 81, 91));
    ASSERT_TRUE(small.save(file));
    expectSteps(3);
    EXPECT_EQ(p().dialogs.questions.size(), 1u);
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{71, 81, 91}));

    // The texture changes size while it is open outside: the next save asks again.
    p().controls.Text6->setText("31");
    p().controls.Text8->setText("31");
    p().controls.Command3->click();
    ASSERT_EQ(p().state.editor.TextureRect().TexWidth, 32);
    const std::size_t resized = steps();
    p().dialogs.answers = {Answer::Scale};
    image.fill(qRgb(1, 1, 1));
    ASSERT_TRUE(image.save(file));
    expectSteps(resized + 1);
    ASSERT_EQ(p().dialogs.questions.size(), 2u);
    EXPECT_EQ(p().dialogs.questions[1], "The image is 64 x 64; the texture is 32 x 32.");
    EXPECT_EQ(mapAt(16 + 31, 32 + 31), (RgbTriple{1, 1, 1}));
    EXPECT_EQ(mapAt(16 + 32, 32), (RgbTriple{40, 50, 60}));  // past the texture now
}

TEST_F(OutsideEditingTest, SeveralTexturesAtOnceAndNoFileOutlivesItsWatchOrTheProgram) {
    useStandIn("half", sourceImage(64, 64, qRgb(10, 20, 30)));  // never a whole save
    form().EDITOUTSIDE->trigger();
    p().controls.Text1->setText("1");
    p().controls.Command2->click();
    form().EDITOUTSIDE->trigger();
    EXPECT_EQ(form().outsideEditing().textures(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(form().windowTitle().contains("textures 0, 1 are open in an image editor"));
    const QString folder = form().outsideEditing().folder();
    EXPECT_TRUE(folder.startsWith(QString::fromStdString(isolation.file("cache dir"))));
    EXPECT_TRUE(QDir(folder).exists());

    // Another document ends every watch.
    ASSERT_TRUE(p().loadWad(isolation.file("other.wad"), outsideWad()));
    EXPECT_TRUE(form().outsideEditing().textures().empty());
    EXPECT_TRUE(QDir(folder).entryList({"*.png*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(form().windowTitle().contains("image editor"));

    form().ED_TEXTURE_Click();
    form().EDITOUTSIDE->trigger();
    EXPECT_EQ(QDir(folder).entryList({"*.png"}, QDir::Files).size(), 1);
    program.reset();  // the program ends with a texture still open outside
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(OutsideEditingTest, AFolderARunLeftBehindGoesAtTheNextStartAndALiveOneStays) {
    const QDir parent = QFileInfo(form().outsideEditing().folder()).dir();
    ASSERT_TRUE(parent.mkpath("edit-gone"));
    // The lock of a process that no longer runs, beside a file it left.
    testing::writeFile(parent.filePath("edit-gone/in-use.lock").toStdString(),
                       testing::Bytes{'4', '1', '9', '4', '3', '0', '5', '\n', 'v', '\n', '\n'});
    testing::writeFile(parent.filePath("edit-gone/texture-3.png").toStdString(), {1, 2, 3});
    ASSERT_TRUE(parent.mkpath("edit-new"));  // no lock yet: a run making its folder
    {
        testing::Program next;
        EXPECT_FALSE(parent.exists("edit-gone"));
        EXPECT_TRUE(parent.exists("edit-new"));
        EXPECT_TRUE(QDir(form().outsideEditing().folder()).exists());
        EXPECT_NE(next.form.outsideEditing().folder(), form().outsideEditing().folder());
    }
    EXPECT_TRUE(QDir(form().outsideEditing().folder()).exists());
}

TEST_F(OutsideEditingTest, AnEditorThatCannotStartIsReportedAndLeavesNoWatch) {
    Isolation::setCommand("\"" + QString::fromStdString(isolation.file("no such editor")) +
                          "\" %f");
    form().EDITOUTSIDE->trigger();
    ASSERT_EQ(p().dialogs.messages.size(), 1u);
    EXPECT_NE(p().dialogs.messages[0].find("could not be started"), std::string::npos);
    EXPECT_TRUE(form().outsideEditing().textures().empty());
    EXPECT_TRUE(QDir(form().outsideEditing().folder()).entryList({"*.png"}, QDir::Files).isEmpty());
    EXPECT_FALSE(form().STOPOUTSIDE->isEnabled());
}

TEST_F(OutsideEditingTest, PreferencesKeepTheCommand) {
    PreferencesDialog dialog(&form());
    EXPECT_EQ(dialog.commandField()->objectName(), "ImageEditorCommand");
    dialog.commandField()->setText("  gimp %f ");
    dialog.accept();
    EXPECT_EQ(imageEditorCommand(), "gimp %f");
    PreferencesDialog again(&form());
    EXPECT_EQ(again.commandField()->text(), "gimp %f");
    again.commandField()->setText("other");
    again.reject();
    EXPECT_EQ(imageEditorCommand(), "gimp %f");
}

}  // namespace
}  // namespace vellumor
