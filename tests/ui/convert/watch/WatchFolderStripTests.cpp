/*
 * Runs the watch folder strip against a real manager and queue over a fake engine, then reads back
 * its texts, colours and hidden flags. Each test may first write a configuration into the scratch
 * store, then builds the manager and the strip on top of it. Button clicks travel from the strip
 * either into the manager, whose state is checked next, or into callbacks that count calls and
 * collect folder paths. Pictures of the strip are saved along the way for a person to look at.
 */
#include "ui/convert/watch/WatchFolderStrip.h"

#include "app/ThemePalette.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "convert/ColorRole.h"
#include "ui/widgets/FlowLayout.h"
#include "watch/WatchFolderManager.h"
#include "watch/WorkspaceBookmark.h"

#include "QueueTestFakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using convertui::WatchFolderStrip;

namespace {

// Checks the condition before the deadline, so one that already holds returns at once; after 20 s
// without success the result is false.
bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // qWait runs the event loop between checks. A plain sleep would stall the timers and
        // signals that the condition depends on.
        QTest::qWait(10);
    }
    return true;
}

// A manager over a scratch store whose files never settle (the stability
// tick is an hour), so pending files stay pending while the strip is read.
class WatchStripTest : public ::testing::Test {
protected:
    // Call this before makeManager(), which starts the manager from whatever the store holds at
    // that moment. Without this call the store has no workspace.
    void configure(bool enabled, const QStringList &failedKeys = {})
    {
        QDir().mkpath(workspace());
        WatchFolderConfig config = WatchFolderConfig::defaultConfig();
        config.isEnabled = enabled;
        config.workspaceBookmark = WorkspaceBookmark::make(workspace());
        config.workspaceDisplayPath = workspace();
        config.failedKeys = failedKeys;
        config.save(defaults);
    }

    // The manager is started before the strip is built, so the strip's first reading already shows
    // the started state. The callbacks write to the fixture's counters, which the tests compare.
    void makeManager()
    {
        WatchFolderManager::Services services;
        services.defaults = &defaults;
        services.volumeUUID = [](const QString &) { return std::optional<QString>(); };
        services.log = [](KlemvoLogger::Level, const QString &) {};
        services.timing.scanDelay = std::chrono::milliseconds(20);
        services.timing.stabilityTick = std::chrono::hours(1);
        manager = std::make_unique<WatchFolderManager>(engine, queue, std::move(services));
        manager->startIfEnabled();
        strip = std::make_unique<WatchFolderStrip>(
            *manager, WatchFolderStrip::Actions{[this] { ++settingsOpened; }, [this] { ++queueOpened; },
                                                [this](const QString &folder) { openedFolders << folder; }});
    }

    QString workspace() const { return root.filePath(QStringLiteral("w")); }

    // The strip on the theme's panel, as the convert workspace shows it.
    void screenshot(const QString &name, int width = 560)
    {
        QWidget frame;
        frame.setAutoFillBackground(true);
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Window, ThemePalette::current().panel);
        frame.setPalette(palette);
        auto *layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(14, 10, 14, 12);
        // The frame becomes the strip's Qt parent while the unique_ptr still owns it, so this
        // holds only until the picture is taken.
        strip->setParent(&frame);
        layout->addWidget(strip.get());
        frame.setFixedWidth(width);
        frame.show();
        // The height depends on the width because the strip's contents can wrap, so it is asked
        // for after the width is fixed.
        frame.resize(width, frame.heightForWidth(width));
        QTest::qWait(50);
        EXPECT_TRUE(frame.grab().toImage().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/watch-strip-") + name
                                                + QStringLiteral(".png")));
        layout->removeWidget(strip.get());
        // Without this the frame's destructor would delete the strip as its child, and the
        // unique_ptr would later delete it a second time.
        strip->setParent(nullptr);
    }

    // The order of these members matters. The store's initialiser needs root, and destruction runs
    // backwards: the strip goes before the manager it refers to, and the manager before the queue,
    // engine and store.
    QTemporaryDir root;
    SettingsStore defaults{root.filePath(QStringLiteral("settings.json"))};
    queuetest::FakeEngine engine;
    QueueManager queue{engine};
    std::unique_ptr<WatchFolderManager> manager;
    std::unique_ptr<WatchFolderStrip> strip;
    int settingsOpened = 0;
    int queueOpened = 0;
    QStringList openedFolders;
};

} // namespace

