// The operations that change a document's cue list directly. The raw
// segments stay as loaded, so the next tier change, load or reset drops
// these edits. Whole-list operations build the new list first and assign it
// once, so observers see one change.

#include "subtitles/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/FormattingTags.h"
#include "subtitles/ManualSplitRule.h"
#include "subtitles/TextUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool endsWithSentenceEnding(const QString &text)
{
    // Not trimmed: a trailing space or line break hides the sentence end.
    // The last few code units hold the last character, however long the text.
    const QList<QStringView> characters = TextUnits::characters(QStringView(text).right(16));
    return !characters.isEmpty()
        && SentenceSplitter::sentenceEndings().contains(characters.last().toString());
}

// A null flag means the work cannot be stopped. Relaxed order is enough because the flag is only
// polled and guards no other data here.
bool stopped(const std::atomic_bool *stop) { return stop && stop->load(std::memory_order_relaxed); }

// Counts UTF-16 code units of the original texts, without translations. It gives runSplit the size
// of the job, not the length a viewer reads.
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
    // Reaching the limit already counts as long: with a limit of 20, a text of 19 shown characters
    // fits and one of 20 does not.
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
        // A stopped run gives an empty list rather than the part done so far, so a half-made list
        // is not handed on.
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
    // Needs at least one cue; mergeAllIntoSentences turns away lists of fewer than two. From here
    // on, current is the group still being built.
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
        // With a limit of 20 and no sentence ends, texts of 8, 7 and 6 characters give two cues: 8
        // + 1 + 7 is 16 and joins, 16 + 1 + 6 is 23 and does not, so the third text begins a new
        // group.
        if (!isLong(combined, maxChars)) {
            // The joined cue is made anew from times and text, so the translations of its parts
            // are not carried over. A cue that joins with nothing is appended as it was,
            // identifier included.
            current = SubtitleCue::make(current.start, next.end, combined);
        } else {
            result.append(current);
            current = next;
        }
    }
    // A group is appended only when the next one begins, so the last group is still open after the
    // loop.
    result.append(current);
    return result;
}

} // namespace

// The same test the whole-list run uses, so a cue reported here is one that resplitAllLongCues
// would replace.
bool SubtitleState::needsResplit(const SubtitleCue &cue) const { return isLong(cue.text, resplitTargetMaxChars_); }

// Changes a copy and hands it to replaceCue rather than writing into cues_. No undo step is
// registered here, and an unknown identifier does nothing.
void SubtitleState::toggleMark(const QUuid &id)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return;
    SubtitleCue cue = cues_[index];
    cue.isMarked = !cue.isMarked;
    replaceCue(index, cue);
}

void SubtitleState::deleteCue(const QUuid &id)
{
    // An unknown identifier still records a step, one that changes nothing.
    const QString actionName = localized("删除字幕");
    // The snapshot has to be taken before the list changes, as it holds the state that undo
    // returns to. It is registered last, once the edit is done; the other undoable edits keep this
    // order.
    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> kept = cues_;
    kept.removeIf([&](const SubtitleCue &cue) { return cue.id == id; });
    setCues(kept);
    // Sent after the list is replaced, so a listener that reads the cues no longer finds this one.
    Q_EMIT cuesRemoved({id});
    registerUndo(std::move(before), actionName);
}

