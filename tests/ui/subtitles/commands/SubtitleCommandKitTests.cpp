/*
 * Exercises the subtitle command widgets in a shown window, with each test run once per layout
 * density. SetUp builds an application model, then a button, a menu and a primary button inside
 * one container, so a test can disable all three through their parent. The tests drive them with
 * synthetic mouse events, wait until the hover state has followed, and then read both the reported
 * state and the pixels drawn. Callbacks only raise counters in the fixture, which is how a test
 * tells that a click ran something or was ignored. The last test adds the parameter controls and
 * takes a picture.
 */
#include "SheetTestKit.h"
#include "ShellHarness.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandLabel.h"
#include "ui/subtitles/commands/SubtitleCommandMenu.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"
#include "ui/widgets/PrimaryButton.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/StepperField.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The kit at one density, in a shown window over a real application model.
class CommandKit : public ::testing::TestWithParam<SubtitleLayoutDensity> {
protected:
    // The window must be exposed before a test body runs, since hovering and grabbing need a shown
    // widget. A failed assertion here skips the body, while TearDown still runs and finds the
    // widgets already built.
    void SetUp() override
    {
        app = harness.make();
        metrics = subtitlelayoutdensity::metrics(GetParam());
        window.resize(560, 200);
        // On the panel colour the commands stand on in the application.
        viewstyle::setBackground(&window, ThemePalette::current().panel);
        auto *column = new QVBoxLayout(&window);
        container = new QWidget(&window);
        // The layout hands its widgets to the container, and the container belongs to the window,
        // so nothing made here is deleted by hand.
        auto *row = new QHBoxLayout(container);
        const ThemePalette &palette = ThemePalette::current();
        button = new SubtitleCommandButton(QStringLiteral("trash"), QStringLiteral("清空"), metrics, palette.danger,
                                           QStringLiteral("删除全部字幕"), [this] { ++buttonRuns; }, container);
        menu = new SubtitleCommandMenu(QStringLiteral("square.and.arrow.up"), QStringLiteral("导出"), metrics,
                                       palette.accent, QStringLiteral("导出字幕"),
                                       [this](QMenu &entries) {
                                           // Counts the runs of the entry builder, so a test can
                                           // tell a rebuild from a menu that kept its old entries.
                                           ++menuBuilds;
                                           entries.addAction(QStringLiteral("SRT"));
                                       },
                                       container);
        primary = new PrimaryButton(QStringLiteral("waveform.badge.mic"), QStringLiteral("生成字幕"), metrics,
                                            QString(), [this] { ++primaryRuns; }, container);
        row->addWidget(button);
        row->addWidget(menu);
        row->addWidget(primary);
        row->addStretch(1);
        column->addWidget(container);
        column->addStretch(1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The pointer leaves the commands, so the next window made here does not
    // open under it.
    void TearDown() override
    {
        leave();
        EXPECT_TRUE(sheettest::waitFor([&] { return !button->isHovering() && !menu->isHovering(); }));
    }

    void hover(QWidget *target) { QTest::mouseMove(target, target->rect().center()); }
    // Five pixels in from the bottom right corner, (555, 195) at the requested size. The stretches
    // in both layouts push the commands to the top left, so this spot stays free of them.
    void leave() { QTest::mouseMove(&window, QPoint(window.width() - 5, window.height() - 5)); }
    QString densityName() const { return subtitlelayoutdensity::rawValue(GetParam()); }

    // Members are destroyed in reverse order: the window with its widgets goes first, then the
    // application model, then the harness that made it.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleLayoutMetrics metrics;
    QWidget window;
    // This pointer and the three below only observe widgets that the window owns through Qt
    // parenting.
    QWidget *container = nullptr;
    SubtitleCommandButton *button = nullptr;
    SubtitleCommandMenu *menu = nullptr;
    PrimaryButton *primary = nullptr;
    // The counters are raised by callbacks that capture the fixture.
    int buttonRuns = 0;
    int primaryRuns = 0;
    int menuBuilds = 0;
};

// The colour at a point of what the widget shows.
QColor shownAt(QWidget *widget, QPoint point)
{
    // The image is in device pixels while the point is in logical ones, so it is scaled first: at
    // a ratio of 2, (3, 10) reads the pixel at (6, 20).
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
}

TEST_P(CommandKit, HoverFollowsThePointerWhileDisabledAndHighlightsOnlyWhenEnabled)
{
    const ThemePalette &palette = ThemePalette::current();
    // Close to the left edge at half height, so the sample reads the button's background and not
    // its symbol or title.
    const QPoint corner(3, button->height() / 2);
    // Taken before the pointer arrives. The later samples, disabled and enabled, are all compared
    // with this one colour.
    const QColor plain = shownAt(button, corner);

    // Disabling the parent disables the button through Qt, without a call on the button itself.
    container->setEnabled(false);
    hover(button);
    // Hover is polled because it follows pointer events. It is asserted because the checks below
    // mean nothing unless the pointer is on the button.
    ASSERT_TRUE(sheettest::waitFor([&] { return button->isHovering(); }));
    EXPECT_TRUE(button->underMouse());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->currentTint(), palette.textQuaternary);
    EXPECT_EQ(shownAt(button, corner), plain) << "a disabled button under the pointer has no highlight";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonRuns, 0);

