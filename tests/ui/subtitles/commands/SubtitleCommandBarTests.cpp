/*
 * Tests the command strip with its category tabs: which group is shown, when it folds, what is
 * written to the settings and how its items wrap. Each bar is made from builders that count their
 * runs by name, so the counters reveal when a group was built and when it was left alone. Bars
 * over the same settings store follow each other, and a new bar takes its starting state from that
 * store. Tests that need a particular start therefore write the category and the fold flag before
 * they make the bar.
 */
#include "SheetTestKit.h"

#include "app/SubtitleCommandStripSettings.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "services/SettingsStore.h"
#include "ui/subtitles/commands/SubtitleCommandBar.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandTab.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

using Category = SubtitleCommandCategory;

class CommandBar : public ::testing::Test {
protected:
    // A bar whose builders count their runs and make `perGroup` buttons.
    std::unique_ptr<SubtitleCommandBar> makeBar(int perGroup = 2)
    {
        const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(SubtitleLayoutDensity::roomy);
        // Takes a group name and returns the builder for that group. The builder copies the name,
        // metrics and count because it runs again after makeBar has returned, and it reaches the
        // counters through the fixture, which must outlive the bar. With the name "edit" and two
        // per group, the buttons are titled "edit 命令 1" and "edit 命令 2".
        auto items = [this, metrics, perGroup](const QString &name) {
            return [this, metrics, perGroup, name] {
                // A missing key starts at zero, so a group that was never built also reads as 0 in
                // the checks.
                ++builds[name];
                QList<QWidget *> made;
                for (int i = 0; i < perGroup; ++i)
                    made.append(new SubtitleCommandButton(QStringLiteral("scissors"),
                                                          name + QStringLiteral(" 命令 %1").arg(i + 1), metrics,
                                                          ThemePalette::current().textSecondary, QString(), {}));
                return made;
            };
        };
        // The builders are matched by position, so this order has to agree with the struct. A swap
        // would credit runs to the wrong name.
        SubtitleCommandBar::Builders builders{items(QStringLiteral("edit")), items(QStringLiteral("timeline")),
                                              items(QStringLiteral("translation")),
                                              items(QStringLiteral("appearance")), items(QStringLiteral("pinned"))};
        return std::make_unique<SubtitleCommandBar>(metrics, std::move(builders),
                                                    SubtitleCommandStripSettings::shared(defaults));
    }

    void tap(SubtitleCommandBar &bar, Category category) { QTest::mouseClick(bar.tab(category), Qt::LeftButton); }
    // An empty optional means the key was never written, which differs from a stored value that
    // happens to equal the default.
    std::optional<QString> storedCategory() const { return defaults.stringValue(SubtitleCommandStripSettings::categoryKey); }
    std::optional<bool> storedCollapsed() const { return defaults.boolValue(SubtitleCommandStripSettings::collapsedKey); }

    // Declared before the store, whose initializer uses the folder, and therefore destroyed after
    // it.
    QTemporaryDir dir;
    SettingsStore defaults{dir.filePath(QStringLiteral("settings.json"))};
    std::map<QString, int> builds;
};

TEST_F(CommandBar, FirstStartShowsEditExpandedAndWritesNothing)
{
    auto bar = makeBar();
    EXPECT_EQ(bar->category(), Category::edit);
    EXPECT_FALSE(bar->isCollapsed());
    EXPECT_TRUE(bar->tab(Category::edit)->isActive());
    // Only the active tab explains that another tap folds the strip. The others have no tooltip.
    EXPECT_EQ(bar->tab(Category::edit)->toolTip(), QStringLiteral("再点一次收起"));
    EXPECT_TRUE(bar->tab(Category::timeline)->toolTip().isEmpty());
    ASSERT_NE(bar->group(), nullptr);
    EXPECT_EQ(bar->group()->findChildren<SubtitleCommandButton *>().size(), 2);
    EXPECT_EQ(bar->group()->findChild<QLabel *>(QStringLiteral("subtitleCommandNote")), nullptr);
    // Showing the defaults must not store them: both keys stay absent until a tap.
    EXPECT_FALSE(storedCategory());
    EXPECT_FALSE(storedCollapsed());
    // The pinned area is built along with the bar, whichever category is shown.
    EXPECT_EQ(builds["pinned"], 1);
}