TEST_F(WatchStripTest, WithoutAWorkspace)
{
    makeManager();
    EXPECT_EQ(strip->statusText(), QStringLiteral("未配置工作区"));
    EXPECT_EQ(strip->indicatorColor(), colorrole::color(&ThemePalette::textQuaternary));
    // The strip is not on screen here, so isVisible() would be false for each part; isHidden()
    // reads the part's own flag instead.
    EXPECT_TRUE(strip->onOffButton()->isHidden());
    EXPECT_TRUE(strip->inboxButton()->isHidden());
    EXPECT_EQ(strip->settingsButton()->text(), QStringLiteral("去设置…"));
    EXPECT_FALSE(strip->introduction()->isHidden());
    EXPECT_TRUE(strip->failureBlock()->isHidden());
    strip->settingsButton()->click();
    EXPECT_EQ(settingsOpened, 1);
    screenshot(QStringLiteral("no-workspace"));
}

TEST_F(WatchStripTest, SwitchingOnAndOff)
{
    configure(false);
    makeManager();
    EXPECT_EQ(strip->statusText(), QStringLiteral("自动处理已关闭"));
    EXPECT_EQ(strip->onOffButton()->text(), QStringLiteral("开启"));
    EXPECT_EQ(strip->settingsButton()->text(), QStringLiteral("设置…"));
    EXPECT_TRUE(strip->introduction()->isHidden());
    screenshot(QStringLiteral("off"));

    strip->onOffButton()->click();
    // There is no wait between the click and this check: the switch must take effect within the
    // click itself.
    EXPECT_TRUE(manager->isActive());
    EXPECT_EQ(strip->indicatorColor(), colorrole::color(&ThemePalette::success));
    EXPECT_EQ(strip->onOffButton()->text(), QStringLiteral("暂停"));
    EXPECT_EQ(strip->statusText(), QStringLiteral("正在监控「待处理」（含子文件夹）"));
    EXPECT_FALSE(strip->inboxButton()->isHidden());
    EXPECT_EQ(strip->inboxButton()->toolTip(),
              QStringLiteral("在文件管理器里打开「待处理」文件夹，把视频拖进去就会自动转换"));
    strip->inboxButton()->click();
    EXPECT_EQ(openedFolders, QStringList{workspace() + QStringLiteral("/待处理")});
    screenshot(QStringLiteral("running-idle"));

    // Switched on, but the inbox is gone: the warning colour and the reason.
    strip->onOffButton()->click();
    EXPECT_EQ(strip->statusText(), QStringLiteral("自动处理已关闭"));
    // The folder is removed while processing is off, so the next setEnabled(true) is a fresh start
    // that finds no workspace.
    ASSERT_TRUE(QDir(workspace()).removeRecursively());
    manager->setEnabled(true);
    EXPECT_FALSE(manager->isActive());
    EXPECT_EQ(strip->indicatorColor(), colorrole::color(&ThemePalette::warning));
    // The button follows the setting and not the activity: enabled but inactive still offers the
    // pause text.
    EXPECT_EQ(strip->onOffButton()->text(), QStringLiteral("暂停"));
}

