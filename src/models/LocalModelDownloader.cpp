/*
 * Brings a model's files onto the disk one after another, on the calling thread. The entry point
 * checks free space, skips files that already have their exact size and hands each other file to a
 * loop that makes one turn per attempt: finish or resume a partial file, race both hubs, or ask a
 * single hub. Failures from a turn are booked in a per-hub state, which decides whether that hub
 * is tried again, after what pause, or given up. The hub that delivered a file becomes the
 * preferred one for the next file. Cancellation is polled between steps and inside the waits.
 */
#include "models/LocalModelDownloader.h"

#include "models/LocalModelPartFiles.h"
#include "models/LocalRangeFetch.h"
#include "services/Localization.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace LocalModelDownloader {

namespace {

using Level = KlemvoLogger::Level;

// Slot of a hub in the two-element state arrays. A third hub would fall into slot 1 and share its
// counters, so the arrays and this mapping must grow together.
int indexOf(LocalModelSource source) { return source == LocalModelSource::huggingFace ? 0 : 1; }

// Runs this thread's events for `seconds`; false when cancelled meanwhile.
bool pause(double seconds, const DownloadCancellation &cancellation)
{
    // Fractions of a millisecond are cut off: 2.5 seconds become 2500 ms. With 0 seconds the
    // deadline has already expired and the loop below is not entered.
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000.0));
    QEventLoop loop;
    QTimer tick;
    // Cancellation is polled rather than signalled, so the timer looks at the flag every 10 ms,
    // and a cancelled pause ends about that soon instead of running to its deadline.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (cancellation.isCancelled() || deadline.hasExpired())
            loop.quit();
    });
    tick.start(10);
    // The conditions are tested again around exec(), so a loop that returns early for another
    // reason is simply entered again.
    while (!cancellation.isCancelled() && !deadline.hasExpired())
        loop.exec();
    return !cancellation.isCancelled();
}

// Creates the folder with its missing parents; nothing on success, also when it is there already.
// The error carries a system error number, so that a full disk or a missing permission can be told
// apart later.
std::optional<DownloadError> makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    if (QDir().mkpath(path))
        return std::nullopt;
    // QDir gives no reason: ask the system for the error of the last step.
    QString existing = path;
    // Climbs to the topmost missing folder, the one whose creation fails first. For /a/b/c/d with
    // only /a present it goes from /a/b/c/d to /a/b/c to /a/b and stops, because /a exists. The
    // count of slashes ends the climb just below the root.
    while (!QFileInfo::exists(QFileInfo(existing).path()) && existing.count(QLatin1Char('/')) > 1)
        existing = QFileInfo(existing).path();
    errno = 0;
    const int result = ::mkdir(QFile::encodeName(existing).constData(), 0755);
    // If mkdir succeeds this time there is no error number to pass on, so EIO stands for the
    // failure that QDir reported.
    return DownloadError::fileSystem(result == 0 ? EIO : errno, path);
}

} // namespace

// Bytes still to fetch for one file, used for the disk space check. Of the partial files only the
// largest counts, since one hub's data becomes the final file: with a size of 1000 and partial
// files of 300 and 450 the result is 550.
qint64 remainingBytes(const LocalModelFile &file, const QString &destination)
{
    if (LocalModels::fileSize(destination) == file.size)
        return 0;
    qint64 largest = 0;
    for (LocalModelSource source : allSources()) {
        const std::optional<qint64> size = LocalModelPartFiles::partFileSize(destination, source);
        // A partial file longer than the catalogue size is ignored; counting it would make the
        // remainder negative.
        if (size && *size <= file.size)
            largest = std::max(largest, *size);
    }
    return file.size - largest;
}

LocalizedMessage retryNotice(int attempt, int limit, const LocalDownloadIssue &issue)
{
    // Reads like "2/4": the failures counted so far against the limit.
    const LocalizedMessage counter =
        verbatimMessage(QString::number(attempt) + QLatin1Char('/') + QString::number(limit));
    switch (issue.kind) {
    case LocalDownloadIssue::Kind::rateLimited:
        return localizedMessageFormat("下载请求过于频繁，正在重试 %1$@…", {counter});
    case LocalDownloadIssue::Kind::serverUnavailable:
        return localizedMessageFormat("下载服务器暂时不可用（HTTP %1$@），正在重试 %2$@…",
                                      {verbatimMessage(QString::number(issue.status)), counter});
    // Carries no counter, because a restart from zero is not booked as an attempt.
    case LocalDownloadIssue::Kind::resumeRangeExpired:
        return localizedMessage("续传位置已失效，正在从头重新下载这个文件…");
    case LocalDownloadIssue::Kind::network:
        return localizedMessageFormat("网络不稳定，正在重试 %1$@…", {counter});
    case LocalDownloadIssue::Kind::notConnected:
        return localizedMessageFormat("连不上网络，正在重试 %1$@…", {counter});
    default:
        return localizedMessageFormat("下载出错，正在重试 %1$@…", {counter});
    }
}

