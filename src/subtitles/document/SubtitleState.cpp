/*
 * Holds the core of an editable subtitle document: the cue list, a few display settings, and the
 * parts that cut, translate, search, style and shift the cues. The constructor wires the
 * document's signals to the parts that follow its changes. Cue edits here end in setCues for a
 * whole list or replaceCue for one cue; both compare first, then update the list, the position
 * index and the revision before they signal. The parts reach the cues through the interfaces the
 * document implements, and the split uses the revision to recognise that its pieces were made from
 * an older list.
 */
#include "subtitles/document/SubtitleState.h"

#include "services/ObservedField.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QThread>
#include <QUndoStack>

#include <algorithm>

// The parts take a reference to a document that is still being built. They are created without a
// QObject parent, so the unique_ptr members alone own them.
SubtitleState::SubtitleState(std::shared_ptr<SubtitleTranslator> translator,
                             std::shared_ptr<DeepLDocumentTranslator> documentTranslator,
                             std::shared_ptr<TranslationCredentialStoring> credentialStore,
                             QObject *parent)
    : QObject(parent),
      undoManager_(new QUndoStack(this)),
      split_(std::make_unique<SubtitleSplit>(*this)),
      cueListView_(std::make_unique<CueListViewState>(static_cast<const ListedCues &>(*this))),
      findReplace_(std::make_unique<CueFindReplace>(static_cast<SearchableCues &>(*this))),
      translationRun_(std::make_unique<SubtitleTranslationRun>(*this, std::move(translator),
                                                               std::move(documentTranslator),
                                                               std::move(credentialStore))),
      burnStyle_(std::make_unique<SubtitleBurnStyle>(*this)),
      timeShift_(std::make_unique<CueTimeShift>(static_cast<RetimableCues &>(*this)))
{
    // The split ends first, as it did before the translation was a part.
    connect(this, &SubtitleState::materialReplaced, split_.get(), &SubtitleSplit::materialReplaced);
    // Directly connected slots run in the order they were connected, so moving these lines changes
    // which part hears a signal first.
    connect(this, &SubtitleState::materialReplaced, translationRun_.get(), &SubtitleTranslationRun::materialReplaced);
    // This slot calls back into setCues, so cuesChanged can fire while materialLoaded is still
    // being delivered.
    connect(this, &SubtitleState::materialLoaded, split_.get(), &SubtitleSplit::materialLoaded);
    connect(this, &SubtitleState::undoStepRestoring, split_.get(), &SubtitleSplit::undoStepRestoring);
    // Saved part states are matched to parts by position. The split's any_cast throws if it is
    // handed another part's state.
    addUndoableState(split_.get());
    CueListViewState *view = cueListView_.get();
    connect(this, &SubtitleState::materialReplaced, view, &CueListViewState::materialReplaced);
    connect(this, &SubtitleState::cuesRemoved, view, &CueListViewState::cuesRemoved);
    connect(this, &SubtitleState::cuesPasted, view, &CueListViewState::cuesPasted);
    connect(this, &SubtitleState::cuesRemade, view, &CueListViewState::cuesRemade);
    connect(this, &SubtitleState::cuesJoinedOrCut, view, &CueListViewState::cuesJoinedOrCut);
    connect(this, &SubtitleState::cuesChanged, view, &CueListViewState::cuesChanged);
    // The slot takes no argument, so Qt drops the position and the view treats one changed cue
    // like a new list.
    connect(this, &SubtitleState::cueChanged, view, &CueListViewState::cuesChanged);
    addUndoableState(view);
    connect(this, &SubtitleState::cuesChanged, timeShift_.get(), &CueTimeShift::cuesChanged);
    connect(this, &SubtitleState::cueChanged, timeShift_.get(), &CueTimeShift::cuesChanged);
}

// Defined here because deleting through unique_ptr needs the complete part types, which the header
// only forward declares.
SubtitleState::~SubtitleState() = default;

void SubtitleState::close()
{
    assertMainThread();
    if (closed_)
        return;
    // Set before anything is told, so a slot of closed() that calls close() again returns at once.
    closed_ = true;
    translationRun_->documentClosed();
    // Called directly instead of emitting materialReplaced, so the cue list view hears nothing and
    // the cues stay.
    split_->materialReplaced();
    Q_EMIT closed();
}

void SubtitleState::assertMainThread() const
{
    // Checked in debug builds only; Qt compiles the assertion out of release builds.
    Q_ASSERT_X(QThread::currentThread() == thread(), "SubtitleState",
               "a subtitle document is used on its own (the main) thread only");
}

