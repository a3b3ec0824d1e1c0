// SPDX-License-Identifier: MIT
#include "ui/preferences_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace vellumor {

QString imageEditorCommand() {
    return QSettings("Vellumor", "Vellumor").value(kImageEditorCommandKey).toString().trimmed();
}

PreferencesDialog::PreferencesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Preferences");
    setObjectName("Preferences");
    m_command = new QLineEdit(imageEditorCommand(), this);
    m_command->setObjectName("ImageEditorCommand");
    m_command->setAccessibleName("Image editor command");
    m_command->setPlaceholderText("gimp %f");
    m_command->setMinimumWidth(320);
    auto* hint = new QLabel(
        "%f stands for the image's file. Empty: the desktop's application for PNG images.", this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow("Image editor command:", m_command);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
}

void PreferencesDialog::accept() {
    QSettings("Vellumor", "Vellumor").setValue(kImageEditorCommandKey, m_command->text().trimmed());
    QDialog::accept();
}

std::string openInImageEditor(const std::string& path) {
    const QString file = QString::fromStdString(path);
    const QString command = imageEditorCommand();
    if (command.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return {};
        return "The desktop has no application for PNG images. Edit > \"Preferences...\" sets "
               "the command of an image editor.";
    }
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty()) return "The image editor's command is empty.";
    const QString program = arguments.takeFirst();
    bool named = false;
    for (QString& argument : arguments) {
        if (!argument.contains("%f")) continue;
        argument.replace("%f", file);
        named = true;
    }
    if (!named) arguments << file;
    if (!QProcess::startDetached(program, arguments)) {
        return "The image editor's command could not be started: \"" + program.toStdString() +
               "\" is not a program that can be run.";
    }
    return {};
}

}  // namespace vellumor
