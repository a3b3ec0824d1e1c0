#pragma once

#include <string>
#include <string_view>

#include "document/choose_file.h"
#include "document/file_result.h"

class QWidget;

namespace vellumor {

// The program's modal dialogs: the file dialog seam plus the one-button message box.
class Dialogs : public FileChooser {
public:
    // A modal box with the text, one OK button and the title "Vellumor".
    virtual void showMessage(const std::string& text) = 0;
};

// The real dialogs of the platform, parented to `parent`.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}
    // The window the dialogs belong to, once it exists (it needs the dialogs to be built).
    void setParent(QWidget* parent) { m_parent = parent; }
    std::string chooseFile(const FileRequest& request) override;
    void showMessage(const std::string& text) override;

private:
    QWidget* m_parent;
};

// The text shown for a failed file operation: the command's own message, then the file and why.
std::string failureMessage(std::string_view headline, const FileResult& result);

// Reports a file operation the one way the program does: `headline` alone when nothing was
// chosen, `failureMessage` when it failed, nothing when done. Returns whether it was done.
bool reportOutcome(Dialogs& dialogs, const FileResult& result, std::string_view headline);

}  // namespace vellumor
