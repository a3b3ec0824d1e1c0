// SPDX-License-Identifier: MIT
#include "ui/toolkit/controls.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace vellumor::toolkit {

// The family itself is tried first, then the same-width faces in list order, then the platform's
// general font. Size, weight and underline are set on whichever face was taken.
QFont classicFont(const QString& family, double pointSize, bool bold, bool underline) {
    // The layout's fixed label boxes were measured with the classic font: a face of the same
    // widths, where one is installed, keeps every caption inside its box.
    static const char* const kSameWidths[] = {"Microsoft Sans Serif", "Arial", "Liberation Sans",
                                              "Arimo"};
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (QFontDatabase::hasFamily(family)) {
        font = QFont(family);
    } else {
        for (const char* standIn : kSameWidths) {
            if (QFontDatabase::hasFamily(standIn)) {
                font = QFont(standIn);
                break;
            }
        }
    }
    // The hint steers Qt's font matching toward a sans-serif when the chosen family cannot be
    // matched exactly.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

Color systemColor(QPalette::ColorRole role) {
    // The colour is read from the Active group, the one a focused window uses.
    const QColor color = QApplication::palette().color(QPalette::Active, role);
    return rgb(color.red(), color.green(), color.blue());
}

namespace {

// Plain and value labels share this: a fixed place and size, with wrapped plain text anchored at
// the top left.
template <typename Label>
Label* placeLabel(Label* label, int left, int top, int width, int height) {
    label->setGeometry(left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);  // a caption is shown as it stands
    return label;
}

}  // namespace

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    return placeLabel(new QLabel(text, parent), left, top, width, height);
}

ValueLabel* makeValueLabel(QWidget* parent, const QString& role, const QString& text, int left,
                           int top, int width, int height) {
    return placeLabel(new ValueLabel(parent, role, text), left, top, width, height);
}

QPushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width,
                        int height) {
    auto* button = new QPushButton(parent);
    // setText would read an '&' as a mnemonic; the program's captions have none to give.
    button->setText(QString(text).replace('&', "&&"));
    button->setGeometry(left, top, width, height);
    // The accessible name keeps the caption as given, without the doubled ampersands.
    button->setAccessibleName(text);
    return button;
}

QGroupBox* makeFrame(QWidget* parent, const QString& caption, int left, int top, int width,
                     int height) {
    auto* frame = new QGroupBox(parent);
    placeFrame(frame, caption, left, top, width, height);
    return frame;
}

void placeFrame(QGroupBox* frame, const QString& caption, int left, int top, int width,
                int height) {
    // Ampersands are doubled as on buttons, so a caption shows them literally.
    frame->setTitle(QString(caption).replace('&', "&&"));
    frame->setGeometry(left, top, width, height);
    // A frame hides what lies beneath it, as a classic frame window does: a picture reaching
    // under it must not show through its caption.
    frame->setAutoFillBackground(true);
    // An empty caption leaves the frame's accessible name as it was.
    if (!caption.isEmpty()) frame->setAccessibleName(caption);
}

PictureSurface* makeSurface(QWidget* parent, const QString& role, int left, int top, int width,
                            int height, BorderStyle border, Color background,
                            PictureSurface::Image image) {
    auto* surface = new PictureSurface(parent, border, background, image);
    surface->setOuterGeometry(left, top, width, height);
    surface->setAccessibleName(role);
    return surface;
}

ScrollBar* makeScrollBar(QWidget* parent, Qt::Orientation orientation, const QString& role,
                         int left, int top, int width, int height, std::int16_t min,
                         std::int16_t max, std::int16_t largeChange) {
    auto* bar = new ScrollBar(orientation, parent);
    bar->setGeometry(left, top, width, height);
    // Min and max are set before the value, so the value of 0 is taken against the final range.
    bar->setMin(min);
    bar->setMax(max);
    bar->setLargeChange(largeChange);
    bar->setValue(0);
    bar->setAccessibleName(role);
    return bar;
}

TextField* makeTextField(QWidget* parent, const QString& role, const QString& text, int left,
                         int top, int width, int height) {
    auto* field = new TextField(parent);
    field->setGeometry(left, top, width, height);
    field->setText(text);
    field->setAccessibleName(role);
    return field;
}

void nameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    // Each name is set as given; nothing checks that names differ.
    for (const auto& [control, name] : controls) control->setObjectName(name);
}

}  // namespace vellumor::toolkit
