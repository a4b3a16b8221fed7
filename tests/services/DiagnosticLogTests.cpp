/*
 * Checks the daily log files that DiagnosticLog writes and the KlemvoLogger categories that feed
 * it. Most tests build their own DiagnosticLog on a temporary folder and pass fixed times to
 * appendAt or pruneOldLogs, so file names and contents can be compared byte by byte. The cap and
 * pruning tests first lay down large sparse files and read only what was added or which files are
 * left. The last tests use the process-wide shared writer, whose folder lies under the sandbox
 * root and may already hold lines from other tests, so they look for their own text there.
 */
#include "TestSupport.h"
#include "ServicesTestSandbox.h"

#include "services/DiagnosticLog.h"
#include "services/KlemvoLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Level = KlemvoLogger::Level;

constexpr qint64 mebibyte = 1024 * 1024;

// Gives local time, as QDateTime does when no zone is named. The expected lines show the same
// wall-clock values.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

using testsupport::readFile;

// The bytes after `offset` (for files made large and sparse).
QByteArray readFrom(const QString &path, qint64 offset)
{
    // A failed open or seek gives an empty array, which a comparison with expected text will
    // catch.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.readAll();
}

// Growing a file with resize writes no data, so sizes of hundreds of MiB cost almost nothing where
// the file system supports holes. Append mode keeps what an existing file already holds. A failed
// assertion leaves only this helper; the calling test goes on.
void makeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    ASSERT_TRUE(file.resize(size));
}

// lstat looks at the path itself and does not follow a link. The mask drops the file type but
// keeps the set-id and sticky bits, so a comparison with 0600 also rules those out. A missing path
// gives -1, which equals no mode.
int permissions(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return info.st_mode & 07777;
}

class DiagnosticLogTest : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    // A folder that does not exist yet, so the writer has to make it.
    QString folder() const { return scratch.filePath(QStringLiteral("data/Klemvo/Logs")); }
    QString dayFile(const char *day) const
    {
        return folder() + QStringLiteral("/Klemvo-") + QLatin1String(day) + QStringLiteral(".log");
    }
};

} // namespace

TEST_F(DiagnosticLogTest, LineFormat)
{
    struct Case {
        Level level;
        QString category;
        QString thread;
        QString message;
        const char *expected;
    };
    // Each newline inside a message is followed by four spaces, so continuation lines cannot be
    // taken for new entries. A message ending in a newline therefore leaves a last line of four
    // spaces, as in the warn case. Tags are padded to five characters to keep the columns in line.
    const QList<Case> cases{
        {Level::info, QStringLiteral("app"), QStringLiteral("main"), QStringLiteral("a\nb"),
         "2026-03-01 09:15:02.007 [INFO ] [app] (main) a\n    b\n"},
        {Level::debug, QStringLiteral("queue"), QStringLiteral("bg"), QStringLiteral("调试"),
         "2026-03-01 09:15:02.007 [DEBUG] [queue] (bg) 调试\n"},
        {Level::note, QStringLiteral("localai"), QStringLiteral("bg"), QString(),
         "2026-03-01 09:15:02.007 [NOTE ] [localai] (bg) \n"},
        {Level::warn, QStringLiteral("watchdog"), QStringLiteral("bg"), QStringLiteral("x\n\ny\n"),
         "2026-03-01 09:15:02.007 [WARN ] [watchdog] (bg) x\n    \n    y\n    \n"},
        {Level::error, QStringLiteral("process"), QStringLiteral("bg"), QStringLiteral("e"),
         "2026-03-01 09:15:02.007 [ERROR] [process] (bg) e\n"},
        {Level::fault, QStringLiteral("crash"), QStringLiteral("main"), QStringLiteral("f"),
         "2026-03-01 09:15:02.007 [FAULT] [crash] (main) f\n"},
    };
    DiagnosticLog log(folder());
    // Grows with each case and is compared with the whole file, so a later append that damaged an
    // earlier line would show.
    QByteArray expected;
    for (const Case &c : cases) {
        log.appendAt(at(2026, 3, 1, 9, 15, 2, 7), c.thread, c.level, c.category, c.message, true);
        expected += c.expected;
        // Synchronous appends are in the file when the call returns.
        EXPECT_EQ(readFile(dayFile("2026-03-01")), expected);
    }
}