// Has three results: an error ends the whole download, state.exhausted gives up this hub, and
// otherwise the hub stays in play for the next turn. The caller must look at state.exhausted after
// a call that returned nothing.
std::optional<LocalModelDownloadError> applyFailure(const DownloadAttemptFailure &failure, SourceState &state,
                                                    const LocalModelFile &file, const QString &destination,
                                                    LocalDownloadProgress &progress, int maxAttempts,
                                                    const ModelLog &log)
{
    using Kind = LocalDownloadIssue::Kind;
    // Whether the request was a resumed one is part of the classification, so a failure must carry
    // the offset its request started from.
    const auto [issue, retryable] = classifyDownloadError(failure.error, failure.offset > 0);
    const QString label = sourceLabel(failure.source);
    log(Level::note, QStringLiteral("[models] ") + file.relativePath + QLatin1Char(' ') + label + QStringLiteral(" 第 ")
            + QString::number(state.attempts + 1) + QStringLiteral(" 次失败 issue=") + issue.logCode()
            + QStringLiteral(" 写到 ") + QString::number(failure.reached) + QLatin1Char('/') + QString::number(file.size));
    // These issues end the download at once, without a try on the other hub and with an empty list
    // of hub failures.
    switch (issue.kind) {
    case Kind::diskFull:
    case Kind::needsNetworkAuth:
    case Kind::noWritePermission:
    case Kind::writeFailed:
        return LocalModelDownloadError{issue, {}};
    default:
        break;
    }
    if (issue.kind == Kind::resumeRangeExpired) {
        // One restart from zero is allowed per hub and file. A second expired range gives up the
        // hub, with rangeUnsupported as the issue to report.
        if (state.freshRestartUsed) {
            state.lastIssue = LocalDownloadIssue::of(Kind::rangeUnsupported);
            state.exhausted = true;
            return std::nullopt;
        }
        state.freshRestartUsed = true;
        state.lastIssue = issue;
        // The partial file has to go, or the next turn would find it again and ask for the same
        // range. The attempt count stays as it is.
        QFile::remove(LocalModelPartFiles::partFilePath(destination, failure.source));
        progress.setCurrent(0);
        progress.setNotice(retryNotice(state.attempts, maxAttempts, issue));
        return std::nullopt;
    }
    state.lastIssue = issue;
    if (!retryable) {
        state.exhausted = true;
        return std::nullopt;
    }
    // Getting further than ever before resets the count, so a shaky connection that still moves
    // forward is not given up. Failures at 100, 100 and 500 bytes give attempts 1, 2 and 1 again.
    // The first failure takes the other branch, as there is no count to reset yet.
    if (failure.reached > state.bestReached && state.attempts > 0) {
        log(Level::note, QStringLiteral("[models] ") + file.relativePath + QLatin1Char(' ') + label
                + QStringLiteral(" 推进到 ") + QString::number(failure.reached) + QStringLiteral(" 字节（之前最远 ")
                + QString::number(state.bestReached) + QStringLiteral("），重试计数清零"));
        state.attempts = 1;
        state.bestReached = failure.reached;
    } else {
        state.attempts += 1;
        // bestReached never goes down, even after a restart from zero. Bytes fetched a second time
        // therefore do not count as progress.
        state.bestReached = std::max(state.bestReached, failure.reached);
    }
    // With a limit of 4, the fifth failure in a row without progress gives up the hub; the four
    // before it show 1/4 to 4/4.
    if (state.attempts > maxAttempts)
        state.exhausted = true;
    else
        progress.setNotice(retryNotice(state.attempts, maxAttempts, issue));
    return std::nullopt;
}

