/*
 * Prepares two kinds of style preview: finished samples of the ticked items, at most one per
 * orientation, and the parts of a live picture that observers draw themselves. Both show the
 * item's first non-blank cue, cut as the split timing asks, and a frame grabbed on a worker that a
 * coroutine waits for. The live path publishes what it has at once; the text split and the frame
 * grab then each patch the published source, provided it still shows their item. Waiting
 * coroutines are owned by tasks_ and go with the object.
 */
#include "batch/style/BatchStylePreview.h"

#include "batch/common/BatchSourcePins.h"

#include "batch/common/BatchOptions.h"
#include "batch/common/BatchSubtitleFiles.h"
#include "media/MediaProbe.h"
#include "media/ProbeErrorText.h"
#include "services/Localization.h"
#include "subtitles/document/BackgroundSplit.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/SubtitleFileReading.h"
#include "transcode/burn/SubtitleBurnRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <tuple>

namespace {

QString sampleSentence()
{
    return localized("这是一行示例字幕，用来检查字号和位置");
}

// The second row of a bilingual sample, shown as it stands.
const QString sampleSecondRowText = QStringLiteral("This line shows the second row");

// Portrait needs a known width smaller than the height: 1080×1920 is portrait, while 1080×1080 and
// an item with width 0 count as landscape.
VideoOrientation orientationOf(const BatchSubtitleItem &item)
{
    return item.pixelWidth >= 1 && item.pixelWidth < item.pixelHeight ? VideoOrientation::portrait
                                                                       : VideoOrientation::landscape;
}

// Keeps the list's order, which decides the item that stands for an orientation in the samples.
QList<BatchSubtitleItem> selectedItems(const BatchStylePreview::ListReading &list)
{
    QList<BatchSubtitleItem> selected;
    for (const BatchSubtitleItem &item : list.items()) {
        if (list.selectedIDs().contains(item.relativePath))
            selected << item;
    }
    return selected;
}

// The first item wins when two share a path. The pointer leads into the list's items, so it must
// not be held across a wait or a change of the list.
const BatchSubtitleItem *findItem(const BatchStylePreview::ListReading &list, const QString &relativePath)
{
    for (const BatchSubtitleItem &candidate : list.items()) {
        if (candidate.relativePath == relativePath)
            return &candidate;
    }
    return nullptr;
}

} // namespace

BatchStylePreview::BatchStylePreview(const ListReading &list, GrabFrame grabFrame, QObject *parent)
    : QObject(parent), list_(list), grabFrame_(grabFrame ? std::move(grabFrame) : standardGrabFrame()),
      sampleSplit_(new BackgroundSplit(this))
{
}

// Tries thumbnail first, then ffmpegThumbnail when the first gave a null image or threw.
// Exceptions of both grabs are caught here, so the worker's caller learns the outcome from the
// result alone. An error can accompany a good image from the second grab, so the image is what
// tells success.
BatchStylePreview::GrabFrame BatchStylePreview::standardGrabFrame()
{
    return [](const QUrl &url, double position, double maxPixelSize) {
        FrameGrab grab;
        try {
            grab.image = MediaProbe::thumbnail(url, position, maxPixelSize);
            if (!grab.image.isNull())
                return grab;
        } catch (...) {
            grab.error = probeErrorMessage(std::current_exception());
        }
        try {
            if (auto image = MediaProbe::ffmpegThumbnail(url, position, maxPixelSize))
                grab.image = *image;
        } catch (...) {
            // The first grab's reason is the one shown.
        }
        return grab;
    };
}

// Runs before the members are destroyed, since the waiting coroutines still refer to this object.
BatchStylePreview::~BatchStylePreview()
{
    // Grabs delivered after this are dropped with the frames that wait.
    tasks_.clear();
}

// QImage compares by content, so a map with equal pictures under the same keys announces nothing.
void BatchStylePreview::setLivePreviewFrames(const QMap<QString, QImage> &value)
{
    if (livePreviewFrames_ == value)
        return;
    livePreviewFrames_ = value;
    Q_EMIT livePreviewFramesChanged();
}

void BatchStylePreview::setLivePreviewSource(const std::optional<LivePreviewSource> &value)
{
    if (livePreviewSource_ == value)
        return;
    livePreviewSource_ = value;
    Q_EMIT livePreviewSourceChanged();
}

void BatchStylePreview::setIsLoadingLivePreviewFrame(bool value)
{
    if (isLoadingLivePreviewFrame_ == value)
        return;
    isLoadingLivePreviewFrame_ = value;
    Q_EMIT isLoadingLivePreviewFrameChanged();
}

// Leaves running grabs and the loading flag alone; a grab that lands while no source is set only
// adds its frame to the cache.
void BatchStylePreview::clear()
{
    setLivePreviewFrames({});
    setLivePreviewSource(std::nullopt);
}

