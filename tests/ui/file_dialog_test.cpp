// SPDX-License-Identifier: MIT
// The platform's file dialog as the window shows it: the filters a request names, and a name
// typed into it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "commands/bitmap_commands.h"
#include "ui/toolkit/dialogs.h"

namespace vellumor {
namespace {

// Runs `act` on the file dialog once it shows, or closes whatever else shows.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(QFileDialog&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            m_timer.stop();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                m_act(*dialog);
            } else {
                modal->close();
            }
        });
        m_timer.start(10);
    }

private:
    std::function<void(QFileDialog&)> m_act;
    QTimer m_timer;
};

// The settings in `folder` while it lives, then in their usual place again.
class SettingsIn {
public:
    explicit SettingsIn(const QString& folder) { use(folder); }
    ~SettingsIn() { use(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
    SettingsIn(const SettingsIn&) = delete;
    SettingsIn& operator=(const SettingsIn&) = delete;

private:
    static void use(const QString& folder) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
};

TEST(FileDialog, LoadBitmapListsBitmapAndPngTogetherFirstAndTakesATypedPngName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder last used is remembered in the settings: keep them out of the user's.
    const SettingsIn settings(dir.filePath("settings"));
    for (const char* name : {"map.png", "map.bmp"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileRequest request = bitmapOpenRequest();
    request.suggestedPath = dir.path().toStdString();

    QStringList filters;
    QString shownFilter;
    DialogDriver driver([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        shownFilter = dialog.selectedNameFilter();
        // The name as typed, taken with Enter.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!name) return dialog.reject();
        name->setText("map.png");
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog.isVisible()) dialog.reject();  // the name was not taken
    });
    QtDialogs dialogs(nullptr);
    const std::string chosen = dialogs.chooseFile(request);

    EXPECT_EQ(filters.join(" | ").toStdString(),
              "Bitmap or PNG image (*.bmp *.png) | Windows Bmp (*.bmp) | PNG image (*.png)");
    EXPECT_EQ(shownFilter, filters.value(0));
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(chosen)).toStdString(),
              dir.filePath("map.png").toStdString());
}

}  // namespace
}  // namespace vellumor