double pauseAfterFailure(const SourceState &state, const Tuning &tuning)
{
    // attempts can still be 0 here when the first failure was an expired range; the fresh start
    // then follows without a pause.
    if (state.exhausted || state.attempts <= 0)
        return 0.0;
    // A wait named by the server replaces the growing pause, but is capped: with the default limit
    // of 30, a request for 120 seconds gives 30, and one for 0 retries at once.
    if (state.lastIssue && state.lastIssue->kind == LocalDownloadIssue::Kind::rateLimited && state.lastIssue->retryAfter) {
        const double requested = *state.lastIssue->retryAfter;
        if (requested <= 0)
            return 0.0;
        return std::min(requested, tuning.retryAfterLimit);
    }
    // Grows linearly: with the default step of 2.0, attempts 1 to 4 pause for 2, 4, 6 and 8
    // seconds.
    return state.attempts * tuning.retryDelayStep;
}

// Picks the one issue to show from the last issue of each hub and keeps the full list beside it.
// One hub with a connection failure and one with an HTTP status gives the status; notConnected on
// both gives notConnected; a mix of network and notConnected gives network.
std::pair<LocalDownloadIssue, QList<LocalModelSourceFailure>> finalError(const QString &fileName,
                                                                         const SourceState states[2],
                                                                         const ModelLog &log)
{
    QList<LocalModelSourceFailure> failures;
    for (LocalModelSource source : allSources()) {
        if (const auto &issue = states[indexOf(source)].lastIssue)
            failures << LocalModelSourceFailure{source, *issue};
    }
    // A source's own answer (a status, the disk) says most; then "no
    // connection", but only when no source got through at all.
    using Kind = LocalDownloadIssue::Kind;
    const auto isConnectionIssue = [](const LocalModelSourceFailure &failure) {
        return failure.issue.kind == Kind::network || failure.issue.kind == Kind::notConnected;
    };
    // Takes the first match in hub order, so when both hubs answered, Hugging Face's issue is
    // shown.
    const auto answered = std::find_if_not(failures.cbegin(), failures.cend(), isConnectionIssue);
    // all_of is true for an empty list, hence the separate test; with no failures at all the
    // result is network.
    const bool unreachable = !failures.isEmpty()
                             && std::all_of(failures.cbegin(), failures.cend(), [](const LocalModelSourceFailure &failure) {
                                    return failure.issue.kind == Kind::notConnected;
                                });
    const LocalDownloadIssue chosen = answered != failures.cend() ? answered->issue
                                      : unreachable                ? LocalDownloadIssue::of(Kind::notConnected)
                                                                   : LocalDownloadIssue::of(Kind::network);
    QStringList parts;
    for (const LocalModelSourceFailure &failure : failures)
        parts << sourceLabel(failure.source) + QLatin1Char(' ') + failure.issue.logCode();
    log(Level::error, QStringLiteral("[models] ") + fileName + QStringLiteral(" 两个源都失败：") + parts.join(QStringLiteral("；")));
    return {chosen, failures};
}