// Joins the chosen cues into one at the place of the first. They need not be neighbours: cues
// between them that were not chosen stay in the list. Texts are joined in list order, since a set
// has no order of its own.
void SubtitleState::mergeCues(const QSet<QUuid> &ids)
{
    if (ids.size() < 2)
        return;
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        if (ids.contains(cues_[i].id))
            positions.append(i);
    }
    // The set may name cues that are no longer in the list, so what was really found is counted
    // again.
    if (positions.size() < 2)
        return;

    QStringList texts;
    QStringList translations;
    // The infinities let the first cue win both comparisons. Every chosen cue is compared because
    // the last in the list need not be the last to end: cues of 1 to 8 and 3 to 5 become one of 1
    // to 8.
    double start = std::numeric_limits<double>::infinity();
    double end = -std::numeric_limits<double>::infinity();
    for (qsizetype position : positions) {
        const SubtitleCue &cue = cues_[position];
        texts.append(cue.text);
        // Empty translations are skipped so that the join gets no stray spaces. If none remains,
        // the merged cue has no translation at all rather than an empty one.
        if (cue.translatedText && !cue.translatedText->isEmpty())
            translations.append(*cue.translatedText);
        start = std::min(start, cue.start);
        end = std::max(end, cue.end);
    }
    std::optional<QString> translation;
    if (!translations.isEmpty())
        translation = translations.join(u' ');
    const qsizetype position = positions.first();

    const QString actionName = localized("合并字幕");
    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> merged = cues_;
    // Runs backwards because each removal shifts the cues behind it: for positions 1, 3 and 4,
    // taking out 1 first would leave 3 and 4 pointing one cue too far.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        merged.removeAt(*it);
    // Nothing before the first chosen position was removed, so it still marks the right place.
    // With 1 and 3 taken out of five cues, the new one goes in at 1 among the remaining three.
    merged.insert(std::min(position, merged.size()),
                  SubtitleCue::make(start, end, texts.join(u' '), translation));
    storeRetimedCues(merged);
    Q_EMIT cuesJoinedOrCut();
    registerUndo(std::move(before), actionName);
}

// The argument only supplies the identifier. Text and times are read from the stored cue, so an
// outdated copy held by the caller is not what gets split.
void SubtitleState::resplitCue(const SubtitleCue &cue)
{
    const qsizetype index = indexOfCue(cue.id);
    if (index < 0 || isSplitting_)
        return;
    // The cue and the limit are copied into the work, so that it reads no member of this object
    // while it runs.
    const SubtitleCue stored = cues_[index];
    const int maxChars = resplitTargetMaxChars_;
    const quint64 revision = cuesRevision_;
    runSplit(
        stored.text.size(),
        [stored, maxChars](const std::atomic_bool *stop) { return resplitOne(stored, maxChars, stop); },
        [this, revision, oldID = stored.id](QList<SubtitleCue> pieces) {
            // The position is looked up again by identifier instead of reusing the earlier index.
            // The pieces are refused, with the list untouched, if there are fewer than two, if the
            // list has changed since the start, or if the cue is gone.
            const qsizetype at = indexOfCue(oldID);
            if (pieces.size() < 2 || cuesRevision_ != revision || at < 0)
                return false;
            QList<SubtitleCue> changed = cues_;
            changed.removeAt(at);
            for (qsizetype i = 0; i < pieces.size(); ++i)
                changed.insert(at + i, pieces[i]);
            storeRetimedCues(changed);
            Q_EMIT cuesRemoved({oldID});
            return true;
        },
        PendingUndo{makeUndoSnapshot(), localized("再次分句")});
}

// The given lines replace the stored text; only the times come from the cue. Without translated
// lines the new cues have no translation, even if the old cue had one.
void SubtitleState::splitCue(const QUuid &id, const QStringList &originalLines,
                             const std::optional<QStringList> &translatedLines)
{
    if (originalLines.size() < 2)
        return;
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return;
    // Translated lines are paired with the original lines by index below, so the two counts must
    // agree.
    if (translatedLines && translatedLines->size() != originalLines.size())
        return;

    // A reference into cues_, which is fine only because the list is not replaced until all pieces
    // have been made.
    const SubtitleCue &stored = cues_[index];
    // Time is shared by words, so a long line stays on screen longer.
    const QList<double> durations =
        ManualSplitRule::pieceDurations(originalLines, std::max(0.0, stored.end - stored.start));
    // Each new cue shows alone: it carries the formatting open where its line starts.
    const QStringList texts = FormattingTags::balanced(originalLines);
    const std::optional<QStringList> translations =
        translatedLines ? std::optional<QStringList>(FormattingTags::balanced(*translatedLines)) : std::nullopt;
    QList<SubtitleCue> pieces;
    double start = stored.start;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const bool last = i + 1 == texts.size();
        // The last piece takes the cue's own end instead of a sum, so rounding cannot shift it. A
        // cue from 10 to 12 with durations 1.2 and 0.8 gives 10 to 11.2 and 11.2 to 12.
        const double end = last ? stored.end : start + durations[i];
        std::optional<QString> translation;
        if (translations)
            translation = translations->at(i);
        pieces.append(SubtitleCue::make(start, end, texts[i], translation));
        start = end;
    }

    const QString actionName = localized("拆分字幕");
    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> changed = cues_;
    changed.removeAt(index);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        changed.insert(index + i, pieces[i]);
    storeRetimedCues(changed);
    Q_EMIT cuesJoinedOrCut();
    registerUndo(std::move(before), actionName);
}

