// Loading material into a document, the split tiers, and the undo mechanism
// every undoable edit shares.

#include "subtitles/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/BackgroundSplit.h"
#include "subtitles/SRTCodec.h"
#include "subtitles/SubtitleUndoCommand.h"
#include "subtitles/TextUnits.h"
#include "subtitles/UndoableState.h"

#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <utility>

void SubtitleState::loadRawSegments(const TimedTexts &segments,
                                    const std::optional<QString> &fileName,
                                    RecognitionSegmentation segmentation)
{
    TimedTexts raw;
    raw.reserve(segments.size());
    QStringList receivedTexts;
    receivedTexts.reserve(segments.size());
    for (const TimedText &segment : segments) {
        receivedTexts.append(segment.text);
        const QStringView text = TextUnits::trimmed(segment.text);
        if (text.isEmpty())
            continue;
        const double end = segment.start <= segment.end ? segment.end : segment.start;
        raw.append(TimedText{segment.start, end, text.toString()});
    }

    // Recognised text without any sentence-final mark gives no cue to merge
    // up to, so it is never merged.
    replaceMaterial(raw, true,
                    segmentation == RecognitionSegmentation::mergeSentences
                        && SentenceSplitter::containsSentenceEnding(receivedTexts),
                    fileName);
}

qsizetype SubtitleState::loadSRTText(const QString &text, const std::optional<QString> &fileName)
{
    // Parsing first: a rejected text leaves the document as it was.
    const SRTCodec::Reading reading = SRTCodec::read(text);

    replaceMaterial(reading.cues, false, true, fileName);
    return reading.skippedBlocks;
}

void SubtitleState::replaceMaterial(const TimedTexts &raw, bool transcribed, bool mergeAllowed,
                                    const std::optional<QString> &fileName, bool emptying)
{
    cancelBackgroundSplit();
    ++materialGeneration_;
    Q_EMIT materialReplaced(emptying);
    setRawSegments(raw);
    setRawSegmentsAreTranscribed(transcribed);
    setRawSegmentsMergeAllowed(mergeAllowed);
    setSourceFileName(fileName);
    assignSplitTier(SentenceSplitter::Tier::original);
    rebuildCuesFromSegments();
    // The cues of what was loaded before are no longer the document's.
    if (isSplitting_)
        setCues({});
    // Undo must never bring back the cues of what was loaded before.
    undoManager_->clear();
}

namespace {

qsizetype materialSize(const TimedTexts &segments)
{
    qsizetype size = 0;
    for (const TimedText &segment : segments)
        size += segment.text.size();
    return size;
}

} // namespace

void SubtitleState::rebuildCuesFromSegments()
{
    cancelBackgroundSplit();
    if (rawSegments_.isEmpty()) {
        setCues({});
        return;
    }
    // SRT material is never merged into sentences.
    BackgroundSplit::Request request{rawSegments_, splitTier_, maxCharsPerCue_.value_or(0),
                                     !maxCharsPerCue_.has_value(),
                                     rawSegmentsAreTranscribed_ && rawSegmentsMergeAllowed_};
    runSplit(
        materialSize(rawSegments_),
        [request = std::move(request)](const std::atomic_bool *stop) { return BackgroundSplit::cues(request, stop); },
        [this](QList<SubtitleCue> cues) {
            setCues(cues);
            return true;
        },
        std::nullopt);
}

void SubtitleState::runSplit(qsizetype material, SplitWork work, SplitLanding land, std::optional<PendingUndo> undo)
{
    cancelBackgroundSplit();
    if (!backgroundSplitThreshold_ || material < *backgroundSplitThreshold_) {
        if (land(work(nullptr)) && undo)
            registerUndo(std::move(undo->before), undo->actionName);
        return;
    }
    pendingUndo_ = std::move(undo);
    setSplitting(true);
    backgroundSplit_->start(std::move(work), [this, land = std::move(land)](QList<SubtitleCue> cues) {
        const bool changed = land(std::move(cues));
        // Read after landing: a tier change made meanwhile joined its step.
        std::optional<PendingUndo> undo = std::exchange(pendingUndo_, std::nullopt);
        setSplitting(false);
        if (changed && undo)
            registerUndo(std::move(undo->before), undo->actionName);
    });
}