// Starts a fetch from byte 0 on each hub, polls until one is chosen, drops the rest and then waits
// for the chosen one to end. The outcome names a winner only when its fetch ended without an
// error; moving the partial file into place is left to the caller. An error of the winner is
// returned as a failure like any other.
RaceOutcome raceSources(QNetworkAccessManager *manager, const QList<LocalModelSource> &sources,
                        const LocalModelFile &file, const QString &destination, LocalDownloadProgress &progress,
                        const Tuning &tuning, const DownloadCancellation &cancellation)
{
    std::vector<std::unique_ptr<LocalRangeFetch>> fetches;
    for (LocalModelSource source : sources) {
        fetches.push_back(std::make_unique<LocalRangeFetch>(
            manager, LocalRangeFetch::setupFor(file, source, destination, 0, progress, tuning)));
    }
    for (auto &fetch : fetches)
        fetch->start();

    LocalRangeFetch *winner = nullptr;
    QString reason;
    std::optional<QElapsedTimer> firstByte;
    bool decided = false;
    QEventLoop loop;
    QTimer poll;
    // Returns true once the race is settled, with winner still null if it was cancelled or every
    // fetch failed. The order matters: a completed fetch is looked for first, so it wins even when
    // no other is running any more.
    auto decide = [&] {
        if (cancellation.isCancelled())
            return true;
        for (auto &fetch : fetches) {
            if (fetch->isFinished() && !fetch->error()) {
                winner = fetch.get();
                reason = QStringLiteral("先下完");
                return true;
            }
        }
        std::vector<LocalRangeFetch *> running;
        for (auto &fetch : fetches) {
            if (!fetch->isFinished())
                running.push_back(fetch.get());
        }
        if (running.empty())
            return true;
        // The last one running wins at once, even before its first byte, as there is nothing left
        // to compare it with.
        if (running.size() == 1) {
            winner = running.front();
            reason = QStringLiteral("另一个源出错");
            return true;
        }
        // The clock starts with the first byte from either hub, not with the requests, so time
        // spent connecting is not part of the comparison. A first byte seen at 0.4 s puts the
        // decision at about 3.4 s with the default delay.
        if (!firstByte) {
            for (LocalRangeFetch *fetch : running) {
                if (fetch->received() >= 1) {
                    firstByte.emplace();
                    firstByte->start();
                    break;
                }
            }
        }
        if (firstByte && firstByte->elapsed() >= static_cast<qint64>(tuning.raceDecisionDelay * 1000.0)) {
            winner = running.front();
            // The strict comparison leaves a tie with the hub that comes first in the list.
            for (LocalRangeFetch *fetch : running) {
                if (fetch->received() > winner->received())
                    winner = fetch;
            }
            reason = QStringLiteral("收到的字节更多");
            return true;
        }
        return false;
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!decided && decide()) {
            decided = true;
            loop.quit();
        }
    });
    poll.start(50);
    // The flag, not the end of exec(), says that the race is settled, so an early return from the
    // event loop does no harm.
    while (!decided)
        loop.exec();
    poll.stop();

    if (cancellation.isCancelled()) {
        for (auto &fetch : fetches)
            fetch->cancel(false);
        // Every fetch has to end before the vector destroys it. The wait gets a fresh token,
        // because the caller's is already cancelled.
        for (auto &fetch : fetches)
            fetch->waitUntilFinished(DownloadCancellation{});
        return {};
    }

    RaceOutcome outcome;
    QStringList summaries;
    for (auto &fetch : fetches) {
        // A hub that failed before the decision is booked even though the other won, so its
        // attempts count if this file needs another turn. Fetches still running at this point are
        // not failures.
        if (fetch.get() != winner && fetch->isFinished()) {
            if (const auto error = fetch->error())
                outcome.failures << DownloadAttemptFailure{fetch->source(), *error, 0, fetch->written()};
        }
        summaries << fetch->summary();
    }
    const QString head = QStringLiteral("[models] 竞速 ") + file.relativePath + QStringLiteral("：") + summaries.join(QStringLiteral("；"));
    if (!winner) {
        tuning.log(Level::note, head + QStringLiteral(" → 两个源都没下成"));
        return outcome;
    }
    for (auto &fetch : fetches) {
        if (fetch.get() != winner)
            fetch->cancel(true);
    }
    tuning.log(Level::note, head + QStringLiteral(" → 选 ") + sourceLabel(winner->source()) + QStringLiteral("（") + reason
                   + QStringLiteral("）"));
    if (tuning.onEvent)
        tuning.onEvent(file.relativePath, LocalModelDownloadEvent{LocalModelDownloadEvent::Kind::raceWon, winner->source()});
    winner->waitUntilFinished(cancellation);
    // The losers' requests end on their own; their partial files go with them.
    for (auto &fetch : fetches) {
        if (fetch.get() != winner)
            fetch->waitUntilFinished(DownloadCancellation{});
    }
    if (cancellation.isCancelled())
        return {};
    if (const auto error = winner->error()) {
        tuning.log(Level::note, QStringLiteral("[models] ") + file.relativePath + QStringLiteral(" 竞速胜出后中断：")
                       + winner->summary());
        // The offset is 0 because racing requests start from the beginning; reached is what was
        // written, which lets the caller recognise progress.
        outcome.failures << DownloadAttemptFailure{winner->source(), *error, 0, winner->written()};
        return outcome;
    }
    outcome.winner = winner->source();
    return outcome;
}

