/*
 * Turns the export state of a file's subtitles and cut into a small value, and that value into a
 * phrase for the user. The identifier overload looks up the two documents and hands them to the
 * pointer overload, which does the mapping.
 */
#include "ui/shell/FileDiscardLoss.h"

#include "app/AppState.h"
#include "services/ListText.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleState.h"
#include "workspace/EditState.h"

// Subtitles are named before the cut, and a part with nothing to lose adds no words.
QString FileDiscardLoss::description() const
{
    QStringList parts;
    switch (subtitles) {
    case Part::nothing:
        break;
    case Part::notExported:
        parts << localized("还没有导出的字幕");
        break;
    case Part::changedSinceExport:
        parts << localized("导出后又改过的字幕");
        break;
    case Part::partlyExported:
        parts << localized("只导出了一部分的字幕");
        break;
    }
    switch (cut) {
    case Part::nothing:
        break;
    case Part::notExported:
    // The mapping below never gives a cut this value; it shares the wording of a cut that was not
    // exported.
    case Part::partlyExported:
        parts << localized("还没有导出的剪辑");
        break;
    case Part::changedSinceExport:
        parts << localized("导出后又改过的剪辑");
        break;
    }
    return listText(parts);
}

FileDiscardLoss FileDiscardLoss::of(const SubtitleState *subtitles, const EditState *cut)
{
    FileDiscardLoss loss;
    // Whether there is a loss is decided here, and the coverage only picks its wording. A loss
    // reported alongside whole coverage is therefore still told, as not exported.
    if (subtitles && subtitles->discardLoss() != SubtitleState::DiscardLoss::nothing) {
        switch (subtitles->exportCoverage()) {
        case SubtitleState::ExportCoverage::none:
        case SubtitleState::ExportCoverage::whole:
            loss.subtitles = Part::notExported;
            break;
        case SubtitleState::ExportCoverage::changedSince:
            loss.subtitles = Part::changedSinceExport;
            break;
        case SubtitleState::ExportCoverage::partly:
            loss.subtitles = Part::partlyExported;
            break;
        }
    }
    // A null document leaves its part at nothing, so a file with neither document gives an empty
    // loss.
    if (cut) {
        switch (cut->discardLoss()) {
        case EditState::DiscardLoss::nothing:
            break;
        case EditState::DiscardLoss::notExported:
            loss.cut = Part::notExported;
            break;
        case EditState::DiscardLoss::changedSinceExport:
            loss.cut = Part::changedSinceExport;
            break;
        }
    }
    return loss;
}

FileDiscardLoss FileDiscardLoss::of(const AppState &app, const QUuid &id)
{
    return of(app.existingSubtitleState(id), app.existingEditState(id));
}
