/*
 * Keeps track of the empty files made ahead for jobs and deletes those never written. add()
 * records a file by folder descriptor, device and inode and writes a journal note; release() or
 * removeIfUntouched() ends the record, and clear() hands the rest to a process-wide list. At quit
 * removeEveryUntouched() works through that list and all living owners, while
 * removeLeftoversOfEndedRuns() has only the notes to go by, as descriptors end with their process.
 * The shared set and list have no lock, so the calls must come from one thread.
 */
#include "watch/OutputReservations.h"

#include "services/KlemvoLogger.h"
#include "services/NewPrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The owners alive now, and what owners that stopped following their jobs
// left for those jobs.
QSet<OutputReservations *> &owners()
{
    static QSet<OutputReservations *> set;
    return set;
}

QList<OutputReservations::Entry> &unfollowed()
{
    static QList<OutputReservations::Entry> list;
    return list;
}

// Signal 0 only tests for existence, and EPERM means the process exists under another user. Zero
// and negative numbers would address process groups, so they count as ended, as does a note name
// without a leading number, which parses to 0.
bool processIsAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Comparing device and inode as well keeps a different empty file at the same name from matching.
bool isUntouched(const struct stat &info, std::uint64_t device, std::uint64_t inode)
{
    return S_ISREG(info.st_mode) && info.st_size == 0 && static_cast<std::uint64_t>(info.st_dev) == device
           && static_cast<std::uint64_t>(info.st_ino) == inode;
}

// "path\ndevice\ninode\n" in a new entry named after this process; the
// entry's path, or nothing when the journal cannot be written (the
// reservation still holds, only a crash would leave it).
QString writeJournalEntry(const QString &path, std::uint64_t device, std::uint64_t inode)
{
    const QString folder = OutputReservations::journalFolder();
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
    const QString entry = folder + QStringLiteral("/%1-%2").arg(::getpid()).arg(token);
    const QByteArray contents =
        path.toUtf8() + '\n' + QByteArray::number(quint64(device)) + '\n' + QByteArray::number(quint64(inode)) + '\n';
    if (writeNewPrivateFile(entry, contents))
        return entry;
    return {};
}

void dropJournalEntry(const OutputReservations::Entry &entry)
{
    if (!entry.journalEntry.isEmpty())
        QFile::remove(entry.journalEntry);
}

// In the folder it was made in, even when its path now leads elsewhere;
// anything written since is somebody's output.
void removeIfStillEmpty(const OutputReservations::Entry &entry)
{
    const QByteArray name = QFile::encodeName(entry.name);
    struct stat info {};
    if (::fstatat(entry.folder->get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && isUntouched(info, entry.device, entry.inode))
        ::unlinkat(entry.folder->get(), name.constData(), 0);
    // The file goes before its note: after a crash in between, the next start finds no file and
    // just deletes the note.
    dropJournalEntry(entry);
}

} // namespace

OutputReservations::OutputReservations()
{
    owners().insert(this);
}

OutputReservations::~OutputReservations()
{
    clear();
    owners().remove(this);
}

QString OutputReservations::journalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Klemvo/reservations-in-flight");
}

void OutputReservations::add(const QString &path, int folderFd, const QString &name, std::uint64_t inode)
{
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0)
        return;
    const FolderKey key{static_cast<quint64>(folder.st_dev), static_cast<quint64>(folder.st_ino)};
    // Ten files in one folder share one descriptor: this map holds only weak pointers, the entries
    // own the descriptor, and it closes with the last of them.
    std::shared_ptr<WatchPathRules::FileDescriptor> open = folders_.value(key).lock();
    if (!open) {
        // A copy, because the caller keeps its own descriptor and may close it.
        const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return;
        open = std::make_shared<WatchPathRules::FileDescriptor>(copy);
        folders_.insert(key, open);
    }
    // The same path reserved again replaces the old record and its note. The local pointer keeps
    // the folder open while forget() runs.
    const auto existing = entries_.find(path);
    if (existing != entries_.end())
        forget(existing);
    // A file lies on its folder's device.
    const auto device = static_cast<std::uint64_t>(folder.st_dev);
    entries_.insert(path, Entry{std::move(open), key, name, device, inode, writeJournalEntry(path, device, inode)});
}

