/*
 * Drives the watch-folder manager through choosing, switching, restarting and clearing, with real
 * folders on disk but a scripted folder chooser and a fake engine. Tests check three views of the
 * same state: the manager's own answers, the settings read back from the store, and the activity
 * list. The store belongs to the fixture, so a second manager built over it behaves like a
 * restarted program. The last tests call the static helpers for remembered keys and failure texts
 * directly.
 */
#include "watch/WatchFolderManager.h"

#include "services/SettingsStore.h"
#include "watch/WatchPathRules.h"
#include "watch/WorkspaceBookmark.h"

#include "QueueTestFakes.h"
#include "WatchTestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A manager over a scratch store and a scripted folder chooser; the
// engine and queue are stand-ins (nothing is converted here).
class WatchManagerTest : public ::testing::Test {
protected:
    // A fatal assertion cannot be used in a constructor, so this one only records the failure. The
    // members are already built here, so root is ready.
    WatchManagerTest()
    {
        EXPECT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("w"))));
    }

    // Each call gives a new manager over the same store, engine and queue. The callbacks hold the
    // fixture's address, so the manager must not outlive the test.
    std::unique_ptr<WatchFolderManager> makeManager()
    {
        WatchFolderManager::Services services;
        services.defaults = &defaults;
        // The answer is read when the chooser is called, so a test can change it while the manager
        // lives. No value means the user cancelled.
        services.chooseFolder = [this](const QString &message) {
            chooserMessages.append(message);
            return chosen;
        };
        // A fixed answer makes the stored volume predictable on any machine.
        services.volumeUUID = [](const QString &) { return std::optional<QString>(QStringLiteral("VOL-1")); };
        services.log = [](KlemvoLogger::Level, const QString &) {};
        return std::make_unique<WatchFolderManager>(engine, queue, std::move(services));
    }

    QString workspace() const { return root.filePath(QStringLiteral("w")); }
    QString path(const QString &relative) const { return root.filePath(QStringLiteral("w/") + relative); }

    // The order of these members matters: the store takes its path from root, and the queue takes
    // the engine. They are destroyed in reverse, so the folder goes last.
    QTemporaryDir root;
    SettingsStore defaults{root.filePath(QStringLiteral("settings.json"))};
    queuetest::FakeEngine engine;
    QueueManager queue{engine};
    std::optional<QString> chosen;
    QStringList chooserMessages;
};

} // namespace

TEST_F(WatchManagerTest, StatusFollowsTheWorkspaceAndTheSwitch)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->statusText(), QStringLiteral("未配置工作区"));
    manager->setEnabled(true); // on, but nowhere to watch
    EXPECT_EQ(manager->statusText(), QStringLiteral("未配置工作区"));
    EXPECT_FALSE(manager->isActive());
    // Switch and workspace are now as they were at the start, yet the text differs. Switching off
    // sets its own message, so the status cannot be worked out from the config alone.
    manager->setEnabled(false);
    EXPECT_EQ(manager->statusText(), QStringLiteral("自动处理已关闭"));

    // Choosing while switched off stores the workspace and watches nothing.
    chosen = workspace();
    manager->chooseWorkspace();
    EXPECT_EQ(chooserMessages.value(0),
              QStringLiteral("选择一个工作区文件夹。Klemvo 会在里面建立「待处理」「已处理」「已压缩」三个子文件夹。"));
    EXPECT_EQ(manager->statusText(), QStringLiteral("自动处理已关闭"));
    EXPECT_FALSE(manager->isActive());
    // Read back from the store, because the manager's own copy would not prove that anything was
    // saved.
    const WatchFolderConfig stored = WatchFolderConfig::load(defaults);
    EXPECT_TRUE(stored.workspaceBookmark);
    EXPECT_EQ(stored.workspaceDisplayPath, workspace());
    EXPECT_EQ(stored.workspaceVolumeUUID, QStringLiteral("VOL-1"));
    // No inode yet: while switched off, only the names are known.
    EXPECT_EQ(stored.inbox, (WatchSubdirectory{QStringLiteral("待处理"), std::nullopt}));

    // Switched on: the three folders are made and their inodes recorded.
    QSignalSpy statusSpy(manager.get(), &WatchFolderManager::statusProviderChanged);
    // The spy is already listening, so signals sent during this call count. Their number is not
    // fixed, hence at least one.
    manager->setEnabled(true);
    EXPECT_TRUE(manager->isActive());
    EXPECT_GE(statusSpy.count(), 1);
    EXPECT_EQ(manager->statusText(), QStringLiteral("正在监控「待处理」（含子文件夹）"));
    EXPECT_EQ(manager->inboxPath(), path(QStringLiteral("待处理")));
    const WatchFolderConfig running = WatchFolderConfig::load(defaults);
    // Compared with the inode on disk, so a made-up or stale number would fail.
    EXPECT_EQ(running.output.inode, WatchPathRules::inode(path(QStringLiteral("已压缩"))));
    EXPECT_TRUE(running.processed.inode);
    EXPECT_EQ(manager->excludedComponents().size(), 2);

    // A cancelled chooser leaves the running watch alone.
    chosen.reset();
    // No value comes back from the chooser, and that must not be taken for clearing the workspace.
    manager->chooseWorkspace();
    EXPECT_TRUE(manager->isActive());

    // A file is no folder: remembered as a failure activity, nothing changes.
    watchtest::makeFile(root.filePath(QStringLiteral("file.txt")));
    chosen = root.filePath(QStringLiteral("file.txt"));
    manager->chooseWorkspace();
    EXPECT_TRUE(manager->isActive());
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_FALSE(manager->recentActivity().isEmpty());
    EXPECT_EQ(manager->recentActivity().first().message.text(), QStringLiteral("无法记住该文件夹"));
    EXPECT_EQ(manager->recentActivity().first().filename, QStringLiteral("file.txt"));
    EXPECT_TRUE(manager->recentActivity().first().isFailure);
    // The entry is marked as a failure in the list, but it does not count as the last failed file.
    EXPECT_FALSE(manager->lastFailure());
    EXPECT_EQ(manager->config().workspaceDisplayPath, workspace());

    // Clearing forgets everything and switches off.
    manager->clearWorkspace();
    EXPECT_FALSE(manager->isActive());
    EXPECT_EQ(manager->statusText(), QStringLiteral("未配置工作区"));
    EXPECT_EQ(manager->config(), WatchFolderConfig::defaultConfig());
    // Clearing must reach the store too, or the next start would bring the old workspace back.
    EXPECT_EQ(WatchFolderConfig::load(defaults), WatchFolderConfig::defaultConfig());
    EXPECT_EQ(manager->recentActivity().size(), 1); // the activity list stays
}