TEST_F(DiagnosticLogTest, FolderIsPrivateAndTheFileIsOwnerOnly)
{
    DiagnosticLog log(folder());
    log.appendAt(at(2026, 3, 1, 8, 0, 0, 0), QStringLiteral("bg"), Level::info, QStringLiteral("app"),
                 QStringLiteral("x"), true);
    EXPECT_EQ(permissions(folder()), 0700);
    EXPECT_EQ(permissions(dayFile("2026-03-01")), 0600);

    // Folders and files left wider by an older run are narrowed on open.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    {
        // Closed at the end of the inner block, before the log opens the same file.
        QFile wide(dayFile("2026-03-02"));
        ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
        ASSERT_TRUE(wide.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther));
    }
    // Dated a day later, so the same log has to move to a file it has not opened yet and meets
    // both the widened folder and the widened file.
    log.appendAt(at(2026, 3, 2, 8, 0, 0, 0), QStringLiteral("bg"), Level::info, QStringLiteral("app"),
                 QStringLiteral("y"), true);
    EXPECT_EQ(permissions(folder()), 0700);
    EXPECT_EQ(permissions(dayFile("2026-03-02")), 0600);
}

TEST_F(DiagnosticLogTest, RecoversOnceTheFileCanBeOpened)
{
    struct Case {
        const char *name;
        // Puts something other than a regular file at path before the log first opens it. Only the
        // link case uses elsewhere.
        std::function<void(const QString &path, const QString &elsewhere)> block;
    };
    // A plain write-only open of a fifo waits until a reader appears, so in the last case a log
    // that opened it that way would hang instead of failing.
    const QList<Case> cases{
        {"a folder in the way", [](const QString &path, const QString &) { QDir().mkpath(path); }},
        {"a link in the way",
         [](const QString &path, const QString &elsewhere) {
             // The target exists and is empty, so a line written through the link would show up in
             // it.
             QFile target(elsewhere);
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(elsewhere, path));
         }},
        {"a fifo in the way",
         [](const QString &path, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
    };
    for (const Case &c : cases) {
        QTemporaryDir run;
        const QString logs = run.filePath(QStringLiteral("Logs"));
        const QString path = logs + QStringLiteral("/Klemvo-2026-03-01.log");
        const QString elsewhere = run.filePath(QStringLiteral("victim.txt"));
        QDir().mkpath(logs);
        c.block(path, elsewhere);

        DiagnosticLog log(logs);
        log.appendAt(at(2026, 3, 1, 10, 0, 0, 0), QStringLiteral("bg"), Level::error, QStringLiteral("app"),
                     QStringLiteral("lost"), true);
        EXPECT_EQ(readFile(elsewhere), QByteArray()) << c.name;

        // A link to a file is not a directory, so QFile::remove takes away the link itself and
        // leaves its target.
        ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path)) << c.name;
        // The same log object is used again, so one failed open must not stop later lines. The
        // comparison with the whole file also shows that the lost line is not written afterwards.
        log.appendAt(at(2026, 3, 1, 10, 0, 1, 0), QStringLiteral("bg"), Level::info, QStringLiteral("app"),
                     QStringLiteral("back"), true);
        EXPECT_EQ(readFile(path), QByteArray("2026-03-01 10:00:01.000 [INFO ] [app] (bg) back\n")) << c.name;
    }
}

TEST_F(DiagnosticLogTest, DailyCapKeepsWarningsAfterOneNotice)
{
    QDir().mkpath(folder());
    const QString path = dayFile("2026-03-01");
    // Starts the day at exactly the cap, so the next line tests the boundary itself.
    makeSparseFile(path, DiagnosticLog::maxBytesPerDay);

    DiagnosticLog log(folder());
    auto line = [&](Level level, const char *message) {
        log.appendAt(at(2026, 3, 1, 12, 0, 0, 0), QStringLiteral("bg"), level, QStringLiteral("app"),
                     QString::fromUtf8(message), true);
    };
    // Exactly at the cap a line of any level is still taken.
    line(Level::debug, "at the cap");
    // The first line below WARN past the cap is replaced by the notice; later ones leave no trace.
    // WARN, ERROR and FAULT lines are still written, so the file can grow past the cap.
    line(Level::info, "dropped, notice instead");
    line(Level::note, "dropped silently");
    line(Level::debug, "dropped silently too");
    line(Level::warn, "warn kept");
    line(Level::error, "error kept");
    line(Level::fault, "fault kept");
    line(Level::info, "still dropped");
    EXPECT_EQ(readFrom(path, DiagnosticLog::maxBytesPerDay),
              QByteArray("2026-03-01 12:00:00.000 [DEBUG] [app] (bg) at the cap\n"
                         "2026-03-01 12:00:00.000 [WARN ] [log] (bg) 今天的日志已超过 40 MB，之后只记 WARN 及以上\n"
                         "2026-03-01 12:00:00.000 [WARN ] [app] (bg) warn kept\n"
                         "2026-03-01 12:00:00.000 [ERROR] [app] (bg) error kept\n"
                         "2026-03-01 12:00:00.000 [FAULT] [app] (bg) fault kept\n"));

    // A new run on the same day writes the notice once more.
    const qint64 sizeBefore = QFileInfo(path).size();
    DiagnosticLog nextRun(folder());
    // The notice takes the time and thread of the line it replaces, here 13:00:00.000 and main.
    // The second line, a millisecond later, adds nothing.
    nextRun.appendAt(at(2026, 3, 1, 13, 0, 0, 0), QStringLiteral("main"), Level::info, QStringLiteral("app"),
                     QStringLiteral("x"), true);
    nextRun.appendAt(at(2026, 3, 1, 13, 0, 0, 1), QStringLiteral("main"), Level::info, QStringLiteral("app"),
                     QStringLiteral("y"), true);
    EXPECT_EQ(readFrom(path, sizeBefore),
              QByteArray("2026-03-01 13:00:00.000 [WARN ] [log] (main) 今天的日志已超过 40 MB，之后只记 WARN 及以上\n"));
}