std::optional<OutputCommit::Replaceable> OutputReservations::replaceable(const QString &path) const
{
    const auto entry = entries_.constFind(path);
    if (entry == entries_.cend())
        return std::nullopt;
    return OutputCommit::Replaceable{OutputCommit::FileIdentity{entry->device, entry->inode}, true};
}

void OutputReservations::release(const QString &path)
{
    const auto entry = entries_.find(path);
    if (entry != entries_.end())
        forget(entry);
}

void OutputReservations::removeIfUntouched(const QString &path)
{
    const auto entry = entries_.find(path);
    if (entry == entries_.end())
        return;
    removeIfStillEmpty(*entry);
    forget(entry);
}

void OutputReservations::clear()
{
    for (Entry &entry : entries_) {
        // The copy keeps the note's name and shares the folder descriptor, so the folder stays
        // open after both maps are cleared.
        unfollowed().append(entry);
        entry.journalEntry.clear(); // the journal's note now belongs to the list left behind
    }
    entries_.clear();
    folders_.clear();
}

void OutputReservations::forget(QHash<QString, Entry>::iterator entry)
{
    // Copied first, since erasing destroys the entry; only after that can the weak pointer show
    // whether another entry still uses the folder.
    const FolderKey key = entry->key;
    dropJournalEntry(*entry);
    entries_.erase(entry);
    if (folders_.value(key).expired())
        folders_.remove(key);
}

void OutputReservations::removeEveryUntouched()
{
    for (OutputReservations *owner : std::as_const(owners())) {
        for (const Entry &entry : std::as_const(owner->entries_))
            removeIfStillEmpty(entry);
        owner->entries_.clear();
        owner->folders_.clear();
    }
    for (const Entry &entry : std::as_const(unfollowed()))
        removeIfStillEmpty(entry);
    unfollowed().clear();
}

QStringList OutputReservations::removeLeftoversOfEndedRuns()
{
    QStringList removed;
    const QDir folder(journalFolder());
    for (const QFileInfo &note : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // A note named 4242-9f3c belongs to process 4242.
        const qint64 pid = note.fileName().section(QLatin1Char('-'), 0, 0).toLongLong();
        if (pid == ::getpid() || processIsAlive(pid))
            continue;
        QFile file(note.absoluteFilePath());
        // The spare 64 bytes hold two numbers of up to 20 digits and three line breaks, 43 bytes
        // at most.
        const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.read(PATH_MAX + 64) : QByteArray();
        file.close();
        // A torn note removes nothing: all three lines or none.
        const QList<QByteArray> lines = contents.split('\n');
        bool deviceRead = false;
        bool inodeRead = false;
        // Three line breaks split the note into four pieces, the last one empty; a note cut off in
        // the inode line gives three and fails here.
        const std::uint64_t device = lines.size() == 4 ? lines.at(1).toULongLong(&deviceRead) : 0;
        const std::uint64_t inode = lines.size() == 4 ? lines.at(2).toULongLong(&inodeRead) : 0;
        const QString path = lines.size() == 4 ? QString::fromUtf8(lines.at(0)) : QString();
        struct stat info {};
        // A relative path would depend on the current folder, so it is refused. The flags keep a
        // failed parse, which yields 0, from passing as a number.
        if (deviceRead && inodeRead && QDir::isAbsolutePath(path)
            && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && isUntouched(info, device, inode)
            && ::unlink(QFile::encodeName(path).constData()) == 0) {
            removed << path;
            KlemvoLogger::process().log(KlemvoLogger::Level::note,
                                        QStringLiteral("已删除上次留下的空输出文件：") + path);
        }
        QFile::remove(note.absoluteFilePath());
    }
    return removed;
}