// A coroutine that has already run to its end needs no owner. One that is still waiting must be
// kept here, or its frame would be destroyed with the task before the grab came back.
void BatchStylePreview::keepTask(BatchTask task)
{
    if (task.isDone())
        return;
    tasks_.push_back(std::move(task));
}

// This object is the timer's context, so the call is dropped if the object is destroyed first.
void BatchStylePreview::dropFinishedTasksLater()
{
    // A task that calls this is done once it returns; its frame goes on
    // the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { tasks_.remove_if([](const BatchTask &task) { return task.isDone(); }); });
}

std::optional<QString> BatchStylePreview::subtitlePath(const BatchSubtitleItem &item) const
{
    const auto found = list_.originalSRTURLs().constFind(item.relativePath);
    if (found == list_.originalSRTURLs().cend())
        return std::nullopt;
    return found->toLocalFile();
}

BatchStylePreview::CueCut BatchStylePreview::cueCut(const BatchSubtitleLayout &layout) const
{
    // Cut as the run cuts before translating; after translating it cuts the
    // translation, so the original is shown as loaded.
    if (list_.style().splitTiming == BatchSplitTiming::beforeTranslation)
        return CueCut{layout.splitTier, layout.maxCharsPerCue};
    return CueCut{SentenceSplitter::Tier::original, std::nullopt};
}

// Touches no member, so workers can call it while the main thread changes the preview's state. The
// whole subtitle is split before the first cue is picked, which is why long files are cut off the
// main thread. Gives nothing for an unreadable file and for one whose cues are all blank.
std::optional<QString> BatchStylePreview::firstCueText(const QString &path, const CueCut &cut,
                                                      const std::atomic_bool *stop)
{
    TimedTexts segments;
    try {
        segments = SRTCodec::read(SubtitleFileReading::readSubtitleFile(path).text).cues;
    } catch (...) {
        // An unreadable subtitle gives the sample sentence.
        return std::nullopt;
    }
    // A missing cap becomes maxChars 0 with automatic on; a cap of 18 becomes 18 with automatic
    // off. Sentences are not merged.
    const BackgroundSplit::Request request{segments, cut.tier, cut.maxChars.value_or(0), !cut.maxChars.has_value(),
                                           false};
    for (const TimedText &cue : SentenceSplitter::split(request.segments, request.tier, request.maxChars,
                                                        request.automatic, request.mergeSentences, stop)) {
        // Only the test trims: a cue of spaces is passed over, but " Hi " is returned with its
        // spaces.
        if (!cue.text.trimmed().isEmpty())
            return cue.text;
    }
    return std::nullopt;
}

// Reads and splits on the calling thread, whatever the file's size.
std::pair<QString, bool> BatchStylePreview::sampleCueText(const BatchSubtitleItem &item,
                                                             const BatchSubtitleLayout &layout) const
{
    const std::optional<QString> path = subtitlePath(item);
    return shownText(path ? firstCueText(*path, cueCut(layout)) : std::nullopt);
}

// The flag says that at least part of the text is not the item's own. In the two bilingual modes
// it is true even with a real cue, because the other row is a fixed sentence: "Hello" becomes
// "Hello" above "This line shows the second row", flagged true. In the other modes it is true only
// when there is no cue.
std::pair<QString, bool> BatchStylePreview::shownText(const std::optional<QString> &cueText) const
{
    const QString text = cueText.value_or(sampleSentence());
    const bool textIsSample = !cueText.has_value();
    switch (list_.style().effectiveSubtitleMode()) {
    case BilingualDisplayMode::bilingual:
        return {text + QLatin1Char('\n') + sampleSecondRowText, true};
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return {sampleSecondRowText + QLatin1Char('\n') + text, true};
    default:
        break;
    }
    return {text, textIsSample};
}

// The threshold itself counts as large. QFileInfo reports 0 bytes for a missing file.
bool BatchStylePreview::isLarge(const QString &path)
{
    return QFileInfo(path).size() >= BackgroundSplit::largeMaterial;
}

// Paints on a converted copy, so the frame passed in stays as it was. Gives nothing for a frame
// without pixels or when no canvas or painter can be had; the caller turns that into a failure
// reason.
std::optional<QImage> BatchStylePreview::composeStyleSample(const QImage &frame, const BatchSubtitleLayout &layout,
                                                               const QString &text) const
{
    if (frame.width() < 1 || frame.height() < 1)
        return std::nullopt;
    QImage canvas = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    QPainter painter(&canvas);
    if (!painter.isActive())
        return std::nullopt;
    // The burn's own drawing at the frame's size, so the sample is the
    // picture the burned video will show.
    SubtitleBurnRenderer::paintCues(painter, QSizeF(canvas.size()), {text}, list_.style().fontChoice, list_.style().emphasis,
                                    layout.fontSize, layout.verticalPosition);
    painter.end();
    return canvas;
}