// Each turn of the loop makes one attempt and books its failures. It ends when a partial file has
// been promoted to the destination, on cancellation, on an issue that ends the download, or when
// both hubs are exhausted.
FileOutcome downloadFile(QNetworkAccessManager *manager, const LocalModelFile &file, const QString &destination,
                         std::optional<LocalModelSource> preferredSource, LocalDownloadProgress &progress,
                         const Tuning &tuning, const DownloadCancellation &cancellation)
{
    // Fresh for every file: a hub given up for one file is tried again for the next.
    SourceState states[2];
    const FileOutcome cancelled{std::nullopt, DownloadError::cancellation()};
    for (;;) {
        if (cancellation.isCancelled())
            return cancelled;
        QList<LocalModelSource> inPlay;
        for (LocalModelSource source : allSources()) {
            if (!states[indexOf(source)].exhausted)
                inPlay << source;
        }
        if (inPlay.isEmpty()) {
            const auto [issue, failures] = finalError(file.relativePath, states, tuning.log);
            return {std::nullopt, DownloadError::model(LocalModelDownloadError{issue, failures})};
        }
        QList<DownloadAttemptFailure> failures;
        // Only hubs still in play are searched, so a partial file of a hub that was given up is
        // not resumed.
        const auto [candidate, candidateSize] = LocalModelPartFiles::resumeCandidate(destination, file.size, inPlay);
        // All bytes are already there, so no request is made and the file only has to be moved
        // into place.
        if (candidate && candidateSize == file.size) {
            const auto error = LocalModelPartFiles::promotePartFile(
                LocalModelPartFiles::partFilePath(destination, *candidate), destination, file.size);
            if (!error)
                return {candidate, std::nullopt};
            // With reached at 0 a failed promotion can never pass for progress, so repeated ones
            // use up the attempts.
            failures << DownloadAttemptFailure{*candidate, *error, 0, 0};
        } else {
            std::optional<LocalModelSource> single;
            std::optional<DownloadAttemptFailure> singleFailure;
            if (candidate) {
                tuning.log(Level::note, QStringLiteral("[models] ") + file.relativePath + QStringLiteral(" 在 ")
                               + sourceLabel(*candidate) + QStringLiteral(" 上从 ") + QString::number(candidateSize)
                               + QStringLiteral(" 字节续传"));
                if (tuning.onEvent)
                    tuning.onEvent(file.relativePath, LocalModelDownloadEvent{LocalModelDownloadEvent::Kind::resumed,
                                                                              *candidate, *candidate, candidateSize});
                single = candidate;
                singleFailure = LocalRangeFetch::run(manager, file, *candidate, destination, candidateSize, progress,
                                                     tuning, cancellation);
            } else if (inPlay.size() == 2 && (!preferredSource || file.size >= tuning.raceThresholdBytes)) {
                const RaceOutcome race = raceSources(manager, inPlay, file, destination, progress, tuning, cancellation);
                if (cancellation.isCancelled())
                    return cancelled;
                failures = race.failures;
                if (race.winner) {
                    const auto error = LocalModelPartFiles::promotePartFile(
                        LocalModelPartFiles::partFilePath(destination, *race.winner), destination, file.size);
                    if (!error)
                        return {race.winner, std::nullopt};
                    failures << DownloadAttemptFailure{*race.winner, *error, 0, 0};
                }
            } else {
                // Reached for a small file or when one hub is left. A preferred hub that is
                // exhausted is passed over for the remaining one.
                single = preferredSource && inPlay.contains(*preferredSource) ? *preferredSource : inPlay.front();
                singleFailure = LocalRangeFetch::run(manager, file, *single, destination, 0, progress, tuning, cancellation);
            }
            if (cancellation.isCancelled())
                return cancelled;
            if (single) {
                if (singleFailure) {
                    failures << *singleFailure;
                } else {
                    const auto error = LocalModelPartFiles::promotePartFile(
                        LocalModelPartFiles::partFilePath(destination, *single), destination, file.size);
                    if (!error)
                        return {single, std::nullopt};
                    failures << DownloadAttemptFailure{*single, *error, 0, 0};
                }
            }
        }

        // After a race both hubs may have failed; they share one pause, the longer of the two.
        double turnPause = 0.0;
        for (const DownloadAttemptFailure &failure : failures) {
            SourceState &state = states[indexOf(failure.source)];
            if (const auto fatal = applyFailure(failure, state, file, destination, progress,
                                                tuning.maxAttemptsPerSource, tuning.log))
                return {std::nullopt, DownloadError::model(*fatal)};
            if (state.exhausted) {
                // The other hub starts this file from 0, so the data of the exhausted one is
                // dropped.
                QFile::remove(LocalModelPartFiles::partFilePath(destination, failure.source));
                for (LocalModelSource other : allSources()) {
                    // Finds no hub when the other is exhausted too; nothing is announced then, and
                    // the next turn returns the final error.
                    if (states[indexOf(other)].exhausted)
                        continue;
                    tuning.log(Level::note, QStringLiteral("[models] 换源 ") + file.relativePath + QStringLiteral("：")
                                   + sourceLabel(failure.source) + QStringLiteral(" 重试用完（")
                                   + (state.lastIssue ? state.lastIssue->logCode() : QStringLiteral("-"))
                                   + QStringLiteral("）→ ") + sourceLabel(other) + QStringLiteral("，这个文件从 0 开始"));
                    if (tuning.onEvent)
                        tuning.onEvent(file.relativePath, LocalModelDownloadEvent{
                                                              LocalModelDownloadEvent::Kind::switchedSource, other,
                                                              failure.source, 0});
                    progress.setCurrent(0);
                    progress.setNotice(localizedMessage("正在换用另一个下载源，这个文件从头下载…"));
                    break;
                }
                // An exhausted hub adds no pause, so the switch happens at once unless the other
                // hub's own failure asks for one.
                continue;
            }
            turnPause = std::max(turnPause, pauseAfterFailure(state, tuning));
        }
        if (turnPause > 0) {
            if (tuning.onPause)
                tuning.onPause(turnPause);
            if (!pause(turnPause, cancellation))
                return cancelled;
        }
    }
}

