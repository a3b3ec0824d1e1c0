// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

class QScrollBar;

namespace vellumor::toolkit {

// A scroll bar with the program's classic event model, built on a QScrollBar that fills it.
//
// Min, Max and Value are 16-bit. Max may lie below Min: the bar still runs from Min at its top or
// left end to Max at its bottom or right end. Qt refuses such a range, so the inner QScrollBar
// works in steps from Min: Qt value = |Value - Min| over 0..|Max - Min|.
//
// Change runs synchronously, exactly once, whenever Value really changes: set by code, moved by a
// new Min or Max, an arrow or track click, the keyboard, or the release of a dragged thumb.
// Scroll runs while the thumb is dragged, with Value following the thumb. Setting the value it
// already holds raises nothing.
class ScrollBar : public QWidget {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent);

    std::int16_t Min() const { return m_min; }
    std::int16_t Max() const { return m_max; }
    std::int16_t Value() const { return m_value; }
    std::int16_t LargeChange() const { return m_largeChange; }
    static constexpr std::int16_t SmallChange = 1;

    // A value outside Min..Max is brought to the nearer end.
    void setValue(std::int16_t value);
    void setMin(std::int16_t min);
    void setMax(std::int16_t max);
    void setLargeChange(std::int16_t largeChange);

    // Names the bar for assistive technology (the Qt control underneath is what it reads).
    void setAccessibleName(const QString& name);

    // The Qt control underneath, for events and accessibility; never set its value directly.
    QScrollBar* bar() const { return m_bar; }

    std::function<void()> onChange;
    std::function<void()> onScroll;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(std::int16_t min, std::int16_t max, std::int16_t value);
    std::int16_t fromQt(int position) const;
    void qtValueChanged(int position);
    void qtSliderMoved(int position);
    void qtSliderReleased();
    void raiseChange();

    QScrollBar* m_bar;
    std::int16_t m_min = 0;
    std::int16_t m_max = 32767;
    std::int16_t m_value = 0;  // follows the thumb while it is dragged
    std::int16_t m_largeChange = 1;
};

}  // namespace vellumor::toolkit
