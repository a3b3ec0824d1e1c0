#include "ui/toolkit/controls.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace vellumor::toolkit {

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
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

Color systemColor(QPalette::ColorRole role) {
    const QColor color = QApplication::palette().color(QPalette::Active, role);
    return rgb(color.red(), color.green(), color.blue());
}

QColor toQColor(Color color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);  // a caption is shown as it stands
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width,
                        int height) {
    auto* button = new QPushButton(parent);
    // setText would read an '&' as a mnemonic; the program's captions have none to give.
    button->setText(QString(text).replace('&', "&&"));
    button->setGeometry(left, top, width, height);
    button->setAccessibleName(text);
    return button;
}

QGroupBox* makeFrame(QWidget* parent, const QString& caption, int left, int top, int width,
                     int height) {
    auto* frame = new QGroupBox(QString(caption).replace('&', "&&"), parent);
    frame->setGeometry(left, top, width, height);
    if (!caption.isEmpty()) frame->setAccessibleName(caption);
    return frame;
}

}  // namespace vellumor::toolkit
