/*
 * Checks the path rules of the watch folder on a real scratch directory: finding a recorded
 * subdirectory again, telling watchable files by name, comparing folders, and moving or creating
 * files without replacing others. The fixture turns relative names into paths below its temporary
 * root and records a folder as a name plus an inode. The tests build a small tree, rename, link or
 * remove parts of it, and call the rule functions on what is left. Moving and creating start from
 * openDirectoryChain, whose descriptor is then handed to moveWithoutOverwriteAt or
 * createExclusivelyAt.
 */
#include "watch/WatchPathRules.h"

#include "WatchTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace WatchPathRules;
using Resolution = SubdirectoryResolution;

namespace {

class WatchPathRulesTest : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return root.filePath(relative); }
    QString makeDir(const QString &relative) const
    {
        // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and
        // this one returns a QString. mkpath also makes missing parents, so one call is enough for
        // w/待处理/a/b.
        EXPECT_TRUE(QDir().mkpath(path(relative)));
        return path(relative);
    }
    // Reads the inode from disk at the moment of the call, so it has to run before the folder is
    // renamed or removed.
    WatchSubdirectory recorded(const QString &name, const QString &relative) const
    {
        return {name, inode(path(relative))};
    }

    QTemporaryDir root;
    // Reports V1 for whatever path is asked about; a test picks match, mismatch or no record
    // through the recorded volume it passes: V1, V2 or nullopt.
    const VolumeUUIDProvider volume = [](const QString &) { return std::optional<QString>(QStringLiteral("V1")); };
};

} // namespace

TEST_F(WatchPathRulesTest, ResolvesByNameThenByInode)
{
    const QString w = makeDir(QStringLiteral("w"));
    makeDir(QStringLiteral("w/已处理"));
    const WatchSubdirectory processed = recorded(QStringLiteral("已处理"), QStringLiteral("w/已处理"));

    EXPECT_EQ(resolveWatchSubdirectory(w, processed, QStringLiteral("V1"), volume),
              Resolution::found(path(QStringLiteral("w/已处理"))));

    // Renamed in the file manager: followed by identity.
    ASSERT_TRUE(QDir(w).rename(QStringLiteral("已处理"), QStringLiteral("Done")));
    EXPECT_EQ(resolveWatchSubdirectory(w, processed, QStringLiteral("V1"), volume),
              Resolution::renamed(path(QStringLiteral("w/Done")), QStringLiteral("Done")));
    // On another volume the recorded number means nothing.
    EXPECT_EQ(resolveWatchSubdirectory(w, processed, QStringLiteral("V2"), volume), Resolution::missing());

    // Hidden, or one level deeper: no longer found.
    ASSERT_TRUE(QDir(w).rename(QStringLiteral("Done"), QStringLiteral(".Done")));
    // Having no recorded volume does not switch the inode search off, as NameSwapFollowsIdentity
    // shows, so it is the leading dot that makes the folder missing here.
    EXPECT_EQ(resolveWatchSubdirectory(w, processed, std::nullopt, volume), Resolution::missing());
    makeDir(QStringLiteral("w/deeper"));
    ASSERT_TRUE(QDir(w).rename(QStringLiteral(".Done"), QStringLiteral("deeper/Done")));
    EXPECT_EQ(resolveWatchSubdirectory(w, processed, std::nullopt, volume), Resolution::missing());

    // Never recorded: a plain file with the name is "absent", so is nothing.
    watchtest::makeFile(path(QStringLiteral("w/已压缩")));
    // Without a recorded inode the answer is absent; missing is kept for a folder that was once
    // recorded.
    EXPECT_EQ(resolveWatchSubdirectory(w, {QStringLiteral("已压缩"), std::nullopt}, std::nullopt, volume),
              Resolution::absent());
    EXPECT_EQ(resolveWatchSubdirectory(w, {QStringLiteral("待处理"), std::nullopt}, std::nullopt, volume),
              Resolution::absent());
    // A workspace that no longer exists.
    EXPECT_EQ(resolveWatchSubdirectory(path(QStringLiteral("gone")), processed, std::nullopt, volume),
              Resolution::missing());
}