void SubtitleState::setCues(const QList<SubtitleCue> &cues)
{
    assertMainThread();
    // An equal list leaves the revision alone, so a split still running on these cues can land.
    if (cues_ == cues)
        return;
    cues_ = cues;
    // Index and revision change before the signal, so a slot that calls indexOfCue already gets
    // positions in the new list.
    cuePositionsStale_ = true;
    ++cuesRevision_;
    Q_EMIT cuesChanged();
}

void SubtitleState::setSourceFileName(const std::optional<QString> &name)
{
    assignConfined(*this, sourceFileName_, name, &SubtitleState::sourceFileNameChanged);
}




void SubtitleState::setOutputMode(SubtitleOutputMode mode)
{
    assignConfined(*this, outputMode_, mode, &SubtitleState::outputModeChanged);
}

void SubtitleState::setEditingText(bool editing)
{
    assignConfined(*this, isEditingText_, editing, &SubtitleState::isEditingTextChanged);
}




void SubtitleState::setPreviewVisible(bool visible)
{
    assignConfined(*this, isPreviewVisible_, visible, &SubtitleState::isPreviewVisibleChanged);
}





void SubtitleState::setBilingualDisplayMode(BilingualDisplayMode mode)
{
    assignConfined(*this, bilingualDisplayMode_, mode, &SubtitleState::bilingualDisplayModeChanged);
}




bool SubtitleState::hasTranslation() const
{
    return std::any_of(cues_.cbegin(), cues_.cend(),
                       [](const SubtitleCue &cue) { return cue.translatedText.has_value(); });
}

qsizetype SubtitleState::indexOfCue(const QUuid &id) const
{
    if (cuePositionsStale_) {
        cuePositions_.clear();
        cuePositions_.reserve(cues_.size());
        // Backwards, so that the first cue with an identifier wins.
        for (qsizetype i = cues_.size() - 1; i >= 0; --i)
            cuePositions_.insert(cues_[i].id, i);
        cuePositionsStale_ = false;
    }
    return cuePositions_.value(id, -1);
}

QSet<QUuid> SubtitleState::cueIDsWithIssues() const
{
    const CueIssueMap issues = scanCueIssues();
    QSet<QUuid> ids;
    ids.reserve(issues.size());
    for (auto it = issues.cbegin(); it != issues.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

void SubtitleState::announceCuesRemoved(const QSet<QUuid> &ids)
{
    Q_EMIT cuesRemoved(ids);
}

void SubtitleState::announceCuesRemade()
{
    Q_EMIT cuesRemade();
}

void SubtitleState::storeRetimedCues(QList<SubtitleCue> cues)
{
    // A cue whose start an edit moves past a neighbour's moves with it: the
    // list, the numbers its rows show under the time order and every export
    // stay in time order, as a read SRT file is. Equal starts keep their order.
    const auto byStart = [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; };
    // Checked through const iterators first, because begin() on a shared QList would copy every
    // cue even when the order is right.
    if (!std::is_sorted(cues.cbegin(), cues.cend(), byStart))
        std::stable_sort(cues.begin(), cues.end(), byStart);
    setCues(cues);
}

// The index must be valid, as it is not checked here. The cue keeps its place even when its start
// changes, since only storeRetimedCues sorts.
void SubtitleState::replaceCue(qsizetype index, const SubtitleCue &cue)
{
    assertMainThread();
    if (cues_[index] == cue)
        return;
    // Compared before the overwrite. With the same identifier the index stays right, because no
    // other cue moves.
    if (cues_[index].id != cue.id)
        cuePositionsStale_ = true;
    cues_[index] = cue;
    ++cuesRevision_;
    Q_EMIT cueChanged(index);
}

QSet<int> SubtitleState::markedCueIndices() const
{
    QSet<int> marked;
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        if (cues_[i].isMarked)
            marked.insert(int(i));
    }
    return marked;
}

std::optional<qsizetype> SubtitleState::cueIndex(double seconds) const
{
    // Start included, end excluded: at the boundary of two abutting cues the
    // later one shows; where cues overlap the earlier in the list wins.
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        // For cues 1–3 and 3–5, second 3 fails 3 < 3 on the first and matches the second, giving
        // 1. A cue that ends at or before its start matches no time, and a gap between cues gives
        // nullopt.
        if (cues_[i].start <= seconds && seconds < cues_[i].end)
            return i;
    }
    return std::nullopt;
}
