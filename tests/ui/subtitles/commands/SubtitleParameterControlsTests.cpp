/*
 * Tests the stepper, segmented control, dropdown and hint popover by clicking them and reading
 * back their state. The stepper tests replace real waiting with a hand-moved clock: the field arms
 * a wait on its timer, the test moves the shared clock past it, and the callback steps the value
 * and may arm the next wait. Repeat timing is therefore exact and costs no real time. The other
 * controls are built directly in their tests, which check what they report to callbacks and to
 * assistive technology. Only the popover test waits for a window to be exposed.
 */
#include "SheetTestKit.h"

#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/StepperArrow.h"
#include "ui/widgets/StepperField.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QAbstractButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A clock moved by hand: a wait fires when the test moves time past it.
class ManualTimer final : public RepeatTimer {
public:
    // Shared by the timer, which the field owns, and the test, which moves the time. It outlives
    // any single field.
    struct State {
        std::chrono::milliseconds now{0};
        // Empty when no wait is pending.
        std::optional<std::chrono::milliseconds> due;
        std::function<void()> fire;
    };
    explicit ManualTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // Holds one wait at a time: a second start replaces the first. Called from inside a callback,
    // it counts from the moment that callback was due.
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        state_->due = state_->now + delay;
        state_->fire = std::move(fire);
    }
    // Dropping the callback as well releases whatever it captured.
    void stop() override
    {
        state_->due.reset();
        state_->fire = nullptr;
    }

private:
    std::shared_ptr<State> state_;
};

// Fires the waits in time order, including those armed by the callbacks on the way. A wait due
// exactly at the end still fires. A callback that kept arming a wait of zero would never let the
// loop finish.
void passTime(ManualTimer::State &clock, std::chrono::milliseconds by)
{
    const std::chrono::milliseconds until = clock.now + by;
    while (clock.due && *clock.due <= until) {
        // The clock stands at the due time, not at the end, while the callback runs. A wait of 90
        // ms armed at 450 is thus due at 540 even when the test passes a whole second at once.
        clock.now = *clock.due;
        clock.due.reset();
        // The callback is moved out and the wait cleared before the call, because the callback may
        // call start() and would otherwise overwrite the function being run or have its new wait
        // wiped.
        std::function<void()> fire = std::move(clock.fire);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        clock.fire = nullptr;
        fire();
    }
    clock.now = until;
}

class Stepper : public ::testing::Test {
protected:
    // A second call destroys the previous field, so a reference from an earlier call must not be
    // used after it. The clock carries on from where it stood.
    StepperField &make(qint64 value, qint64 lower, qint64 upper, qint64 step, const QString &unit = QStringLiteral("字"))
    {
        field = std::make_unique<StepperField>(QStringLiteral("阈值"), unit, value, lower, upper, step,
                                                       subtitlelayoutdensity::metrics(SubtitleLayoutDensity::compact),
                                                       std::make_unique<ManualTimer>(clock));
        field->show();
        return *field;
    }
    static void press(StepperArrow *arrow) { QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(4, 2)); }
    // The default point is the one press() uses; a test passes another to let go outside the
    // arrow.
    static void release(StepperArrow *arrow, QPoint at = QPoint(4, 2))
    {
        QTest::mouseRelease(arrow, Qt::LeftButton, {}, at);
    }

    std::shared_ptr<ManualTimer::State> clock = std::make_shared<ManualTimer::State>();
    std::unique_ptr<StepperField> field;
};

TEST_F(Stepper, AShortClickMovesOneStep)
{
    StepperField &stepper = make(10, 0, 100, 5);
    press(stepper.upArrow());
    // One millisecond short of the first repeat at 450. The press itself made the step from 10 to
    // 15, and the release must cancel the pending wait, or the two seconds below would add more.
    passTime(*clock, 449ms);
    release(stepper.upArrow());
    passTime(*clock, 2s);
    EXPECT_EQ(stepper.value(), 15);
    EXPECT_FALSE(stepper.isRepeating());
}

