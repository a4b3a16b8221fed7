/*
 * Exercises the helpers that set aside half-burned videos and probe output folders, using real
 * files in temporary folders. The names returned by the moves are passed to the note writer, so
 * files are moved first and the note lists the names they really got. The folder checks cover a
 * missing folder, which gets made, and a path held by a plain file, which is refused. Each test
 * has its own temporary root.
 */
#include "batch/outputs/BatchOutputFiles.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace BatchOutputFiles;

TEST(BatchOutputFiles, LeftoversGetUniqueVisibleNamesAndOneNoteLineEach)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("a"));
    QDir(root.path()).mkpath(QStringLiteral("b"));
    // Both files have the same name in different folders, so the second move meets a taken name;
    // the differing bytes show that neither replaced the other.
    testsupport::writeFile(root.filePath(QStringLiteral("a/.x.partial.mp4")), "first");
    testsupport::writeFile(root.filePath(QStringLiteral("b/.x.partial.mp4")), "second");
    // Neither out nor the folder below it exists yet, so the first move has to make both.
    const QUrl leftovers = QUrl::fromLocalFile(root.filePath(QStringLiteral("out/扫描到的临时文件")));

    QStringList moved;
    for (const char *path : {"a/.x.partial.mp4", "b/.x.partial.mp4"}) {
        const auto name = moveLeftoverFile(QUrl::fromLocalFile(root.filePath(QString::fromUtf8(path))), leftovers);
        ASSERT_TRUE(name.has_value());
        moved << *name;
    }
    // The leading dot is dropped, and a taken name gets a number from 2 up before its last
    // extension: .x.partial.mp4 becomes x.partial.mp4, then x.partial-2.mp4.
    EXPECT_EQ(moved, (QStringList{QStringLiteral("x.partial.mp4"), QStringLiteral("x.partial-2.mp4")}));
    const QDir folder(leftovers.toLocalFile());
    EXPECT_EQ(testsupport::readFile(folder.filePath(QStringLiteral("x.partial.mp4"))), "first");
    EXPECT_EQ(testsupport::readFile(folder.filePath(QStringLiteral("x.partial-2.mp4"))), "second");
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("a/.x.partial.mp4"))));

    appendLeftoverNotes(moved, leftovers);
    const QString notesPath = folder.filePath(QStringLiteral("说明.txt"));
    QString notes = QString::fromUtf8(testsupport::readFile(notesPath));
    EXPECT_TRUE(notes.startsWith(QStringLiteral("这个文件夹里的视频，是「批量字幕」压制到一半被打断留下的残片\n")));
    EXPECT_EQ(notes.count(QStringLiteral("对应的视频重新跑一遍即可。")), 1);
    // Six lines of explanation come before the first entry, so a change to that text's length must
    // change this 6 too.
    const QStringList lines = notes.split(QLatin1Char('\n')).mid(6);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d  x\\.partial\\.mp4$"))))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  x.partial-2.mp4")));

    // A second move appends without repeating the explanation.
    testsupport::writeFile(root.filePath(QStringLiteral("a/.x.partial.mp4")), "third");
    // The first move freed the source name, but x.partial.mp4 and x.partial-2.mp4 still stand in
    // the leftover folder, so the next free number is 3.
    const auto third = moveLeftoverFile(QUrl::fromLocalFile(root.filePath(QStringLiteral("a/.x.partial.mp4"))), leftovers);
    ASSERT_EQ(third, QStringLiteral("x.partial-3.mp4"));
    appendLeftoverNotes({*third}, leftovers);
    notes = QString::fromUtf8(testsupport::readFile(notesPath));
    EXPECT_EQ(notes.count(QStringLiteral("对应的视频重新跑一遍即可。")), 1);
    EXPECT_TRUE(notes.endsWith(QStringLiteral("  x.partial-3.mp4\n")));
    EXPECT_EQ(notes.count(QStringLiteral("  x.partial")), 3);
}

TEST(BatchOutputFiles, ALeftoverThatCannotMoveStays)
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral(".y.partial.mp4"));
    testsupport::writeFile(file, "y");
    // The leftover folder's place is taken by a file, so it cannot be made.
    testsupport::writeFile(root.filePath(QStringLiteral("blocked")), "");
    EXPECT_EQ(moveLeftoverFile(QUrl::fromLocalFile(file), QUrl::fromLocalFile(root.filePath(QStringLiteral("blocked")))),
              std::nullopt);
    EXPECT_TRUE(QFile::exists(file));
}

TEST(BatchOutputFiles, WriteProbeCreatesMissingFoldersAndLeavesNoProbeFile)
{
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("new/deeper/Klemvo 批量字幕输出"));
    EXPECT_EQ(ensureWritableFolder(QUrl::fromLocalFile(target)), std::nullopt);
    EXPECT_TRUE(QDir(target).exists());
    // Hidden entries are listed too, so a probe file with a dot name would also be caught.
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A file where the folder should be is a failure with the system's reason.
    testsupport::writeFile(root.filePath(QStringLiteral("plain")), "");
    const auto error = ensureWritableFolder(QUrl::fromLocalFile(root.filePath(QStringLiteral("plain"))));
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());

    EXPECT_TRUE(allFoldersWritable({}));
    // The folder named other does not exist before this call and still counts as writable; below,
    // one bad path fails the whole set.
    EXPECT_TRUE(allFoldersWritable({target, root.filePath(QStringLiteral("other"))}));
    EXPECT_FALSE(allFoldersWritable({target, root.filePath(QStringLiteral("plain"))}));
}
