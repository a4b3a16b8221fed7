// The operations that change a document's cue list directly. The raw
// segments stay as loaded, so the next tier change, load or reset drops
// these edits. Whole-list operations build the new list first and assign it
// once, so observers see one change.

#include "subtitles/document/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/text/FormattingTags.h"
#include "subtitles/text/ManualSplitRule.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Cue edits here work on copies: an operation finds its cues by identifier, changes a copy of one
// cue or of the whole list, and hands it back through replaceCue, setCues or storeRetimedCues. The
// last is used where cues are joined, cut or pasted, or where a new start breaks the order.
// Operations that record an undo step call makeUndoSnapshot before the change and registerUndo
// after it, because the snapshot copies the live list and the state of the undoable parts. Mark
// toggling and typed text register no step here.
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
    UndoSnapshot before = makeUndoSnapshot();
    QList<SubtitleCue> kept = cues_;
    kept.removeIf([&](const SubtitleCue &cue) { return cue.id == id; });
    setCues(kept);
    Q_EMIT cuesRemoved({id});
    registerUndo(std::move(before), actionName);
}

// Joins the chosen cues into one that spans their earliest start to their latest end, placed where
// the first of them stood. Unchosen cues in between are kept: joining 2–4 s and 6–9 s gives 2–9 s,
// inserted ahead of a cue that lay at 4–6 s.
void SubtitleState::mergeCues(const QSet<QUuid> &ids)
{
    if (ids.size() < 2)
        return;
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < cues_.size(); ++i) {
        if (ids.contains(cues_[i].id))
            positions.append(i);
    }
    // Identifiers may name cues that are not in the list, so the count is checked again on those
    // found.
    if (positions.size() < 2)
        return;

    QStringList texts;
    QStringList translations;
    double start = std::numeric_limits<double>::infinity();
    double end = -std::numeric_limits<double>::infinity();
    for (qsizetype position : positions) {
        const SubtitleCue &cue = cues_[position];
        texts.append(cue.text);
        // Skipping missing and empty translations avoids stray spaces in the joined text, and
        // leaves the merged cue with no translation when none has any.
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
    // Removing from the back keeps the remaining positions valid.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        merged.removeAt(*it);
    // Nothing before the first position was removed, so it is still a valid place. Merging the
    // last two of four cues leaves two, and inserting at 2 appends.
    merged.insert(std::min(position, merged.size()),
                  SubtitleCue::make(start, end, texts.join(u' '), translation));
    storeRetimedCues(merged);
    Q_EMIT cuesJoinedOrCut();
    registerUndo(std::move(before), actionName);
}

// Replaces one cue with one piece per original line. Translated lines must match the originals in
// number; without them the pieces carry no translation, even if the cue had one.
void SubtitleState::splitCue(const QUuid &id, const QStringList &originalLines,
                             const std::optional<QStringList> &translatedLines)
{
    if (originalLines.size() < 2)
        return;
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return;
    if (translatedLines && translatedLines->size() != originalLines.size())
        return;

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
        // The last piece takes the stored end instead of a sum, so rounding cannot shift it. With
        // durations of 2 and 4, a cue at 10–16 s becomes 10–12 and 12–16.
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

    // No anchor, or an unknown one, means the last cue. In an empty list the anchor stays -1, so
    // the block starts at 0 and is inserted at index 0.
    qsizetype anchor = after ? indexOfCue(*after) : -1;
    if (anchor < 0)
        anchor = cues_.size() - 1;
    const double base = anchor >= 0 ? cues_[anchor].end : 0.0;
    // The texts need not be in time order, so the earliest start is searched for. With an anchor
    // ending at 12, starts of 5 and 7 get an offset of 7 and become 12 and 14.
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
        pasted.insert(cue.id);
        changed.insert(insertAt++, cue);
    }
    storeRetimedCues(changed);
    Q_EMIT cuesPasted(pasted);
    registerUndo(std::move(before), actionName);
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
        const QString former = cue.text;
        // A cue without a translation ends up with empty text. Swapping it again restores the text
        // but leaves an empty translation rather than none.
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
    if (cue == cues_[index])
        return;
    replaceCue(index, cue);
    // Typing pushes no undo step here, so hasEditsSinceLoad compares this value with the current
    // generation. Loading raises the generation, which makes the note lapse.
    typedIntoGeneration_ = materialGeneration_;
}

void SubtitleState::updateCueTranslation(const QUuid &id, const std::optional<QString> &text)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return;
    SubtitleCue cue = cues_[index];
    // A null value removes the translation, which is distinct from storing an empty one.
    cue.translatedText = text;
    if (cue == cues_[index])
        return;
    replaceCue(index, cue);
    typedIntoGeneration_ = materialGeneration_;
}

// A null result means no error; it also covers an unknown cue and an unchanged time.
std::optional<CueTimeEntryError> SubtitleState::updateCueStart(const QUuid &id, double seconds)
{
    const qsizetype index = indexOfCue(id);
    if (index < 0)
        return std::nullopt;
    if (std::isinf(seconds))
        return CueTimeEntryError(CueTimeEntryError::Kind::unreadable);
    // Negative and not-a-number input becomes 0 before the length check, while infinity was
    // refused above.
    const double value = (std::isnan(seconds) || seconds < 0) ? 0.0 : seconds;
    SubtitleCue cue = cues_[index];
    // A cue keeps more than 0.05 s on screen.
    if (!(value < cue.end - 0.05))
        return CueTimeEntryError(CueTimeEntryError::Kind::startNotBeforeEnd);
    if (cue.start == value)
        return std::nullopt;
    const QString actionName = localized("修改开始时间");
    UndoSnapshot before = makeUndoSnapshot();
    cue.start = value;
    // A start moved past a neighbour's takes the cue to its place in time.
    const bool staysInPlace = (index == 0 || cues_[index - 1].start <= value)
        && (index + 1 == cues_.size() || value <= cues_[index + 1].start);
    // Equal starts count as in place. With starts 1, 5 and 9, moving the middle cue to 7 replaces
    // it where it is; moving it to 10 goes through storeRetimedCues.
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
    // The negated test also refuses when the start is not a number. For a start of 2.0, an end of
    // 2.04 is refused and 2.1 is accepted.
    if (!(seconds > cue.start + 0.05))
        return CueTimeEntryError(CueTimeEntryError::Kind::endNotAfterStart);
    if (cue.end == seconds)
        return std::nullopt;
    const QString actionName = localized("修改结束时间");
    UndoSnapshot before = makeUndoSnapshot();
    cue.end = seconds;
    // Order goes by start, so a new end never moves the cue. It may now run into the next one,
    // which scanCueIssues reports as an overlap.
    replaceCue(index, cue);
    registerUndo(std::move(before), actionName);
    return std::nullopt;
}