TEST_F(DiagnosticLogTest, DayChangesWithTheLineTimeStamps)
{
    QDir().mkpath(folder());
    // One byte over the cap, because at exactly the cap the late line would still be written.
    makeSparseFile(dayFile("2026-03-01"), DiagnosticLog::maxBytesPerDay + 1);
    DiagnosticLog log(folder());
    log.appendAt(at(2026, 3, 1, 23, 59, 59, 999), QStringLiteral("bg"), Level::info, QStringLiteral("app"),
                 QStringLiteral("late"), false);
    log.appendAt(at(2026, 3, 2, 0, 0, 0, 0), QStringLiteral("bg"), Level::info, QStringLiteral("app"),
                 QStringLiteral("early"), false);
    // Both lines were appended with the synchronous flag off, so they are sure to be in the files
    // only after the flush.
    log.flush();
    // The old day was over its cap; the new day starts with a fresh cap.
    EXPECT_EQ(readFrom(dayFile("2026-03-01"), DiagnosticLog::maxBytesPerDay + 1),
              QByteArray("2026-03-01 23:59:59.999 [WARN ] [log] (bg) 今天的日志已超过 40 MB，之后只记 WARN 及以上\n"));
    EXPECT_EQ(readFile(dayFile("2026-03-02")), QByteArray("2026-03-02 00:00:00.000 [INFO ] [app] (bg) early\n"));
    EXPECT_EQ(log.logFiles(), (QStringList{dayFile("2026-03-01"), dayFile("2026-03-02")}));
}

TEST_F(DiagnosticLogTest, PruningByAgeKeepsTheCutoffDayAndForeignFiles)
{
    QDir().mkpath(folder());
    // Pruned as of 15 December, the cutoff is 14 days back, on 1 December: that day stays and 30
    // November goes. The dates cross a month end, so comparing day numbers alone would give a
    // wrong answer.
    const QStringList days{QStringLiteral("2026-11-29"), QStringLiteral("2026-11-30"), QStringLiteral("2026-12-01"),
                           QStringLiteral("2026-12-14"), QStringLiteral("2026-12-15")};
    for (const QString &day : days)
        makeSparseFile(folder() + QStringLiteral("/Klemvo-") + day + QStringLiteral(".log"), 10);
    // Near misses of the day file name: another prefix, another ending, an extra ending. Three of
    // them carry a date far past the cutoff, so only the name pattern keeps them.
    const QStringList foreign{QStringLiteral("running-session.txt"), QStringLiteral("Klemvo-2020-01-01.txt"),
                              QStringLiteral("other-2020-01-01.log"), QStringLiteral("Klemvo-2020-01-01.log.gz")};
    for (const QString &name : foreign)
        makeSparseFile(folder() + QLatin1Char('/') + name, 10);

    DiagnosticLog log(folder());
    // The files were all created moments ago, so their age can only come from the date in their
    // names.
    log.pruneOldLogs(at(2026, 12, 15, 9, 0, 0, 0));
    EXPECT_EQ(log.logFiles(), (QStringList{dayFile("2026-12-01"), dayFile("2026-12-14"), dayFile("2026-12-15")}));
    for (const QString &name : foreign)
        EXPECT_TRUE(QFileInfo::exists(folder() + QLatin1Char('/') + name)) << name.toStdString();
}

