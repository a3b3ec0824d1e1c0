// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace vellumor {

// Where the image editor's command is kept (QSettings "Vellumor", "Vellumor").
inline constexpr const char* kImageEditorCommandKey = "imageEditor/command";

// The command that opens an image in the user's image editor; empty: the desktop's application.
QString imageEditorCommand();

// Preferences: the image editor's command ("gimp %f"); OK keeps it.
class PreferencesDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(QWidget* parent);
    QLineEdit* commandField() const { return m_command; }
    void accept() override;

private:
    QLineEdit* m_command;
};

// Opens `path` in the image editor: the command, split into program and arguments by
// `editorCommand` (no shell); without a command the desktop's application for PNG images.
// Returns why it failed, or an empty text.
std::string openInImageEditor(const std::string& path);

}  // namespace vellumor