void SubtitleState::pasteCues(const TimedTexts &texts, const std::optional<QUuid> &after)
{
    if (texts.isEmpty())
        return;
    const QString actionName = localized("粘贴字幕");
    UndoSnapshot before = makeUndoSnapshot();

    qsizetype anchor = after ? indexOfCue(*after) : -1;
    // A missing or unknown anchor falls back to the last cue. In an empty list that leaves -1, so
    // the block starts at time 0 and goes in at position 0.
    if (anchor < 0)
        anchor = cues_.size() - 1;
    const double base = anchor >= 0 ? cues_[anchor].end : 0.0;
    // The smallest start is searched for because the pasted texts need not be in time order. If
    // the anchor ends at 12 and the texts start at 5 and 3, the offset is 9 and they land at 14
    // and 12.
    double earliest = texts.first().start;
    for (const TimedText &text : texts)
        earliest = std::min(earliest, text.start);
    // The block keeps its own timing and begins where the anchor cue ends.
    const double offset = base - earliest;

    QList<SubtitleCue> changed = cues_;
    QSet<QUuid> pasted;
    qsizetype insertAt = anchor + 1;
    for (const TimedText &text : texts) {
        const SubtitleCue cue = SubtitleCue::make(text.start + offset, text.end + offset, text.text);
        // Collected by identifier rather than by position, since storing the retimed list can move
        // cues to their place in time.
        pasted.insert(cue.id);
        changed.insert(insertAt++, cue);
    }
    storeRetimedCues(changed);
    Q_EMIT cuesPasted(pasted);
    registerUndo(std::move(before), actionName);
}

void SubtitleState::resplitAllLongCues()
{
    // A step also when no cue is long: the user asked for it.
    if (isSplitting_)
        return;
    // The captures copy the cue list and the limit, so the work keeps to the state at the moment
    // of the call. A result that comes after the list has changed is refused by the revision check
    // in replaceCuesBySplit.
    replaceCuesBySplit(
        [cues = cues_, maxChars = resplitTargetMaxChars_](const std::atomic_bool *stop) {
            return resplitLongCues(cues, maxChars, stop);
        },
        localized("一键再分句"));
}

void SubtitleState::mergeAllIntoSentences()
{
    if (cues_.size() < 2 || isSplitting_)
        return;
    replaceCuesBySplit(
        [cues = cues_, maxChars = resplitTargetMaxChars_](const std::atomic_bool *stop) {
            return mergedIntoSentences(cues, maxChars, stop);
        },
        localized("一键合句"));
}

// The shared path of the two whole-list runs. The revision and the undo snapshot are both taken
// now, before the work begins: the first to recognise an outdated result, the second to hold the
// list as it was. The work returns the complete new list, not only the cues it changed.
void SubtitleState::replaceCuesBySplit(SplitWork work, const QString &actionName)
{
    const quint64 revision = cuesRevision_;
    runSplit(
        materialSize(cues_), std::move(work),
        [this, revision](QList<SubtitleCue> cues) {
            // Made from a list that is no longer the document's.
            if (cuesRevision_ != revision)
                return false;
            storeRetimedCues(cues);
            Q_EMIT cuesRemade();
            return true;
        },
        PendingUndo{makeUndoSnapshot(), actionName});
}

