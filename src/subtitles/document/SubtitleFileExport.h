#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/BilingualDisplayMode.h"

#include <QList>
#include <QString>

#include <optional>

class SubtitleState;

// The subtitle files a document is exported to without a video: SRT or
// plain text in one of the four text modes, and the statistics table. The
// entries' text mode never depends on the document's own display mode.
namespace SubtitleFileExport {

enum class Format { srt, plainText, statistics };

struct Entry {
    QString title; // localized
    Format format;
    BilingualDisplayMode mode; // unused by the statistics entry
    QString suffix; // localized
    QString extension;
};

// Menu order, in the interface language; a divider comes after the fourth
// and the eighth.
QList<Entry> entries();

// The media file's name without its last extension, the localized
// suffix, a point and the extension: "movie.part1.mkv" → "movie.part1_原文.srt".
QString proposedName(const QString &mediaFileName, const Entry &entry);

// What an SRT or plain-text entry writes (SRT blocks with marked cues
// numbered "N00", or the display texts separated by empty lines), or why
// it writes nothing, and what it could not fill.
struct Made {
    // None when the entry is refused.
    std::optional<QString> text;
    std::optional<LocalizedMessage> refusal;
    std::optional<LocalizedMessage> shortfall;
};
Made make(const SubtitleState &state, const Entry &entry);

} // namespace SubtitleFileExport
