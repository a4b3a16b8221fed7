/*
 * Exercises how an output file gets its name and reaches its destination, using real files in
 * scratch folders. One group checks path identity and the shortening of file names. The other
 * follows a partial file: a destination is given, checkWritable() is asked first, bytes go to
 * partialPath(), and commit() or discard() settles it. Failures come back as an optional message,
 * so an empty optional means success. Most checks compare both the destination's bytes and the
 * folder's listing, so a lost file and a leftover partial are each noticed.
 */
#include "TranscodeTestSandbox.h"

#include "TestSupport.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/PartialOutputFile.h"
#include "transcode/common/ReplaceableDestinations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using transcodetest::fileUrl;

TEST(OutputLocations, SameFileMeansTheSameFileNotTheSameSpelling)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("same-file"));
    const QString source = folder + QStringLiteral("/source.mkv");
    testsupport::writeFile(source, "video");
    // The folder has to exist, because the file system resolves "sub/.." only through a real
    // directory.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    // The link's target is relative and is resolved from the link's own folder, not from the
    // working directory of the test.
    ASSERT_EQ(::symlink("source.mkv", QFile::encodeName(folder + QStringLiteral("/link.mp4")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(folder + QStringLiteral("/hard.mp4")).constData()), 0);
    testsupport::writeFile(folder + QStringLiteral("/other.mp4"), "video");

    struct Case {
        QString destination;
        bool same;
    };
    // The rows reach one file by spelling, by symbolic link and by hard link, so comparing path
    // strings is not enough. SOURCE.mkv is expected to differ, which presumes a file system that
    // tells upper case from lower.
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

// The two blocks share one destination. The first leaves "theirs" in place, and the second starts
// from that existing file and may replace it only because a grant is held.
TEST(PartialOutputFile, CommitTakesTheNameOnlyWhenFreeOrGranted)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-commit"));
    const QString destination = folder + QStringLiteral("/out.mp4");
    {
        PartialOutputFile partial(destination);
        // Has to be asked before the destination is written below: at this moment the name is
        // still free, so the later refusal can come only from commit() looking again.
        EXPECT_EQ(partial.checkWritable(), std::nullopt);
        testsupport::writeFile(partial.partialPath(), "new");
        // Appeared while the run worked: nobody's to replace.
        testsupport::writeFile(destination, "theirs");
        const std::optional<LocalizedMessage> refused = partial.commit();
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->text().contains(QStringLiteral("「out.mp4」已经存在"))) << refused->text().toStdString();
        EXPECT_EQ(testsupport::readFile(destination), QByteArray("theirs"));
        // Only the foreign file is listed, so a refused commit() also removes its own partial,
        // even while the object is still alive.
        EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("out.mp4")});
        // And before any work, the same file refuses the run at once.
        PartialOutputFile next(destination);
        EXPECT_TRUE(next.checkWritable().has_value());
    }
    {
        // The file granted for this destination is replaced in one step.
        const ReplaceableDestinations::Grant grant(destination, *OutputCommit::chosenInSaveDialog(destination));
        // Declared after the grant and so destroyed before it, which keeps the grant in force for
        // the partial's whole life. The destination still exists here, yet checkWritable() now
        // accepts it.
        PartialOutputFile partial(destination);
        EXPECT_EQ(partial.checkWritable(), std::nullopt);
        testsupport::writeFile(partial.partialPath(), "new");
        EXPECT_FALSE(partial.commit().has_value());
        EXPECT_EQ(testsupport::readFile(destination), QByteArray("new"));
        EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("out.mp4")});
    }
    // The grant ended with its job.
    EXPECT_EQ(ReplaceableDestinations::find(destination), std::nullopt);
}

// Covers the three ways a partial ends without a commit: discarded after writing, discarded with
// nothing written, and simply going out of scope. The existing destination must survive each of
// them.
TEST(PartialOutputFile, DiscardDeletesThePartialAndLeavesTheDestination)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-discard"));
    const QString destination = folder + QStringLiteral("/keep.mkv");
    testsupport::writeFile(destination, "good");
    // The Trash may already hold files from elsewhere, so the test compares it with this earlier
    // listing and does not expect it to be empty.
    const QStringList trashBefore = transcodetest::filesUnder(transcodetest::trashFilesFolder());
    {
        PartialOutputFile partial(destination);
        testsupport::writeFile(partial.partialPath(), "half");
        partial.discard();
        EXPECT_EQ(testsupport::readFile(destination), QByteArray("good"));
        EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("keep.mkv")});
        // A partial was never a usable file; on a full disk a Trash on the
        // same file system would free nothing.
        EXPECT_EQ(transcodetest::filesUnder(transcodetest::trashFilesFolder()), trashBefore);
    }
    {
        // Nothing written: nothing to do. Abandoned: deleted all the same.
        PartialOutputFile unused(destination);
        unused.discard();
        // Neither commit() nor discard() is called on this one, so its destructor has to delete
        // the half-written file.
        PartialOutputFile abandoned(destination);
        testsupport::writeFile(abandoned.partialPath(), "half");
    }
    // Checked after the block closes, because the abandoned partial is deleted only when its
    // object is destroyed.
    EXPECT_EQ(transcodetest::filesUnder(folder), QStringList{QStringLiteral("keep.mkv")});
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("good"));
    EXPECT_TRUE(QDir(PartialOutputFile::journalFolder()).isEmpty()) << "settled partials leave no journal entry";
}

