/*
 * Builds small folder trees on disk and checks which files the scan returns and in what order. A
 * typical test makes a fresh folder, fills it through touch, calls collectMediaFiles and compares
 * relativePaths with an ordered list. The scan's result is optional: no value stands for a
 * cancelled walk or a root that cannot be listed, while an empty list means nothing matched. The
 * transport stream test also asks the sniffer directly, and the last test covers partition instead
 * of the scan.
 */
#include "media/MediaFileScanner.h"
#include "media/TransportStreamSniffer.h"

#include "MediaFixtures.h"
#include "TestSupport.h"
#include "WithoutReadOverride.h"

#include <QDir>
#include <QFile>

#include <thread>

#include <gtest/gtest.h>

using mediatest::fileUrl;

namespace {

// The parent folders are made first, so a test can name a nested file such as x/e.mp4 without
// preparing x.
void touch(const QString &root, const QString &relative, const QByteArray &bytes = "x")
{
    const QString path = root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeFile(path, bytes);
}

// A scan without a value becomes an empty list here, so a test that must tell the two apart has to
// look at has_value itself.
QStringList relativePaths(const QString &root, const std::optional<QList<QUrl>> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls.value_or(QList<QUrl>()))
        paths << QDir(root).relativeFilePath(url.toLocalFile());
    return paths;
}

// 188-byte packets, each opening with the sync byte.
QByteArray transportStream(int packets)
{
    QByteArray bytes;
    for (int i = 0; i < packets; ++i) {
        QByteArray packet(188, '\0');
        packet[0] = 0x47;
        bytes += packet;
    }
    return bytes;
}

TEST(MediaFileScanner, ExampleTree)
{
    const QString root = mediatest::makeFolder(QStringLiteral("scan-example"));
    // Only two of these should come back. The tool folder, the dot folder and the .app bundle are
    // skipped whole, and c.MP4 matches although the wanted suffix is lower case.
    for (const char *file : {"node_modules/a.mp4", ".hidden/b.mp4", "c.MP4", "App.app/Contents/d.mp4", "x/e.mp4"})
        touch(root, QString::fromLatin1(file));
    const QSet<QString> mp4{QStringLiteral("mp4")};

    const auto deep = MediaFileScanner::collectMediaFiles(fileUrl(root), mp4, true);
    ASSERT_TRUE(deep.has_value());
    EXPECT_EQ(relativePaths(root, deep), (QStringList{"c.MP4", "x/e.mp4"}));

    // With false as the last argument the walk stays in the root, so x/e.mp4 drops out.
    const auto flat = MediaFileScanner::collectMediaFiles(fileUrl(root), mp4, false);
    EXPECT_EQ(relativePaths(root, flat), QStringList{"c.MP4"});
}

TEST(MediaFileScanner, OnlyExactToolFolderNamesAreSkipped)
{
    const QString root = mediatest::makeFolder(QStringLiteral("scan-names"));
    // Folder names are compared whole and by case: vendor and target are skipped, Vendor and
    // Targets are walked. This needs a file system that keeps Vendor and vendor apart. The text
    // file fails on its suffix and .f.mkv is hidden.
    for (const char *file : {"Vendor/a.mkv", "vendor/b.mkv", "target/c.mkv", "Targets/d.mkv", "e.txt", ".f.mkv"})
        touch(root, QString::fromLatin1(file));
    const auto found = MediaFileScanner::collectMediaFiles(fileUrl(root), {QStringLiteral("mkv")}, true);
    EXPECT_EQ(relativePaths(root, found), (QStringList{"Targets/d.mkv", "Vendor/a.mkv"}));
}

TEST(MediaFileScanner, TransportStreamsAreSniffed)
{
    const QString root = mediatest::makeFolder(QStringLiteral("scan-ts"));
    touch(root, QStringLiteral("types.ts"), "export type A = string;\n");
    touch(root, QStringLiteral("real.ts"), transportStream(6));
    touch(root, QStringLiteral("short.ts"), transportStream(3)); // 564 bytes
    // The first packet starts one byte in.
    touch(root, QStringLiteral("offset.TS"), QByteArray(1, '\0') + transportStream(6));

    const auto found = MediaFileScanner::collectMediaFiles(fileUrl(root), {QStringLiteral("ts")}, true);
    // In offset.TS the sync bytes sit at 1, 189, 377 and so on, so a stream need not begin on a
    // packet boundary to be accepted. The plain text file and the three-packet file are left out.
    EXPECT_EQ(relativePaths(root, found), (QStringList{"offset.TS", "real.ts"}));

    EXPECT_FALSE(looksLikeMPEGTransportStream(fileUrl(root + QStringLiteral("/short.ts"))));
    EXPECT_TRUE(looksLikeMPEGTransportStream(fileUrl(root + QStringLiteral("/real.ts"))));
    // A file that does not exist gives false, like one with the wrong content.
    EXPECT_FALSE(looksLikeMPEGTransportStream(fileUrl(root + QStringLiteral("/none.ts"))));
}

