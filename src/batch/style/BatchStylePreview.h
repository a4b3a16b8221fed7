#pragma once

#include "batch/common/BatchRunTask.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "subtitles/text/SentenceSplitter.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <atomic>

#include <functional>
#include <list>
#include <optional>
#include <utility>

// The pictures that show the batch's subtitle style before anything is
// burned: the live preview of the layout being edited (with the frames it
// grabbed, one per item and orientation) and the samples of the check shown
// before a run. Reads the list through a narrow view; owns only its frames.
//
// Main thread only; frames are grabbed off it.
class BackgroundSplit;

class BatchStylePreview final : public QObject {
    Q_OBJECT
public:
    // What the live style preview draws.
    struct LivePreviewSource {
        VideoOrientation orientation = VideoOrientation::landscape;
        std::optional<QString> sourceName;
        QImage frame; // null when there is none
        QString cueText;
        bool textIsSample = true;
        friend bool operator==(const LivePreviewSource &, const LivePreviewSource &) = default;
    };

    // One sample of the check shown before a run.
    struct StylePreviewSample {
        VideoOrientation orientation = VideoOrientation::landscape;
        QString sourceName;
        QImage image; // the frame with the sample cue burned in; null when none
        std::optional<LocalizedMessage> failureReason; // written when shown
        bool textIsSample = true;
        friend bool operator==(const StylePreviewSample &, const StylePreviewSample &) = default;
    };

    // A grabbed frame, or the first grab's reason when there is none.
    struct FrameGrab {
        QImage image;
        LocalizedMessage error;
    };
    // A frame `position` (a fraction) into the video, at most `maxPixelSize`
    // on its longer side; blocking, called on worker threads.
    using GrabFrame = std::function<FrameGrab(const QUrl &, double position, double maxPixelSize)>;

    // What the previews read of the batch list.
    class ListReading {
    public:
        virtual ~ListReading() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        virtual const QSet<QString> &selectedIDs() const = 0;
        // The original subtitle of each item that has one on disk.
        virtual const QMap<QString, QUrl> &originalSRTURLs() const = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
    };

    // `grabFrame` empty: the probe's thumbnail, then ffmpeg's.
    BatchStylePreview(const ListReading &list, GrabFrame grabFrame, QObject *parent = nullptr);
    ~BatchStylePreview() override;

    const QMap<QString, QImage> &livePreviewFrames() const { return livePreviewFrames_; }
    void setLivePreviewFrames(const QMap<QString, QImage> &value);
    const std::optional<LivePreviewSource> &livePreviewSource() const { return livePreviewSource_; }
    void setLivePreviewSource(const std::optional<LivePreviewSource> &value);
    bool isLoadingLivePreviewFrame() const { return isLoadingLivePreviewFrame_; }
    void setIsLoadingLivePreviewFrame(bool value);
    // Forgets the grabbed frames and what the live preview shows, for an
    // emptied list.
    void clear();

    // One sample per orientation among the selection (landscape first),
    // handed to `done` on the main thread.
    void renderStylePreviewSamples(std::function<void(QList<StylePreviewSample>)> done);
    // The cue to draw for an item and whether it is the sample sentence,
    // made where it is called. The previews make it on the worker for a
    // long subtitle.
    std::pair<QString, bool> sampleCueText(const BatchSubtitleItem &item, const BatchSubtitleLayout &layout) const;
    // The frame with the text drawn as a burn at the frame's size would
    // draw it; nothing when the frame is empty.
    std::optional<QImage> composeStyleSample(const QImage &frame, const BatchSubtitleLayout &layout,
                                             const QString &text) const;
    // Fills livePreviewSource for the orientation being edited and the
    // focused item (grabbing its frame once). The cue of a long subtitle is
    // cut on the worker and arrives in livePreviewSource later; until then
    // the preview keeps what it showed of the item.
    void loadLivePreview(VideoOrientation orientation, const std::optional<QString> &focusedRelativePath);

Q_SIGNALS:
    void livePreviewFramesChanged();
    void livePreviewSourceChanged();
    void isLoadingLivePreviewFrameChanged();
    // A sample found an item whose folder (or file) is no longer the one
    // the list took.
    void replacedSourceFound();

private:
    // How a run cuts an item's subtitle under a layout.
    struct CueCut {
        SentenceSplitter::Tier tier = SentenceSplitter::Tier::original;
        std::optional<int> maxChars;
    };
    std::optional<QString> subtitlePath(const BatchSubtitleItem &item) const;
    CueCut cueCut(const BatchSubtitleLayout &layout) const;
    // The first cue with something to show of the file as cut; none when
    // it does not read or shows nothing. Any thread.
    static std::optional<QString> firstCueText(const QString &path, const CueCut &cut,
                                               const std::atomic_bool *stop = nullptr);
    // Long enough to be cut on the worker.
    static bool isLarge(const QString &path);
    // What the preview draws for a cue's text (none: the sample sentence).
    std::pair<QString, bool> shownText(const std::optional<QString> &cueText) const;
    void startSampleText(const BatchSubtitleItem &item, const QString &path, const CueCut &cut);

    BatchTask renderSamples(std::function<void(QList<StylePreviewSample>)> done);
    BatchTask renderStylePreviewSample(BatchSubtitleItem item, VideoOrientation orientation,
                                       std::shared_ptr<StylePreviewSample> sample);
    BatchTask grabLivePreviewFrame(BatchSubtitleItem item, VideoOrientation orientation, QString key);
    BatchAwait<FrameGrab> grab(const QUrl &url, double maxPixelSize) const;
    // Keeps a started grab until it ends; a finished one drops out on the
    // next turn of the event loop.
    void keepTask(BatchTask task);
    void dropFinishedTasksLater();

    const ListReading &list_;
    static GrabFrame standardGrabFrame();

    GrabFrame grabFrame_;
    QMap<QString, QImage> livePreviewFrames_;
    std::optional<LivePreviewSource> livePreviewSource_;
    bool isLoadingLivePreviewFrame_ = false;
    std::list<BatchTask> tasks_;
    // Cuts the live preview's cue of a long subtitle.
    BackgroundSplit *sampleSplit_ = nullptr;
};
