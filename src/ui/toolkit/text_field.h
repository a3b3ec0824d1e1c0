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
};

}  // namespace vellumor::toolkit