BatchAwait<BatchStylePreview::FrameGrab> BatchStylePreview::grab(const QUrl &url, double maxPixelSize) const
{
    // Copied into the worker's closure, so a grab that outlives this object does not reach back
    // into its members.
    const auto grabFrame = grabFrame_;
    return BatchAwait<FrameGrab>([grabFrame, url, maxPixelSize](BatchAwait<FrameGrab>::Deliver deliver) {
        // Fire and forget: the result comes back through deliver.
        (void)QtConcurrent::run([grabFrame, url, maxPixelSize, deliver] { deliver(grabFrame(url, 0.15, maxPixelSize)); });
    });
}

void BatchStylePreview::renderStylePreviewSamples(std::function<void(QList<StylePreviewSample>)> done)
{
    keepTask(renderSamples(std::move(done)));
}

// Works through the orientations one after the other and reports once, when the last sample is
// finished. done is called without a check, so it must not be empty.
BatchTask BatchStylePreview::renderSamples(std::function<void(QList<StylePreviewSample>)> done)
{
    // Copied before the first wait: the list may change while a frame is grabbed, and the second
    // orientation is still looked up in the same selection.
    const QList<BatchSubtitleItem> selected = selectedItems(list_);
    QList<StylePreviewSample> samples;
    for (const VideoOrientation orientation : {VideoOrientation::landscape, VideoOrientation::portrait}) {
        const auto found = std::find_if(selected.cbegin(), selected.cend(), [orientation](const BatchSubtitleItem &item) {
            return orientationOf(item) == orientation;
        });
        // An orientation without a ticked item is left out: with only landscape videos ticked,
        // done gets one sample, and with nothing ticked an empty list.
        if (found == selected.cend())
            continue;
        // The inner coroutine writes its result through this pointer, so it is complete only after
        // the co_await.
        auto sample = std::make_shared<StylePreviewSample>();
        co_await renderStylePreviewSample(*found, orientation, sample);
        samples << *sample;
    }
    done(samples);
    dropFinishedTasksLater();
}

// Leaves either a composed image or a failure reason in sample. The item is taken by value,
// because a reference into the list could go stale during the waits.
BatchTask BatchStylePreview::renderStylePreviewSample(BatchSubtitleItem item, VideoOrientation orientation,
                                                         std::shared_ptr<StylePreviewSample> sample)
{
    // A copy for the same reason: the style may be changed while the cut or the grab is under way.
    const BatchSubtitleLayout layout = orientation == VideoOrientation::portrait ? list_.style().portrait : list_.style().landscape;
    // A folder swapped since the list took it holds another's picture: the
    // sample says so instead of showing it, and the list hears of it.
    if (const std::optional<LocalizedMessage> swapped = BatchSourcePins::replacement(item)) {
        sample->orientation = orientation;
        sample->sourceName = item.relativePath;
        sample->failureReason = *swapped;
        Q_EMIT replacedSourceFound();
        co_return;
    }
    std::optional<QString> cueText;
    if (const std::optional<QString> path = subtitlePath(item)) {
        // Cut on the worker, as every split of a long subtitle is.
        const QFuture<std::optional<QString>> cut = QtConcurrent::run(
            [path = *path, how = cueCut(layout)] { return firstCueText(path, how); });
        cueText = (co_await BatchAwaiting::finished(cut)).result();
    }
    const auto [text, textIsSample] = shownText(cueText);
    sample->orientation = orientation;
    sample->sourceName = item.relativePath;
    sample->textIsSample = textIsSample;
    const FrameGrab frame = co_await grab(item.url, 720);
    if (frame.image.isNull()) {
        sample->failureReason = localizedMessageFormat("取不到画面：%1$@", {frame.error});
        co_return;
    }
    if (const std::optional<QImage> composed = composeStyleSample(frame.image, layout, text))
        sample->image = *composed;
    else
        sample->failureReason = localizedMessage("字幕合成失败");
}

void BatchStylePreview::startSampleText(const BatchSubtitleItem &item, const QString &path, const CueCut &cut)
{
    const QString relativePath = item.relativePath;
    // The split reports a list of cues, so the one text travels as a cue with zeros as fillers;
    // only its text is read back. An empty list means that no text was found and the sample
    // sentence is due.
    sampleSplit_->start(
        [path, cut](const std::atomic_bool *stop) {
            QList<SubtitleCue> first;
            if (const std::optional<QString> text = firstCueText(path, cut, stop))
                first.append(SubtitleCue::make(0, 0, *text));
            return first;
        },
        [this, relativePath](QList<SubtitleCue> first) {
            // The preview may have moved to another item while the file was being cut; the source
            // shown by then is left alone.
            if (!livePreviewSource_ || livePreviewSource_->sourceName != relativePath)
                return;
            // Starts from the current source, so a frame that arrived in the meantime stays and
            // only the text and its flag change.
            LivePreviewSource source = *livePreviewSource_;
            std::tie(source.cueText, source.textIsSample) =
                shownText(first.isEmpty() ? std::nullopt : std::optional<QString>(first.first().text));
            setLivePreviewSource(source);
        });
}

