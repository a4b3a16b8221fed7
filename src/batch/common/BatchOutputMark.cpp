/*
 * Marks files as the batch's own output and later tells them from other files of the same name.
 * Marking tries an extended attribute first and falls back to a line in a hidden record in the
 * file's folder; isOwn looks in the same order. A record line ties the name to the file's
 * identity, so it counts only while both still match. The record is rewritten as a whole, dropping
 * stale lines on the way.
 */
#include "batch/common/BatchOutputMark.h"

#include "services/AtomicTextFile.h"
#include "services/OutputCommit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace BatchOutputMark {

namespace {

// Shared by markFile and isOwn; with another name, files marked earlier would no longer be
// recognised by their attribute.
const char *const attributeName = "user.klemvo.output";

// What a record line holds of a file besides its name.
QString identityText(const struct stat &file)
{
    // Yields four fields parted by single blanks, which lineName and lineIdentity rely on.
    // Changing the format makes existing record lines stop matching.
    return QStringLiteral("%1 %2 %3 %4.%5")
        .arg(quint64(file.st_dev))
        .arg(quint64(file.st_ino))
        .arg(qint64(file.st_size))
        .arg(qint64(file.st_mtim.tv_sec))
        .arg(qint64(file.st_mtim.tv_nsec));
}

bool regularFile(const QString &path, struct stat *file)
{
    // lstat looks at the link itself, so a link fails the test even when it leads to a regular
    // file. The structure is meaningful only when this returns true.
    return ::lstat(QFile::encodeName(path).constData(), file) == 0 && S_ISREG(file->st_mode);
}

QString recordPath(const QString &path)
{
    return QFileInfo(path).dir().filePath(recordName());
}

// The record's lines, read without following a link put in its place.
QStringList recordLines(const QString &record)
{
    // O_NONBLOCK keeps the open from hanging when a FIFO sits at this name; the S_ISREG test below
    // then rejects it.
    const int descriptor = ::open(QFile::encodeName(record).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct stat info {};
    QByteArray bytes;
    // A record is a few lines a file; a huge one is nobody's record.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 16 * 1024 * 1024) {
        char buffer[65536];
        for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
    }
    ::close(descriptor);
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// "<identity> <name>": the name last, as it may hold blanks.
QString lineName(const QString &line)
{
    // Takes everything from the fifth field on: "8 42 100 5.0 my clip.mp4" gives "my clip.mp4".
    return line.section(QLatin1Char(' '), 4);
}

QString lineIdentity(const QString &line)
{
    return line.section(QLatin1Char(' '), 0, 3);
}

} // namespace

QString recordName()
{
    return QStringLiteral(".klemvo-batch-outputs");
}

bool markFile(const QString &path)
{
    // Stores one byte; isOwn asks only whether a value is there, not what it is. Flags of 0 let an
    // existing attribute be set again.
    return ::lsetxattr(QFile::encodeName(path).constData(), attributeName, "1", 1, 0) == 0;
}

bool recordInFolder(const QString &path)
{
    struct stat file {};
    if (!regularFile(path, &file))
        return false;
    const QString record = recordPath(path);
    const QDir folder = QFileInfo(path).dir();
    const QString name = QFileInfo(path).fileName();
    QStringList kept;
    for (const QString &line : recordLines(record)) {
        const QString listed = lineName(line);
        // The file's own earlier line goes too, so a name has one line after the rewrite.
        if (listed.isEmpty() || listed == name)
            continue;
        // Lines of files gone or replaced since are dropped as the record
        // is written again.
        struct stat other {};
        if (regularFile(folder.filePath(listed), &other) && identityText(other) == lineIdentity(line))
            kept << line;
    }
    kept << identityText(file) + QLatin1Char(' ') + name;
    // The write returns an error or nothing, hence the negation.
    return !writeTextFileAtomically(record, kept.join(QLatin1Char('\n')) + QLatin1Char('\n'),
                                    OutputCommit::chosenInSaveDialog(record));
}

bool markPlaced(const QString &path)
{
    return markFile(path) || recordInFolder(path);
}

bool isOwn(const QString &path)
{
    struct stat file {};
    if (!regularFile(path, &file))
        return false;
    char value[8];
    if (::lgetxattr(QFile::encodeName(path).constData(), attributeName, value, sizeof value) > 0)
        return true;
    const QString record = recordPath(path);
    struct stat recorded {};
    // Without a record there is nothing to compare, so the file is not the batch's.
    if (::lstat(QFile::encodeName(record).constData(), &recorded) != 0)
        return false;
    const QString name = QFileInfo(path).fileName();
    const QString identity = identityText(file);
    for (const QString &line : recordLines(record)) {
        if (lineName(line) == name && lineIdentity(line) == identity)
            return true;
    }
    return false;
}

} // namespace BatchOutputMark
