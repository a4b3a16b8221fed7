#pragma once

#include "sibling/contract/TesselWhisperContract.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class SiblingLauncher;

// The few steps of the sibling bridge that touch the outside world: whether
// the sibling is installed, the job folders, the request file and the launch.
// No state; any thread.
namespace TesselWhisperDetector {

enum class InstallStatus {
    installed,
    notInstalled,
};

InstallStatus installStatus();

inline constexpr const char *jobsFolderName = "TesselWhisperJobs";
inline constexpr const char *requestFileName = "request.json";
inline constexpr const char *progressFileName = "progress.json";
inline constexpr const char *resultFileName = "result.json";
inline constexpr const char *cancelFileName = "cancel";

// The folder that holds every job folder, made private to the user.
QString jobsRoot();

// A new private folder named by a fresh UUID inside jobsRoot(), or nothing
// with the reason in `error`.
std::optional<QString> makeJobDirectory(QString *error = nullptr);

// A fresh job identifier, independent of the folder's name.
QString newJobID();

// Atomically; false when anything failed.
bool writeRequest(const TesselWhisperContract::Request &request, const QString &jobDir);

// tesselwhisper://job?dir=…&id=…&v=1
QUrl launchAddress(const QString &jobDir, const QString &jobID);
bool launch(SiblingLauncher &launcher, const QString &jobDir, const QString &jobID);

// Removes the folder with everything inside, but only a real job folder: a
// folder (not a link) named by a UUID directly inside jobsRoot(). Anything
// else is left alone, so a wrong path can never delete the user's files.
void removeJobDirectory(const QString &jobDir);

// Job folders left behind by a quit or an abandoned wait, older than a day.
void sweepStaleJobs(const QDateTime &now = QDateTime::currentDateTimeUtc());

// The short version of this application, "0.0" when unknown.
QString clientVersion();

// A file the sibling wrote, read only when it is a regular file (not a link)
// of at most 64 MiB; nothing otherwise.
std::optional<QByteArray> readJobFile(const QString &jobDir, const char *name);
// Something stands at the name that readJobFile will never read, however
// long one waits: a link, a folder, a pipe or a device, or a file over the
// size limit. A missing name is not refused.
bool isRefusedJobFile(const QString &jobDir, const char *name);

} // namespace TesselWhisperDetector
