// SPDX-License-Identifier: MIT
// The window-toolkit contract of scroll bars and text fields, driven through the real widgets.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/text_field.h"

namespace vellumor::toolkit {
namespace {

// Counts the events of one bar.
struct Recorder {
    int changes = 0;
    int scrolls = 0;
    std::vector<int> scrolledValues;
    explicit Recorder(ScrollBar& bar) {
        bar.onChange = [this] { ++changes; };
        bar.onScroll = [this, &bar] {
            ++scrolls;
            scrolledValues.push_back(bar.Value());
        };
    }
};

// One row of the table: the range, the starting value and large change, an action, and the value
// and count of Change events expected after it.
struct ScrollCase {
    const char* name;
    std::int16_t min, max, first, largeChange;
    std::function<void(ScrollBar&)> act;
    std::int16_t value;  // Value afterwards
    int changes;         // Change events raised by the act
};

// Lets gtest print the case's name rather than its bytes when a case fails.
void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollBarCase : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollBarCase, RaisesChangeOnceExactlyWhenValueMoves) {
    const ScrollCase& c = GetParam();
    QWidget host;
    ScrollBar bar(Qt::Vertical, &host);
    bar.setGeometry(0, 0, 17, 200);
    bar.setMin(c.min);
    bar.setMax(c.max);
    bar.setLargeChange(c.largeChange);
    // The starting value is set before the Recorder attaches, so setup moves are not counted.
    bar.setValue(c.first);
    Recorder recorder(bar);

    c.act(bar);

    EXPECT_EQ(bar.Value(), c.value);
    EXPECT_EQ(recorder.changes, c.changes);
    // Setting values by code, arrows, track clicks and keys never raises Scroll.
    EXPECT_EQ(recorder.scrolls, 0);
    // Qt's own value counts steps from Min, and its range is never reversed.
    EXPECT_EQ(bar.bar()->value(), std::abs(bar.Value() - bar.Min()));
    EXPECT_EQ(bar.bar()->maximum(), std::abs(bar.Max() - bar.Min()));
}

using QA = QAbstractSlider;
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollBarCase,
    ::testing::Values(
        ScrollCase{"CodeSetsNewValue", 0, 100, 0, 1, [](ScrollBar& b) { b.setValue(40); }, 40, 1},
        ScrollCase{"SameValueRaisesNothing", 0, 100, 40, 1, [](ScrollBar& b) { b.setValue(40); },
                   40, 0},
        ScrollCase{"ValueAboveRangeStopsAtMax", 0, 100, 0, 1, [](ScrollBar& b) { b.setValue(300); },
                   100, 1},
        ScrollCase{"InvertedRangeTakesValuesBetween", 10, -10, 10, 1,
                   [](ScrollBar& b) { b.setValue(-5); }, -5, 1},
        ScrollCase{"InvertedRangeStopsAtMax", 10, -10, 10, 1, [](ScrollBar& b) { b.setValue(-20); },
                   -10, 1},
        ScrollCase{"NewMaxBelowValueMovesItOnce", 0, 100, 80, 1, [](ScrollBar& b) { b.setMax(50); },
                   50, 1},
        ScrollCase{"NewMaxBelowMinMovesValueToMin", 0, 100, 50, 1,
                   [](ScrollBar& b) { b.setMax(-100); }, 0, 1},
        ScrollCase{"NewMinAboveValueMovesIt", 0, 100, 5, 1, [](ScrollBar& b) { b.setMin(10); }, 10,
                   1},
        ScrollCase{"RangeThatKeepsValueRaisesNothing", 0, 100, 5, 1,
                   [](ScrollBar& b) {
                       // The range -3 to 60 still contains 5, so neither change moves the value
                       // and no Change is raised.
                       b.setMin(-3);
                       b.setMax(60);
                   },
                   5, 0},
        ScrollCase{"MinusOneOnTextureBar", -1, 32767, 0, 1, [](ScrollBar& b) { b.setValue(-1); },
                   -1, 1},
        ScrollCase{"ArrowStepsOne", 0, 100, 10, 5,
                   [](ScrollBar& b) { b.bar()->triggerAction(QA::SliderSingleStepAdd); }, 11, 1},
        ScrollCase{"TrackStepsLargeChange", 0, 100, 10, 5,
                   [](ScrollBar& b) { b.bar()->triggerAction(QA::SliderPageStepSub); }, 5, 1},
        ScrollCase{"ArrowAtEndRaisesNothing", 0, 100, 100, 5,
                   [](ScrollBar& b) { b.bar()->triggerAction(QA::SliderSingleStepAdd); }, 100, 0},
        ScrollCase{"ArrowOnInvertedRangeGoesTowardMax", 10, -10, 10, 5,
                   [](ScrollBar& b) { b.bar()->triggerAction(QA::SliderSingleStepAdd); }, 9, 1},
        ScrollCase{"KeyboardStepsOne", 0, 100, 10, 5,
                   [](ScrollBar& b) { QTest::keyClick(b.bar(), Qt::Key_Down); }, 11, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second bar's Change runs inside the first bar's handler, before setValue returns, and is not
// queued until the handler ends.
TEST(ScrollBar, HandlerSettingAnotherBarRunsItsChangeInsideTheCall) {
    QWidget host;
    ScrollBar first(Qt::Horizontal, &host), second(Qt::Horizontal, &host);
    first.setMax(255);
    second.setMax(255);
    std::vector<std::string> order;
    first.onChange = [&] {
        order.push_back("first begins");
        second.setValue(first.Value());
        order.push_back("first ends, second at " + std::to_string(second.Value()));
    };
    second.onChange = [&] { order.push_back("second " + std::to_string(second.Value())); };

    first.setValue(7);

    EXPECT_EQ(order,
              (std::vector<std::string>{"first begins", "second 7", "first ends, second at 7"}));
}

// A handler that sets its own bar again is re-entered at once. The -1 that the handler sees is
// followed by its nested 0.
TEST(ScrollBar, HandlerSettingItsOwnBarAgainRunsNested) {
    QWidget host;
    ScrollBar bar(Qt::Vertical, &host);
    std::vector<int> seen;
    bar.onChange = [&] {
        seen.push_back(bar.Value());
        if (bar.Value() == -1) bar.setValue(0);  // as "Edit Textures" then shows texture 0
    };
    bar.setMin(-1);
    bar.setValue(-1);
    EXPECT_EQ(seen, (std::vector<int>{-1, 0}));
    EXPECT_EQ(bar.Value(), 0);
}

// Asks the bar's style where the thumb is drawn, using the bar's current range, position and
// steps, so that a press can land exactly on the thumb.
QRect thumbRect(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

TEST(ScrollBar, DraggedThumbRaisesScrollWhileMovingAndChangeOnceOnRelease) {
    QWidget host;
    host.resize(40, 320);
    ScrollBar bar(Qt::Vertical, &host);
    bar.setGeometry(0, 0, 17, 300);
    bar.setMax(100);
    bar.setLargeChange(10);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Recorder recorder(bar);

    // The window must be exposed before the thumb is pressed, or the thumb's rectangle and the
    // mouse events would not match the drawn bar.
    const QPoint grip = thumbRect(bar.bar()).center();
    QTest::mousePress(bar.bar(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar.bar(), grip + QPoint(0, 60));
    QTest::mouseMove(bar.bar(), grip + QPoint(0, 120));
    // Each move while the thumb is held raises Scroll, and Value follows it, but Change waits for
    // the release.
    EXPECT_GE(recorder.scrolls, 2);
    EXPECT_EQ(recorder.changes, 0) << "no Change while the thumb is held";
    ASSERT_FALSE(recorder.scrolledValues.empty());
    EXPECT_GT(recorder.scrolledValues.back(), recorder.scrolledValues.front());
    EXPECT_EQ(bar.Value(), recorder.scrolledValues.back()) << "Value follows the thumb";

    // Letting go raises one Change for the whole drag.
    QTest::mouseRelease(bar.bar(), Qt::LeftButton, {}, grip + QPoint(0, 120));
    EXPECT_EQ(recorder.changes, 1);
    EXPECT_EQ(bar.Value(), recorder.scrolledValues.back());
}

TEST(ScrollBar, ThumbLetGoWhereItStartedRaisesNoChange) {
    QWidget host;
    host.resize(40, 320);
    ScrollBar bar(Qt::Vertical, &host);
    bar.setGeometry(0, 0, 17, 300);
    bar.setMax(100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Recorder recorder(bar);

    const QPoint grip = thumbRect(bar.bar()).center();
    QTest::mousePress(bar.bar(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar.bar(), grip + QPoint(0, 80));
    // The thumb is dragged away and back before release, so the bar ends at the value it started
    // from and raises no Change.
    QTest::mouseMove(bar.bar(), grip);
    QTest::mouseRelease(bar.bar(), Qt::LeftButton, {}, grip);
    EXPECT_EQ(recorder.changes, 0);
    EXPECT_EQ(bar.Value(), 0);
}

TEST(TextField, ChangeRunsAfterEveryChangeTypedOrSetByCode) {
    QWidget host;
    TextField field(&host);
    std::vector<QString> seen;
    field.onChange = [&] { seen.push_back(field.text()); };

    // setText, each typed key and clear() raise one Change apiece, and the handler sees the new
    // text each time.
    field.setText("Group");
    QTest::keyClicks(&field, "AB");
    field.clear();

    EXPECT_EQ(seen, (std::vector<QString>{"Group", "GroupA", "GroupAB", ""}));
}

}  // namespace
}  // namespace vellumor::toolkit