TEST(PartialOutputFile, NamesAreCutByBytesToFitTheFileSystem)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-names"));
    struct Case {
        const char *name;
        QString fileName;
    };
    // Each name fits in 255 bytes by itself: 80 × 3 + 4 = 244, 251 + 4 = 255 and 62 × 4 + 4 = 252.
    // That leaves 11, 0 and 3 bytes for anything the partial's name adds, so the rest has to be
    // cut from the name.
    const QList<Case> cases{
        {"80 Chinese characters", QString(80, QChar(0x4E2D)) + QStringLiteral(".mp4")},
        {"ASCII at the limit", QString(251, QLatin1Char('a')) + QStringLiteral(".mkv")},
        {"emoji pairs", QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(62) + QStringLiteral(".mov")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PartialOutputFile partial(folder + QLatin1Char('/') + c.fileName);
        const QString name = QFileInfo(partial.partialPath()).fileName();
        // Measured on the encoded name, since the limit counts bytes: 80 of these Chinese
        // characters are 80 QChars but 240 bytes.
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        // A cut through a surrogate pair leaves half an emoji. That half cannot be encoded as
        // UTF-8 and comes back as a replacement, so the round trip would no longer match.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no character split";
        // Comparing the text with an empty string, not just testing for a value, makes a failing
        // run print the refusal itself.
        EXPECT_EQ(partial.checkWritable().value_or(LocalizedMessage()).text().toStdString(), std::string());
    }
    // 90 × 3 + 4 = 274 bytes. Cutting the partial's name cannot help here, because the final name
    // itself does not fit, so the check refuses before any work is done.
    const PartialOutputFile tooLong(folder + QLatin1Char('/') + QString(90, QChar(0x4E2D)) + QStringLiteral(".mp4"));
    EXPECT_EQ(tooLong.checkWritable().value_or(LocalizedMessage()).text(), QStringLiteral("文件名太长"));
    const PartialOutputFile nowhere(folder + QStringLiteral("/missing/out.mp4"));
    EXPECT_EQ(nowhere.checkWritable().value_or(LocalizedMessage()).text(), QStringLiteral("目标文件夹不存在"));
    EXPECT_TRUE(QDir(folder).isEmpty()) << "the check leaves nothing behind";
}

// fittedFileName() keeps the tail whole and shortens the stem from its end until both fit in 255
// bytes, removing only complete characters as a reader sees them.
TEST(OutputLocations, NamesMadeFromASourceNameGiveWayByWholeCharacters)
{
    const QString chang = QString(82, QChar(0x957F)); // 246 bytes, as a source name of 250 with ".mp4"
    const QString decomposed = QStringLiteral("e\u0301").repeated(84); // é as e + accent: 3 bytes each
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // 18 bytes
    struct Case {
        const char *name;
        QString stem;
        QString tail;
        QString expected;
    };
    // The tail's bytes decide what is left for the stem. "-compressed.mp4" takes 15, leaving 240,
    // or 80 characters of 3 bytes. " 2.mp4" takes 6, leaving 249, or 83 accented letters.
    // "-tessel.mov" takes 11, leaving 244: 13 families use 234, and the 10 spare bytes stay unused
    // rather than hold a piece of the next one.
    const QList<Case> cases{
        {"short names stay whole", QStringLiteral("clip"), QStringLiteral("-compressed.mp4"),
         QStringLiteral("clip-compressed.mp4")},
        {"CJK gives up whole characters", chang, QStringLiteral("-compressed.mp4"),
         QString(80, QChar(0x957F)) + QStringLiteral("-compressed.mp4")},
        {"a number fits at the limit", QString(251, QLatin1Char('a')), QStringLiteral("-2.mkv"),
         QString(249, QLatin1Char('a')) + QStringLiteral("-2.mkv")},
        {"an accent stays with its letter", decomposed, QStringLiteral(" 2.mp4"),
         QStringLiteral("e\u0301").repeated(83) + QStringLiteral(" 2.mp4")},
        {"an emoji sequence is one character", family.repeated(14), QStringLiteral("-tessel.mov"),
         family.repeated(13) + QStringLiteral("-tessel.mov")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> fitted = OutputLocations::fittedFileName(c.stem, c.tail);
        ASSERT_TRUE(fitted.has_value());
        EXPECT_EQ(*fitted, c.expected);
        EXPECT_LE(QFile::encodeName(*fitted).size(), 255);
    }
    // The tail alone uses all 255 bytes. The result is empty rather than a name made of the tail
    // only, so callers must handle having no name.
    EXPECT_FALSE(OutputLocations::fittedFileName(QStringLiteral("clip"), QString(255, QLatin1Char('x'))).has_value())
        << "a tail with no room for the name itself";
}

TEST(PartialOutputFile, CommitWithoutAPartialFailsAndKeepsTheDestination)
{
    const QString folder = transcodetest::makeScratchFolder(QStringLiteral("partial-missing"));
    const QString destination = folder + QStringLiteral("/out.mp4");
    testsupport::writeFile(destination, "old");
    // Nothing is ever written to partialPath(), so commit() has no file to put in place and must
    // report that without touching the old one.
    PartialOutputFile partial(destination);
    EXPECT_TRUE(partial.commit().has_value());
    EXPECT_EQ(testsupport::readFile(destination), QByteArray("old"));
}

} // namespace
