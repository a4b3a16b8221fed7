#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "media/SubtitleTrackInfo.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What runs read of the batch list and hand back to it: the run control
// and each of its phases take it.
class BatchRunList {
public:
    using ItemChange = std::function<void(BatchSubtitleItem &)>;

    virtual ~BatchRunList() = default;
    virtual const QList<BatchSubtitleItem> &items() const = 0;
    virtual const QSet<QString> &selectedIDs() const = 0;
    // The selected items in list order.
    virtual QList<BatchSubtitleItem> selectedItems() const = 0;
    virtual QList<BatchSubtitleItem> failedItems() const = 0;
    virtual int doneCount() const = 0;
    virtual int failedCount() const = 0;
    virtual const BatchSubtitleStyle &style() const = 0;
    // The tab's burn switch.
    virtual bool includesBurn() const = 0;
    virtual const QMap<QString, QUrl> &originalSRTURLs() const = 0;
    virtual void setOriginalSRTURLs(const QMap<QString, QUrl> &value) = 0;
    virtual const QMap<QString, SubtitleTrackInfo> &embeddedSubtitleTracks() const = 0;
    virtual bool hasOriginalSubtitle(const QString &relativePath) const = 0;
    // The readable same-name subtitle beside an item's video.
    virtual std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &item) const = 0;
    // Item updates, each stage change logged.
    virtual void updateItem(const QString &relativePath, const ItemChange &change) = 0;
    virtual void setStage(const BatchSubtitleStage &stage, const QString &relativePath) = 0;
    virtual void resetStage(const QString &relativePath, bool hasOriginalSubtitle) = 0;
    virtual void markTranslating(const QString &relativePath) = 0;
    virtual void markOriginalSubtitleMissing(const QString &relativePath) = 0;
    virtual void failForMissingOutputLocation(const QString &relativePath) = 0;
};
