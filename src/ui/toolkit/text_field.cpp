// SPDX-License-Identifier: MIT
#include "ui/toolkit/text_field.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace vellumor::toolkit {

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (onChange) onChange();
    });
}

namespace {

bool carriesFiles(const QDropEvent* event) {
    return event->mimeData() && event->mimeData()->hasUrls();
}

}  // namespace

// Ignored, a drag of files goes on to the parents, up to the window, which takes the drop.
void TextField::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesFiles(event)) {
        event->ignore();
    } else {
        QLineEdit::dragEnterEvent(event);
    }
}

void TextField::dragMoveEvent(QDragMoveEvent* event) {
    if (!carriesFiles(event)) QLineEdit::dragMoveEvent(event);
}

void TextField::dropEvent(QDropEvent* event) {
    if (!carriesFiles(event)) QLineEdit::dropEvent(event);
}

}  // namespace vellumor::toolkit
