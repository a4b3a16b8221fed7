#pragma once

#include <QList>
#include <QUrl>

// What the application model needs of the batch subtitle pipeline: files and
// folders dropped while the batch workspace is shown. The batch area provides
// the real manager.
class BatchSubtitleManaging {
public:
    virtual ~BatchSubtitleManaging() = default;
    // Folders are scanned, files become batch items; what is not an existing
    // local file or folder is ignored. Nothing is reported back.
    virtual void addExternalURLs(const QList<QUrl> &urls) = 0;
    // False while the batch pipeline is not part of the application: drops
    // are then refused with a message rather than dropped silently.
    virtual bool isAvailable() const { return true; }
};

class NullBatchSubtitleManager final : public BatchSubtitleManaging {
public:
    void addExternalURLs(const QList<QUrl> &) override {}
    bool isAvailable() const override { return false; }
};
