#pragma once

#include "services/LocalizedMessage.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text of a subtitle file and how it was had from the bytes, so the
// import can tell the user what it did on their behalf.
struct SubtitleFileText {
    QString text;
    // The legacy charset the bytes were read in, by the name users know
    // ("GB18030", "Big5"); none for UTF-8, UTF-16 and UTF-32.
    std::optional<QString> legacyEncoding;
    // Malformed UTF-8 sequences that stand in `text` as U+FFFD.
    qsizetype replacedSequences = 0;

    // What to tell the user about reading the file, given the texts of the
    // cues made from `text` in the document's order and the number of blocks
    // of it that gave no cue: the charset it was read in, or which cues hold
    // replaced bytes, how much was left out, and how many cues end before
    // they start (kept, for the user to mend, but shown by no output). None
    // when the file was clean Unicode and every block was read as it should.
    // Kept to be written in the interface language when shown.
    std::optional<LocalizedMessage> noticeMessage(const QStringList &cueTexts, qsizetype skippedBlocks = 0,
                                                  qsizetype endsBeforeStart = 0) const;
    // The same in the interface language now.
    std::optional<QString> notice(const QStringList &cueTexts, qsizetype skippedBlocks = 0,
                                  qsizetype endsBeforeStart = 0) const;
    // "2 cues end before they start: exports will leave them out", for a
    // reading of SRT text that holds such cues.
    static LocalizedMessage endsBeforeStartNotice(qsizetype count);
};
