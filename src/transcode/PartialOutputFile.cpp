/*
 * Gives an ffmpeg run a hidden file of its own beside the destination and settles what becomes of
 * it. The constructor picks a random name and records the partial's path in a journal entry.
 * commit renames the partial over the destination, discard deletes it, and both end in forget,
 * which removes the entry; the destructor discards a partial that was not settled. If a process
 * dies first, its entry stays, and removeLeftoversOfEndedRuns uses it later to find the partial.
 */
#include "transcode/PartialOutputFile.h"

#include "services/FileExtension.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "transcode/OutputLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString partialSuffix = QStringLiteral(".partial");

// The longest prefix of `name` whose UTF-8 form fits in `maximumBytes`,
// never splitting a character.
QString cutToBytes(const QString &name, qsizetype maximumBytes)
{
    QString kept;
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < name.size();) {
        // A surrogate pair is measured and kept as one unit, since its halves have no UTF-8 form
        // of their own. With room for 4 bytes, "ab中" (5 bytes) is cut to "ab".
        const qsizetype units = name.at(at).isHighSurrogate() && at + 1 < name.size() ? 2 : 1;
        const qsizetype size = name.mid(at, units).toUtf8().size();
        if (bytes + size > maximumBytes)
            break;
        kept += name.mid(at, units);
        bytes += size;
        at += units;
    }
    return kept;
}

QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return localized("磁盘空间不足");
    case EACCES:
    case EPERM:
    case EROFS:
        return localized("没有写入目标文件夹的权限");
    case ENAMETOOLONG:
        return localized("文件名太长");
    case ENOENT:
    case ENOTDIR:
        return localized("目标文件夹不存在");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Signal 0 tests for the process without sending anything; EPERM means it exists but belongs to
// someone else. Zero and negative ids are turned away because kill would take them as process
// groups.
bool processIsAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString PartialOutputFile::journalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/Klemvo/partials-in-flight");
}

PartialOutputFile::PartialOutputFile(QString destinationPath)
    : destinationPath_(std::move(destinationPath))
{
    const QFileInfo destination(destinationPath_);
    // Padding to 16 hex digits fixes the token's length, which the byte count below relies on.
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    // NAME_MAX counts bytes: "." + name + "." + token + ".partial".
    const qsizetype room = NAME_MAX - 2 - token.size() - partialSuffix.size();
    // With a NAME_MAX of 255 the name may take 255 - 2 - 16 - 8 = 229 bytes.
    const QString name = cutToBytes(destination.fileName(), room);
    // The destination's own folder keeps both names on one file system, which rename(2) in
    // commit() needs.
    partialPath_ = destination.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + name + QLatin1Char('.') + token
                   + partialSuffix;
    muxer_ = OutputLocations::muxerForExtension(lowerExtension(destinationPath_));

    const QString folder = journalFolder();
    // The journal is a best effort: if it cannot be written, journalEntry_ stays empty and the run
    // goes on, but a crash then leaves no trace of the partial.
    if (QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The process id must come first, up to the first "-": removeLeftoversOfEndedRuns reads it
        // from there.
        journalEntry_ = folder + QStringLiteral("/%1-%2").arg(::getpid()).arg(token);
        // QSaveFile shows the entry under its name only once complete, so a sweep by another
        // process does not read half a path.
        QSaveFile entry(journalEntry_);
        if (!entry.open(QIODevice::WriteOnly) || entry.write(partialPath_.toUtf8()) < 0 || !entry.commit())
            journalEntry_.clear();
    }
}

PartialOutputFile::~PartialOutputFile()
{
    if (!settled_)
        discard();
}

// Marks the file as settled first, so the destructor does not discard it again.
void PartialOutputFile::forget()
{
    settled_ = true;
    if (!journalEntry_.isEmpty())
        QFile::remove(journalEntry_);
}

QStringList PartialOutputFile::outputArguments() const
{
    QStringList arguments;
    if (muxer_)
        arguments << QStringLiteral("-f") << *muxer_;
    arguments << OutputLocations::ffmpegFileArgument(partialPath_);
    return arguments;
}

std::optional<QString> PartialOutputFile::checkWritable() const
{
    const QString destinationName = QFileInfo(destinationPath_).fileName();
    // The partial's name was cut to fit, so the trial below would succeed even where the final
    // rename must fail on the full name.
    if (QFile::encodeName(destinationName).size() > NAME_MAX)
        return reasonFor(ENAMETOOLONG);
    // Creating the partial itself tests the folder, its permissions and the name together. O_EXCL
    // refuses a name already in use, and the empty file is removed again before the run.
    const int fd = ::open(QFile::encodeName(partialPath_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return reasonFor(errno);
    ::close(fd);
    ::unlink(QFile::encodeName(partialPath_).constData());
    return std::nullopt;
}

std::optional<QString> PartialOutputFile::commit()
{
    // rename(2) replaces the destination atomically; QFile::rename would
    // refuse to replace it.
    if (std::rename(QFile::encodeName(partialPath_).constData(),
                    QFile::encodeName(destinationPath_).constData())
        == 0) {
        forget();
        return std::nullopt;
    }
    // errno has to be read before discard(), whose own system calls may overwrite it.
    const QString reason = reasonFor(errno);
    discard();
    return reason;
}

void PartialOutputFile::discard()
{
    struct stat info {};
    // Nothing is logged when the run never created its file.
    if (::lstat(QFile::encodeName(partialPath_).constData(), &info) == 0) {
        QFile::remove(partialPath_);
        KlemvoLogger::process().log(KlemvoLogger::Level::info, QStringLiteral("已删除半成品：") + partialPath_);
    }
    forget();
}

QStringList PartialOutputFile::removeLeftoversOfEndedRuns()
{
    QStringList removed;
    const QDir folder(journalFolder());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // A name without a leading number gives 0, which counts as ended. If the id now belongs to
        // another live process, the entry waits for a later sweep.
        const qint64 pid = entry.fileName().section(QLatin1Char('-'), 0, 0).toLongLong();
        if (pid == ::getpid() || processIsAlive(pid))
            continue;
        QFile file(entry.absoluteFilePath());
        // An unreadable entry gives an empty path, which fails the absolute-path test, so no
        // partial is deleted for it.
        const QString path = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(PATH_MAX)) : QString();
        file.close();
        // Only what has the shape of our own partial, and is a plain file.
        const QString name = QFileInfo(path).fileName();
        struct stat info {};
        if (QDir::isAbsolutePath(path) && name.startsWith(QLatin1Char('.')) && name.endsWith(partialSuffix)
            && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && QFile::remove(path)) {
            removed << path;
            KlemvoLogger::process().log(KlemvoLogger::Level::note,
                                        QStringLiteral("已删除上次未完成的半成品：") + path);
        }
        // The entry goes even when its partial was missing or could not be deleted, so it is tried
        // once.
        QFile::remove(entry.absoluteFilePath());
    }
    return removed;
}