TEST(MediaFileScanner, CancellationIsCheckedEvery512Entries)
{
    const QString small = mediatest::makeFolder(QStringLiteral("scan-cancel-small"));
    // One entry short of the 512 at which the callback is first asked; the second folder reaches
    // exactly that number.
    for (int i = 0; i < 511; ++i)
        touch(small, QStringLiteral("f%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
    const QString large = mediatest::makeFolder(QStringLiteral("scan-cancel-large"));
    for (int i = 0; i < 512; ++i)
        touch(large, QStringLiteral("f%1.mp4").arg(i, 3, 10, QLatin1Char('0')));

    int asked = 0;
    // The answer is to cancel at the first question, so the count shows both whether the scan
    // asked and whether it went on afterwards.
    const auto cancelled = [&asked] {
        ++asked;
        return true;
    };
    const auto whole = MediaFileScanner::collectMediaFiles(fileUrl(small), {QStringLiteral("mp4")}, true, cancelled);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), 511);
    // The scan is complete although the callback would have cancelled it, because it was not asked
    // within 511 entries.
    EXPECT_EQ(asked, 0);

    // A cancelled scan gives no value, not the part of the list gathered so far.
    EXPECT_FALSE(MediaFileScanner::collectMediaFiles(fileUrl(large), {QStringLiteral("mp4")}, true, cancelled));
    EXPECT_EQ(asked, 1);
}

TEST(MediaFileScanner, UnreadableFoldersGiveNothingEmptyOnesAnEmptyList)
{
    const QString root = mediatest::makeFolder(QStringLiteral("scan-edges"));
    touch(root, QStringLiteral("file.mp4"));
    const QString empty = mediatest::makeFolder(QStringLiteral("scan-edges-empty"));
    const QSet<QString> mp4{QStringLiteral("mp4")};

    // A file as the root, a missing path and an address that is not local are all refused in the
    // same way.
    EXPECT_FALSE(MediaFileScanner::collectMediaFiles(fileUrl(root + QStringLiteral("/file.mp4")), mp4, true));
    EXPECT_FALSE(MediaFileScanner::collectMediaFiles(fileUrl(root + QStringLiteral("/missing")), mp4, true));
    EXPECT_FALSE(MediaFileScanner::collectMediaFiles(QUrl(QStringLiteral("https://example.com/")), mp4, true));
    const auto none = MediaFileScanner::collectMediaFiles(fileUrl(empty), mp4, true);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST(MediaFileScanner, UnreadableSubfoldersArePassedOverAndNamed)
{
    const QString root = mediatest::makeFolder(QStringLiteral("scan-locked"));
    for (const char *file : {"a.mp4", "locked/b.mp4", "open/c.mp4", "open/deeper/d.mp4"})
        touch(root, QString::fromLatin1(file));
    // The first folder loses every permission. The second keeps only the execute bit, so it can be
    // entered but not listed; both must be reported.
    QFile::setPermissions(root + QStringLiteral("/locked"), QFileDevice::Permissions());
    QFile::setPermissions(root + QStringLiteral("/open/deeper"), QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const QSet<QString> mp4{QStringLiteral("mp4")};

    std::optional<QList<QUrl>> found;
    // The leftover entry shows that the scan replaces the caller's list and does not append to it.
    QStringList unreadable{QStringLiteral("stale")};
    // The guard lives only on this thread and only for the scan. Both results are captured by
    // reference, so they may be read only after the join.
    std::thread walker([&] {
        const WithoutReadOverride asAUser;
        found = MediaFileScanner::collectMediaFiles(fileUrl(root), mp4, true, {}, {}, &unreadable);
    });
    walker.join();
    // The owner gets the rights back so that the scratch folder can be emptied when the process
    // ends.
    for (const char *folder : {"/locked", "/open/deeper"})
        QFile::setPermissions(root + QLatin1String(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);

    EXPECT_EQ(relativePaths(root, found), (QStringList{"a.mp4", "open/c.mp4"}));
    EXPECT_EQ(unreadable, (QStringList{root + QStringLiteral("/locked"), root + QStringLiteral("/open/deeper")}));
}

TEST(MediaFileScanner, LinksAreNotFollowed)
{
    const QString root = mediatest::makeFolder(QStringLiteral("scan-links"));
    touch(root, QStringLiteral("inner/a.mp4"));
    // A link back up would loop forever if followed.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/inner/loop")));
    // Following the link would also find inner/loop/inner/a.mp4, and so on without end.
    const auto found = MediaFileScanner::collectMediaFiles(fileUrl(root), {QStringLiteral("mp4")}, true);
    EXPECT_EQ(relativePaths(root, found), QStringList{"inner/a.mp4"});
}

TEST(MediaFileScanner, Partition)
{
    const QString root = mediatest::makeFolder(QStringLiteral("partition"));
    touch(root, QStringLiteral("clip.mov"));
    const QUrl folder = fileUrl(root);
    const QUrl file = fileUrl(root + QStringLiteral("/clip.mov"));
    // The missing file and the web address land in neither list, and no error is raised.
    const auto [folders, files] = MediaFileScanner::partition(
        {folder, fileUrl(root + QStringLiteral("/missing.mov")), file, QUrl(QStringLiteral("https://example.com/a.mp4"))});
    EXPECT_EQ(folders, QList<QUrl>{folder});
    EXPECT_EQ(files, QList<QUrl>{file});
}

} // namespace
