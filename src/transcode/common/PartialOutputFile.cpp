/*
 * Carries one output from a hidden partial file to its final name. The constructor picks the
 * partial's name, opens the destination's folder and notes the partial in the journal;
 * checkWritable() then tests the ground, ffmpeg writes using outputArguments(), and commit() or
 * discard() ends it. Both endings go through forget(), which marks the object settled and drops
 * the journal entry, so the destructor discards only what is still open. If the folder could not
 * be opened, the file calls fall back to full paths.
 */
#include "transcode/common/PartialOutputFile.h"

#include "services/FileExtension.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "services/NewPrivateFile.h"
#include "services/OutputCommit.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/PinnedOutputFolders.h"
#include "transcode/common/ReplaceableDestinations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

bool processIsAlive(qint64 pid)
{
    // kill() takes zero and negative numbers as process groups, and zero is also what a journal
    // name without a leading number is read as.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but
    // may not be signalled by us.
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
    // Padding to 16 hex digits gives the token a fixed length, whatever the number.
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    // NAME_MAX counts bytes: "." + name + "." + token + ".partial".
    const qsizetype room = NAME_MAX - 2 - token.size() - partialSuffix.size();
    // With a NAME_MAX of 255 the room is 255 - 2 - 16 - 8 = 229 bytes.
    const QString name = OutputLocations::cutToBytes(destination.fileName(), room);
    partialPath_ = destination.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + name + QLatin1Char('.') + token
                   + partialSuffix;
    muxer_ = OutputLocations::muxerForExtension(lowerExtension(destinationPath_));
    // Stays open until the destructor, since later checks and the rename refer to this directory
    // rather than to its path. O_CLOEXEC keeps the descriptor out of programs this process starts.
    folderFd_ = ::open(QFile::encodeName(destination.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    const QString folder = journalFolder();
    if (QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The process id comes first because removeLeftoversOfEndedRuns() reads it from before the
        // "-"; the token keeps apart the entries of several partials in one process.
        journalEntry_ = folder + QStringLiteral("/%1-%2").arg(::getpid()).arg(token);
        // Written in place and not synced: the entry only has to outlive
        // this process, not the machine, and syncing it held every run up
        // behind the disk. The clean-up checks what it reads, so a torn
        // entry removes nothing.
        if (!writeNewPrivateFile(journalEntry_, partialPath_.toUtf8()))
            journalEntry_.clear();
    }
}

PartialOutputFile::~PartialOutputFile()
{
    if (!settled_)
        discard();
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

std::optional<LocalizedMessage> PartialOutputFile::folderReplaced() const
{
    const std::optional<PinnedOutputFolders::Identity> opened = PinnedOutputFolders::identityOf(folderFd_);
    if (!opened)
        return std::nullopt; // no folder at all: the file calls say why
    const std::optional<PinnedOutputFolders::Identity> pinned = PinnedOutputFolders::find(destinationPath_);
    // Two conditions: the path must lead to the opened directory now, and a pin, if there is one,
    // must name that directory too. A path that leads to no directory any more also counts as
    // replaced.
    if (PinnedOutputFolders::identityAt(QFileInfo(destinationPath_).absolutePath()) == opened
        && (!pinned || pinned == opened))
        return std::nullopt;
    return localizedMessage("目标文件夹在处理期间被移走或替换，输出没有写入");
}

// Leaves the partial itself alone, so it is called only once the partial has been renamed or its
// removal tried.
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

std::optional<LocalizedMessage> PartialOutputFile::checkWritable() const
{
    const QString destinationName = QFileInfo(destinationPath_).fileName();
    // Unlike the partial's name, the destination's is never shortened, so without this check a
    // name that is too long would only fail at the commit.
    if (QFile::encodeName(destinationName).size() > NAME_MAX)
        return OutputLocations::fileSystemReason(ENAMETOOLONG);
    if (const std::optional<LocalizedMessage> replaced = folderReplaced())
        return replaced;
    // A file in the way now would refuse the commit after all the work.
    struct stat there {};
    const QByteArray destinationBytes = QFile::encodeName(destinationName);
    // Links are not followed, so even a link that points to nothing counts as a file in the way.
    const bool occupied = folderFd_ >= 0
                              ? ::fstatat(folderFd_, destinationBytes.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
                              : ::lstat(QFile::encodeName(destinationPath_).constData(), &there) == 0;
    if (occupied) {
        const std::optional<OutputCommit::Replaceable> granted = ReplaceableDestinations::find(destinationPath_);
        // The grant is for one particular file, not for the path: another file since put under the
        // same name has a different inode and is refused.
        if (!granted || static_cast<quint64>(there.st_dev) != granted->file.device
            || static_cast<quint64>(there.st_ino) != granted->file.inode)
            return OutputCommit::refusal(destinationPath_);
    }
    // Tries the partial's real name, so a missing permission or a read-only disk shows up as errno
    // now. The file is removed again at once, which leaves the name free for ffmpeg.
    const int fd = ::open(QFile::encodeName(partialPath_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return OutputLocations::fileSystemReason(errno);
    ::close(fd);
    ::unlink(QFile::encodeName(partialPath_).constData());
    return std::nullopt;
}

std::optional<LocalizedMessage> PartialOutputFile::commit()
{
    if (const std::optional<LocalizedMessage> replaced = folderReplaced()) {
        discard();
        return replaced;
    }
    // Within the folder opened at the start: a partial that went elsewhere
    // through a swapped link is not found there. What stands at the
    // destination stays, unless the job's maker was granted that very file.
    const QByteArray partialName = QFile::encodeName(QFileInfo(partialPath_).fileName());
    const QByteArray destinationName = QFile::encodeName(QFileInfo(destinationPath_).fileName());
    const std::optional<OutputCommit::Replaceable> replaceable = ReplaceableDestinations::find(destinationPath_);
    // Both names are resolved against the same descriptor, so the move cannot leave that directory
    // even if the path changes after the check above.
    const int error = folderFd_ >= 0
                          ? OutputCommit::moveIntoPlace(folderFd_, partialName, folderFd_, destinationName, replaceable)
                          : OutputCommit::moveIntoPlace(partialPath_, destinationPath_, replaceable);
    if (error == 0) {
        forget();
        return std::nullopt;
    }
    const LocalizedMessage reason =
        error == EEXIST ? OutputCommit::refusal(destinationPath_) : OutputLocations::fileSystemReason(error);
    discard();
    return reason;
}

void PartialOutputFile::discard()
{
    // In the folder opened at the start, and wherever the path leads now
    // (a partial written through a swapped link): either is our own file.
    const QByteArray name = QFile::encodeName(QFileInfo(partialPath_).fileName());
    struct stat info {};
    bool removed = false;
    if (folderFd_ >= 0 && ::fstatat(folderFd_, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        removed = ::unlinkat(folderFd_, name.constData(), 0) == 0;
    // If the path still leads to the opened folder, the removal above already took the file and
    // this finds nothing; it acts when the path leads elsewhere or the folder was never opened.
    if (::lstat(QFile::encodeName(partialPath_).constData(), &info) == 0)
        removed = QFile::remove(partialPath_) || removed;
    if (removed)
        KlemvoLogger::process().log(KlemvoLogger::Level::info, QStringLiteral("已删除半成品：") + partialPath_);
    forget();
}

QStringList PartialOutputFile::removeLeftoversOfEndedRuns()
{
    QStringList removed;
    const QDir folder(journalFolder());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const qint64 pid = entry.fileName().section(QLatin1Char('-'), 0, 0).toLongLong();
        // Partials of this process may still be in use. If an ended run's id now belongs to
        // another process, its entry simply waits for a later start.
        if (pid == ::getpid() || processIsAlive(pid))
            continue;
        QFile file(entry.absoluteFilePath());
        // An entry that cannot be opened gives an empty path, which fails the absolute path test
        // below.
        const QString path = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(PATH_MAX)) : QString();
        file.close();
        // Only what has the shape of our own partial, and is a plain file.
        const QString name = QFileInfo(path).fileName();
        struct stat info {};
        // The removal stands last in the chain, so it runs only after every test has passed.
        // lstat() looks at the name itself, so a link is not taken for a plain file.
        if (QDir::isAbsolutePath(path) && name.startsWith(QLatin1Char('.')) && name.endsWith(partialSuffix)
            && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && QFile::remove(path)) {
            removed << path;
            KlemvoLogger::process().log(KlemvoLogger::Level::note,
                                        QStringLiteral("已删除上次未完成的半成品：") + path);
        }
        // The entry goes whether or not a partial was removed, so a torn or outdated one is not
        // looked at again on each start.
        QFile::remove(entry.absoluteFilePath());
    }
    return removed;
}
