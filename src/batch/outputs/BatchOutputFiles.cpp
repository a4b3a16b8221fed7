/*
 * Tests folders by writing to them, and sets partial videos aside with a dated note. The probes
 * and the move go through the BatchFileSystem passed in, and failure comes back as a value: an
 * error text from ensureWritableFolder, an empty optional from moveLeftoverFile. The notes are
 * written with POSIX calls, or through writeTextFileAtomically when the notes file cannot be
 * opened for appending.
 */
#include "batch/outputs/BatchOutputFiles.h"

#include "services/AtomicTextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace BatchOutputFiles {

namespace {

const char *const leftoverExplanation =
    "这个文件夹里的视频，是「批量字幕」压制到一半被打断留下的残片\n"
    "（App 崩溃、强制退出、断电等），不是正常成品：文件不完整，通常打不开。\n\n"
    "它们已经从输出目录挪到这里，不会再被判成「已完成」。确认不需要就整个文件夹删掉，\n"
    "对应的视频重新跑一遍即可。\n\n";

} // namespace

std::optional<QString> ensureWritableFolder(const QUrl &folder, BatchFileSystem &fileSystem)
{
    const QString path = QDir::cleanPath(folder.toLocalFile());
    if (const auto error = fileSystem.makeFolder(path))
        return error;
    // A fresh UUID gives every probe its own name, so it neither lands on a file already there nor
    // meets another probe in the same folder.
    const QString probe = QDir(path).filePath(
        QStringLiteral(".klemvo-write-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (const auto error = fileSystem.writeEmptyFile(probe))
        return error;
    fileSystem.removeFile(probe);
    // An empty result means success, so a caller's `if (ensureWritableFolder(...))` is the failure
    // branch.
    return std::nullopt;
}

bool allFoldersWritable(const QSet<QString> &folderPaths, BatchFileSystem &fileSystem)
{
    // Sorted, so which folder is probed first does not depend on hashing.
    QStringList paths(folderPaths.cbegin(), folderPaths.cend());
    paths.sort();
    for (const QString &path : std::as_const(paths)) {
        if (ensureWritableFolder(QUrl::fromLocalFile(path), fileSystem))
            return false;
    }
    return true;
}

std::optional<QString> moveLeftoverFile(const QUrl &file, const QUrl &folder, BatchFileSystem &fileSystem)
{
    const QString folderPath = QDir::cleanPath(folder.toLocalFile());
    if (fileSystem.makeFolder(folderPath))
        return std::nullopt;
    // Partial videos are hidden files. Without the dot the moved file shows up in a file manager:
    // ".clip.partial.mp4" becomes "clip.partial.mp4".
    QString name = QFileInfo(file.toLocalFile()).fileName();
    if (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // The split is at the last dot, so the number goes in front of the extension: a second
    // "clip.partial.mp4" becomes "clip.partial-2.mp4". A name without a dot gets "-2" at its end.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QDir target(folderPath);
    QString candidate = name;
    for (int n = 2; fileSystem.exists(target.filePath(candidate)); ++n) {
        candidate = base + QLatin1Char('-') + QString::number(n);
        if (dot >= 0)
            candidate += QLatin1Char('.') + extension;
    }
    if (!fileSystem.moveFile(file.toLocalFile(), target.filePath(candidate)))
        return std::nullopt;
    return candidate;
}

void appendLeftoverNotes(const QStringList &names, const QUrl &folder)
{
    // Taken once, so all files of one call carry the same time.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QByteArray lines;
    for (const QString &name : names)
        lines += (stamp + QStringLiteral("  ") + name + QLatin1Char('\n')).toUtf8();

    const QString notesPath = QDir(QDir::cleanPath(folder.toLocalFile())).filePath(QStringLiteral("说明.txt"));
    // Opened without creating it, so a missing file gets the explanation
    // first; links are not followed out of the folder.
    const int descriptor = ::open(QFile::encodeName(notesPath).constData(),
                                  O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // O_NONBLOCK makes the open fail at once, rather than wait, when a FIFO without a reader
    // stands under the name.
    if (descriptor >= 0) {
        const char *data = lines.constData();
        qsizetype left = lines.size();
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped. On
        // an error or zero bytes the remaining lines are dropped.
        while (left > 0) {
            const ssize_t written = ::write(descriptor, data, size_t(left));
            if (written <= 0)
                break;
            data += written;
            left -= written;
        }
        ::close(descriptor);
        // Returns even after a failed write: the atomic write below is only for a file that could
        // not be opened.
        return;
    }
    // A new notes file only: whatever stands under the name and cannot be
    // appended to (a link, a file without write permission) stays.
    writeTextFileAtomically(notesPath, QString::fromUtf8(QByteArray(leftoverExplanation) + lines));
}

} // namespace BatchOutputFiles