void SubtitleState::swapOriginalAndTranslation(const QSet<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    const QString actionName = localized("交换原文译文");
    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> swapped = cues_;
    for (SubtitleCue &cue : swapped) {
        if (!ids.contains(cue.id))
            continue;
        // The text is saved first because the next line overwrites it. A cue without a translation
        // ends up with an empty text and its former text as the translation. Times stay the same,
        // so setCues is enough afterwards.
        const QString former = cue.text;
        cue.text = cue.translatedText.value_or(QString());
        cue.translatedText = former;
    }
    setCues(swapped);
    registerUndo(std::move(before), actionName);
}

void SubtitleState::updateCueText(const QUuid &id, const QString &text)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return;
    SubtitleCue cue = cues_[index];
    cue.text = text;
    // An edit that changes nothing stops here, so it neither replaces the cue nor counts as
    // typing.
    if (cue == cues_[index])
        return;
    replaceCue(index, cue);
    // Notes that the present material has been typed into. The note matches only while
    // materialGeneration_ keeps this value.
    typedIntoGeneration_ = materialGeneration_;
}

void SubtitleState::updateCueTranslation(const QUuid &id, const std::optional<QString> &text)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return;
    SubtitleCue cue = cues_[index];
    // Stored as given: no value removes the translation, while an empty string leaves an empty one
    // in place.
    cue.translatedText = text;
    if (cue == cues_[index])
        return;
    replaceCue(index, cue);
    typedIntoGeneration_ = materialGeneration_;
}

// An empty return means there is no error to show. That includes an unknown cue and a start that
// is already the stored one.
std::optional<CueTimeEntryError> SubtitleState::updateCueStart(const QUuid &id, double seconds)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return std::nullopt;
    // Only infinity is unreadable here. NaN and negative values pass on and become 0 in the next
    // step, whereas updateCueEnd refuses NaN as well.
    if (std::isinf(seconds))
        return CueTimeEntryError(CueTimeEntryError::Kind::unreadable);
    const double value = (std::isnan(seconds) || seconds < 0) ? 0.0 : seconds;
    SubtitleCue cue = cues_[index];
    // A cue keeps more than 0.05 s on screen.
    if (!(value < cue.end - 0.05))
        return CueTimeEntryError(CueTimeEntryError::Kind::startNotBeforeEnd);
    // Checked before the snapshot, so entering the same time again leaves no undo step.
    if (cue.start == value)
        return std::nullopt;
    const QString actionName = localized("修改开始时间");
    UndoSnapshot before = makeUndoSnapshot();
    cue.start = value;
    // A start moved past a neighbour's takes the cue to its place in time.
    const bool staysInPlace = (index == 0 || cues_[index - 1].start <= value)
        && (index + 1 == cues_.size() || value <= cues_[index + 1].start);
    // With neighbours starting at 4 and 9, a new start of 6 changes the cue where it is, and so
    // does exactly 9. A start of 10 passes the next cue, so the whole list is stored again to
    // bring it into order.
    if (staysInPlace) {
        replaceCue(index, cue);
    } else {
        QList<SubtitleCue> changed = cues_;
        changed[index] = cue;
        storeRetimedCues(std::move(changed));
    }
    registerUndo(std::move(before), actionName);
    return std::nullopt;
}

std::optional<CueTimeEntryError> SubtitleState::updateCueEnd(const QUuid &id, double seconds)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return std::nullopt;
    if (!std::isfinite(seconds))
        return CueTimeEntryError(CueTimeEntryError::Kind::unreadable);
    SubtitleCue cue = cues_[index];
    // With a start of 10, an end of 10.1 passes and one of 10.03 is refused.
    if (!(seconds > cue.start + 0.05))
        return CueTimeEntryError(CueTimeEntryError::Kind::endNotAfterStart);
    if (cue.end == seconds)
        return std::nullopt;
    const QString actionName = localized("修改结束时间");
    UndoSnapshot before = makeUndoSnapshot();
    cue.end = seconds;
    // A cue's place in the list depends on its start, so a new end never moves it and replacing
    // the one cue is enough. An overlap with the next cue is not checked here.
    replaceCue(index, cue);
    registerUndo(std::move(before), actionName);
    return std::nullopt;
}