void SubtitleState::setBackgroundSplitThreshold(std::optional<qsizetype> characters)
{
    backgroundSplitThreshold_ = characters;
}

void SubtitleState::cancelBackgroundSplit()
{
    backgroundSplit_->cancel();
    pendingUndo_.reset();
    setSplitting(false);
}

void SubtitleState::setSplitTier(SentenceSplitter::Tier tier)
{
    // The current tier again still rebuilds: the user asked for fresh cues.
    const QString actionName = localized("切换断句档位");
    // A change made while the cues of an earlier change are still being made
    // goes back with it, to the cues before both; one made while the cues of
    // a load are being made has nothing to go back to.
    std::optional<UndoSnapshot> before;
    if (!isSplitting_)
        before = makeUndoSnapshot();
    else if (pendingUndo_)
        before = pendingUndo_->before;
    assignSplitTier(tier);
    rebuildCuesFromSegments();
    Q_EMIT cuesRemade();
    if (!before)
        return;
    if (isSplitting_)
        pendingUndo_ = PendingUndo{std::move(*before), actionName};
    else
        registerUndo(std::move(*before), actionName);
}

void SubtitleState::reset()
{
    replaceMaterial({}, false, true, std::nullopt, true);
}

bool SubtitleState::hasEditsSinceLoad() const
{
    return !undoManager_->isClean() || typedIntoGeneration_ == materialGeneration_;
}

SubtitleState::DiscardLoss SubtitleState::discardLoss() const
{
    const bool translatedOrMarked = std::any_of(cues_.cbegin(), cues_.cend(), [](const SubtitleCue &cue) {
        return cue.translatedText.has_value() || cue.isMarked;
    });
    if (translatedOrMarked)
        return DiscardLoss::translationsOrMarks;
    // Cues still being cut from loaded material are that material; a
    // history alone, of a document with nothing in it, is not.
    if (cues_.isEmpty() && rawSegments_.isEmpty() && !isSplitting_)
        return DiscardLoss::nothing;
    return hasEditsSinceLoad() ? DiscardLoss::edits : DiscardLoss::material;
}

SubtitleState::UndoSnapshot SubtitleState::makeUndoSnapshot() const
{
    return UndoSnapshot{cues_, splitTier_, savePartStates()};
}

QList<std::any> SubtitleState::savePartStates() const
{
    QList<std::any> states;
    states.reserve(undoableParts_.size());
    for (const UndoableState *part : undoableParts_)
        states.append(part->saveForUndo());
    return states;
}

void SubtitleState::addUndoableState(UndoableState *part)
{
    undoableParts_.append(part);
}

void SubtitleState::restoreUndoSnapshot(const UndoSnapshot &snapshot)
{
    // What undo or redo brings back stands; cues still being made would
    // overwrite it.
    cancelBackgroundSplit();
    setCues(snapshot.cues);
    assignSplitTier(snapshot.splitTier);
    // A step taken before a part was added has nothing of it to bring back.
    for (qsizetype i = 0; i < undoableParts_.size() && i < snapshot.partStates.size(); ++i)
        undoableParts_[i]->restoreFromUndo(snapshot.partStates[i]);
}

void SubtitleState::registerUndo(UndoSnapshot before, const QString &actionName)
{
    undoManager_->push(new SubtitleUndoCommand(this, std::move(before), actionName));
}

void SubtitleState::registerCuesUndo(QList<SubtitleCue> before, const QString &actionName)
{
    registerUndo(UndoSnapshot{std::move(before), splitTier_, savePartStates()}, actionName);
}