// Swapping the names of the inbox and the processed folder must not make
// the folder of originals the inbox: the recorded inodes decide.
TEST_F(WatchPathRulesTest, NameSwapFollowsIdentity)
{
    const QString w = makeDir(QStringLiteral("w"));
    makeDir(QStringLiteral("w/待处理"));
    makeDir(QStringLiteral("w/已处理"));
    const WatchSubdirectory inbox = recorded(QStringLiteral("待处理"), QStringLiteral("w/待处理"));
    const WatchSubdirectory processed = recorded(QStringLiteral("已处理"), QStringLiteral("w/已处理"));

    QDir dir(w);
    ASSERT_TRUE(dir.rename(QStringLiteral("待处理"), QStringLiteral("tmp")));
    ASSERT_TRUE(dir.rename(QStringLiteral("已处理"), QStringLiteral("待处理")));
    ASSERT_TRUE(dir.rename(QStringLiteral("tmp"), QStringLiteral("已处理")));

    // Both names exist, but each with the other folder's inode; had the name alone decided, both
    // calls would report found.
    EXPECT_EQ(resolveWatchSubdirectory(w, inbox, std::nullopt, volume),
              Resolution::renamed(path(QStringLiteral("w/已处理")), QStringLiteral("已处理")));
    EXPECT_EQ(resolveWatchSubdirectory(w, processed, std::nullopt, volume),
              Resolution::renamed(path(QStringLiteral("w/待处理")), QStringLiteral("待处理")));

    // The folder that carried the inode is gone: the name is used after all.
    ASSERT_TRUE(QDir(path(QStringLiteral("w/已处理"))).removeRecursively());
    // The folder now called 待处理 has the inode recorded for processed, so it matches the inbox by
    // name only and counts as found, not renamed.
    EXPECT_EQ(resolveWatchSubdirectory(w, inbox, std::nullopt, volume),
              Resolution::found(path(QStringLiteral("w/待处理"))));
}

TEST(WatchPathRules, WatchableFiles)
{
    const QSet<QString> readable{QStringLiteral("mp4"), QStringLiteral("mov")};
    // None of these files is created, so the verdict rests on the name. The last suffix counts,
    // whatever its case, which lets movie.MP4 in and keeps movie.mp4.part out, and ._movie.mp4 is
    // refused despite its suffix.
    const std::pair<const char *, bool> cases[] = {
        {"/in/movie.MP4", true},       {"/in/movie.mov", true},       {"/in/movie.mp4.part", false},
        {"/in/movie.crdownload", false}, {"/in/movie.!ut", false},    {"/in/._movie.mp4", false},
        {"/in/movie", false},          {"/in/movie.", false},         {"/in/movie.mkv", false},
    };
    for (const auto &[file, expected] : cases)
        EXPECT_EQ(isWatchableMediaFile(QString::fromUtf8(file), readable), expected) << file;
}