TEST_F(CommandBar, TapsFollowTheTableAndStoreBothValues)
{
    // Each row gives the stored start, the tapped tab and the state expected afterwards.
    struct Case {
        const char *startCategory;
        bool startCollapsed;
        Category tapped;
        Category category;
        bool collapsed;
    };
    // The rule behind the rows: a tap on the shown category of an expanded strip folds it, and any
    // other tap ends expanded on the tapped category. In the first row, expanded edit is tapped
    // and folds. In the fourth, folded edit with a tap on timeline switches and unfolds in one
    // step.
    const Case cases[] = {
        {"edit", false, Category::edit, Category::edit, true},
        {"edit", true, Category::edit, Category::edit, false},
        {"edit", false, Category::timeline, Category::timeline, false},
        {"edit", true, Category::timeline, Category::timeline, false},
        {"translation", true, Category::translation, Category::translation, false},
        {"appearance", false, Category::edit, Category::edit, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.startCategory) + (c.startCollapsed ? " folded, tap " : " expanded, tap ") +
                     subtitlecommandcategory::rawValue(c.tapped).toStdString());
        defaults.setString(SubtitleCommandStripSettings::categoryKey, QString::fromLatin1(c.startCategory));
        defaults.setBool(SubtitleCommandStripSettings::collapsedKey, c.startCollapsed);
        auto bar = makeBar();
        tap(*bar, c.tapped);
        EXPECT_EQ(bar->category(), c.category);
        EXPECT_EQ(bar->isCollapsed(), c.collapsed);
        EXPECT_EQ(storedCategory(), subtitlecommandcategory::rawValue(c.category));
        EXPECT_EQ(storedCollapsed(), c.collapsed);
        // The group exists exactly while the strip is expanded, so both sides must agree in either
        // direction.
        EXPECT_EQ(bar->group() == nullptr, c.collapsed);
        // A folded strip has no active tab, not even the one of its remembered category.
        for (Category each : subtitlecommandcategory::allCategories)
            EXPECT_EQ(bar->tab(each)->isActive(), !c.collapsed && each == c.category);
    }
}

TEST_F(CommandBar, UnknownStoredCategoryReadsAsEditAndStaysUnrepaired)
{
    // In the first value the capital letter alone makes the category unknown, so matching respects
    // case. The counters below confirm that edit was built and timeline was not.
    for (const QString &stored : {QStringLiteral("Timeline"), QString()}) {
        SCOPED_TRACE(stored.toStdString());
        defaults.setString(SubtitleCommandStripSettings::categoryKey, stored);
        defaults.setBool(SubtitleCommandStripSettings::collapsedKey, false);
        // Without this the second round would add to the first and report two edit builds.
        builds.clear();
        auto bar = makeBar();
        EXPECT_EQ(bar->category(), Category::edit);
        EXPECT_TRUE(bar->tab(Category::edit)->isActive());
        EXPECT_EQ(builds["edit"], 1);
        EXPECT_EQ(builds["timeline"], 0);
        // Tapping edit only folds; the stored text stays as it was.
        tap(*bar, Category::edit);
        EXPECT_TRUE(bar->isCollapsed());
        EXPECT_EQ(storedCategory(), stored);
    }
}

