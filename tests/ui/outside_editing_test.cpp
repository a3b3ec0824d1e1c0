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

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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

// Texture 0: 64 x 64 at (16, 32); texture 1: 8 x 8 at (100, 10); texture 2: 16 x 16 at (72, 88),
// sharing 8 x 8 texels with texture 0.
testing::Bytes outsideWad() {
    return testing::codedWad(300, {{16, 32, 0, 255, 63, 255, 63},
                                   {100, 10, 0, 255, 7, 255, 7},
                                   {72, 88, 0, 255, 15, 255, 15}});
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
    // Single quotes and %U: the file still reaches the stand-in as its one third argument.
    void useStandIn(const char* mode, const std::string& source) {
        Isolation::setCommand(
            QString("'%1' %2 '%3' %U")
                .arg(VELLUMOR_STAND_IN_EDITOR, mode, QString::fromStdString(source)));
    }
    // Opens `texture` outside with an editor that only opens it; returns its file.
    QString openOutside(int texture) {
        Isolation::setCommand("true");
        p().controls.Text1->setText(QString::number(texture));
        p().controls.Command2->click();
        form().EDITOUTSIDE->trigger();
        return QString::fromStdString(form().outsideEditing().filePath(texture));
    }
    QString status() { return form().statusBar()->currentMessage(); }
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
    // Undone, then saved again from the editor: every texel changed on both sides, so the user is
    // asked, and Yes takes the editor's.
    form().UNDO->trigger();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(qRgb(40, 50, 60));
    p().dialogs.answers = {Answer::Yes};
    ASSERT_TRUE(image.save(file));
    expectSteps(1);
    ASSERT_EQ(p().dialogs.questions.size(), 1u);
    EXPECT_NE(p().dialogs.questions[0].find("changes 4096 texels that were also changed here"),
              std::string::npos);
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{40, 50, 60}));
    EXPECT_FALSE(form().REDO->isEnabled());
    p().dialogs.questions.clear();

    // Cancel on the size question takes nothing in; the same file saved again asks again.
    p().dialogs.answers = {Answer::Cancel};
    QImage small(32, 32, QImage::Format_RGB32);
    small.fill(qRgb(70, 80, 90));
    ASSERT_TRUE(small.save(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p().dialogs.questions.empty(); }, 10000));
    expectSteps(1);
    // Another size asks once and keeps the answer for the next save.
    p().dialogs.answers = {Answer::Crop};
    ASSERT_TRUE(small.save(file));
    expectSteps(2);
    ASSERT_EQ(p().dialogs.questions.size(), 2u);
    EXPECT_EQ(p().dialogs.questions[1], "The image is 32 x 32; the texture is 64 x 64.");
    EXPECT_EQ(mapAt(16 + 31, 32 + 31), (RgbTriple{70, 80, 90}));
    EXPECT_EQ(mapAt(16 + 32, 32), (RgbTriple{40, 50, 60}));
    small.fill(qRgb(71, 81, 91));
    ASSERT_TRUE(small.save(file));
    expectSteps(3);
    EXPECT_EQ(p().dialogs.questions.size(), 2u);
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
    ASSERT_EQ(p().dialogs.questions.size(), 3u);
    EXPECT_EQ(p().dialogs.questions[2], "The image is 64 x 64; the texture is 32 x 32.");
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

    // Another document ends every watch, and says so.
    const QString file = QString::fromStdString(form().outsideEditing().filePath(0));
    ASSERT_TRUE(p().loadWad(isolation.file("other.wad"), outsideWad()));
    EXPECT_TRUE(form().outsideEditing().textures().empty());
    EXPECT_TRUE(QDir(folder).entryList({"*.png*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(form().windowTitle().contains("image editor"));
    EXPECT_TRUE(
        status().startsWith("Another WAD was loaded: saves of textures 0, 1 in the image "
                            "editor are no longer taken in"))
        << status().toStdString();
    // A save that comes after that is not taken in, is removed, and is told of.
    QImage late(64, 64, QImage::Format_RGB32);
    late.fill(qRgb(1, 1, 1));
    ASSERT_TRUE(late.save(file));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(file); }, 10000));
    EXPECT_TRUE(status().contains("after its file was closed")) << status().toStdString();
    EXPECT_EQ(steps(), 0u);

    form().ED_TEXTURE_Click();
    form().EDITOUTSIDE->trigger();
    EXPECT_EQ(QDir(folder).entryList({"*.png"}, QDir::Files).size(), 1);
    program.reset();  // the program ends with a texture still open outside
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(OutsideEditingTest, ASaveTakesInOnlyTheTexelsItChanged) {
    // Painted here while open outside: the save keeps the painting, and the file shows it again.
    const QString file1 = openOutside(1);
    QImage saved1(file1);
    ASSERT_EQ(saved1.size(), QSize(8, 8));
    QTest::mouseClick(p().controls.Picture5->client(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(9, 9));  // texel (2, 2) at zoom 4
    const RgbTriple painted = mapAt(102, 12);
    ASSERT_NE(rgb(painted.R, painted.G, painted.B), saved1.pixel(2, 2) & 0xffffff);
    saved1.setPixel(7, 7, qRgb(1, 2, 3));
    ASSERT_TRUE(saved1.save(file1));
    expectSteps(2);
    EXPECT_EQ(mapAt(102, 12), painted);
    EXPECT_EQ(mapAt(107, 17), (RgbTriple{1, 2, 3}));
    EXPECT_EQ(QImage(file1).pixel(2, 2), qRgb(painted.R, painted.G, painted.B));
    EXPECT_TRUE(status().startsWith("Texture 1 kept texels changed here"))
        << status().toStdString();

    // Two textures sharing texels: a save of one keeps what the other's save put there.
    const QString file0 = openOutside(0);
    const QString file2 = openOutside(2);
    QImage saved0(64, 64, QImage::Format_RGB32);
    saved0.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(saved0.save(file0));
    expectSteps(3);
    QImage saved2(file2);
    saved2.setPixel(12, 12, qRgb(4, 5, 6));  // (84, 100), texture 2's own
    ASSERT_TRUE(saved2.save(file2));
    expectSteps(4);
    EXPECT_EQ(mapAt(75, 90), (RgbTriple{10, 20, 30}));
    EXPECT_EQ(mapAt(84, 100), (RgbTriple{4, 5, 6}));
    saved2 = QImage(file2);  // written again: the editor loads it
    EXPECT_EQ(saved2.pixel(3, 2), qRgb(10, 20, 30));

    // Both change the shared texel (75, 90): the user is asked, and No keeps the texture's; the
    // rest of the save goes in.
    saved2.setPixel(3, 2, qRgb(200, 0, 0));
    ASSERT_TRUE(saved2.save(file2));
    expectSteps(5);
    EXPECT_TRUE(p().dialogs.questions.empty());
    saved0.setPixel(59, 58, qRgb(0, 200, 0));
    saved0.setPixel(0, 0, qRgb(7, 7, 7));
    p().dialogs.answers = {Answer::No};
    ASSERT_TRUE(saved0.save(file0));
    expectSteps(6);
    ASSERT_EQ(p().dialogs.questions.size(), 1u);
    EXPECT_NE(p().dialogs.questions[0].find("texture 0 changes 1 texel that was also changed"),
              std::string::npos)
        << p().dialogs.questions[0];
    EXPECT_EQ(mapAt(75, 90), (RgbTriple{200, 0, 0}));
    EXPECT_EQ(mapAt(16, 32), (RgbTriple{7, 7, 7}));
    EXPECT_EQ(QImage(file0).pixel(59, 58), qRgb(200, 0, 0));
    EXPECT_TRUE(p().dialogs.messages.empty());
}

// Only a regular file of at most the limit is read: a FIFO, a link to an endless device and a
// file past the limit in the file's place are refused at once with their reason.
TEST_F(OutsideEditingTest, OnlyARegularFileOfBoundedSizeIsRead) {
    struct Case {
        const char* name;
        qint64 size;  // the regular file's, else -1
        const char* reason;
    };
    const qint64 limit = qint64(OutsideEditing::kMaxFileBytes);
    for (const Case& c : {Case{"fifo", -1, "it is a FIFO, not a regular file"},
                          Case{"link", -1, "it is a link, which is not followed"},
                          Case{"at the limit", limit, nullptr},
                          Case{"past the limit", limit + 1, "larger than 67108864 bytes"}}) {
        SCOPED_TRACE(c.name);
        p().dialogs.messages.clear();
        const QString file = openOutside(0);
        ASSERT_TRUE(QFile::remove(file));
        const std::string path = file.toStdString();
        if (c.size >= 0) {
            QFile big(file);  // sparse: no bytes written
            ASSERT_TRUE(big.open(QIODevice::WriteOnly));
            ASSERT_TRUE(big.resize(c.size));
        } else if (std::string(c.name) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(QFile::link("/dev/zero", file));
        }
        // Should the program wait on the FIFO, a writer frees it after a while, and the test
        // fails instead of hanging.
        std::atomic<bool> over{false}, freed{false};
        std::thread guard([&] {
            for (int i = 0; i < 1000 && !over; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (over) return;
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) freed = true, ::close(fd);
        });
        if (c.reason) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !p().dialogs.messages.empty(); }, 8000));
        } else {
            QTest::qWait(1500);  // read, and not a PNG: nothing to say
        }
        over = true;
        guard.join();
        EXPECT_FALSE(freed);
        EXPECT_EQ(steps(), 0u);
        if (c.reason) {
            ASSERT_EQ(p().dialogs.messages.size(), 1u);
            EXPECT_NE(p().dialogs.messages[0].find(c.reason), std::string::npos)
                << p().dialogs.messages[0];
            EXPECT_NE(p().dialogs.messages[0].find(path), std::string::npos);
        } else {
            EXPECT_TRUE(p().dialogs.messages.empty());
        }
        form().STOPOUTSIDE->trigger();
    }
}

