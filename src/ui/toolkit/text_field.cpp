#include "ui/toolkit/text_field.h"

namespace vellumor::toolkit {

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (onChange) onChange();
    });
}

}  // namespace vellumor::toolkit