TEST_F(CommandBar, OnlyTheShownCategoryIsBuiltAndHiddenGroupsAreDeleted)
{
    auto bar = makeBar();
    EXPECT_EQ(builds["edit"], 1);
    // A QPointer turns null when its widget is deleted, so the check after folding can be made
    // without touching freed memory.
    QPointer<QWidget> editGroup = bar->group();
    tap(*bar, Category::edit); // fold
    EXPECT_TRUE(editGroup.isNull()) << "a folded strip keeps no commands";
    tap(*bar, Category::translation); // unfold on translation
    EXPECT_EQ(builds["translation"], 1);
    QLabel *note = bar->group()->findChild<QLabel *>(QStringLiteral("subtitleCommandNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("字幕内容将发送至你选择的翻译服务商"));
    tap(*bar, Category::translation); // fold
    tap(*bar, Category::translation); // unfold
    // Edit was built once at the start and not again. Translation counts 2 because each unfolding
    // builds its group afresh, while the pinned area outlives every fold.
    EXPECT_EQ(builds["edit"], 1);
    EXPECT_EQ(builds["timeline"], 0);
    EXPECT_EQ(builds["appearance"], 0);
    EXPECT_EQ(builds["translation"], 2);
    EXPECT_EQ(builds["pinned"], 1);
}

TEST_F(CommandBar, EveryBarFollowsOneTap)
{
    auto first = makeBar();
    auto second = makeBar();
    tap(*first, Category::appearance);
    EXPECT_EQ(second->category(), Category::appearance);
    ASSERT_NE(second->group(), nullptr);
    EXPECT_NE(second->group()->findChild<QLabel *>(QStringLiteral("subtitleCommandNote")), nullptr);
    // The second bar already shows appearance because of the first tap, so this tap folds, and the
    // first bar has to fold with it.
    tap(*second, Category::appearance);
    EXPECT_TRUE(first->isCollapsed());
    EXPECT_EQ(first->group(), nullptr);
}

TEST_F(CommandBar, WrapsItsItemsAndPinnedAreaAtANarrowWidth)
{
    QWidget window;
    // The layout below hands the bar to the window, which then deletes it, so the unique_ptr must
    // give up ownership or the bar would have two owners.
    SubtitleCommandBar *bar = makeBar(6).release();
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addStretch(1);
    viewstyle::setBackground(&window, ThemePalette::current().panel);
    window.resize(1300, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Counts rows as the number of distinct top edges: tops of 0, 0 and 30 make two rows. This
    // works as long as buttons in one row share the same top.
    const auto rowsOf = [](QWidget *holder) {
        QSet<int> tops;
        for (SubtitleCommandButton *item : holder->findChildren<SubtitleCommandButton *>())
            tops.insert(item->geometry().top());
        return tops.size();
    };
    QWidget *items = bar->group()->findChild<QWidget *>(QStringLiteral("subtitleCommandItems"));
    ASSERT_TRUE(sheettest::waitFor([&] { return rowsOf(items) == 1; }));
    const int wideTabTop = bar->tab(Category::edit)->geometry().top();
    EXPECT_EQ(rowsOf(bar->pinnedArea()), 1);
    // QRect's right() is the last column inside the rectangle, so an area ending flush with a bar
    // 1300 wide reports 1299.
    EXPECT_EQ(bar->pinnedArea()->geometry().right(), bar->width() - 1) << "pinned at the end of the tab row";
    EXPECT_TRUE(sheettest::screenshot(window, QStringLiteral("command-bar-expanded")));

    window.resize(380, 400);
    // Both areas must have wrapped before the tab position is compared, as the layout settles only
    // after the resize has been processed.
    ASSERT_TRUE(sheettest::waitFor([&] { return rowsOf(items) > 1 && rowsOf(bar->pinnedArea()) > 1; }));
    EXPECT_EQ(bar->tab(Category::edit)->geometry().top(), wideTabTop) << "the tabs stay at the top of their row";
    EXPECT_TRUE(sheettest::screenshot(window, QStringLiteral("command-bar-narrow")));

    window.resize(1300, 260);
    // Folding deletes the group and the items holder inside it, so that pointer must not be used
    // after this tap.
    tap(*bar, Category::edit);
    EXPECT_TRUE(sheettest::screenshot(window, QStringLiteral("command-bar-folded")));
}

} // namespace
