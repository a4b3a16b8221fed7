#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/text/TimedText.h"

#include <optional>

// What an output is named for. A `file` export is named for its text mode
// ("_译文", "_双语"), so one that holds no translation is no such file; a
// `video` shows the document's display mode as the live preview does, where
// the bilingual modes show the translation wherever there is one.
enum class SubtitleExportKind { file, video };

// The texts an export of a document writes under one text mode, one per cue
// in document order, and what it could not fill: every export's text is
// made by SubtitleState::exportCues, so every export can say so. A plain
// copyable value.
struct SubtitleExportCues {
    BilingualDisplayMode mode = BilingualDisplayMode::originalOnly;
    TimedTexts cues;
    // Cues that show their translation.
    int translated = 0;
    // Cues whose translation the mode asks for but that have none: they go
    // out with their original text alone.
    int withOriginalText = 0;
    // Cues that show nothing under the mode: an SRT or a soft track leaves
    // them out, a burn or a plain text shows nothing for them.
    int leftOut = 0;
    // Cues that end before they start: they stay in `cues`, but no output
    // shows them (an SRT, a soft track, a burn and a plain text leave them
    // out), and each export says so.
    int endsBeforeStart = 0;

    // Whether the mode shows translations.
    bool asksForTranslation() const { return mode != BilingualDisplayMode::originalOnly; }
    // Why this export is not made: a file named for its translation, or a
    // video that shows translations only, of cues none of which has one.
    std::optional<LocalizedMessage> refusal(SubtitleExportKind kind) const;
    // What the export could not fill, for the user; nothing when it filled
    // every cue as the mode asks.
    std::optional<LocalizedMessage> shortfall() const;
};
