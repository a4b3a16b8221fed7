#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Puts a whole-document translation back onto the cues. The service
// translates sentence by sentence and may move words between the blocks of
// one sentence or leave a block empty, so the cues are regrouped into
// sentences and each sentence's translation is spread over its cues in
// proportion to their original lengths, cut at word boundaries. Pure; any
// thread.
namespace DeepLDocumentMapping {

// Cue identifier to translation; cues that cannot be served are missing.
// `downloaded` holds one text per block (none for an empty block), in the
// cues' order.
QHash<QUuid, QString> assignTranslations(const QList<std::optional<QString>> &downloaded,
                                         const QList<SubtitleCue> &cues);
// Cue positions per sentence, covering every cue once, in order.
QList<QList<int>> sentenceGroups(const QList<SubtitleCue> &cues);
QString removingSpacesBetweenCJK(const QString &text);
bool isCJK(QStringView character);
QString joinPieces(const QStringList &pieces);
// Exactly one piece per weight, or nothing when the text cannot be cut.
std::optional<QStringList> splitProportionally(const QString &text, const QList<int> &weights);
// Grapheme positions of the starts and ends of the words of `text`.
QList<int> wordBoundaries(const QString &text);

} // namespace DeepLDocumentMapping