std::optional<DownloadError> download(const std::vector<LocalModelFile> &files, const QString &folder,
                                      LocalDownloadProgress &progress, const Tuning &tuning,
                                      const DownloadCancellation &cancellation)
{
    // Checks the space for all files before anything is fetched. Files already complete add to the
    // total but not to the remainder: 1,600,000,000 bytes left to fetch need 1,900,000,000 free
    // with the margin.
    qint64 total = 0;
    qint64 remaining = 0;
    for (const LocalModelFile &file : files) {
        total += file.size;
        remaining += remainingBytes(file, QDir(folder).filePath(file.relativePath));
    }
    progress.setTotal(total);
    // When the free space cannot be determined the check is skipped and the download goes ahead.
    if (const std::optional<qint64> free = LocalModels::freeDiskBytes(folder)) {
        if (*free < remaining + diskMarginBytes)
            return DownloadError::model(LocalDownloadIssue::diskFull(remaining + diskMarginBytes, *free));
    }
    if (auto error = makeFolder(folder))
        return error;

    // Created here so that it belongs to the thread that runs the requests. It outlives every
    // fetch, since each ends within downloadFile.
    QNetworkAccessManager manager;
    // Replies are not deleted when they finish; whoever started a request reads its result and
    // frees it.
    manager.setAutoDeleteReplies(false);
    std::optional<LocalModelSource> preferred;
    for (const LocalModelFile &file : files) {
        if (cancellation.isCancelled())
            return DownloadError::cancellation();
        const QString destination = QDir(folder).filePath(file.relativePath);
        if (LocalModels::fileSize(destination) == file.size) {
            progress.addFinished(file.size);
            continue;
        }
        // Whatever is at the destination now has the wrong size and cannot count as the finished
        // file.
        QFile::remove(destination);
        // A relative path may contain subfolders, which need not exist yet.
        if (auto error = makeFolder(QFileInfo(destination).path()))
            return error;
        const FileOutcome outcome = downloadFile(&manager, file, destination, preferred, progress, tuning, cancellation);
        if (outcome.error)
            return outcome.error;
        progress.addFinished(file.size);
        // The hub that delivered this file is asked first for the small files that follow.
        preferred = outcome.source;
    }
    // Looks at every file once more, because one finished early may have been changed or removed
    // while the later ones were being fetched.
    for (const LocalModelFile &file : files) {
        if (LocalModels::fileSize(QDir(folder).filePath(file.relativePath)) != file.size)
            return DownloadError::model(LocalDownloadIssue::of(LocalDownloadIssue::Kind::incomplete));
    }
    return std::nullopt;
}

std::optional<DownloadError> download(LocalModelID id, LocalDownloadProgress &progress, const Tuning &tuning,
                                      const DownloadCancellation &cancellation)
{
    return download(LocalModels::files(id), LocalModels::modelFolder(id), progress, tuning, cancellation);
}

} // namespace LocalModelDownloader