TEST_F(WatchPathRulesTest, ExcludedSubtreesAndRelativeFolders)
{
    const QString w = makeDir(QStringLiteral("w"));
    const QString inbox = makeDir(QStringLiteral("w/待处理"));
    makeDir(QStringLiteral("w/待处理/a/b"));
    // Folders are compared component by component: w/已压缩x shares the text of w/已压缩 but not its
    // last component, so it lies outside.
    const QList<QStringList> excluded{normalizedComponents(makeDir(QStringLiteral("w/已压缩"))),
                                      normalizedComponents(makeDir(QStringLiteral("w/已处理")))};
    EXPECT_FALSE(isInExcludedSubtree(path(QStringLiteral("w/待处理/sub")), excluded));
    EXPECT_TRUE(isInExcludedSubtree(path(QStringLiteral("w/已压缩/x")), excluded));
    EXPECT_FALSE(isInExcludedSubtree(path(QStringLiteral("w/已压缩x")), excluded));
    // The .. is resolved before comparing, which turns this path into w/已处理/y.
    EXPECT_TRUE(isInExcludedSubtree(path(QStringLiteral("w/待处理/../已处理/y")), excluded));
    EXPECT_FALSE(isInExcludedSubtree(path(QStringLiteral("w/已压缩")), {}));

    EXPECT_EQ(relativeDirectoryComponents(path(QStringLiteral("w/待处理/a/b/c.mp4")), inbox),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A file directly in the inbox gives an empty list, which differs from nullopt, the answer for
    // a file outside it.
    EXPECT_EQ(relativeDirectoryComponents(path(QStringLiteral("w/待处理/c.mp4")), inbox), QStringList());
    EXPECT_EQ(relativeDirectoryComponents(path(QStringLiteral("w/other/c.mp4")), inbox), std::nullopt);
    EXPECT_EQ(relativeDirectoryComponents(path(QStringLiteral("w/待处理/../other/c.mp4")), inbox), std::nullopt);
    // Through a link to the inbox, and for a folder that does not exist yet.
    ASSERT_TRUE(QFile::link(inbox, path(QStringLiteral("link"))));
    EXPECT_EQ(relativeDirectoryComponents(path(QStringLiteral("link/a/b/c.mp4")), inbox),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(relativeDirectoryComponents(path(QStringLiteral("w/待处理/new/c.mp4")), path(QStringLiteral("link"))),
              QStringList{QStringLiteral("new")});
}

TEST_F(WatchPathRulesTest, MovesWithoutOverwriting)
{
    const QString destination = makeDir(QStringLiteral("dest"));
    // An empty chain opens the base folder itself. The descriptor has to stay open for both moves
    // below.
    const FileDescriptor folder(openDirectoryChain(destination, {}));
    ASSERT_TRUE(folder.isValid());
    watchtest::makeFile(path(QStringLiteral("dest/clip.mov")), "first");
    watchtest::makeFile(path(QStringLiteral("dest/clip 2.mov")), "second");
    watchtest::makeFile(path(QStringLiteral("src/clip.mov")), "new");

    // The count goes before the suffix and starts at 2; with clip.mov and clip 2.mov taken, 3 is
    // the first free one.
    EXPECT_EQ(moveWithoutOverwriteAt(path(QStringLiteral("src/clip.mov")), folder.get(), destination),
              path(QStringLiteral("dest/clip 3.mov")));
    QFile first(path(QStringLiteral("dest/clip.mov")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("first"));

    // All 99 names taken: nothing moves.
    watchtest::makeFile(path(QStringLiteral("src/full")), "mine");
    watchtest::makeFile(path(QStringLiteral("dest/full")));
    for (int n = 2; n <= 99; ++n)
        watchtest::makeFile(path(QStringLiteral("dest/full %1").arg(n)));
    // The bare name and full 2 to full 99 make 1 + 98 = 99 names; the search ends there instead of
    // trying full 100, and the source stays where it was.
    EXPECT_EQ(moveWithoutOverwriteAt(path(QStringLiteral("src/full")), folder.get(), destination), std::nullopt);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("src/full"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("dest/full 100"))));
}

TEST_F(WatchPathRulesTest, ExclusiveCreationAndFolderChains)
{
    const FileDescriptor top(openDirectoryChain(root.path(), {}));
    ASSERT_TRUE(top.isValid());
    watchtest::makeFile(path(QStringLiteral("taken.mp4")), "keep");
    EXPECT_EQ(createExclusivelyAt(top.get(), QStringLiteral("taken.mp4")), -1);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("taken.mp4"))).size(), 4);
    const int fd = createExclusivelyAt(top.get(), QStringLiteral("new.mp4"));
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("new.mp4"))).size(), 0);
    // Only a plain name in the folder, never a way out of it.
    for (const char *name : {"", ".", "..", "../escape.mp4", "sub/x.mp4"})
        EXPECT_EQ(createExclusivelyAt(top.get(), QString::fromLatin1(name)), -1) << name;
    // A link in the folder is not followed to its target.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("missing.mp4")), path(QStringLiteral("dangling.mp4"))));
    // The target does not exist, so an open that followed the link would create missing.mp4.
    EXPECT_EQ(createExclusivelyAt(top.get(), QStringLiteral("dangling.mp4")), -1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.mp4"))));

    // A chain is made below its base and never leaves it through a link.
    const QString out = makeDir(QStringLiteral("out"));
    const QString outside = makeDir(QStringLiteral("outside"));
    {
        // The missing folders a and b are made on the way, and the descriptor returned is that of
        // b.
        FileDescriptor chain(openDirectoryChain(out, {QStringLiteral("a"), QStringLiteral("b")}));
        ASSERT_TRUE(chain.isValid());
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("out/a/b"))).isDir());
        const int reserved = createExclusivelyAt(chain.get(), QStringLiteral("x.mp4"));
        ASSERT_GE(reserved, 0);
        ::close(reserved);
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("out/a/b/x.mp4"))));
    }
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("out/evil"))));
    // The link leads to a real folder, so following it would leave c in outside.
    EXPECT_EQ(openDirectoryChain(out, {QStringLiteral("evil"), QStringLiteral("c")}), -1);
    EXPECT_EQ(openDirectoryChain(out, {QStringLiteral("..")}), -1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("outside/c"))));
}