    // Enabled under the resting pointer: highlighted at once, in its own tint.
    container->setEnabled(true);
    // There is no new pointer movement and no wait, so the highlight has to follow from the change
    // of the enabled state alone.
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->currentTint(), palette.danger);
    EXPECT_NE(shownAt(button, corner), plain);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonRuns, 1);

    leave();
    ASSERT_TRUE(sheettest::waitFor([&] { return !button->isHovering(); }));
    // The button is still enabled here, so the plain colour returns because the pointer left.
    EXPECT_EQ(shownAt(button, corner), plain);
}

TEST_P(CommandKit, MenuKeepsItsTintAndHoverInsideADisabledContainer)
{
    container->setEnabled(false);
    const QPoint corner(3, menu->height() / 2);
    // Sampled after the container is disabled, unlike in the button's test, so any difference
    // below comes from the hover.
    const QColor plain = shownAt(menu, corner);
    hover(menu);
    ASSERT_TRUE(sheettest::waitFor([&] { return menu->isHovering(); }));
    EXPECT_EQ(menu->tint(), ThemePalette::current().accent);
    EXPECT_NE(shownAt(menu, corner), plain) << "the highlight shows while its surroundings are disabled";
    // Its entries come from the caller each time it opens.
    menu->rebuildMenu();
    menu->rebuildMenu();
    // Exactly two also shows that neither constructing the menu nor hovering over it ran the
    // builder.
    EXPECT_EQ(menuBuilds, 2);
    // Each run adds one entry, so a rebuild must clear the menu first; otherwise two entries would
    // stand here.
    EXPECT_EQ(menu->menu()->actions().size(), 1);
}

TEST_P(CommandKit, LongTitlesStayWholeInANarrowContainer)
{
    const QString title = QStringLiteral("一个很长很长的命令标题，不会被截断也不会换行");
    // Asked to be 60 wide, the container grows to what its commands need.
    QWidget narrow;
    narrow.resize(60, 100);
    auto *column = new QVBoxLayout(&narrow);
    auto *longButton = new SubtitleCommandButton(QStringLiteral("globe"), title, metrics,
                                                 ThemePalette::current().textSecondary, QString(), {}, &narrow);
    auto *longMenu = new SubtitleCommandMenu(QStringLiteral("globe"), title, metrics,
                                             ThemePalette::current().textSecondary, QString(), {}, &narrow);
    column->addWidget(longButton);
    column->addWidget(longMenu);
    narrow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
    // A label built with the same symbol, title and metrics as the button gives the width to
    // expect, so no pixel count is tied to a font.
    const QSizeF ideal = SubtitleCommandLabel{QStringLiteral("globe"), title, metrics, {}, false, false}.idealSize();
    EXPECT_EQ(longButton->width(), static_cast<int>(ideal.width()));
    EXPECT_GT(longMenu->width(), longButton->width()) << "the chevron adds to the menu's width";
    // The chevron is 0.72 of this density's command symbol.
    const QSizeF withChevron = SubtitleCommandLabel{QStringLiteral("globe"), title, metrics, {}, true, false}.idealSize();
    // With a spacing of 4 and a symbol of 10, for example, the chevron would add 4 + 7.2 = 11.2.
    // The tolerance of one pixel leaves room for rounding in the two sizes.
    EXPECT_NEAR(withChevron.width() - ideal.width(),
                metrics.commandIconSpacing + metrics.commandIconFont * SubtitleCommandLabel::chevronScale, 1.0);
}