TEST(EditorCommand, SplitsLikeADesktopEntryAndNamesTheFileOnce) {
    const std::string file = "/cache dir/it's \"100%f\".png";
    struct Case {
        const char* command;
        std::vector<std::string> words;  // empty: refused
    };
    const Case cases[] = {
        {"gimp %f", {"gimp", file}},
        {"gimp", {"gimp", file}},
        {"  gimp\t--new  ", {"gimp", "--new", file}},
        {"'my editor' -n %F", {"my editor", "-n", file}},
        {"\"my editor\" '%u'", {"my editor", file}},
        {"ed --file=%U x", {"ed", "--file=" + file, "x"}},
        {"ed a'b c'd \"e f\"g", {"ed", "ab cd", "e fg", file}},
        {"ed '' %f", {"ed", "", file}},
        {"ed \"say \\\"hi\\\" \\\\\" %f", {"ed", "say \"hi\" \\", file}},
        {"ed 'it\\s' %f", {"ed", "it\\s", file}},
        {"\"C:\\Program Files\\ed.exe\" %f", {"C:\\Program Files\\ed.exe", file}},
        {"ed 100%% %x", {"ed", "100%", "%x", file}},
        {"ed %", {"ed", "%", file}},
        {"ed 'open", {}},
        {"ed \"open", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const EditorCommand line = editorCommand(c.command, file);
        EXPECT_EQ(line.words, c.words);
        EXPECT_EQ(line.problem.empty(), !c.words.empty()) << line.problem;
    }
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
