/*
 * Gathers references to one document's parts by positional aggregate initialisation, so their
 * order must match the struct's member order.
 */
#include "ui/subtitles/state/SubtitleDocumentParts.h"

#include "subtitles/document/SubtitleState.h"

SubtitleDocumentParts SubtitleDocumentParts::of(SubtitleState &document)
{
    return {document,
            document.split(),
            document.translationRun(),
            document.burnStyle(),
            document.cueListView(),
            document.findReplace(),
            document.timeShift()};
}
