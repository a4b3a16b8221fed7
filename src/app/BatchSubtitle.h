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
    // False while no batch view is installed to show what was handed over:
    // drops are then refused with a message rather than dropped silently.
    virtual bool isAvailable() const { return true; }
};
