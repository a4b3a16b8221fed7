#pragma once

#include "models/DownloadCancellation.h"
#include "models/LocalDownloadIssue.h"
#include "models/LocalDownloadProgress.h"
#include "models/LocalModelDownloadTuning.h"
#include "models/PartFileWriter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One GET of one model file from one hub into that hub's partial file,
// starting at a byte offset. It checks the server answers the range it asked
// for before any body byte is written, writes the body straight to disk, and
// finishes once with nothing or one recorded error (the first one wins).
// Lives on the download worker thread, whose network manager it uses.
class LocalRangeFetch : public QObject {
    Q_OBJECT
public:
    struct Setup {
        LocalModelSource source = LocalModelSource::huggingFace;
        qint64 offset = 0;
        std::optional<QUrl> url;
        QString partPath;
        qint64 expectedSize = 0;
        std::function<void(qint64)> onBytes;
        DownloadSessionSettings session;
        ModelLog log = localAILog();
    };

    LocalRangeFetch(QNetworkAccessManager *manager, Setup setup, QObject *parent = nullptr);
    ~LocalRangeFetch() override;

    void start();
    // Runs this thread's events until the fetch finished. When `cancellation`
    // is raised meanwhile the request is cancelled, keeping the partial file.
    void waitUntilFinished(const DownloadCancellation &cancellation);
    // Stops the request; `discard` also deletes the partial file once the
    // fetch has finished (at once when it already has).
    void cancel(bool discard);

    LocalModelSource source() const { return setup_.source; }
    qint64 offset() const { return setup_.offset; }
    bool isFinished() const;
    std::optional<DownloadError> error() const;
    qint64 written() const;
    qint64 received() const;
    int status() const;
    QString summary() const;

    // One attempt at `destination` from `offset`, with its log line; nothing
    // on success.
    static std::optional<DownloadAttemptFailure> run(QNetworkAccessManager *manager, const LocalModelFile &file,
                                                     LocalModelSource source, const QString &destination, qint64 offset,
                                                     LocalDownloadProgress &progress,
                                                     const LocalModelDownloadTuning &tuning,
                                                     const DownloadCancellation &cancellation);
    static Setup setupFor(const LocalModelFile &file, LocalModelSource source, const QString &destination,
                          qint64 offset, LocalDownloadProgress &progress, const LocalModelDownloadTuning &tuning);

    static void applyRequestHeaders(QNetworkRequest &request, qint64 offset);
    // (start, total) of a "Content-Range" value.
    static std::optional<std::pair<qint64, qint64>> parseContentRange(const QByteArray &value);
    // Seconds a "Retry-After" value asks for, counted from `now`.
    static std::optional<double> parseRetryAfter(const QByteArray &value, const QDateTime &now);

    static constexpr int maximumRedirects = 10;

Q_SIGNALS:
    void finished();

private:
    void issue(const QUrl &url);
    void decide();
    void followRedirect(const QUrl &target);
    void acceptFrom(qint64 position);
    void onReadyRead();
    void onFinished(QNetworkReply *reply);
    void record(const DownloadError &error);
    void refuse();
    void restartIdleTimer();

    QNetworkAccessManager *manager_;
    Setup setup_;
    QDateTime startedAt_ = QDateTime::currentDateTimeUtc();
    QElapsedTimer clock_;
    QPointer<QNetworkReply> reply_;
    QTimer idleTimer_;
    QTimer resourceTimer_;
    int hops_ = 0;
    bool decided_ = false;
    bool cancelledByCaller_ = false;
    PartFileWriter writer_;

    mutable std::mutex mutex_;
    qint64 written_ = 0;
    qint64 received_ = 0;
    int status_ = 0;
    std::optional<qint64> firstByteAtMs_;
    std::optional<DownloadError> error_;
    bool finished_ = false;
    bool discardOnFinish_ = false;
};
