// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QString>

namespace vellumor::toolkit {

// A label that shows a value. Assistive technology reads it by its accessible name, which says
// what the value is together with the value itself ("File Version: 3", or "Zoom 4x" where the
// text names it already), and which follows every text the label is given.
class ValueLabel final : public QLabel {
    Q_OBJECT
public:
    // `role` says what the value is; the label starts with `text`.
    ValueLabel(QWidget* parent, const QString& role, const QString& text = {});

    // Shows `text` and names the label after it. Hides QLabel::setText, which would leave the name
    // behind: a value label is always set through this type.
    void setText(const QString& text);
    const QString& role() const { return m_role; }

private:
    QString m_role;
};

}  // namespace vellumor::toolkit
