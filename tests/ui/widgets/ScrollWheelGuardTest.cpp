/*
 * Sends wheel events to controls on a scrolling page and checks who takes them. An unfocused
 * control must keep its value while the page scrolls, a focused one takes the wheel itself, and a
 * control on no page keeps it even without being given the focus. Page installs the guard, builds
 * the controls and starts scrolled halfway down. The focus at the moment of the event decides on a
 * page, so the tests settle it before they send a wheel.
 */
#include "ui/widgets/ScrollWheelGuard.h"

#include "app/SubtitleLayoutDensity.h"
#include "ui/widgets/Dropdown.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/StepperArrow.h"
#include "ui/widgets/StepperField.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page taller than its window holding one control of each kind, with a
// filler below so the page can scroll either way.
struct Page {
    Page()
    {
        // Runs for every Page in the process and once more in the last test, so install() has to
        // bear repeated calls.
        ScrollWheelGuard::install();
        area.resize(360, 240);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(SubtitleLayoutDensity::compact);
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(12, 48);
        slider->setValue(28);
        // Like the slider, combo box and stepper, it starts away from both ends of its range, so a
        // wheel step in either direction would change the value.
        spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        combo = new QComboBox;
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        combo->setCurrentIndex(1);
        stepper = new StepperField(QStringLiteral("阈值"), QStringLiteral("字"), 90, 10, 200, 5, metrics);
        segments = new SegmentedControl(QStringLiteral("显示"), true,
                                        {{1, QStringLiteral("原文")}, {2, QStringLiteral("译文")}}, QVariant(2), metrics);
        dropdown = new Dropdown(QStringLiteral("英语"), metrics, QStringLiteral("目标语言"), {});
        for (QWidget *control : std::initializer_list<QWidget *>{slider, spin, combo, stepper, segments, dropdown})
            column->addWidget(control);
        // Much taller than the 240 pixel window, which gives the page room to scroll.
        column->addSpacing(1200);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        // Only a control in the active window can have the focus.
        area.activateWindow();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    }

    // One notch of the wheel over the middle of `widget`, downwards.
    static void wheel(QWidget *widget)
    {
        const QPointF position = QRectF(widget->rect()).center();
        // An angle delta of 120 is one notch of 15 degrees, counted in eighths of a degree; the
        // minus sign turns it downwards. The empty pixel delta is that of a plain mouse wheel.
        QWheelEvent event(position, widget->mapToGlobal(position), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }

    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    QSlider *slider;
    QSpinBox *spin;
    QComboBox *combo;
    StepperField *stepper;
    SegmentedControl *segments;
    Dropdown *dropdown;
};

TEST(ScrollWheelGuard, AWheelOverAnUnfocusedControlScrollsThePageAndLeavesTheValue)
{
    Page page;
    struct Case {
        const char *name;
        QWidget *target;
        std::function<QVariant()> value;
    };
    // Each case reads its value through a function, so one loop serves all kinds of control. The
    // text field, the arrow and the segment are inner parts: a wheel over them has to be treated
    // like one over the control they belong to.
    const QList<Case> cases{
        {"slider", page.slider, [&] { return QVariant(page.slider->value()); }},
        {"spin box", page.spin, [&] { return QVariant(page.spin->value()); }},
        {"spin box's text field", page.spin->findChild<QLineEdit *>(), [&] { return QVariant(page.spin->value()); }},
        {"combo box", page.combo, [&] { return QVariant(page.combo->currentIndex()); }},
        {"stepper's arrow", page.stepper->upArrow(), [&] { return QVariant(page.stepper->value()); }},
        {"segment", page.segments->segment(0), [&] { return page.segments->selection(); }},
        {"dropdown", page.dropdown, [&] { return QVariant(page.dropdown->text()); }},
    };
    // The cases share one page and each scrolls it further down, so the lower half has to be long
    // enough for all of them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.target);
        // Moves the focus to the scroll area, so that no control holds it when the wheel arrives.
        page.area.setFocus();
        const QVariant before = c.value();
        const int scrolledBefore = page.scrolled();
        Page::wheel(c.target);
        EXPECT_EQ(c.value(), before);
        EXPECT_GT(page.scrolled(), scrolledBefore) << "the page scrolls down under the pointer";
        // The target may be only a part of a control, so the focus is asked of the control that
        // wheelControl finds for it.
        EXPECT_FALSE(ScrollWheelGuard::wheelControl(c.target)->hasFocus()) << "a wheel focuses nothing";
    }
}

TEST(ScrollWheelGuard, AFocusedControlTakesTheWheel)
{
    Page page;
    page.slider->setFocus();
    // Focus comes only once the window is active, which may take a few turns of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.slider->hasFocus(); }, 10000));
    const int scrolledBefore = page.scrolled();
    Page::wheel(page.slider);
    // Only a change is asked for, because the size of a wheel step depends on the platform's
    // settings.
    EXPECT_NE(page.slider->value(), 28);
    EXPECT_EQ(page.scrolled(), scrolledBefore);

    page.spin->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.spin->hasFocus(); }, 10000));
    Page::wheel(page.spin);
    EXPECT_NE(page.spin->value(), 50);
}

TEST(ScrollWheelGuard, AWheelNeverFocusesAComboOrSpinBox)
{
    Page page;
    // Qt gives spin boxes WheelFocus by default, which is StrongFocus plus focus by wheel.
    // StrongFocus still lets Tab and a click focus them.
    for (QWidget *control : std::initializer_list<QWidget *>{page.spin, page.combo})
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << control->metaObject()->className();
    // Created after Page has installed the guard, and shown before its policy is read.
    QDoubleSpinBox outside;
    outside.show();
    EXPECT_EQ(outside.focusPolicy(), Qt::StrongFocus) << "also a control on no page";
}

TEST(ScrollWheelGuard, AControlOnNoPageKeepsTheWheel)
{
    // No Page is built here, so the guard has to be installed by hand.
    ScrollWheelGuard::install();
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 10);
    slider.setValue(5);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    // The slider has no scroll area around it that could scroll instead, so its value has to move
    // from 5.
    Page::wheel(&slider);
    EXPECT_NE(slider.value(), 5);
}

} // namespace
