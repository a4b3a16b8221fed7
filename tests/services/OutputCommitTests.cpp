// The one commit every finished output goes through: what stands at the
// final name stays unless it is the very file the caller may replace.
#include "services/AtomicTextFile.h"
#include "services/OutputCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marker text tells a missing file from an empty one. A link is followed, so for the link case
// this returns the content of the file it points to.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Truncates in place, so an existing file keeps its identity and only its content changes.
// `ASSERT_TRUE` needs a void function and leaves only this helper, not the calling test.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What stands at the target before the move, what the move may replace,
// and whether the new file takes the name.
struct Case {
    const char *name;
    // Prepares the target; returns what the move is allowed to replace.
    std::function<std::optional<OutputCommit::Replaceable>(const QString &target)> prepare;
    bool placed;
};

QList<Case> cases()
{
    using R = std::optional<OutputCommit::Replaceable>;
    return {
        {"nothing there", [](const QString &) -> R { return std::nullopt; }, true},
        {"a file nobody chose",
         [](const QString &target) -> R {
             write(target, "theirs");
             return std::nullopt;
         },
         false},
        {"a link nobody chose",
         [](const QString &target) -> R {
             // The link leads to a real file. A plain rename would replace the link itself, so the
             // refusal has to cover links as well as regular files.
             write(target + QStringLiteral(".elsewhere"), "theirs");
             ::symlink(QFile::encodeName(target + QStringLiteral(".elsewhere")).constData(),
                       QFile::encodeName(target).constData());
             return std::nullopt;
         },
         false},
        {"the file chosen in a save dialog",
         [](const QString &target) -> R {
             write(target, "theirs");
             return OutputCommit::chosenInSaveDialog(target);
         },
         true},
        {"another file put where the chosen one was",
         [](const QString &target) -> R {
             write(target, "chosen");
             const R chosen = OutputCommit::chosenInSaveDialog(target);
             // Moved aside rather than deleted: while the chosen file still exists, the new one
             // cannot be given its inode number and pass for it.
             QFile::rename(target, target + QStringLiteral(".aside"));
             write(target, "theirs");
             return chosen;
         },
         false},
        {"the chosen file gone and its name free",
         [](const QString &target) -> R {
             write(target, "chosen");
             const R chosen = OutputCommit::chosenInSaveDialog(target);
             // The permission names a file that no longer exists, but with the name free there is
             // nothing to protect and the move goes ahead.
             QFile::remove(target);
             return chosen;
         },
         true},
        {"an empty name-holding file still empty",
         [](const QString &target) -> R {
             write(target, {});
             R held = OutputCommit::chosenInSaveDialog(target);
             // Narrows the permission: being the same file is no longer enough, it must also still
             // have no content.
             held->onlyWhileEmpty = true;
             return held;
         },
         true},
        {"a name-holding file written into meanwhile",
         [](const QString &target) -> R {
             write(target, {});
             R held = OutputCommit::chosenInSaveDialog(target);
             held->onlyWhileEmpty = true;
             // This writes into the same file, so its identity still matches, and only the check
             // for emptiness can refuse the move.
             write(target, "theirs");
             return held;
         },
         false},
    };
}

// Imitates a failing system call, which returns -1 and leaves the cause in `errno`.
int refuseWith(int error)
{
    errno = error;
    return -1;
}

// The file systems the move meets: a local one, one without the exclusive
// rename that still offers hard links (several network shares), and one
// that offers neither (FAT on a USB drive).
struct FileSystemKind {
    const char *name;
    // Two functions in this order: the rename that fails if the target exists, then the hard link.
    OutputCommit::FileSystemCalls calls;
};

QList<FileSystemKind> fileSystems()
{
    const OutputCommit::FileSystemCalls local = OutputCommit::FileSystemCalls::system();
    // The error numbers are the ones Linux gives: EINVAL for a rename flag the file system does
    // not support, EPERM where it has no hard links. The second entry keeps the real link call, so
    // only the rename is missing there.
    return {
        {"local", local},
        {"without the exclusive rename",
         {[](int, const char *, int, const char *) { return refuseWith(EINVAL); }, local.hardLink}},
        {"without the exclusive rename or links",
         {[](int, const char *, int, const char *) { return refuseWith(EINVAL); },
          [](int, const char *, int, const char *) { return refuseWith(EPERM); }}},
    };
}

TEST(OutputCommit, TheFinalRenameReplacesOnlyTheFileItMay)
{
    // Eight cases on three kinds of file system make 24 runs, each in a folder of its own, and the
    // outcome may not depend on the kind.
    for (const FileSystemKind &fileSystem : fileSystems())
    for (const Case &entry : cases()) {
        SCOPED_TRACE(entry.name);
        SCOPED_TRACE(fileSystem.name);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral(".partial"));
        const QString target = folder.filePath(QStringLiteral("out.srt"));
        write(source, "new output");
        const std::optional<OutputCommit::Replaceable> replaceable = entry.prepare(target);
        // Taken after `prepare` and before the move, so it is exactly what a refusal has to leave
        // in place.
        const QByteArray before = read(target);

        const int error = OutputCommit::moveIntoPlace(AT_FDCWD, QFile::encodeName(source), AT_FDCWD,
                                                      QFile::encodeName(target), replaceable, fileSystem.calls);
        if (entry.placed) {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(read(target), QByteArray("new output"));
            // Matters most where a hard link stands in for the rename: linking adds a second name,
            // and the first has to be removed separately.
            EXPECT_FALSE(QFileInfo::exists(source));
        } else {
            // The same error on all three kinds: a caller must not see the EINVAL or EPERM of a
            // call that was merely unsupported.
            EXPECT_EQ(error, EEXIST);
            EXPECT_EQ(read(target), before);
            EXPECT_EQ(read(source), QByteArray("new output")) << "the source stays for its owner to remove";
            EXPECT_TRUE(OutputCommit::reason(error, target).text().contains(QStringLiteral("「out.srt」")));
        }
    }
}

TEST(OutputCommit, TextFilesAreWrittenWholeAndNeverOverAFileNobodyChose)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.srt"));

    // The name is free, so no permission is needed. An empty optional means success; otherwise it
    // holds the message to show.
    EXPECT_EQ(writeTextFileAtomically(path, QStringLiteral("一")), std::nullopt);
    EXPECT_EQ(read(path), QStringLiteral("一").toUtf8());

    // The file from the first write now occupies the name, and without a permission even the
    // function's own earlier output counts as a file nobody chose.
    const std::optional<LocalizedMessage> refused = writeTextFileAtomically(path, QStringLiteral("二"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->text().contains(QStringLiteral("「export.srt」已经存在"))) << refused->text().toStdString();
    EXPECT_EQ(read(path), QStringLiteral("一").toUtf8());

    ::chmod(QFile::encodeName(path).constData(), 0640);
    EXPECT_EQ(writeTextFileAtomically(path, QStringLiteral("三"), OutputCommit::chosenInSaveDialog(path)),
              std::nullopt);
    EXPECT_EQ(read(path), QStringLiteral("三").toUtf8());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits. 0640 is neither the 0644 a new file gets under the usual
    // umask nor the 0600 of a temporary file, so it must have been carried over from the replaced
    // file.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the chosen file's permissions stay";
    // Nothing of the writes is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.srt")});
}

} // namespace
