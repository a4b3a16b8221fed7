#pragma once

#include "models/DownloadCancellation.h"
#include "models/LocalDownloadIssue.h"
#include "models/LocalDownloadProgress.h"
#include "models/LocalModelCatalogue.h"
#include "models/LocalModelDownloadTuning.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;

// Brings every file of a model onto the disk from the two hubs: resumes
// partial files, retries a failing hub with growing pauses, races both hubs
// for large files and switches hub when one has used up its retries. Every
// call blocks the calling worker thread (which must not be the main thread)
// and runs its requests on a network manager of that thread.
namespace LocalModelDownloader {

// What the downloader knows about one hub while one file is downloaded.
struct SourceState {
    int attempts = 0;
    qint64 bestReached = 0;
    bool freshRestartUsed = false;
    std::optional<LocalDownloadIssue> lastIssue;
    bool exhausted = false;
};

using Tuning = LocalModelDownloadTuning;

// Nothing when every file of the model is present with its catalogue size.
std::optional<DownloadError> download(LocalModelID id, LocalDownloadProgress &progress, const Tuning &tuning,
                                      const DownloadCancellation &cancellation);
// The same for a list of files below `folder`.
std::optional<DownloadError> download(const std::vector<LocalModelFile> &files, const QString &folder,
                                      LocalDownloadProgress &progress, const Tuning &tuning,
                                      const DownloadCancellation &cancellation);

// One file; the hub whose data became the final file, or the error.
struct FileOutcome {
    std::optional<LocalModelSource> source;
    std::optional<DownloadError> error;
};
FileOutcome downloadFile(QNetworkAccessManager *manager, const LocalModelFile &file, const QString &destination,
                         std::optional<LocalModelSource> preferredSource, LocalDownloadProgress &progress,
                         const Tuning &tuning, const DownloadCancellation &cancellation);

// Both hubs fetch the whole file; the winner is kept (see the rules in the
// implementation). Nothing when cancelled (check the cancellation).
struct RaceOutcome {
    std::optional<LocalModelSource> winner;
    QList<DownloadAttemptFailure> failures;
};
RaceOutcome raceSources(QNetworkAccessManager *manager, const QList<LocalModelSource> &sources,
                        const LocalModelFile &file, const QString &destination, LocalDownloadProgress &progress,
                        const Tuning &tuning, const DownloadCancellation &cancellation);

qint64 remainingBytes(const LocalModelFile &file, const QString &destination);

// Books one failed attempt against its hub's state; the error when the issue
// ends the whole download.
std::optional<LocalModelDownloadError> applyFailure(const DownloadAttemptFailure &failure, SourceState &state,
                                                    const LocalModelFile &file, const QString &destination,
                                                    LocalDownloadProgress &progress, int maxAttempts,
                                                    const ModelLog &log);
// The pause before this hub's next attempt, in seconds.
double pauseAfterFailure(const SourceState &state, const Tuning &tuning);
LocalizedMessage retryNotice(int attempt, int limit, const LocalDownloadIssue &issue);
// The issue and per-hub failures when neither hub could deliver a file.
std::pair<LocalDownloadIssue, QList<LocalModelSourceFailure>> finalError(const QString &fileName,
                                                                         const SourceState states[2],
                                                                         const ModelLog &log);

inline constexpr qint64 diskMarginBytes = 300000000;

} // namespace LocalModelDownloader
