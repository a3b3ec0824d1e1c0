// SPDX-License-Identifier: MIT
#include "ui/toolkit/value_label.h"

namespace vellumor::toolkit {

ValueLabel::ValueLabel(QWidget* parent, const QString& role, const QString& text)
    : QLabel(parent), m_role(role) {
    setText(text);
}

void ValueLabel::setText(const QString& text) {
    QLabel::setText(text);
    // Nothing shown reads as the role alone; a text that begins with the role is read as it is.
    setAccessibleName(text.isEmpty()                                 ? m_role
                      : text.startsWith(m_role, Qt::CaseInsensitive) ? text
                                                                     : m_role + ": " + text);
}

}  // namespace vellumor::toolkit
