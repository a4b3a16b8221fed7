#pragma once

#include "media/MediaItem.h"
#include "services/OutputCommit.h"
#include "transcode/queue/TranscodeJobStatus.h"
#include "transcode/common/TranscodeOperation.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

// One unit of work of the conversion queue: one source, one destination,
// one operation. Lives on the main thread; the queue, its views and its
// callbacks share the one object. Only `status` and `retryCount` change.
class TranscodeJob : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 retryCount READ retryCount WRITE setRetryCount NOTIFY retryCountChanged)

public:
    // `replaceable`: the file at the destination the output may replace,
    // because the user chose it (a save dialog's pick of an existing file)
    // or the application made it to hold the name; nothing replaces nothing.
    TranscodeJob(MediaItem sourceItem, QUrl destinationURL, TranscodeOperation operation, bool optimizeForStreaming,
                 std::optional<OutputCommit::Replaceable> replaceable = std::nullopt, QObject *parent = nullptr);

    const QUuid &id() const { return id_; }
    const MediaItem &sourceItem() const { return sourceItem_; }
    const QUrl &destinationURL() const { return destinationURL_; }
    const TranscodeOperation &operation() const { return operation_; }
    bool optimizeForStreaming() const { return optimizeForStreaming_; }
    const std::optional<OutputCommit::Replaceable> &replaceable() const { return replaceable_; }

    const TranscodeJobStatus &status() const { return status_; }
    // Notifies on every assignment, also of an equal status.
    void setStatus(TranscodeJobStatus status);

    qint64 retryCount() const { return retryCount_; }
    // Notifies only on a real change.
    void setRetryCount(qint64 count);

    // The first 8 characters of the id, upper case, for log lines.
    QString shortID() const;

Q_SIGNALS:
    void statusChanged();
    void retryCountChanged();

private:
    const QUuid id_;
    const MediaItem sourceItem_;
    const QUrl destinationURL_;
    const TranscodeOperation operation_;
    const bool optimizeForStreaming_;
    const std::optional<OutputCommit::Replaceable> replaceable_;
    TranscodeJobStatus status_ = TranscodeJobStatus::queued();
    qint64 retryCount_ = 0;
};
