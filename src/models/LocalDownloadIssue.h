#pragma once

#include "models/LocalModelCatalogue.h"
#include "services/LocalizedMessage.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Why a model download failed: one user message and one short log code each.
struct LocalDownloadIssue {
    enum class Kind {
        rateLimited,
        serverUnavailable,
        requestRejected,
        diskFull,
        sizeMismatch,
        network,      // requests failed half-way or timed out: the connection is unstable
        notConnected, // no source could be reached at all
        resumeRangeExpired,
        rangeUnsupported,
        needsNetworkAuth,
        noWritePermission,
        writeFailed,
        incomplete,
        unknown,
    };
    Kind kind = Kind::unknown;
    std::optional<double> retryAfter; // rateLimited
    int status = 0;                   // serverUnavailable, requestRejected
    qint64 needed = 0;                // diskFull
    qint64 available = 0;             // diskFull
    QString file;                     // sizeMismatch

    static LocalDownloadIssue of(Kind kind)
    {
        LocalDownloadIssue issue;
        issue.kind = kind;
        return issue;
    }
    static LocalDownloadIssue rateLimited(std::optional<double> retryAfter);
    static LocalDownloadIssue serverUnavailable(int status);
    static LocalDownloadIssue requestRejected(int status);
    static LocalDownloadIssue diskFull(qint64 needed, qint64 available);
    static LocalDownloadIssue sizeMismatch(const QString &file);

    // The user message, kept as what happened and written when shown.
    LocalizedMessage userMessage() const;
    QString message() const { return userMessage().text(); }
    QString logCode() const;
    bool operator==(const LocalDownloadIssue &other) const;
};

struct LocalModelSourceFailure {
    LocalModelSource source = LocalModelSource::huggingFace;
    LocalDownloadIssue issue;
    bool operator==(const LocalModelSourceFailure &) const = default;
};

// The error that ends a model download; its description is its issue's
// message, the per-source details only travel along for the log.
struct LocalModelDownloadError {
    LocalDownloadIssue issue;
    QList<LocalModelSourceFailure> sourceFailures;
    QString message() const { return issue.message(); }
    bool operator==(const LocalModelDownloadError &) const = default;
};

// The network failure classes a request can end with, named by what they
// mean to the classification rather than by the HTTP library's codes.
enum class NetworkFailure {
    cancelled,
    badURL,
    unsupportedURL,
    userAuthenticationRequired,
    insecureConnection, // a non-https address or redirect, or too many hops
    networkConnectionLost,
    timedOut,
    notConnected,
    other,
};

// Any error a download step can meet.
struct DownloadError {
    enum class Kind {
        httpStatus,   // the server's answer was unusable
        modelError,   // a LocalModelDownloadError
        fileSystem,   // an errno from writing, moving or creating files
        network,      // the request failed
        cancelled,    // the caller cancelled the download
        other,        // `detail` is a finished message
    };
    Kind kind = Kind::other;
    int httpStatus = 0;
    std::optional<double> retryAfter;
    LocalModelDownloadError modelError;
    int errorNumber = 0;
    NetworkFailure network = NetworkFailure::other;
    QString detail;
    LocalizedMessage detailMessage;

    static DownloadError http(int status, std::optional<double> retryAfter = std::nullopt);
    static DownloadError model(const LocalModelDownloadError &error);
    static DownloadError model(const LocalDownloadIssue &issue);
    static DownloadError fileSystem(int errorNumber, const QString &detail = {});
    static DownloadError networkFailure(NetworkFailure failure, const QString &detail = {});
    static DownloadError cancellation();
    static DownloadError withMessage(const QString &message);
    static DownloadError withMessage(const LocalizedMessage &message);

    bool isCancellation() const { return kind == Kind::cancelled; }
    // What the user reads: the model error's message, else a plain description.
    LocalizedMessage userMessage() const;
    QString message() const { return userMessage().text(); }
};

// The issue an error stands for, and whether trying the same source again
// makes sense. `resumed`: the attempt started above byte 0.
std::pair<LocalDownloadIssue, bool> classifyDownloadError(const DownloadError &error, bool resumed);

// One failed attempt on one source. Failures that come from no fetch (a
// promotion that failed) carry offset 0 and reached 0.
struct DownloadAttemptFailure {
    LocalModelSource source = LocalModelSource::huggingFace;
    DownloadError error;
    qint64 offset = 0;
    qint64 reached = 0;
};
