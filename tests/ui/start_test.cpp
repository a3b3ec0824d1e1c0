// SPDX-License-Identifier: MIT
// Opening a WAD from outside the menus: a path given when the program starts, or a file dropped
// on the window. Either loads exactly as "Load Wad File" does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include "support/files.h"
#include "support/program.h"
#include "ui/application.h"

namespace vellumor {
namespace {

using testing::DocumentCommands;
using testing::documentCommands;

TEST(StartArguments, OnlyNoneOrOneWadPathStartTheProgram) {
    struct Case {
        QStringList arguments;
        std::optional<std::string> wad;  // what starts; "refused" when nothing does
        bool starts;
    };
    const std::string here = QDir::currentPath().toStdString();
    const Case cases[] = {
        {{}, std::nullopt, true},
        {{"level.wad"}, here + "/level.wad", true},
        {{"/maps/CITY.WAD"}, "/maps/CITY.WAD", true},
        {{"./-dash.wad"}, here + "/-dash.wad", true},
        {{"notes.txt"}, std::nullopt, false},
        {{"--help"}, std::nullopt, false},
        {{"-x.wad"}, std::nullopt, false},
        {{"a.wad", "b.wad"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const std::optional<StartRequest> request = parseArguments(c.arguments);
        ASSERT_EQ(request.has_value(), c.starts);
        if (request) {
            EXPECT_EQ(request->wad, c.wad);
        }
    }
}

class OpenWad : public ::testing::Test, public testing::Program {
protected:
    // A drop of `urls` on `target` (the window unless given); whether the window took it.
    bool drop(const QList<QUrl>& urls, QWidget* target = nullptr) {
        if (!target) target = &form;
        QMimeData data;
        data.setUrls(urls);
        // File managers offer the paths as plain text as well.
        QStringList paths;
        for (const QUrl& url : urls) paths << url.toString(QUrl::PreferLocalFile);
        data.setText(paths.join('\n'));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &dropped);
        QCoreApplication::processEvents();  // the load runs once the drop is over
        return dropped.isAccepted();
    }

    testing::TempDir dir;
};

TEST_F(OpenWad, APathLoadsAsLoadWadFileDoesWithItsMessages) {
    const std::string good = dir.file("good.wad");
    testing::writeFile(good, testing::makeWad(3, 300, 7));
    form.openWad(good);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.requests.empty()) << "no file dialog";
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_EQ(documentCommands(form), DocumentCommands::AllOn);
    EXPECT_EQ(form.Frame3->Label24->text(), "300");
    const WadDocument loaded = document();

    const std::string damaged = dir.file("damaged.wad");
    testing::writeFile(damaged, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const std::string& path : {damaged, dir.file("missing.wad")}) {
        SCOPED_TRACE(path);
        dialogs.messages.clear();
        form.openWad(path);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].rfind("Error - File not Loaded\n\n" + path + "\n", 0), 0u);
        EXPECT_FALSE(form.Frame3->isHidden());
        EXPECT_EQ(documentCommands(form), DocumentCommands::AllOn);
        EXPECT_EQ(document(), loaded);
    }
}

TEST_F(OpenWad, ADroppedWadLoadsAndOtherDropsAreRefused) {
    const std::string wad = dir.file("Dropped.WAD");
    testing::writeFile(wad, testing::makeWad(2, 64, 0));
    testing::writeFile(dir.file("b.wad"), testing::makeWad(2, 64, 0));
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(wad));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QString::fromStdString(dir.file("notes.txt")))}));
    EXPECT_FALSE(drop({url, QUrl::fromLocalFile(QString::fromStdString(dir.file("b.wad")))}));
    EXPECT_FALSE(drop({QUrl("https://example.org/level.wad")}));
    EXPECT_TRUE(form.Frame3->isHidden());

    EXPECT_TRUE(drop({url}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form.Frame3->isHidden());
    EXPECT_EQ(form.Frame3->Label24->text(), "64");
}

// A file dragged over a text field is for the window: the WAD loads, and the field (here the
// texture's group, which is part of the document) does not take the path as text.
TEST_F(OpenWad, AWadDroppedOnATextFieldLoadsAndLeavesTheFieldAlone) {
    testing::writeFile(dir.file("a.wad"), testing::makeWad(2, 64, 0));
    testing::writeFile(dir.file("b.wad"), testing::makeWad(2, 96, 0));
    form.openWad(dir.file("a.wad"));
    form.ED_TEXTURE_Click();
    toolkit::TextField& group = *controls.Text9;
    const QString before = group.text();

    EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(dir.file("b.wad")))}, &group));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form.Frame3->Label24->text(), "96");
    EXPECT_EQ(group.text(), before);
}

}  // namespace
}  // namespace vellumor
