// Loading material into a document, and the undo mechanism every undoable
// edit shares.

#include "subtitles/document/SubtitleState.h"

#include "services/Localization.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleUndoCommand.h"
#include "subtitles/text/TextUnits.h"
#include "subtitles/document/UndoableState.h"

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
    replaceMaterial(SubtitleMaterial{raw, true,
                                     segmentation == RecognitionSegmentation::mergeSentences
                                         && SentenceSplitter::containsSentenceEnding(receivedTexts)},
                    fileName);
}

qsizetype SubtitleState::loadSRTText(const QString &text, const std::optional<QString> &fileName,
                                     qsizetype *endsBeforeStart)
{
    // Parsing first: a rejected text leaves the document as it was.
    const SRTCodec::Reading reading = SRTCodec::read(text);
    if (endsBeforeStart)
        *endsBeforeStart = reading.endsBeforeStart;

    replaceMaterial(SubtitleMaterial{reading.cues, false, true}, fileName);
    return reading.skippedBlocks;
}

void SubtitleState::replaceMaterial(const SubtitleMaterial &material, const std::optional<QString> &fileName,
                                    bool emptying)
{
    ++materialGeneration_;
    Q_EMIT materialReplaced(emptying);
    holdsMaterial_ = !material.segments.isEmpty();
    // What was exported was the old material.
    exports_.clear();
    setSourceFileName(fileName);
    Q_EMIT materialLoaded(material);
    // Undo must never bring back the cues of what was loaded before.
    undoManager_->clear();
}

void SubtitleState::reset()
{
    replaceMaterial(SubtitleMaterial{}, std::nullopt, true);
}

bool SubtitleState::hasEditsSinceLoad() const
{
    return !undoManager_->isClean() || typedIntoGeneration_ == materialGeneration_;
}

SubtitleState::DiscardLoss SubtitleState::discardLoss() const
{
    if (exportCoverage() == ExportCoverage::whole)
        return DiscardLoss::nothing;
    const bool translatedOrMarked = std::any_of(cues_.cbegin(), cues_.cend(), [](const SubtitleCue &cue) {
        return cue.translatedText.has_value() || cue.isMarked;
    });
    if (translatedOrMarked)
        return DiscardLoss::translationsOrMarks;
    // Cues still being cut from loaded material are that material; a
    // history alone, of a document with nothing in it, is not.
    if (cues_.isEmpty() && !holdsMaterial_)
        return DiscardLoss::nothing;
    return hasEditsSinceLoad() ? DiscardLoss::edits : DiscardLoss::material;
}

void SubtitleState::noteExported(const QUuid &exportID, BilingualDisplayMode carried)
{
    ExportRecord record;
    record.cuesRevision = cuesRevision_;
    record.originals = carried != BilingualDisplayMode::translatedOnly;
    record.translations = carried != BilingualDisplayMode::originalOnly;
    exports_.insert(exportID, record);
}

void SubtitleState::setExportHeld(const QUuid &exportID, bool held)
{
    const auto found = exports_.find(exportID);
    if (found != exports_.end())
        found->held = held;
}

SubtitleState::ExportCoverage SubtitleState::exportCoverage() const
{
    ExportCoverage coverage = ExportCoverage::none;
    const bool translated = hasTranslation();
    for (const ExportRecord &record : exports_) {
        if (!record.held)
            continue;
        if (record.cuesRevision != cuesRevision_) {
            coverage = std::max(coverage, ExportCoverage::changedSince);
            continue;
        }
        // Cues still being cut from the material are not what they will be.
        if (record.originals && (record.translations || !translated) && !split().isSplitting())
            return ExportCoverage::whole;
        coverage = ExportCoverage::partly;
    }
    return coverage;
}

SubtitleState::UndoSnapshot SubtitleState::makeUndoSnapshot() const
{
    return UndoSnapshot{cues_, savePartStates()};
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
    Q_EMIT undoStepRestoring();
    setCues(snapshot.cues);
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
    registerUndo(UndoSnapshot{std::move(before), savePartStates()}, actionName);
}

std::any SubtitleState::saveUndoStep() const { return makeUndoSnapshot(); }

void SubtitleState::registerUndoStep(std::any before, const QString &actionName)
{
    registerUndo(std::any_cast<UndoSnapshot>(std::move(before)), actionName);
}