TEST_F(Stepper, HoldingRepeatsFasterAndFaster)
{
    StepperField &stepper = make(10, 0, 1000, 5);
    press(stepper.upArrow());
    // Steps at 0, 450, 540, 622, 696, 762, 820, 870, 912, 946 and 976 ms.
    passTime(*clock, 1000ms);
    // Eleven steps of 5 from 10. After the first 450 ms the gaps are 90, 82, 74 and so on down to
    // 34, each 8 shorter, and then 30.
    EXPECT_EQ(stepper.value(), 65);
    passTime(*clock, 30ms); // 1006
    // The gap stays at 30 instead of shrinking to 22, so the twelfth step falls at 1006.
    EXPECT_EQ(stepper.value(), 70);
    release(stepper.upArrow());
    passTime(*clock, 1s);
    EXPECT_EQ(stepper.value(), 70);
}

TEST_F(Stepper, StopsOnTheBoundAndDisablesThatArrow)
{
    StepperField &stepper = make(198, 0, 200, 5);
    press(stepper.upArrow());
    // 198 + 5 would be 203, so the step is cut to the bound.
    EXPECT_EQ(stepper.value(), 200);
    EXPECT_FALSE(stepper.upArrow()->isArrowEnabled());
    EXPECT_TRUE(stepper.downArrow()->isArrowEnabled());
    EXPECT_NE(stepper.upArrow()->tint(), stepper.downArrow()->tint());
    passTime(*clock, 2s);
    EXPECT_EQ(stepper.value(), 200);
    EXPECT_FALSE(stepper.isRepeating()) << "the repeat ends at an end of the range";
    release(stepper.upArrow());

    // A value above the range (set elsewhere) steps down into it.
    stepper.setValue(230);
    EXPECT_FALSE(stepper.upArrow()->isArrowEnabled());
    press(stepper.downArrow());
    release(stepper.downArrow());
    // One step down gives 225, still above the range, so the value is brought straight to the
    // bound.
    EXPECT_EQ(stepper.value(), 200);
}

TEST_F(Stepper, EqualBoundsDisableBothArrows)
{
    StepperField &stepper = make(7, 7, 7, 1);
    EXPECT_FALSE(stepper.upArrow()->isArrowEnabled());
    EXPECT_FALSE(stepper.downArrow()->isArrowEnabled());
    // Neither press is released, so a repeat started by either arrow would show up in the second
    // that follows.
    press(stepper.upArrow());
    press(stepper.downArrow());
    passTime(*clock, 1s);
    EXPECT_EQ(stepper.value(), 7);
}

TEST_F(Stepper, ReleasesStopTheRepeatEvenFromADisabledArrowOrOutside)
{
    // Above its range (set elsewhere), the field steps down onto the upper
    // bound, where the up arrow is disabled: pressing it starts nothing, but
    // its release ends the repeat the down arrow started.
    StepperField &stepper = make(230, 0, 200, 1);
    press(stepper.downArrow());
    // 229 is still out of range, so the first press lands on 200.
    EXPECT_EQ(stepper.value(), 200);
    ASSERT_FALSE(stepper.upArrow()->isArrowEnabled());
    press(stepper.upArrow());
    EXPECT_FALSE(stepper.upArrow()->isPressing());
    passTime(*clock, 500ms);
    // One repeat at 450 ms; the next would come at 540.
    EXPECT_EQ(stepper.value(), 199);
    release(stepper.upArrow());
    passTime(*clock, 1s);
    EXPECT_EQ(stepper.value(), 199);
    // Lets go of the down arrow too, so the next part starts with nothing held.
    release(stepper.downArrow());

    // A release far outside the arrow still reaches it.
    press(stepper.downArrow());
    passTime(*clock, 460ms);
    // The press took 199 to 198 at once and the repeat at 450 ms took it to 197.
    EXPECT_EQ(stepper.value(), 197);
    release(stepper.downArrow(), QPoint(300, 300));
    EXPECT_FALSE(stepper.downArrow()->isPressing());
    passTime(*clock, 1s);
    EXPECT_EQ(stepper.value(), 197);

    // Hiding the field stops a held repeat too.
    press(stepper.downArrow());
    stepper.hide();
    passTime(*clock, 1s);
    // Only the step made by the press counts. No release was sent, so hiding alone ended the
    // repeat.
    EXPECT_EQ(stepper.value(), 196);
}