// Each manager lives in its own block and is gone before the folders are changed. No running watch
// sees the change, so the next start has to find it from what was stored.
TEST_F(WatchManagerTest, StartFollowsRenamesAndStopsOnMissingFolders)
{
    chosen = workspace();
    {
        auto manager = makeManager();
        manager->chooseWorkspace();
        // Switching on records the inodes. They are what lets a later start recognise a folder
        // under a new name.
        manager->setEnabled(true);
        ASSERT_TRUE(manager->isActive());
    }
    // Renamed inbox: followed, stored, reported.
    ASSERT_TRUE(QDir(workspace()).rename(QStringLiteral("待处理"), QStringLiteral("Inbox")));
    {
        auto manager = makeManager();
        manager->startIfEnabled();
        EXPECT_TRUE(manager->isActive());
        EXPECT_EQ(manager->statusText(), QStringLiteral("正在监控「Inbox」（含子文件夹）"));
        EXPECT_EQ(manager->config().inbox.name, QStringLiteral("Inbox"));
        // The next manager begins from the store, so the followed name has to be saved as well.
        EXPECT_EQ(WatchFolderConfig::load(defaults).inbox.name, QStringLiteral("Inbox"));
        ASSERT_FALSE(manager->recentActivity().isEmpty());
        EXPECT_EQ(manager->recentActivity().first().message.text(),
                  QStringLiteral("「待处理」已被改名为「Inbox」，已自动跟随"));
        EXPECT_FALSE(manager->recentActivity().first().isFailure);
    }
    // Processed folder moved one level deeper: paused, naming it.
    ASSERT_TRUE(QDir(workspace()).rename(QStringLiteral("已处理"), QStringLiteral("Inbox/已处理")));
    {
        auto manager = makeManager();
        manager->startIfEnabled();
        EXPECT_FALSE(manager->isActive());
        EXPECT_EQ(manager->statusText(),
                  QStringLiteral("找不到「已处理」文件夹（可能被移出工作区、移到了更深的层级或已删除），自动处理已暂停。"
                                 "请把它放回工作区第一层，或重新选择工作区。"));
    }
    // The workspace itself gone.
    ASSERT_TRUE(QDir(workspace()).removeRecursively());
    {
        auto manager = makeManager();
        manager->startIfEnabled();
        EXPECT_FALSE(manager->isActive());
        EXPECT_EQ(manager->statusText(), QStringLiteral("工作区文件夹已不存在或无法访问，请重新选择工作区"));
    }
}

