// SPDX-License-Identifier: MIT
#pragma once

#include "commands/dialogs.h"

class QWidget;

namespace vellumor {

// The real dialogs of the platform, parented to `parent`.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}
    // The window the dialogs belong to, once it exists (it needs the dialogs to be built).
    void setParent(QWidget* parent) { m_parent = parent; }
    std::string chooseFile(const FileRequest& request) override;
    void showMessage(const std::string& text) override;
    Answer ask(QuestionKind kind, const std::string& text) override;

private:
    QWidget* m_parent;
};

}  // namespace vellumor