TEST_F(Stepper, ShowsTheUnitOnlyWhenThereIsOne)
{
    EXPECT_EQ(make(42, 0, 100, 1, QStringLiteral("字")).valueText(), QStringLiteral("42 字"));
    EXPECT_EQ(make(42, 0, 100, 1, QString()).valueText(), QStringLiteral("42"));
    // Reads the label of the field from the second call, which has no unit.
    EXPECT_EQ(sheettest::labelText(*field, "stepperValue"), QStringLiteral("42"));
}

TEST_F(Stepper, AssistiveTechnologySeesOneElementThatStepsOnce)
{
    StepperField &stepper = make(10, 0, 100, 5);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&stepper);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("阈值"));
    // The arrows and labels are not exposed as children, so a screen reader meets the whole field
    // as one control.
    EXPECT_EQ(element->childCount(), 0);
    QAccessibleActionInterface *actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(stepper.value(), 15);
    // The spoken value is the bare number, although this field has a unit.
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("15"));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    // Time passes so that a repeat started by an action would show; two single steps take 15 to 5.
    passTime(*clock, 2s);
    EXPECT_EQ(stepper.value(), 5);
}

TEST(SegmentedControl, HighlightsTheMatchingSegmentAndReportsEveryClick)
{
    const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(SubtitleLayoutDensity::roomy);
    // The selected value 9 matches none of the three options, so nothing starts out checked. The
    // false leaves out the visible caption, which still has to name the strip.
    SegmentedControl control(QStringLiteral("显示"), false,
                                     {{1, QStringLiteral("原文")}, {2, QStringLiteral("译文")}, {3, QStringLiteral("双语")}},
                                     QVariant(9), metrics);
    for (QAbstractButton *segment : control.segments())
        EXPECT_FALSE(segment->isChecked()) << "no option matches";
    // Separators stand between segments: three segments give two, and the single one further down
    // gives none.
    EXPECT_EQ(control.separatorCount(), 2);
    EXPECT_EQ(control.findChild<QLabel *>(QStringLiteral("segmentedLabel")), nullptr);
    EXPECT_EQ(control.strip()->accessibleName(), QStringLiteral("显示"));

    QList<QVariant> chosen;
    QObject::connect(&control, &SegmentedControl::selectionChosen, [&](const QVariant &v) { chosen.append(v); });
    control.show();
    QTest::mouseClick(control.segments()[1], Qt::LeftButton);
    // Clicking the segment that is already chosen reports it again, hence the value 2 twice.
    QTest::mouseClick(control.segments()[1], Qt::LeftButton);
    EXPECT_EQ(chosen, (QList<QVariant>{2, 2}));
    EXPECT_TRUE(control.segments()[1]->isChecked());
    EXPECT_FALSE(control.segments()[0]->isChecked());

    // One group named by the caption, though the caption is not drawn; the
    // chosen segment is a checked button inside it.
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(control.strip());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("显示"));
    int checkedButtons = 0;
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface *child = group->child(i);
        // Children of other roles are passed over, so the count covers checked buttons alone.
        if (child->role() == QAccessible::Button && child->state().checked) {
            ++checkedButtons;
            EXPECT_EQ(child->text(QAccessible::Name), QStringLiteral("译文"));
        }
    }
    EXPECT_EQ(checkedButtons, 1);

    // Option values are variants, so text works as a key just as numbers do.
    SegmentedControl single(QStringLiteral("层级"), true, {{QStringLiteral("a"), QStringLiteral("唯一")}},
                                    QVariant(QStringLiteral("a")), metrics);
    EXPECT_EQ(single.separatorCount(), 0);
    EXPECT_TRUE(single.segments()[0]->isChecked());
}

