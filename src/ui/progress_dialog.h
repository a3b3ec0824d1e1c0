// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "commands/progress.h"

class QProgressDialog;
class QWidget;

namespace vellumor {

// A bar with Cancel over the window, shown only when the work takes more than a moment.
class ProgressDialog final : public Progress {
public:
    explicit ProgressDialog(QWidget* parent);
    ~ProgressDialog() override;

    void begin(const std::string& label, int total) override;
    bool advance(int done) override;
    void end() override;

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace vellumor
