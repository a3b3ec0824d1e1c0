// SPDX-License-Identifier: MIT
#include "ui/toolkit/scroll_bar.h"

#include <algorithm>
#include <cstdlib>

#include <QScrollBar>
#include <QSignalBlocker>

namespace vellumor::toolkit {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_bar(new QScrollBar(orientation, this)) {
    // Opaque, so that drawing beneath the bar (a large texture preview) need not repaint it.
    setAutoFillBackground(true);
    m_bar->setSingleStep(SmallChange);
    m_bar->setPageStep(m_largeChange);
    // Without tracking Qt keeps its value while the thumb is dragged and sets it on release,
    // which is exactly when Change is due.
    m_bar->setTracking(false);
    {
        const QSignalBlocker blocker(m_bar);
        m_bar->setRange(0, std::abs(int(m_max) - int(m_min)));
        m_bar->setValue(0);
    }
    // The bar takes the focus for its owner, so focus order and keyboard use reach it.
    setFocusProxy(m_bar);
    connect(m_bar, &QScrollBar::valueChanged, this, &ScrollBar::qtValueChanged);
    connect(m_bar, &QScrollBar::sliderMoved, this, &ScrollBar::qtSliderMoved);
    connect(m_bar, &QScrollBar::sliderReleased, this, &ScrollBar::qtSliderReleased);
}

void ScrollBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_bar->setGeometry(rect());
}

std::int16_t ScrollBar::fromQt(int position) const {
    return std::int16_t(m_max >= m_min ? m_min + position : m_min - position);
}

void ScrollBar::setAccessibleName(const QString& name) {
    QWidget::setAccessibleName(name);
    m_bar->setAccessibleName(name);
}

void ScrollBar::setValue(std::int16_t value) {
    apply(m_min, m_max, value);
}
void ScrollBar::setMin(std::int16_t min) {
    apply(min, m_max, m_value);
}
void ScrollBar::setMax(std::int16_t max) {
    apply(m_min, max, m_value);
}

void ScrollBar::setLargeChange(std::int16_t largeChange) {
    m_largeChange = largeChange;
    m_bar->setPageStep(std::max<int>(1, largeChange));
}

// Every change made by code comes through here: Qt's own signals are held back while the range
// and position move together, and Change is raised once, here, if Value really moved.
void ScrollBar::apply(std::int16_t min, std::int16_t max, std::int16_t value) {
    const std::int16_t low = std::min(min, max);
    const std::int16_t high = std::max(min, max);
    value = std::clamp(value, low, high);
    const std::int16_t before = fromQt(m_bar->value());  // Value as last committed
    {
        const QSignalBlocker blocker(m_bar);
        m_min = min;
        m_max = max;
        m_bar->setRange(0, std::abs(int(max) - int(min)));
        m_bar->setValue(std::abs(int(value) - int(min)));
    }
    m_value = value;
    if (value != before) raiseChange();
}

// Qt moved its value itself: an arrow, the track, the keyboard, the wheel or a released thumb.
// Qt's value is always the committed Value (code changes it only with signals held back), so
// Qt raising valueChanged means Value really changed.
void ScrollBar::qtValueChanged(int position) {
    m_value = fromQt(position);
    raiseChange();
}

void ScrollBar::qtSliderMoved(int position) {
    const std::int16_t value = fromQt(position);
    if (value == m_value) return;
    m_value = value;
    if (onScroll) onScroll();
}

// A thumb let go where it started sets no new Qt value: Value goes back to the committed one.
void ScrollBar::qtSliderReleased() {
    m_value = fromQt(m_bar->value());
}

void ScrollBar::raiseChange() {
    if (onChange) onChange();
}

}  // namespace vellumor::toolkit
