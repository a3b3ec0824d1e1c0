// SPDX-License-Identifier: MIT
#include "ui/toolkit/text_field.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace vellumor::toolkit {

// Qt emits textChanged both for typed edits and for setText, so onChange runs for either; an unset
// handler is simply skipped.
TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (onChange) onChange();
    });
}

void TextField::setMarked(bool marked) {
    // Returning on an unchanged flag spares a repaint.
    if (marked == m_marked) return;
    m_marked = marked;
    update();
}

void TextField::paintEvent(QPaintEvent* event) {
    // The frame is drawn after the line edit paints itself, so it lies on top of the field's own
    // frame.
    QLineEdit::paintEvent(event);
    if (!m_marked) return;
    QPainter painter(this);
    painter.setPen(QColor(255, 0, 0));
    // Shrinking by one keeps a one-pixel pen's right and bottom edges on the last column and row,
    // not one past them.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

bool carriesFiles(const QDropEvent* event) {
    // A drag with no mime data counts as carrying no files.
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
    // File drags never reach QLineEdit's handlers, so their URLs are never inserted as text.
    if (!carriesFiles(event)) QLineEdit::dragMoveEvent(event);
}

void TextField::dropEvent(QDropEvent* event) {
    if (!carriesFiles(event)) QLineEdit::dropEvent(event);
}

}  // namespace vellumor::toolkit
