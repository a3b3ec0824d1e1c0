// SPDX-License-Identifier: MIT
#include "ui/progress_dialog.h"

#include <algorithm>

#include <QProgressDialog>

namespace vellumor {

namespace {

// Work shorter than this shows no bar.
constexpr int kMomentMs = 400;

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : m_parent(parent) {}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::begin(const std::string& label, int total) {
    m_dialog = std::make_unique<QProgressDialog>(QString::fromStdString(label), "Cancel", 0,
                                                 std::max(total, 1), m_parent);
    m_dialog->setObjectName("ProgressDialog");
    m_dialog->setWindowTitle("Vellumor");
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kMomentMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

// A modal bar takes the events that come meanwhile, Cancel among them.
bool ProgressDialog::advance(int done) {
    if (!m_dialog) return true;
    m_dialog->setValue(done);
    return !m_dialog->wasCanceled();
}

void ProgressDialog::end() {
    m_dialog.reset();
}

}  // namespace vellumor
