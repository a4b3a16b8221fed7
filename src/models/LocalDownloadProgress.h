#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

#include <mutex>
#include <optional>

// The progress of one model download, written by the downloader and its
// fetches on the download worker and read by the store's poll on the main
// thread. The done bytes it reports never go backwards.
class LocalDownloadProgress {
public:
    struct Snapshot {
        qint64 doneBytes = 0;
        qint64 totalBytes = 0;
        std::optional<LocalizedMessage> notice; // written in the interface language when shown
        bool operator==(const Snapshot &) const = default;
    };

    void setTotal(qint64 total);
    // A file is complete: its size joins `finished`, the current file is 0.
    void addFinished(qint64 bytes);
    void setCurrent(qint64 bytes);
    // A retry or source notice; it goes once the download passes the
    // farthest point reached before it, so a recovered download shows its
    // bytes again.
    void setNotice(const LocalizedMessage &notice);
    Snapshot snapshot();

private:
    // Called with the lock held after the position moved.
    void advance();

    std::mutex mutex_;
    qint64 total_ = 0;
    qint64 finished_ = 0;
    qint64 current_ = 0;
    std::optional<LocalizedMessage> notice_;
    qint64 reached_ = 0;
    qint64 noticeMark_ = 0;
    qint64 highWater_ = 0;
};
