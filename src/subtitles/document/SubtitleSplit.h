#pragma once

#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/document/SubtitleMaterial.h"
#include "subtitles/text/TimedText.h"
#include "subtitles/document/UndoableState.h"

#include <QObject>
#include <QString>

#include <any>
#include <atomic>
#include <functional>
#include <optional>

class BackgroundSplit;
class SplittableCues;

// How one document's cues are cut from its material: the raw segments a
// load handed over, the tier and the length cap the sentence splitter
// applies to them, the threshold the re-split and merge commands measure
// by, and the worker that makes the cues of large material off the main
// thread. It reads and writes the cues only through the document's
// SplittableCues side; the document tells it of new material through
// `materialReplaced` and `materialLoaded`, and of an undo step about to
// come back through `undoStepRestoring`. The tier goes back and forth with
// the document's undo steps.
//
// An observable model confined to the main thread, like the document.
class SubtitleSplit : public QObject, public UndoableState {
    Q_OBJECT

public:
    explicit SubtitleSplit(SplittableCues &document, QObject *parent = nullptr);
    // The split under way ends with the part.
    ~SubtitleSplit() override;

    // --- Observed fields -------------------------------------------------

    const TimedTexts &rawSegments() const { return material_.segments; }
    void setRawSegments(const TimedTexts &segments);
    bool rawSegmentsAreTranscribed() const { return material_.transcribed; }
    void setRawSegmentsAreTranscribed(bool transcribed);
    bool rawSegmentsMergeAllowed() const { return material_.mergeAllowed; }
    void setRawSegmentsMergeAllowed(bool allowed);
    SentenceSplitter::Tier splitTier() const { return splitTier_; }
    // Stores the tier only; setSplitTier rebuilds the cues (an undoable step).
    void assignSplitTier(SentenceSplitter::Tier tier);
    // Absent: the splitter's automatic length rule.
    const std::optional<int> &maxCharsPerCue() const { return maxCharsPerCue_; }
    void setMaxCharsPerCue(const std::optional<int> &maxChars);
    // What re-splitting and merging count as long, in characters shown.
    int resplitTargetMaxChars() const { return resplitTargetMaxChars_; }
    void setResplitTargetMaxChars(int maxChars);
    bool isSplitting() const { return isSplitting_; }

    // --- Queries ---------------------------------------------------------

    // Whether re-splitting would cut the cue: it shows at least
    // resplitTargetMaxChars characters (formatting markup left out).
    bool needsResplit(const SubtitleCue &cue) const;

    // --- Making cues -----------------------------------------------------

    // Rebuilds the cues with the new tier, also when it is the current one.
    // Undoable.
    void setSplitTier(SentenceSplitter::Tier tier);
    // Fresh cues from the raw segments: new identifiers, no translations, no
    // marks; what becomes of the selection is the callers' to announce.
    void rebuildCuesFromSegments();

    // From now on, material of at least `characters` code units is split on
    // a worker thread: a load, a tier change, a rebuild and the commands
    // that cut or join cues (re-splitting one or all long cues, merging all
    // into sentences) return at once, `isSplitting` holds until the cues
    // arrive, and a load empties the cue list meanwhile. A new load, a
    // reset, a tier change or an undo drops the split under way; a command
    // undoes as one step once its cues are in, and its cues are dropped when
    // the list they were made from was changed meanwhile. Absent (the
    // default): every split runs where it is asked for.
    void setBackgroundSplitThreshold(std::optional<qsizetype> characters);

    // The commands that re-split or merge the whole list, or re-split one
    // cue, do nothing while cues are being made.
    void resplitCue(const SubtitleCue &cue);
    void resplitAllLongCues();
    void mergeAllIntoSentences();

    // --- What the document tells it ---------------------------------------

    // The document's material is going: the split under way ends, and the
    // undo step it was to register with it.
    void materialReplaced();
    // The document's new material: the tier goes back to the original and
    // the cues are made from it (emptied while the worker makes them).
    void materialLoaded(const SubtitleMaterial &material);
    // An undo or redo is about to put a step's cues back: cues still being
    // made would overwrite them, so the split under way ends.
    void undoStepRestoring();

Q_SIGNALS:
    void rawSegmentsChanged();
    void rawSegmentsAreTranscribedChanged();
    void rawSegmentsMergeAllowedChanged();
    void splitTierChanged();
    void maxCharsPerCueChanged();
    void resplitTargetMaxCharsChanged();
    void isSplittingChanged();

private:
    // The tier, kept in each of the document's undo steps.
    std::any saveForUndo() const override;
    void restoreFromUndo(const std::any &saved) override;

    // Drops the split under way in the background, and the undo step it
    // was to register.
    void cancelBackgroundSplit();
    // Every command that makes cues by cutting or joining texts goes through
    // here: `work` makes them from copies it holds, on the worker thread
    // when the material (`material` code units) reaches the background
    // threshold and at once otherwise, and `land` applies them on the main
    // thread, answering whether it changed the document; then `undo` (or
    // the step a tier change made meanwhile joined to it) is registered.
    // While the worker runs `isSplitting` holds and the call has returned.
    using SplitWork = std::function<QList<SubtitleCue>(const std::atomic_bool *stop)>;
    using SplitLanding = std::function<bool(QList<SubtitleCue> cues)>;
    struct PendingUndo {
        // The document's own step, as it handed it over.
        std::any before;
        QString actionName;
    };
    void runSplit(qsizetype material, SplitWork work, SplitLanding land, std::optional<PendingUndo> undo);
    // The whole cue list replaced by what `work` makes of it, as one step
    // named `actionName`, and announced as remade.
    void replaceCuesBySplit(SplitWork work, const QString &actionName);
    void setSplitting(bool splitting);

    SplittableCues &document_;
    SubtitleMaterial material_;
    SentenceSplitter::Tier splitTier_ = SentenceSplitter::Tier::original;
    std::optional<int> maxCharsPerCue_;
    int resplitTargetMaxChars_ = 90;
    BackgroundSplit *backgroundSplit_ = nullptr;
    std::optional<qsizetype> backgroundSplitThreshold_;
    bool isSplitting_ = false;
    // The step the split under way registers once its cues are in.
    std::optional<PendingUndo> pendingUndo_;
};