TEST_F(DiagnosticLogTest, PruningBySizeDropsOldestButNeverTheNewest)
{
    struct Case {
        const char *name;
        QList<qint64> sizesInMiB; // oldest first
        int remaining;            // newest files left
    };
    // The limit is 100 MiB. In the first case 150 drops to 140 and then to 120, still too much,
    // but the newest file stays. In the second, 120 drops to 80 after one file and pruning stops.
    // A total of exactly 100 is kept.
    const QList<Case> cases{
        {"newest alone over the limit", {10, 20, 120}, 1},
        {"stops as soon as the total fits", {40, 40, 40}, 2},
        {"exactly at the limit stays", {50, 50}, 2},
        {"within the limit", {1, 2, 3}, 3},
    };
    for (const Case &c : cases) {
        QTemporaryDir run;
        QStringList paths;
        for (qsizetype i = 0; i < c.sizesInMiB.size(); ++i) {
            // The days run from 10 December up, well inside the 14 days, so only size can remove a
            // file here.
            paths.append(run.filePath(QStringLiteral("Klemvo-2026-12-%1.log").arg(10 + i)));
            makeSparseFile(paths.last(), c.sizesInMiB.at(i) * mebibyte);
        }
        // A large file that is not a day file neither counts nor goes.
        makeSparseFile(run.filePath(QStringLiteral("crash.dump")), 500 * mebibyte);

        DiagnosticLog log(run.path());
        log.pruneOldLogs(at(2026, 12, 15, 9, 0, 0, 0));
        EXPECT_EQ(log.logFiles(), paths.mid(paths.size() - c.remaining)) << c.name;
        EXPECT_TRUE(QFileInfo::exists(run.filePath(QStringLiteral("crash.dump")))) << c.name;
    }
}

TEST_F(DiagnosticLogTest, LinesFromManyThreadsAllArriveInCallOrderPerThread)
{
    DiagnosticLog log(folder());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.append(Level::info, QStringLiteral("app"), QStringLiteral("t%1 #%2").arg(t).arg(i));
        });
    }
    // Runs while the four threads are still appending, so lines from the main thread mix with
    // theirs.
    for (int i = 0; i < 10; ++i)
        log.append(Level::info, QStringLiteral("app"), QStringLiteral("from main %1").arg(i));
    for (std::thread &thread : threads)
        thread.join();
    log.flush();

    QByteArray text;
    // append() takes no time from the caller, so a run across midnight may spread the lines over
    // two files. Joining them in logFiles() order, oldest first, keeps each thread's lines in
    // sequence.
    for (const QString &path : log.logFiles())
        text += readFile(path);
    const QList<QByteArray> lines = text.split('\n');
    // 811 pieces: 800 lines from the threads, 10 from the main thread, and the empty piece after
    // the last newline.
    EXPECT_EQ(lines.size(), 4 * 200 + 10 + 1);
    QList<int> next(4, 0);
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        // Tells the two kinds of line apart: "(bg) t2 #17" has the marker and "(main) from main 3"
        // does not. The thread number is the one character three places after the bracket, so this
        // works for at most ten threads.
        const qsizetype marker = line.indexOf(") t");
        if (marker < 0) {
            EXPECT_TRUE(line.contains("[INFO ] [app] (main) from main")) << line.toStdString();
            continue;
        }
        EXPECT_TRUE(line.contains("(bg) t")) << line.toStdString();
        const int thread = line.at(marker + 3) - '0';
        const int index = line.mid(line.indexOf('#') + 1).toInt();
        // Each thread's numbers must run 0, 1, 2 and so on without a gap or repeat, while the
        // order between threads is left open.
        EXPECT_EQ(index, next[thread]++) << line.toStdString();
    }
}

TEST_F(DiagnosticLogTest, OnlyTheSharedWriterPublishesItsDescriptor)
{
    // Writing a line first makes the shared writer open its file, so there is a descriptor to look
    // at.
    DiagnosticLog::shared().appendSynchronously(Level::info, QStringLiteral("app"), QStringLiteral("shared"));
    const int published = DiagnosticLog::crashDescriptor.load();
    ASSERT_GE(published, 0);
    // On Linux this link names the file behind an open descriptor, which shows that the published
    // number belongs to the newest shared day file.
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(published));
    EXPECT_EQ(target, DiagnosticLog::shared().logFiles().last());
    EXPECT_TRUE(target.startsWith(servicestest::sandboxRoot() + QStringLiteral("/data/Klemvo/Logs/"))) << target.toStdString();

    DiagnosticLog mine(folder());
    mine.appendSynchronously(Level::info, QStringLiteral("app"), QStringLiteral("private"));
    // The private writer has opened a file of its own by now, yet the published descriptor must
    // still be the shared one.
    EXPECT_EQ(DiagnosticLog::crashDescriptor.load(), published);
}

