/*
 * Tests the base of the painted buttons through a minimal subclass that records what each paint
 * saw. Row shows a window with one button that has a command and one that has none. Hovering is
 * caused by enter and leave events sent to the widget, so no real pointer has to move. Repaints
 * arrive later through the event loop, so a test notes the paint count, makes a change and waits
 * for the count to grow before it reads the record.
 */
#include "ui/widgets/PaintedButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The smallest button over the base: a fixed size, and a record of what each
// paint saw.
class ProbeButton final : public PaintedButton {
public:
    ProbeButton(const QString &title, const QString &help, std::function<void()> action, QWidget *parent)
        : PaintedButton(parent)
    {
        setCommand(title, help, std::move(action));
    }

    QSize sizeHint() const override { return QSize(40, 20); }

    // The two flags below describe the latest paint and mean nothing while this is still 0.
    int paints = 0;
    bool paintedHovering = false;
    bool paintedEnabled = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ++paints;
        paintedHovering = isHovering();
        paintedEnabled = isEnabled();
    }
};

// Processes events and returns as soon as the condition holds; the 60 seconds are only the limit
// for a slow machine.
bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 60000); }

void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    // sendEvent delivers before it returns, so isHovering() can be read straight after.
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

struct Row {
    Row()
    {
        auto *layout = new QHBoxLayout(&window);
        // The action captures this, so a Row has to stay where it was built and must not be copied
        // or moved.
        button = new ProbeButton(QStringLiteral("生成字幕"), QStringLiteral("从视频的声音生成字幕"), [this] { ++runs; },
                                 &window);
        bare = new ProbeButton(QStringLiteral("说明"), QString(), {}, &window);
        layout->addWidget(button);
        layout->addWidget(bare);
        layout->addStretch(1);
        // Far larger than the 40 by 20 buttons in both directions, so a button that could stretch
        // would show it.
        window.resize(300, 80);
        window.show();
        // No paint reaches the buttons before the window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    ProbeButton *button = nullptr;
    ProbeButton *bare = nullptr;
    int runs = 0;
};

TEST(PaintedButton, StandsAtItsOwnSizeAndCarriesItsCommand)
{
    Row row;
    EXPECT_EQ(row.button->size(), QSize(40, 20)) << "a wider row does not stretch it";
    EXPECT_EQ(row.button->minimumSizeHint(), row.button->sizeHint());
    EXPECT_EQ(row.button->text(), QStringLiteral("生成字幕"));
    EXPECT_EQ(row.button->toolTip(), QStringLiteral("从视频的声音生成字幕"));

    QTest::mouseClick(row.button, Qt::LeftButton);
    EXPECT_EQ(row.runs, 1);
    row.button->setEnabled(false);
    QTest::mouseClick(row.button, Qt::LeftButton);
    EXPECT_EQ(row.runs, 1) << "a disabled button runs nothing";

    // Without an action a click is only a click.
    QTest::mouseClick(row.bare, Qt::LeftButton);
    // Getting here is part of the check: calling the empty std::function of this button would have
    // thrown.
    EXPECT_TRUE(row.bare->toolTip().isEmpty());
}

// The pointer is followed while disabled, so a button enabled under a
// resting pointer is drawn hovered at once; every change is drawn.
TEST(PaintedButton, FollowsThePointerWhileDisabledAndRepaintsOnEveryChange)
{
    Row row;
    ProbeButton *button = row.button;
    // Waits for the first paint, so that it is not mistaken for the repaint asked for by the first
    // step.
    ASSERT_TRUE(waitFor([&] { return button->paints > 0; }));

    struct Step {
        const char *name;
        std::function<void()> act;
        bool hovering;
        bool enabled;
    };
    // The steps build on each other and their order matters. Enabling under the resting pointer
    // expects hovering only because the step before let the pointer in, and the container steps
    // expect none because it has left by then.
    const std::vector<Step> steps{
        {"disabled", [&] { button->setEnabled(false); }, false, false},
        {"pointer enters while disabled", [&] { enter(button); }, true, false},
        {"enabled under the resting pointer", [&] { button->setEnabled(true); }, true, true},
        {"pointer leaves", [&] { leave(button); }, false, true},
        {"disabled by its container", [&] { row.window.setEnabled(false); }, false, false},
        {"enabled by its container", [&] { row.window.setEnabled(true); }, false, true},
    };
    for (const Step &step : steps) {
        const int before = button->paints;
        step.act();
        EXPECT_EQ(button->isHovering(), step.hovering) << step.name;
        // Stops here if no paint came, since the recorded flags would still be those of the step
        // before.
        ASSERT_TRUE(waitFor([&] { return button->paints > before; })) << step.name << ": not repainted";
        EXPECT_EQ(button->paintedHovering, step.hovering) << step.name;
        EXPECT_EQ(button->paintedEnabled, step.enabled) << step.name;
    }
}

} // namespace
