/*
 * Checks on real files how two paths are judged to be one file, and how a partial output ends:
 * committed over its destination, discarded to the Trash, or never written. Each test works in its
 * own scratch folder and compares file contents and the folder's listing afterwards.
 */
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "transcode/OutputLocations.h"
#include "transcode/PartialOutputFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

TEST(OutputLocations, SameFileMeansTheSameFileNotTheSameSpelling)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("same-file"));
    const QString source = folder + QStringLiteral("/source.mkv");
    testsupport::writeFile(source, "video");
    // The folder has to exist for a path through sub/.. to resolve in the file system.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    // The relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(::symlink("source.mkv", QFile::encodeName(folder + QStringLiteral("/link.mp4")).constData()), 0);
    // A hard link has no target path to follow: both names lead to one inode, so comparing
    // resolved paths would not find them equal.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(folder + QStringLiteral("/hard.mp4")).constData()), 0);
    testsupport::writeFile(folder + QStringLiteral("/other.mp4"), "video");

    struct Case {
        QString destination;
        bool same;
    };
    // The SOURCE.mkv case expects false, so the scratch folder must lie on a file system that
    // distinguishes upper and lower case.
    const std::vector<Case> cases{
        {folder + QStringLiteral("/./source.mkv"), true},
        {folder + QStringLiteral("/sub/../source.mkv"), true},
        {folder + QStringLiteral("/link.mp4"), true},
        {folder + QStringLiteral("/hard.mp4"), true},
        {folder + QStringLiteral("/other.mp4"), false},      // same bytes, another file
        {folder + QStringLiteral("/missing.mp4"), false},
        {folder + QStringLiteral("/SOURCE.mkv"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutputLocations::refersToSameFile(fileUrl(source), fileUrl(c.destination)), c.same)
            << c.destination.toStdString();
    // Even a source that does not exist matches its own path.
    EXPECT_TRUE(OutputLocations::refersToSameFile(fileUrl(folder + QStringLiteral("/gone.mkv")),
                                                  fileUrl(folder + QStringLiteral("/sub/../gone.mkv"))));
}

TEST(PartialOutputFile, CommitReplacesTheDestinationInOneStep)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-commit"));
    const QString destination = folder + QStringLiteral("/out.mp4");
    testsupport::writeFile(destination, "old");
    PartialOutputFile partial(destination);
    testsupport::writeFile(partial.partialPath(), "new");
    // commit() returns an optional that is empty on success and holds a value on failure.
    EXPECT_FALSE(partial.commit().has_value());
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("new"));
    // The listing shows that the partial was moved rather than copied: with a copy its own name
    // would remain beside out.mp4.
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("out.mp4")});
}

TEST(PartialOutputFile, DiscardTrashesThePartialAndLeavesTheDestination)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-discard"));
    const QString destination = folder + QStringLiteral("/keep.mkv");
    testsupport::writeFile(destination, "good");
    PartialOutputFile partial(destination);
    // The partial is written directly by the test, in place of an interrupted run; the object
    // supplies only the path.
    testsupport::writeFile(partial.partialPath(), "half");
    partial.discard();
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("good"));
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("keep.mkv")});
    // partialPath() is still asked after discard(), so it must keep giving the old path. The
    // lookup also expects the Trash to keep the file name unchanged.
    const QString trashed = transcodetest::trashFilesFolder() + QLatin1Char('/') + QFileInfo(partial.partialPath()).fileName();
    EXPECT_EQ(testsupport::readFile(trashed), QByteArray("half"));

    // Nothing written: nothing to do.
    PartialOutputFile unused(destination);
    // No file was ever written at this object's partial path, so discard() must cope with a
    // missing file and leave the destination alone.
    unused.discard();
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("good"));
}

TEST(PartialOutputFile, CommitWithoutAPartialFailsAndKeepsTheDestination)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-missing"));
    const QString destination = folder + QStringLiteral("/out.mp4");
    testsupport::writeFile(destination, "old");
    PartialOutputFile partial(destination);
    // Here the optional must hold a value, and the old bytes checked next show that the
    // destination is not removed before the missing partial is noticed.
    EXPECT_TRUE(partial.commit().has_value());
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("old"));
}

} // namespace
