// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <utility>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include "base/pixels.h"
#include "ui/toolkit/picture_surface.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/text_field.h"
#include "ui/toolkit/value_label.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vellumor::toolkit {

// A font by name, point size and style. Where the family is missing (the classic "MS Sans Serif"
// on most systems) a sans-serif of the same widths takes its place if one is installed (Arial,
// Liberation Sans), else the platform's own sans-serif, at the same size and weight.
QFont classicFont(const QString& family, double pointSize, bool bold, bool underline = false);

// A system colour of the application palette as a program colour value, R + 256 G + 65536 B.
Color systemColor(QPalette::ColorRole role);

// Controls placed at a fixed position and size in their container, named by their text.
QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height);
// A label showing a value, read with it (ValueLabel); `role` says what the value is.
ValueLabel* makeValueLabel(QWidget* parent, const QString& role, const QString& text, int left,
                           int top, int width, int height);
QPushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width,
                        int height);
QGroupBox* makeFrame(QWidget* parent, const QString& caption, int left, int top, int width,
                     int height);
// Gives a frame made elsewhere (a panel) its caption, place and size as makeFrame does.
void placeFrame(QGroupBox* frame, const QString& caption, int left, int top, int width, int height);
PictureSurface* makeSurface(QWidget* parent, const QString& role, int left, int top, int width,
                            int height, BorderStyle border, Color background,
                            PictureSurface::Image image = PictureSurface::Image::Persistent);
// The first value is set before any handler is connected.
ScrollBar* makeScrollBar(QWidget* parent, Qt::Orientation orientation, const QString& role,
                         int left, int top, int width, int height, std::int16_t min,
                         std::int16_t max, std::int16_t largeChange);
// Gives each control its program name as its object name, by which it can be found
// (QObject::findChild) without being handed out.
void nameControls(std::initializer_list<std::pair<QObject*, const char*>> controls);

TextField* makeTextField(QWidget* parent, const QString& role, const QString& text, int left,
                         int top, int width, int height);

}  // namespace vellumor::toolkit
