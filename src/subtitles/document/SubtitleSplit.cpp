#include "subtitles/document/SubtitleSplit.h"

#include "services/Localization.h"
#include "services/ObservedField.h"
#include "subtitles/document/BackgroundSplit.h"
#include "subtitles/document/SplittableCues.h"
#include "subtitles/text/TextUnits.h"

#include <utility>

namespace {

bool endsWithSentenceEnding(const QString &text)
{
    // Not trimmed: a trailing space or line break hides the sentence end.
    // The last few code units hold the last character, however long the text.
    const QList<QStringView> characters = TextUnits::characters(QStringView(text).right(16));
    return !characters.isEmpty()
        && SentenceSplitter::sentenceEndings().contains(characters.last().toString());
}

bool stopped(const std::atomic_bool *stop) { return stop && stop->load(std::memory_order_relaxed); }

qsizetype materialSize(const TimedTexts &segments)
{
    qsizetype size = 0;
    for (const TimedText &segment : segments)
        size += segment.text.size();
    return size;
}

qsizetype materialSize(const QList<SubtitleCue> &cues)
{
    qsizetype size = 0;
    for (const SubtitleCue &cue : cues)
        size += cue.text.size();
    return size;
}

// The length every re-split and merge measures: what a viewer reads.
bool isLong(const QString &text, int maxChars)
{
    return TextUnits::shownCharacterCount(text) >= maxChars;
}

// One fresh cue per piece.
QList<SubtitleCue> cuesOf(const TimedTexts &pieces)
{
    QList<SubtitleCue> made;
    made.reserve(pieces.size());
    for (const TimedText &piece : pieces)
        made.append(SubtitleCue::make(piece.start, piece.end, piece.text));
    return made;
}

QList<SubtitleCue> resplitOne(const SubtitleCue &cue, int maxChars, const std::atomic_bool *stop)
{
    return cuesOf(SentenceSplitter::resplit(TimedText{cue.start, cue.end, cue.text}, maxChars, stop));
}

// A long cue is replaced by its pieces, also when there is only one (it
// then loses its identifier, translation and mark); the others stay as
// they are.
QList<SubtitleCue> resplitLongCues(const QList<SubtitleCue> &cues, int maxChars, const std::atomic_bool *stop)
{
    QList<SubtitleCue> result;
    result.reserve(cues.size());
    for (const SubtitleCue &cue : cues) {
        if (stopped(stop))
            return {};
        if (!isLong(cue.text, maxChars))
            result.append(cue);
        else
            result.append(resplitOne(cue, maxChars, stop));
    }
    return result;
}

// Neighbours join while the text has no sentence end and the joined text
// stays under the limit.
QList<SubtitleCue> mergedIntoSentences(const QList<SubtitleCue> &cues, int maxChars, const std::atomic_bool *stop)
{
    QList<SubtitleCue> result;
    result.reserve(cues.size());
    SubtitleCue current = cues.first();
    for (qsizetype i = 1; i < cues.size(); ++i) {
        if (stopped(stop))
            return {};
        const SubtitleCue &next = cues[i];
        if (!current.text.isEmpty() && endsWithSentenceEnding(current.text)) {
            result.append(current);
            current = next;
            continue;
        }
        // The space goes between Chinese texts too.
        const QString combined = current.text + u' ' + next.text;
        if (!isLong(combined, maxChars)) {
            current = SubtitleCue::make(current.start, next.end, combined);
        } else {
            result.append(current);
            current = next;
        }
    }
    result.append(current);
    return result;
}

} // namespace

SubtitleSplit::SubtitleSplit(SplittableCues &document, QObject *parent)
    : QObject(parent), document_(document), backgroundSplit_(new BackgroundSplit(this))
{
}

// The worker goes with its owner, and with it the cues it was making.
SubtitleSplit::~SubtitleSplit() = default;

void SubtitleSplit::setRawSegments(const TimedTexts &segments)
{
    assignConfined(*this, material_.segments, segments, &SubtitleSplit::rawSegmentsChanged);
}

void SubtitleSplit::setRawSegmentsAreTranscribed(bool transcribed)
{
    assignConfined(*this, material_.transcribed, transcribed, &SubtitleSplit::rawSegmentsAreTranscribedChanged);
}

void SubtitleSplit::setRawSegmentsMergeAllowed(bool allowed)
{
    assignConfined(*this, material_.mergeAllowed, allowed, &SubtitleSplit::rawSegmentsMergeAllowedChanged);
}

void SubtitleSplit::assignSplitTier(SentenceSplitter::Tier tier)
{
    assignConfined(*this, splitTier_, tier, &SubtitleSplit::splitTierChanged);
}

void SubtitleSplit::setMaxCharsPerCue(const std::optional<int> &maxChars)
{
    assignConfined(*this, maxCharsPerCue_, maxChars, &SubtitleSplit::maxCharsPerCueChanged);
}

void SubtitleSplit::setResplitTargetMaxChars(int maxChars)
{
    assignConfined(*this, resplitTargetMaxChars_, maxChars, &SubtitleSplit::resplitTargetMaxCharsChanged);
}

void SubtitleSplit::setSplitting(bool splitting)
{
    assignConfined(*this, isSplitting_, splitting, &SubtitleSplit::isSplittingChanged);
}

bool SubtitleSplit::needsResplit(const SubtitleCue &cue) const { return isLong(cue.text, resplitTargetMaxChars_); }

std::any SubtitleSplit::saveForUndo() const { return splitTier_; }

void SubtitleSplit::restoreFromUndo(const std::any &saved)
{
    assignSplitTier(std::any_cast<SentenceSplitter::Tier>(saved));
}

