/*
 * Checks how new subtitle text takes the place of a file already at its name, through the four
 * outcomes of replaceText: placed, writeFailed, oldFileStuck and refused. Each test works in a
 * temporary folder, and the ones that may reach the Trash first point XDG_DATA_HOME into it. An
 * earlier output is imitated by writing a file and then marking it with BatchOutputMark, since an
 * unmarked file is refused. After the call the tests read the old file back and list the folder,
 * so a leftover temporary file shows up as an extra name.
 */
#include "batch/common/BatchOutputMark.h"
#include "batch/common/BatchSubtitleFiles.h"

#include "TestSupport.h"
#include "TrashContents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/resource.h>

using BatchSubtitleFiles::Replacement;
using BatchSubtitleFiles::replaceText;

using testsupport::trashedFrom;

namespace {

// Sets environment variables for its lifetime.
class ScopedEnvironment {
public:
    // Remembers the value from before the change, with nullopt for a variable that was not set,
    // which is different from one set to empty. Only the pointer to the name is stored, so pass a
    // string literal or something that outlives the object.
    void set(const char *name, const QByteArray &value)
    {
        saved_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // Goes backwards so that a name set twice ends at its first value: after A, B, C the saved
        // values are A and B, and restoring B and then A leaves A.
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    QList<std::pair<const char *, std::optional<QByteArray>>> saved_;
};

// Files larger than `bytes` cannot be written while it lives, whoever runs
// the test (a read-only folder would not stop root).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with an error that the code under test can report.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        limited.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // False when the limit could not be set; a test must check this, or its write would simply
    // succeed.
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

// Hidden entries are included so that a temporary file with a leading dot is seen, and System so
// that broken links are. Sorting by name gives the comparisons a fixed order.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(BatchSubtitleFiles, ReplacingPlacesTheNewTextAndTrashesTheOld)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedEnvironment environment;
    // Sends the Trash to data/Trash inside the temporary folder, away from that of the user
    // running the test.
    environment.set("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    const QString videos = folder.filePath(QStringLiteral("videos"));
    ASSERT_TRUE(QDir().mkpath(videos));

    // The longest name a file may have: the temporary file beside it must
    // not need a longer one.
    const QStringList names{QStringLiteral("movie.srt"), QString(251, u'x') + QStringLiteral(".srt")};
    // The second name has 251 + 4 = 255 characters, the usual limit for a file name, so adding
    // even one character to it would fail.
    for (const QString &name : names) {
        SCOPED_TRACE(name.size());
        const QString path = QDir(videos).filePath(name);
        testsupport::writeFile(path, "old");
        ASSERT_TRUE(BatchOutputMark::markPlaced(path)) << "an earlier output of the batch";
        const Replacement placed = replaceText(path, QStringLiteral("新"));
        EXPECT_EQ(placed.kind, Replacement::Kind::placed) << placed.error.text().toStdString();
        EXPECT_EQ(testsupport::readFile(path), "新");
        EXPECT_EQ(entries(videos), QStringList{name}) << "a temporary file was left";
        EXPECT_EQ(trashedFrom(folder.filePath(QStringLiteral("data/Trash")), path), "old");
        // Clears the folder for the next round, whose listing expects a single name.
        QFile::remove(path);
    }
}

TEST(BatchSubtitleFiles, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("movie.srt"));
    testsupport::writeFile(path, "old");

    // A missing folder, and a write that stops half-way (the disk filling).
    const QString missing = folder.filePath(QStringLiteral("gone/movie.srt"));
    // The missing folder must be reported, not created.
    const Replacement noFolder = replaceText(missing, QStringLiteral("新"));
    EXPECT_EQ(noFolder.kind, Replacement::Kind::writeFailed);
    EXPECT_FALSE(noFolder.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("gone"))));

    // Declared outside the block so that the limit is lifted before the result is checked and
    // other files are written. The 4096 characters need at least 4096 bytes, so the write stops at
    // 1024.
    Replacement tooLarge;
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        tooLarge = replaceText(path, QString(4096, u'x'));
    }
    // The test puts no mark on this file, and the outcome is still writeFailed rather than
    // refused.
    EXPECT_EQ(tooLarge.kind, Replacement::Kind::writeFailed);
    EXPECT_FALSE(tooLarge.error.isEmpty());
    EXPECT_EQ(testsupport::readFile(path), "old");
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("movie.srt")});
}

TEST(BatchSubtitleFiles, AnOldFileThatWillNotMoveStaysAndTheNewOneWaits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString videos = folder.filePath(QStringLiteral("videos"));
    ASSERT_TRUE(QDir().mkpath(videos));
    const QString path = QDir(videos).filePath(QStringLiteral("movie.srt"));
    testsupport::writeFile(path, "old");
    ASSERT_TRUE(BatchOutputMark::markPlaced(path));
    // No Trash can be made: its parent is a plain file.
    const QString blocked = folder.filePath(QStringLiteral("data"));
    // A folder cannot be made beneath a plain file, whatever rights the test runs with.
    testsupport::writeFile(blocked, "not a folder");
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", blocked.toUtf8());

    const Replacement stuck = replaceText(path, QStringLiteral("新"));
    // The new text could be written but the old file could not be moved away, so the old one keeps
    // its name and the temporary file is removed.
    EXPECT_EQ(stuck.kind, Replacement::Kind::oldFileStuck);
    EXPECT_EQ(testsupport::readFile(path), "old");
    EXPECT_EQ(entries(videos), QStringList{QStringLiteral("movie.srt")}) << "a temporary file was left";
}

// A file at the name that the batch did not write, or a link there, is no
// earlier output: it stays where it is and the new text is refused.
TEST(BatchSubtitleFiles, ReplacingRefusesAFileTheBatchDidNotWrite)
{
    QTemporaryDir folder;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    const QString users = folder.filePath(QStringLiteral("users.srt"));
    testsupport::writeFile(users, "the user's");
    const QString linked = folder.filePath(QStringLiteral("linked.srt"));
    ASSERT_TRUE(QFile::link(users, linked));
    for (const QString &path : {users, linked}) {
        SCOPED_TRACE(path.toStdString());
        // Taken before the call and compared twice: with what the refusal reports, and with what
        // is at the name afterwards.
        const std::optional<BatchTakenName> before = BatchTakenName::at(path);
        const Replacement refused = replaceText(path, QStringLiteral("新"));
        EXPECT_EQ(refused.kind, Replacement::Kind::refused);
        EXPECT_EQ(refused.taken, before);
        EXPECT_EQ(testsupport::readFile(path), "the user's");
        EXPECT_EQ(BatchTakenName::at(path), before);
    }
    // A refusal comes before anything is moved, so not even an empty Trash appears.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("data/Trash"))));
    EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral("linked.srt"), QStringLiteral("users.srt")}));
}