// Publishes a source before returning and lets the slow parts follow. A focused item is taken
// whether or not it is ticked; without one, or when its path is not in the list, the first ticked
// item of the requested orientation is used.
void BatchStylePreview::loadLivePreview(VideoOrientation orientation,
                                           const std::optional<QString> &focusedRelativePath)
{
    // What was being cut for the last request is not this one's.
    sampleSplit_->cancel();
    const BatchSubtitleItem *candidate = nullptr;
    if (focusedRelativePath)
        candidate = findItem(list_, *focusedRelativePath);
    if (!candidate) {
        for (const BatchSubtitleItem &listed : list_.items()) {
            if (list_.selectedIDs().contains(listed.relativePath) && orientationOf(listed) == orientation) {
                candidate = &listed;
                break;
            }
        }
    }
    if (!candidate) {
        // Without a name this source matches no item, so a split or grab still on its way cannot
        // patch it.
        setLivePreviewSource(LivePreviewSource{orientation, std::nullopt, QImage(), sampleSentence(), true});
        return;
    }
    // The item's own shape overrides the requested one: a focused 1920×1080 video is shown as
    // landscape, with the landscape layout, even when portrait was asked for.
    const VideoOrientation own = orientationOf(*candidate);
    const BatchSubtitleLayout &layout = own == VideoOrientation::portrait ? list_.style().portrait : list_.style().landscape;
    const std::optional<QString> path = subtitlePath(*candidate);
    std::pair<QString, bool> shown = shownText(std::nullopt);
    if (path && isLarge(*path)) {
        // A long subtitle is cut on the worker; meanwhile the preview keeps
        // what it showed of this item, or the sample sentence.
        if (livePreviewSource_ && livePreviewSource_->sourceName == candidate->relativePath)
            shown = {livePreviewSource_->cueText, livePreviewSource_->textIsSample};
        // The result patches the source published further down, which it recognises by this item's
        // path.
        startSampleText(*candidate, *path, cueCut(layout));
    } else if (path) {
        shown = shownText(firstCueText(*path, cueCut(layout)));
    }
    const auto [text, textIsSample] = shown;
    // Frames are cached per item and orientation, so loading an item again after a style change
    // needs no new grab. Only successful grabs are stored; after a failed one the next load tries
    // again.
    const QString key = candidate->relativePath + QLatin1Char('|') + rawValue(own);
    if (const auto cached = livePreviewFrames_.constFind(key); cached != livePreviewFrames_.cend()) {
        setLivePreviewSource(LivePreviewSource{own, candidate->relativePath, *cached, text, textIsSample});
        return;
    }
    // Published before the grab starts, because the grab adds its frame only to a source that
    // already names this item.
    setLivePreviewSource(LivePreviewSource{own, candidate->relativePath, QImage(), text, textIsSample});
    // Raised before the coroutine is created: for a replaced source it lowers the flag without
    // waiting, and raising it afterwards would leave it on.
    setIsLoadingLivePreviewFrame(true);
    keepTask(grabLivePreviewFrame(*candidate, own, key));
}

// Stores the frame under key even if another item is shown by then, and patches the published
// source only while name and orientation still match. Both ways out lower the loading flag and
// schedule the removal of the finished task.
BatchTask BatchStylePreview::grabLivePreviewFrame(BatchSubtitleItem item, VideoOrientation orientation, QString key)
{
    if (BatchSourcePins::replacement(item)) {
        setIsLoadingLivePreviewFrame(false);
        Q_EMIT replacedSourceFound();
        dropFinishedTasksLater();
        co_return;
    }
    const FrameGrab frame = co_await grab(item.url, 800);
    if (!frame.image.isNull()) {
        // Changed on a copy, because the setter compares with the stored map: an insert in place
        // would look like no change and raise no signal.
        QMap<QString, QImage> frames = livePreviewFrames_;
        frames.insert(key, frame.image);
        setLivePreviewFrames(frames);
        if (livePreviewSource_ && livePreviewSource_->sourceName == item.relativePath
            && livePreviewSource_->orientation == orientation) {
            // Taken from the source as it is now, so a cue text that the split put in during the
            // grab is kept.
            LivePreviewSource source = *livePreviewSource_;
            source.frame = frame.image;
            setLivePreviewSource(source);
        }
    }
    setIsLoadingLivePreviewFrame(false);
    dropFinishedTasksLater();
}