void SubtitleSplit::materialReplaced() { cancelBackgroundSplit(); }

void SubtitleSplit::materialLoaded(const SubtitleMaterial &material)
{
    setRawSegments(material.segments);
    setRawSegmentsAreTranscribed(material.transcribed);
    setRawSegmentsMergeAllowed(material.mergeAllowed);
    assignSplitTier(SentenceSplitter::Tier::original);
    rebuildCuesFromSegments();
    // The cues of what was loaded before are no longer the document's.
    if (isSplitting_)
        document_.setCues({});
}

void SubtitleSplit::undoStepRestoring()
{
    // What undo or redo brings back stands.
    cancelBackgroundSplit();
}

void SubtitleSplit::rebuildCuesFromSegments()
{
    cancelBackgroundSplit();
    if (material_.segments.isEmpty()) {
        document_.setCues({});
        return;
    }
    // SRT material is never merged into sentences.
    BackgroundSplit::Request request{material_.segments, splitTier_, maxCharsPerCue_.value_or(0),
                                     !maxCharsPerCue_.has_value(),
                                     material_.transcribed && material_.mergeAllowed};
    runSplit(
        materialSize(material_.segments),
        [request = std::move(request)](const std::atomic_bool *stop) { return BackgroundSplit::cues(request, stop); },
        [this](QList<SubtitleCue> cues) {
            document_.setCues(cues);
            return true;
        },
        std::nullopt);
}

void SubtitleSplit::runSplit(qsizetype material, SplitWork work, SplitLanding land, std::optional<PendingUndo> undo)
{
    cancelBackgroundSplit();
    if (!backgroundSplitThreshold_ || material < *backgroundSplitThreshold_) {
        if (land(work(nullptr)) && undo)
            document_.registerUndoStep(std::move(undo->before), undo->actionName);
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
            document_.registerUndoStep(std::move(undo->before), undo->actionName);
    });
}

void SubtitleSplit::setBackgroundSplitThreshold(std::optional<qsizetype> characters)
{
    backgroundSplitThreshold_ = characters;
}

void SubtitleSplit::cancelBackgroundSplit()
{
    backgroundSplit_->cancel();
    pendingUndo_.reset();
    setSplitting(false);
}

void SubtitleSplit::setSplitTier(SentenceSplitter::Tier tier)
{
    // The current tier again still rebuilds: the user asked for fresh cues.
    const QString actionName = localized("切换断句档位");
    // A change made while the cues of an earlier change are still being made
    // goes back with it, to the cues before both; one made while the cues of
    // a load are being made has nothing to go back to.
    std::optional<std::any> before;
    if (!isSplitting_)
        before = document_.saveUndoStep();
    else if (pendingUndo_)
        before = pendingUndo_->before;
    assignSplitTier(tier);
    rebuildCuesFromSegments();
    document_.announceCuesRemade();
    if (!before)
        return;
    if (isSplitting_)
        pendingUndo_ = PendingUndo{std::move(*before), actionName};
    else
        document_.registerUndoStep(std::move(*before), actionName);
}

void SubtitleSplit::resplitCue(const SubtitleCue &cue)
{
    const qsizetype index = document_.indexOfCue(cue.id);
    if (index < 0 || isSplitting_)
        return;
    const SubtitleCue stored = document_.cues()[index];
    const int maxChars = resplitTargetMaxChars_;
    const quint64 revision = document_.cuesRevision();
    runSplit(
        stored.text.size(),
        [stored, maxChars](const std::atomic_bool *stop) { return resplitOne(stored, maxChars, stop); },
        [this, revision, oldID = stored.id](QList<SubtitleCue> pieces) {
            const qsizetype at = document_.indexOfCue(oldID);
            if (pieces.size() < 2 || document_.cuesRevision() != revision || at < 0)
                return false;
            // Built in one pass: inserting the pieces one by one moved every
            // cue after them once per piece.
            const QList<SubtitleCue> &cues = document_.cues();
            QList<SubtitleCue> changed;
            changed.reserve(cues.size() - 1 + pieces.size());
            changed.append(cues.mid(0, at));
            changed.append(std::move(pieces));
            changed.append(cues.mid(at + 1));
            document_.storeRetimedCues(std::move(changed));
            document_.announceCuesRemoved({oldID});
            return true;
        },
        PendingUndo{document_.saveUndoStep(), localized("再次分句")});
}

void SubtitleSplit::resplitAllLongCues()
{
    // A step also when no cue is long: the user asked for it.
    if (isSplitting_)
        return;
    replaceCuesBySplit(
        [cues = document_.cues(), maxChars = resplitTargetMaxChars_](const std::atomic_bool *stop) {
            return resplitLongCues(cues, maxChars, stop);
        },
        localized("一键再分句"));
}

void SubtitleSplit::mergeAllIntoSentences()
{
    if (document_.cues().size() < 2 || isSplitting_)
        return;
    replaceCuesBySplit(
        [cues = document_.cues(), maxChars = resplitTargetMaxChars_](const std::atomic_bool *stop) {
            return mergedIntoSentences(cues, maxChars, stop);
        },
        localized("一键合句"));
}

void SubtitleSplit::replaceCuesBySplit(SplitWork work, const QString &actionName)
{
    const quint64 revision = document_.cuesRevision();
    runSplit(
        materialSize(document_.cues()), std::move(work),
        [this, revision](QList<SubtitleCue> cues) {
            // Made from a list that is no longer the document's.
            if (document_.cuesRevision() != revision)
                return false;
            document_.storeRetimedCues(cues);
            document_.announceCuesRemade();
            return true;
        },
        PendingUndo{document_.saveUndoStep(), actionName});
}
