/*
 * Creates, fills, reads and removes the job folders, and builds the address that wakes the
 * sibling. A job calls makeJobDirectory(), writeRequest() and launch() in that order, then reads
 * files back and ends with removeJobDirectory(). sweepStaleJobs() picks old folders by date and
 * leaves the decision to delete to removeJobDirectory().
 */
#include "sibling/bridge/TesselWhisperDetector.h"

#include "services/PlainFileRead.h"
#include "services/TesselWhisperApp.h"
#include "sibling/bridge/SiblingLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>

namespace TesselWhisperDetector {

namespace {

// Shared by readJobFile() and isRefusedJobFile(), so both draw the line at the same size, 67108864
// bytes.
constexpr qint64 maxJobFileSize = 64LL * 1024 * 1024;

bool isUuidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(name).hasMatch();
}

QString upperUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// mkpath also succeeds for an existing folder, so its permissions are set back to owner-only
// (0700) on each call.
bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

InstallStatus installStatus()
{
    return TesselWhisperApp::isInstalled() ? InstallStatus::installed : InstallStatus::notInstalled;
}

QString jobsRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QString::fromLatin1(jobsFolderName));
}

std::optional<QString> makeJobDirectory(QString *error)
{
    const QString root = jobsRoot();
    const QString folder = QDir(root).filePath(upperUuid());
    // The root is made separately because makePrivateFolder() restricts only the last folder of a
    // path, not parents it creates.
    if (!makePrivateFolder(root) || !makePrivateFolder(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return std::nullopt;
    }
    return folder;
}

QString newJobID()
{
    return upperUuid();
}

bool writeRequest(const TesselWhisperContract::Request &request, const QString &jobDir)
{
    QSaveFile file(QDir(jobDir).filePath(QString::fromLatin1(requestFileName)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = request.encode();
    // A short write discards the temporary file, so no partial request appears under the final
    // name.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QUrl launchAddress(const QString &jobDir, const QString &jobID)
{
    QString path = QDir::cleanPath(jobDir);
    const auto encode = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value, "/"));
    };
    // Encoding keeps "/" but turns "&" into %26, so a path cannot add query items; "/tmp/a b"
    // becomes dir=/tmp/a%20b. Both values go into one arg() call because a second call would take
    // the "%20" from the path for a place marker.
    const QString text = QStringLiteral("tesselwhisper://job?dir=%1&id=%2&v=1").arg(encode(path), encode(jobID));
    return QUrl(text, QUrl::StrictMode);
}

bool launch(SiblingLauncher &launcher, const QString &jobDir, const QString &jobID)
{
    const QUrl address = launchAddress(jobDir, jobID);
    if (!address.isValid())
        return false;
    return launcher.open(address);
}

void removeJobDirectory(const QString &jobDir)
{
    if (jobDir.isEmpty() || QDir::fromNativeSeparators(jobDir).split(u'/').contains(QStringLiteral("..")))
        return;
    const QFileInfo info(jobDir);
    if (info.isSymLink() || !info.isDir())
        return;
    // Both sides are resolved, so a link somewhere above the root does not make the comparison
    // fail.
    const QString canonical = info.canonicalFilePath();
    const QString root = QFileInfo(jobsRoot()).canonicalFilePath();
    if (canonical.isEmpty() || root.isEmpty())
        return;
    const QFileInfo canonicalInfo(canonical);
    // The parent must equal the root exactly: the root itself fails, and so does a folder inside a
    // job folder.
    if (canonicalInfo.absolutePath() != root || !isUuidName(canonicalInfo.fileName()))
        return;
    QDir(canonical).removeRecursively();
}

void sweepStaleJobs(const QDateTime &now)
{
    const QDir root(jobsRoot());
    if (!root.exists())
        return;
    const QDateTime limit = now.addDays(-1);
    const auto entries = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        // Strictly older: a folder last modified exactly one day before `now` stays.
        if (entry.lastModified().toUTC() < limit)
            removeJobDirectory(entry.filePath());
    }
}

QString clientVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.0") : version;
}

std::optional<QByteArray> readJobFile(const QString &jobDir, const char *name)
{
    return readPlainFile(QDir(jobDir).filePath(QString::fromLatin1(name)), maxJobFileSize);
}

bool isRefusedJobFile(const QString &jobDir, const char *name)
{
    // lstat looks at the link itself rather than its target, so a link to a regular file is
    // refused too. If the call fails, as for a missing name, the answer is false and the caller
    // keeps waiting.
    struct stat status {};
    if (::lstat(QFile::encodeName(QDir(jobDir).filePath(QString::fromLatin1(name))).constData(), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode) || status.st_size > maxJobFileSize;
}

} // namespace TesselWhisperDetector