TEST_P(CommandKit, DisabledPrimaryButtonFadesAndRunsNothing)
{
    EXPECT_DOUBLE_EQ(primary->fillOpacity(), 1.0);
    // A click that works while enabled comes first, so the unchanged count after disabling shows a
    // click that was ignored.
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(primaryRuns, 1);
    const QPoint inside(4, primary->height() / 2);
    const QColor accent = ThemePalette::current().accent;
    EXPECT_EQ(shownAt(primary, inside), accent);
    container->setEnabled(false);
    EXPECT_DOUBLE_EQ(primary->fillOpacity(), 0.4);
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(primaryRuns, 1);
    // The accent at 0.4 over what lies behind the button.
    const QColor behind = shownAt(container, primary->geometry().topLeft() + QPoint(0, 0));
    const QColor faded = shownAt(primary, inside);
    // An accent channel of 200 over a background of 50 gives 80 + 30 = 110, and 108 to 112 passes,
    // which absorbs rounding to whole channel values.
    EXPECT_NEAR(faded.red(), 0.4 * accent.red() + 0.6 * behind.red(), 2);
    EXPECT_NEAR(faded.green(), 0.4 * accent.green() + 0.6 * behind.green(), 2);
    EXPECT_NEAR(faded.blue(), 0.4 * accent.blue() + 0.6 * behind.blue(), 2);
}

TEST_P(CommandKit, EmptyHelpGivesNoTooltip)
{
    EXPECT_TRUE(primary->toolTip().isEmpty());
    EXPECT_EQ(button->toolTip(), QStringLiteral("删除全部字幕"));
}

TEST_P(CommandKit, Gallery)
{
    auto *disabled = new SubtitleCommandButton(QStringLiteral("scissors"), QStringLiteral("拆分"), metrics,
                                               ThemePalette::current().textSecondary, QString(), {}, container);
    // Disabled on its own, so the other commands in the container stay enabled for the picture.
    disabled->setEnabled(false);
    // SetUp ended the row with a stretch, so this button lands after it, at the right end.
    container->layout()->addWidget(disabled);
    // The parameter controls beside the commands, at the same density.
    auto *parameters = new QWidget(&window);
    auto *row = new QHBoxLayout(parameters);
    row->addWidget(new SegmentedControl(QStringLiteral("显示"), true,
                                                {{1, QStringLiteral("原文")}, {2, QStringLiteral("译文")},
                                                 {3, QStringLiteral("双语")}},
                                                QVariant(2), metrics, parameters));
    row->addWidget(new StepperField(QStringLiteral("阈值"), QStringLiteral("字"), 90, 10, 200, 5, metrics,
                                            nullptr, parameters));
    row->addWidget(new Dropdown(QStringLiteral("英语"), metrics, QStringLiteral("目标语言"), {}, parameters));
    row->addWidget(new SubtitleHintPopoverButton(QStringLiteral("说明"), false, metrics, QStringLiteral("说明"),
                                                 parameters));
    row->addWidget(new SubtitleHintPopoverButton(QStringLiteral("警告"), true, metrics, QStringLiteral("警告"),
                                                 parameters));
    row->addStretch(1);
    // Index 1 lies between the container and the closing stretch of the column that SetUp made.
    // The cast relies on that layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(window.layout())->insertWidget(1, parameters);
    hover(button);
    ASSERT_TRUE(sheettest::waitFor([&] { return button->isHighlighted(); }));
    // The density is part of the name, so the two runs give two pictures.
    EXPECT_TRUE(sheettest::screenshot(window, QStringLiteral("command-kit-") + densityName()));
}

// The generator turns the density into the suffix of the test name, which GoogleTest requires to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(BothDensities, CommandKit,
                         ::testing::Values(SubtitleLayoutDensity::compact, SubtitleLayoutDensity::roomy),
                         [](const auto &info) { return subtitlelayoutdensity::rawValue(info.param).toStdString(); });

} // namespace
