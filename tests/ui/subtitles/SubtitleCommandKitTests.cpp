/*
 * Drives the subtitle command button, menu and primary button with real mouse events at each
 * layout density and checks their hover state, tint, width and painted pixels. The fixture puts
 * one of each into a shared container, so disabling the container disables them together, and
 * counters in the callbacks show whether a click or a menu rebuild got through. The hover tests
 * take a reference colour before they move the pointer and compare later colours with it. Hover
 * changes are awaited after a pointer move, while changes of the enabled state are checked at
 * once.
 */
#include "ShellHarness.h"
#include "SheetTestKit.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "ui/subtitles/SubtitleCommandButton.h"
#include "ui/subtitles/SubtitleCommandLabel.h"
#include "ui/subtitles/SubtitleCommandMenu.h"
#include "ui/subtitles/SubtitlePrimaryButton.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The kit at one density, in a shown window over a real application model.
class CommandKit : public ::testing::TestWithParam<SubtitleLayoutDensity> {
protected:
    void SetUp() override
    {
        app = harness.make();
        metrics = subtitlelayoutdensity::metrics(GetParam());
        window.resize(560, 200);
        // Everything hangs below the window through Qt parents, so the raw pointers kept in the
        // fixture stay valid as long as the window does.
        auto *column = new QVBoxLayout(&window);
        container = new QWidget(&window);
        auto *row = new QHBoxLayout(container);
        const ThemePalette &palette = ThemePalette::current();
        button = new SubtitleCommandButton(QStringLiteral("trash"), QStringLiteral("清空"), metrics, palette.danger,
                                           QStringLiteral("删除全部字幕"), [this] { ++buttonRuns; }, container);
        menu = new SubtitleCommandMenu(QStringLiteral("square.and.arrow.up"), QStringLiteral("导出"), metrics,
                                       palette.accent, QStringLiteral("导出字幕"),
                                       [this](QMenu &entries) {
                                           // Counts each run and adds a single entry, so a test
                                           // can tell a rebuilt menu from one that merely grew.
                                           ++menuBuilds;
                                           entries.addAction(QStringLiteral("SRT"));
                                       },
                                       container);
        primary = new SubtitlePrimaryButton(QStringLiteral("waveform.badge.mic"), QStringLiteral("生成字幕"), metrics,
                                            QString(), [this] { ++primaryRuns; }, container);
        row->addWidget(button);
        row->addWidget(menu);
        row->addWidget(primary);
        // The stretch takes the spare width, so the three commands keep their natural sizes and
        // leave free space for the pointer to rest in.
        row->addStretch(1);
        column->addWidget(container);
        column->addStretch(1);
        window.show();
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise take
        // pictures of a window that is not showing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void hover(QWidget *target) { QTest::mouseMove(target, target->rect().center()); }
    // Five pixels in from the bottom right corner, at (555, 195) for a 560 by 200 window, the
    // pointer is over the stretch area and off the commands.
    void leave() { QTest::mouseMove(&window, QPoint(window.width() - 5, window.height() - 5)); }
    QString densityName() const { return subtitlelayoutdensity::rawValue(GetParam()); }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    SubtitleLayoutMetrics metrics;
    QWidget window;
    QWidget *container = nullptr;
    SubtitleCommandButton *button = nullptr;
    SubtitleCommandMenu *menu = nullptr;
    SubtitlePrimaryButton *primary = nullptr;
    int buttonRuns = 0;
    int primaryRuns = 0;
    int menuBuilds = 0;
};

// The colour at a point of what the widget shows.
QColor shownAt(QWidget *widget, QPoint point)
{
    // The grabbed image is measured in device pixels while the point is in widget units: at a
    // ratio of 2, the point (3, 12) reads pixel (6, 24).
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
}

TEST_P(CommandKit, HoverFollowsThePointerWhileDisabledAndHighlightsOnlyWhenEnabled)
{
    const ThemePalette &palette = ThemePalette::current();
    // Close to the left edge at mid height, where the highlight changes the colour, as the last
    // comparisons of this test rely on.
    const QPoint corner(3, button->height() / 2);
    const QColor plain = shownAt(button, corner);

    // Qt hands the disabled state down to children, so the button is disabled without its own flag
    // being touched.
    container->setEnabled(false);
    hover(button);
    ASSERT_TRUE(sheettest::waitFor([&] { return button->isHovering(); }));
    EXPECT_TRUE(button->underMouse());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->currentTint(), palette.textQuaternary);
    EXPECT_EQ(shownAt(button, corner), plain) << "a disabled button under the pointer has no highlight";
    QTest::mouseClick(button, Qt::LeftButton);
    // The count is still zero here, so the single run expected further down can only come from the
    // click made after enabling.
    EXPECT_EQ(buttonRuns, 0);

