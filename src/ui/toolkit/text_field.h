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

protected:
    // Files dragged over the field are the window's to take (a ".wad" loads), never text to
    // insert; dragged text still goes into the field.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace vellumor::toolkit