TEST(Dropdown, EntriesLineUpBehindTheCheckMark)
{
    // The mark and its space are matched by two spaces on an unchosen entry, so both names start
    // at the same character.
    EXPECT_EQ(DropdownItem::text(QStringLiteral("英语"), true), QStringLiteral("✓ 英语"));
    EXPECT_EQ(DropdownItem::text(QStringLiteral("日语"), false), QStringLiteral("  日语"));
    int chosen = 0;
    Dropdown dropdown(QStringLiteral("英语"), subtitlelayoutdensity::metrics(SubtitleLayoutDensity::roomy),
                              QStringLiteral("目标语言"), [&](QMenu &menu) {
                                  DropdownItem::add(menu, QStringLiteral("英语"), true, [&] { chosen = 1; });
                                  DropdownItem::add(menu, QStringLiteral("日语"), false, [&] { chosen = 2; });
                              });
    // Fills the menu without opening it.
    dropdown.rebuildMenu();
    ASSERT_EQ(dropdown.menu()->actions().size(), 2);
    // Entries keep the order in which the builder added them, so index 1 is the second one and its
    // callback stores 2.
    dropdown.menu()->actions()[1]->trigger();
    EXPECT_EQ(chosen, 2);
}

TEST(HintPopover, OpensOnClickAndClosesOnAClickOutside)
{
    QWidget window;
    window.resize(400, 300);
    auto *row = new QHBoxLayout(&window);
    auto *hint = new SubtitleHintPopoverButton(QStringLiteral("繁简转换只改变字形，不翻译。"), false,
                                               subtitlelayoutdensity::metrics(SubtitleLayoutDensity::roomy),
                                               QStringLiteral("说明"), &window);
    // Kept in the top left corner, far from the point near the bottom right that is clicked later
    // to close the popover.
    row->addWidget(hint, 0, Qt::AlignLeft | Qt::AlignTop);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(hint->isPresented());
    QTest::mouseClick(hint, Qt::LeftButton);
    ASSERT_TRUE(hint->isPresented());
    QFrame *popover = hint->popover();
    // Both sides are in screen coordinates. The popover opens at or below the button's lower edge,
    // with one pixel of slack.
    EXPECT_GE(popover->geometry().top(), hint->mapToGlobal(QPoint(0, hint->height())).y() - 1);
    EXPECT_EQ(popover->findChild<QLabel *>()->width(), SubtitleHintPopoverButton::popoverTextWidth);
    EXPECT_EQ(hint->accessibleName(), QStringLiteral("说明"));

    // Clicking the button again (the open popover takes the click) leaves
    // it open: a click opens, it never toggles.
    QTest::mouseClick(popover, Qt::LeftButton, {}, popover->mapFromGlobal(hint->mapToGlobal(hint->rect().center())));
    // Lets a close that was queued by the click take effect before the check.
    QCoreApplication::processEvents();
    ASSERT_TRUE(hint->isPresented());
    // The same frame must still be there; a popover closed and replaced by another would not do.
    ASSERT_EQ(hint->popover(), popover);

    // A click outside the popover closes it.
    const QPoint outside = popover->mapFromGlobal(window.mapToGlobal(QPoint(390, 290)));
    QTest::mouseClick(popover, Qt::LeftButton, {}, outside);
    // Closing may finish only after the click returns, so it is polled.
    ASSERT_TRUE(sheettest::waitFor([&] { return !hint->isPresented(); }));
}

} // namespace