    // Enabled under the resting pointer: highlighted at once, in its own tint.
    container->setEnabled(true);
    // Nothing moves the pointer or waits before this check, so the highlight has to follow from
    // the enabled change and the hover state already held.
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->currentTint(), palette.danger);
    EXPECT_NE(shownAt(button, corner), plain);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonRuns, 1);

    leave();
    ASSERT_TRUE(sheettest::waitFor([&] { return !button->isHovering(); }));
    EXPECT_EQ(shownAt(button, corner), plain);
}

TEST_P(CommandKit, MenuKeepsItsTintAndHoverInsideADisabledContainer)
{
    // The container is disabled before the reference colour is taken, so a later difference comes
    // from the hover and not from the disabled state.
    container->setEnabled(false);
    const QPoint corner(3, menu->height() / 2);
    const QColor plain = shownAt(menu, corner);
    hover(menu);
    ASSERT_TRUE(sheettest::waitFor([&] { return menu->isHovering(); }));
    EXPECT_EQ(menu->tint(), ThemePalette::current().accent);
    EXPECT_NE(shownAt(menu, corner), plain) << "the highlight shows while its surroundings are disabled";
    // Its entries come from the caller each time it opens.
    menu->rebuildMenu();
    // Two rebuilds run the builder twice, yet one entry must remain. If the old entries were not
    // cleared first, there would be two.
    menu->rebuildMenu();
    EXPECT_EQ(menuBuilds, 2);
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
    // A label value with the same symbol, title and metrics supplies the expected width. Its fifth
    // value adds the chevron, which the second label below turns on.
    const QSizeF ideal = SubtitleCommandLabel{QStringLiteral("globe"), title, metrics, {}, false, false}.idealSize();
    // The ideal width is cut to whole pixels before comparing, so 183.6 counts as 183.
    EXPECT_EQ(longButton->width(), static_cast<int>(ideal.width()));
    EXPECT_GT(longMenu->width(), longButton->width()) << "the chevron adds to the menu's width";
    // The chevron is 0.72 of this density's command symbol.
    const QSizeF withChevron = SubtitleCommandLabel{QStringLiteral("globe"), title, metrics, {}, true, false}.idealSize();
    // The chevron costs one icon gap plus its own scaled size: with a gap of 4 and a symbol of 15
    // that is 4 + 15 × 0.72 = 14.8. The tolerance of one pixel leaves room for rounding.
    EXPECT_NEAR(withChevron.width() - ideal.width(),
                metrics.commandIconSpacing + metrics.commandIconFont * SubtitleCommandLabel::chevronScale, 1.0);
}

TEST_P(CommandKit, DisabledPrimaryButtonFadesAndRunsNothing)
{
    EXPECT_DOUBLE_EQ(primary->fillOpacity(), 1.0);
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(primaryRuns, 1);
    const QColor enabledFill = shownAt(primary, QPoint(4, primary->height() / 2));
    container->setEnabled(false);
    EXPECT_DOUBLE_EQ(primary->fillOpacity(), 0.4);
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(primaryRuns, 1);
    // The fade shows up as lower alpha because the grabbed image keeps the transparency of what
    // the widget paints.
    EXPECT_LT(shownAt(primary, QPoint(4, primary->height() / 2)).alpha(), enabledFill.alpha());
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
    // Only this extra button is disabled, so one picture shows a disabled command beside a
    // highlighted one.
    disabled->setEnabled(false);
    container->layout()->addWidget(disabled);
    hover(button);
    ASSERT_TRUE(sheettest::waitFor([&] { return button->isHighlighted(); }));
    // The density is part of the name, as both runs of this test would otherwise save under the
    // same one.
    EXPECT_TRUE(sheettest::screenshot(window, QStringLiteral("command-kit-") + densityName()));
}

// The raw value of the density becomes the test name suffix, so it may hold only letters, digits
// and underscores, which is what gtest accepts.
INSTANTIATE_TEST_SUITE_P(BothDensities, CommandKit,
                         ::testing::Values(SubtitleLayoutDensity::compact, SubtitleLayoutDensity::roomy),
                         [](const auto &info) { return subtitlelayoutdensity::rawValue(info.param).toStdString(); });

} // namespace