TEST(KlemvoLogger, WritesTheSameLineToStandardErrorAndTheSharedFile)
{
    EXPECT_EQ(DiagnosticLog::defaultDirectory(), servicestest::sandboxRoot() + QStringLiteral("/data/Klemvo/Logs"));

    QTemporaryDir scratch;
    const QString capture = scratch.filePath(QStringLiteral("stderr.txt"));
    // Keeps the real standard error so that it can be put back after the capture.
    const int saved = ::dup(STDERR_FILENO);
    const int redirected = ::open(QFile::encodeName(capture).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before the redirect, so a failure here leaves standard error as it was.
    ASSERT_GE(redirected, 0);
    ::dup2(redirected, STDERR_FILENO);
    KlemvoLogger::watchFolder().log(Level::note, QStringLiteral("两行\n消息"));
    // Any thread but the main one is logged as bg. Joining before standard error is put back makes
    // sure its line lands in the capture.
    std::thread([] { KlemvoLogger::batchSubtitle().log(Level::debug, QStringLiteral("后台")); }).join();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(redirected);

    const QByteArray standardError = readFile(capture);
    const QList<QByteArray> errLines = standardError.split('\n');
    // Two lines for the note, one for the debug message, and the empty piece after the last
    // newline.
    ASSERT_EQ(errLines.size(), 4) << standardError.toStdString();
    // Only the end is compared, since the time stamp comes from the real clock.
    EXPECT_TRUE(errLines[0].endsWith(" [NOTE ] [watch-folder] (main) 两行")) << errLines[0].toStdString();
    EXPECT_EQ(errLines[1], QByteArray("    消息"));
    EXPECT_TRUE(errLines[2].endsWith(" [DEBUG] [batch-subtitle] (bg) 后台")) << errLines[2].toStdString();

    // The file has the very same bytes, time stamps included.
    const QByteArray file = servicestest::sharedLogText();
    // The two entries are looked up separately, so lines from elsewhere in the process may stand
    // around them in the shared file.
    EXPECT_TRUE(file.contains(QByteArray(errLines[0] + '\n' + errLines[1] + '\n'))) << file.toStdString();
    EXPECT_TRUE(file.contains(QByteArray(errLines[2] + '\n'))) << file.toStdString();
}

TEST(KlemvoLogger, TagsAndCategories)
{
    EXPECT_EQ(KlemvoLogger::tag(Level::debug), QStringLiteral("DEBUG"));
    EXPECT_EQ(KlemvoLogger::tag(Level::info), QStringLiteral("INFO "));
    EXPECT_EQ(KlemvoLogger::tag(Level::note), QStringLiteral("NOTE "));
    EXPECT_EQ(KlemvoLogger::tag(Level::warn), QStringLiteral("WARN "));
    EXPECT_EQ(KlemvoLogger::tag(Level::error), QStringLiteral("ERROR"));
    EXPECT_EQ(KlemvoLogger::tag(Level::fault), QStringLiteral("FAULT"));
    // NOTE and WARN lie on either side of the threshold, the same one that decides what is kept
    // once a day is over its cap.
    EXPECT_FALSE(KlemvoLogger::isWarningOrAbove(Level::note));
    EXPECT_TRUE(KlemvoLogger::isWarningOrAbove(Level::warn));

    // These names appear in the second bracket of each log line, so renaming one changes what a
    // search of the logs finds. Both lists must keep the same order.
    const QStringList categories{
        KlemvoLogger::app().category(),           KlemvoLogger::externalEntry().category(),
        KlemvoLogger::process().category(),       KlemvoLogger::exportLog().category(),
        KlemvoLogger::watchdog().category(),      KlemvoLogger::queue().category(),
        KlemvoLogger::previewProxy().category(),  KlemvoLogger::localAI().category(),
        KlemvoLogger::translation().category(),   KlemvoLogger::deepLDocumentTranslation().category(),
        KlemvoLogger::hymt2().category(),         KlemvoLogger::batchSubtitle().category(),
        KlemvoLogger::watchFolder().category(),
    };
    EXPECT_EQ(categories, (QStringList{"app", "external-entry", "process", "export", "watchdog", "queue",
                                       "preview-proxy", "localai", "translation", "deepl-document-translation",
                                       "hymt2", "batch-subtitle", "watch-folder"}));
}
