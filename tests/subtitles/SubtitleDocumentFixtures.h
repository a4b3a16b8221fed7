#pragma once

#include "subtitles/text/SubtitleCue.h"
#include "subtitles/document/SubtitleState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Small builders for documents whose cues a test lays out by hand.
namespace docfixtures {

inline SubtitleCue cue(double start, double end, const QString &text,
                       std::optional<QString> translation = std::nullopt, bool marked = false)
{
    return SubtitleCue::make(start, end, text, std::move(translation), marked);
}

// Cues of one second each, back to back from 0 s, one per text.
inline QList<SubtitleCue> cuesFromTexts(const QStringList &texts)
{
    QList<SubtitleCue> cues;
    for (qsizetype i = 0; i < texts.size(); ++i)
        cues.append(cue(double(i), double(i + 1), texts[i]));
    return cues;
}

inline QStringList texts(const QList<SubtitleCue> &cues)
{
    QStringList result;
    for (const SubtitleCue &c : cues)
        result.append(c.text);
    return result;
}

inline QList<QUuid> ids(const QList<SubtitleCue> &cues)
{
    QList<QUuid> result;
    for (const SubtitleCue &c : cues)
        result.append(c.id);
    return result;
}

// Position of the first cue with the identifier, or -1: what the fakes of a
// document answer where the document looks it up in its index.
inline qsizetype positionOf(const QList<SubtitleCue> &cues, const QUuid &id)
{
    for (qsizetype i = 0; i < cues.size(); ++i) {
        if (cues[i].id == id)
            return i;
    }
    return -1;
}

// One line of `characters` Chinese characters without a space or a mark:
// material the splitter can only cut by length.
inline QString oneLongLine(int characters)
{
    QString text;
    text.reserve(characters);
    for (int i = 0; i < characters; ++i)
        text += QChar(0x4E00 + i % 500);
    return text;
}

} // namespace docfixtures

inline void PrintTo(const SubtitleCue &cue, std::ostream *os)
{
    *os << "(" << cue.start << "-" << cue.end << " \"" << cue.text.toStdString() << "\"";
    if (cue.translatedText)
        *os << " / \"" << cue.translatedText->toStdString() << "\"";
    if (cue.isMarked)
        *os << " marked";
    *os << ")";
}