TEST_F(WatchStripTest, FilesInWorkAndProgress)
{
    configure(true);
    makeManager();
    for (const char *name : {"a.mp4", "b.mp4", "c.mp4"}) {
        QFile file(workspace() + QStringLiteral("/待处理/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
    // The count of three comes from a scan that runs on a timer, hence the wait; with an hour
    // between stability ticks the files then stay pending.
    ASSERT_TRUE(waitUntil([&] { return manager->pending().size() == 3; }));
    EXPECT_EQ(strip->statusText(), QStringLiteral("正在监控「待处理」（含子文件夹） · 还有 3 个在处理"));
    EXPECT_FALSE(strip->progressButton()->isHidden());
    EXPECT_TRUE(strip->progressBlock()->isHidden()); // no queue progress yet
    strip->progressButton()->click();
    EXPECT_EQ(queueOpened, 1);

    QueueManager::RunProgress progress;
    progress.total = 4;
    progress.finished = 1;
    progress.succeeded = 1;
    progress.currentName = QStringLiteral("trip-compressed.mp4");
    progress.currentFraction = 0.426;
    progress.fraction = 0.35;
    strip->setRunProgress(progress);
    EXPECT_FALSE(strip->progressBlock()->isHidden());
    EXPECT_EQ(strip->currentRowText(), QStringLiteral("当前：trip-compressed.mp4"));
    // 0.426 is 42.6 %, shown rounded as 43.
    EXPECT_EQ(strip->currentPercent(), 43);
    EXPECT_EQ(strip->overallRowText(), QStringLiteral("全部：已完成 1 / 4 · 另有 3 个还在写入"));
    EXPECT_EQ(strip->overallPercent(), 35);
    screenshot(QStringLiteral("progress"));

    // Name and fraction are optional. With both empty the row falls back to the preparing text and
    // 0 instead of keeping the last file's values.
    progress.currentName.reset();
    progress.currentFraction.reset();
    strip->setRunProgress(progress);
    EXPECT_EQ(strip->currentRowText(), QStringLiteral("当前：准备中…"));
    EXPECT_EQ(strip->currentPercent(), 0);
}

TEST(WatchStripPercent, ClampsAndRounds)
{
    // 0.005 is half a percent and rounds up to 1. NaN slips through ordinary comparisons and has
    // no defined conversion to int, so it needs its own way to 0, while infinity ends at the upper
    // limit.
    const std::pair<double, int> cases[] = {
        {1.2, 100}, {-0.3, 0}, {0.005, 1}, {0.426, 43}, {0.0, 0}, {std::nan(""), 0}, {INFINITY, 100},
    };
    for (const auto &[fraction, percent] : cases)
        EXPECT_EQ(WatchFolderStrip::percentText(fraction), percent) << fraction;
}

TEST_F(WatchStripTest, RememberedFailuresAndRetry)
{
    // bad.mp4 is not created on disk, so the count of one comes from the remembered key alone.
    configure(true, {workspace() + QStringLiteral("/待处理/bad.mp4|4096|1")});
    makeManager();
    EXPECT_FALSE(strip->failureBlock()->isHidden());
    EXPECT_EQ(strip->failureText(), QStringLiteral("有 1 个文件处理失败，已跳过不再重试"));
    screenshot(QStringLiteral("failures"));
    // Narrow: the header wraps instead of cutting buttons off.
    const int narrow = 220;
    EXPECT_GT(strip->headerLayout()->rows(narrow).size(), 1);

    // Retrying empties the manager's list, and the strip must hide the block within the same call.
    strip->retryButton()->click();
    EXPECT_TRUE(manager->failedKeys().isEmpty());
    EXPECT_TRUE(strip->failureBlock()->isHidden());
}

// The strip names the inbox as the workspace's folder on disk is called: a
// workspace made under Chinese keeps "待处理" in an English interface, one
// made under English says "Inbox"; no text mixes the two.
TEST_F(WatchStripTest, EveryTextNamesTheWorkspacesOwnInbox)
{
    // Holds the interface in English for its lifetime. The destructor puts Chinese back even when
    // an ASSERT leaves the test early, so the other tests still find their texts.
    struct English {
        English() { AppLanguage::apply(AppLanguage::en); }
        ~English() { AppLanguage::apply(AppLanguage::zhHans); }
    };
    const struct {
        bool madeInEnglish;
        QString inbox;
        QString other;
    } cases[] = {
        {false, QStringLiteral("待处理"), QStringLiteral("Inbox")},
        {true, QStringLiteral("Inbox"), QStringLiteral("待处理")},
    };
    for (const auto &each : cases) {
        // The strip refers to the manager, so it goes first. Left to makeManager(), the old
        // manager would be replaced while the old strip still pointed at it.
        strip.reset();
        manager.reset();
        std::optional<English> english;
        if (each.madeInEnglish)
            english.emplace();
        configure(true);
        // The manager and strip run in English in both cases, so only the language during
        // configure() differs. Where an object is already held, emplace() destroys it first, which
        // sets Chinese for a moment, and then applies English again.
        english.emplace();
        makeManager();
        ASSERT_TRUE(waitUntil([&] { return manager->isActive(); }));
        const QString quoted = QStringLiteral("“") + each.inbox + QStringLiteral("”");
        const QStringList texts{strip->statusText(), strip->inboxButton()->text(), strip->inboxButton()->toolTip()};
        for (const QString &text : texts) {
            EXPECT_TRUE(text.contains(quoted)) << text.toStdString();
            EXPECT_FALSE(text.contains(each.other)) << text.toStdString();
        }
        strip->inboxButton()->click();
        // The list grows over both cases, so the last entry is the one from this click.
        EXPECT_EQ(openedFolders.last(), workspace() + QLatin1Char('/') + each.inbox);
        // Clears the first case's folders, so that the second starts in a workspace without an
        // inbox under the other name.
        QDir(workspace()).removeRecursively();
    }
}
