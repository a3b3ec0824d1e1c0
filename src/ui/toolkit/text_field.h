// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QLineEdit>

namespace vellumor::toolkit {

// A one-line text field whose Change runs after every change of the text, typed or set by code.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent);

    std::function<void()> onChange;

    // A red frame round the field, for a text that cannot be used. Drawn by the field itself: a
    // style sheet would give it the application's font in place of the window's.
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Files dragged over the field are the window's to take (a ".wad" loads), never text to
    // insert; dragged text still goes into the field.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_marked = false;
};

}  // namespace vellumor::toolkit
