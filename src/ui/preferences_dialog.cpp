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

#include "commands/outside_editing.h"

namespace vellumor {

// Reads the command from the settings and trims it. A missing key gives an empty text, which means
// the desktop's application.
QString imageEditorCommand() {
    return QSettings("Vellumor", "Vellumor").value(kImageEditorCommandKey).toString().trimmed();
}

PreferencesDialog::PreferencesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Preferences");
    setObjectName("Preferences");
    // The field opens with the command kept now.
    m_command = new QLineEdit(imageEditorCommand(), this);
    m_command->setObjectName("ImageEditorCommand");
    m_command->setAccessibleName("Image editor command");
    m_command->setPlaceholderText("gimp %f");
    m_command->setMinimumWidth(320);
    auto* hint = new QLabel(
        "%f (or %F, %u, %U) stands for the image's file, passed as one argument; single or double "
        "quotes group words. Empty: the desktop's application for PNG images.",
        this);
    hint->setWordWrap(true);
    // OK runs the overridden accept, which saves. Cancel rejects and leaves the kept command as it
    // was.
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
    // The trimmed text is saved. An empty field saves an empty command, which goes back to the
    // desktop's application.
    QSettings("Vellumor", "Vellumor").setValue(kImageEditorCommandKey, m_command->text().trimmed());
    QDialog::accept();
}

std::string openInImageEditor(const std::string& path) {
    const QString file = QString::fromStdString(path);
    const QString command = imageEditorCommand();
    if (command.isEmpty()) {
        // openUrl reports whether the desktop found an application; only failure turns into a
        // message.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return {};
        return "The desktop has no application for PNG images. Edit > \"Preferences...\" sets "
               "the command of an image editor.";
    }
    // The command is split into words with the file's path put in for its placeholder. A problem
    // found while splitting is returned as it stands.
    const EditorCommand line = editorCommand(command.toStdString(), path);
    if (!line.problem.empty()) return line.problem;
    const QString program = QString::fromStdString(line.words.front());
    QStringList arguments;
    for (std::size_t i = 1; i < line.words.size(); ++i)
        arguments << QString::fromStdString(line.words[i]);
    // The editor is started detached, so it runs on its own and this call does not wait for it to
    // exit.
    if (!QProcess::startDetached(program, arguments)) {
        return "The image editor's command could not be started: \"" + program.toStdString() +
               "\" is not a program that can be run.";
    }
    return {};
}

}  // namespace vellumor