TEST_F(WatchManagerTest, ClearFailuresAndTheActivityList)
{
    WatchFolderConfig config = WatchFolderConfig::defaultConfig();
    config.failedKeys = {QStringLiteral("/w/a.mp4|1|1")};
    // Saved before the manager is made, since it takes its remembered keys from the store when it
    // is built.
    config.save(defaults);
    auto manager = makeManager();
    EXPECT_TRUE(manager->failedKeys().contains(QStringLiteral("/w/a.mp4|1|1")));

    manager->clearFailures();
    EXPECT_TRUE(manager->failedKeys().isEmpty());
    // The keys must leave the store as well as memory, or the files would be skipped again after a
    // restart.
    EXPECT_TRUE(WatchFolderConfig::load(defaults).failedKeys.isEmpty());
    ASSERT_EQ(manager->recentActivity().size(), 1);
    // The entry concerns no single file, so a dash takes the place of the name.
    EXPECT_EQ(manager->recentActivity().first().filename, QStringLiteral("—"));
    EXPECT_EQ(manager->recentActivity().first().message.text(), QStringLiteral("已清空失败记录，将重新尝试这些文件"));
    EXPECT_FALSE(manager->recentActivity().first().isFailure);

    // With the entry from clearing this makes 41, and the list keeps 30. New entries go to the
    // front, so f39 comes first.
    for (int i = 0; i < 40; ++i)
        manager->recordActivity(QStringLiteral("f%1").arg(i), verbatimMessage(QStringLiteral("m")), i % 2 == 0);
    EXPECT_EQ(manager->recentActivity().size(), 30);
    EXPECT_EQ(manager->recentActivity().first().filename, QStringLiteral("f39"));
}

TEST(WatchFolderManagerHelpers, RememberedKeysAreTrimmedFromListAndSet)
{
    QStringList list;
    QSet<QString> set;
    // One key more than the limit. The front of the list is the oldest, so "0" goes and "4000"
    // stays.
    for (int i = 0; i < 4001; ++i) {
        list.append(QString::number(i));
        set.insert(QString::number(i));
    }
    // List and set are changed in place and must keep the same keys. The return value names what
    // was dropped.
    const QStringList removed = WatchFolderManager::trimRememberedKeys(list, 4000, set);
    EXPECT_EQ(removed, QStringList{QStringLiteral("0")});
    EXPECT_EQ(list.size(), 4000);
    EXPECT_EQ(list.first(), QStringLiteral("1"));
    EXPECT_FALSE(set.contains(QStringLiteral("0")));
    EXPECT_TRUE(set.contains(QStringLiteral("4000")));
}

TEST(WatchFolderManagerHelpers, KeysTruncateTimesTowardZero)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("old.mov"));
    watchtest::makeFile(file, QByteArray(512, 'x'));
    // Nanoseconds count upwards even before 1970, so the first case is -2 + 0.1 = -1.9 seconds.
    // Cutting toward zero gives -1, where rounding down would give -2. In the last case 100.75
    // gives 100, not 101.
    const std::pair<struct timespec, qint64> cases[] = {
        {{-2, 100000000}, -1}, // 1.9 s before 1970
        {{0, 900000000}, 0},
        {{100, 750000000}, 100},
    };
    for (const auto &[time, seconds] : cases) {
        // The call takes the access time first and the modification time second; only the second
        // goes into the key.
        const struct timespec times[2] = {time, time};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        // The time is read back from the file, so the key is built from what the file system
        // really stored.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        const FileTime modified{info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
        EXPECT_EQ(WatchFolderManager::watchFileKey(file, info.st_size, modified),
                  file + QStringLiteral("|512|") + QString::number(seconds));
    }
}

TEST(WatchFolderManagerHelpers, FailureSummary)
{
    // Without failures there is no text at all, rather than one that counts zero.
    EXPECT_FALSE(WatchFolderManager::watchFailureSummary(0, std::nullopt));
    EXPECT_EQ(WatchFolderManager::watchFailureSummary(1, std::nullopt),
              QStringLiteral("有 1 个文件处理失败，已跳过不再重试"));
    // With a last failure at hand, its file name and message are added after the count; without
    // one, the count stands alone.
    WatchFolderManager::Activity last{QUuid::createUuid(), QStringLiteral("a.mov"), verbatimMessage(QStringLiteral("坏了")), true, {}};
    EXPECT_EQ(WatchFolderManager::watchFailureSummary(2, last),
              QStringLiteral("有 2 个文件处理失败，已跳过不再重试 · 最近：a.mov —— 坏了"));
}
