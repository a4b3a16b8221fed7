#pragma once

#include "subtitles/text/TimedText.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <optional>

// Turns raw timed texts into cues: merges speech fragments into sentences,
// cuts at clause punctuation and at a length limit, sharing each cue's time
// among its pieces by their characters. Every count is in user-perceived
// characters a viewer reads: markup (formatting tags, override blocks) is
// never counted and never cut, and every piece of a cut cue carries the
// formatting open where it stands. Stateless; any thread. Input order is
// kept, nothing is sorted.
namespace SentenceSplitter {

// The split tier; its raw value is the Chinese label settings store.
enum class Tier { original, sentence, all };
inline constexpr std::array<Tier, 3> allTiers{Tier::original, Tier::sentence, Tier::all};

QString rawValue(Tier tier);
std::optional<Tier> tierFromRawValue(const QString &rawValue);
QString title(Tier tier);

// "。！？.!?"
const QSet<QString> &sentenceEndings();
// "，,；;"
const QSet<QString> &clauseBreaks();
// The lower-case English words a long cue is preferably cut before.
const QSet<QString> &englishConjunctions();

// `maxChars` is ignored when `automatic` is set (the document has no
// manual limit); a manual limit of 0 or less switches the length pass off.
// A cue over the limit is cut into the fewest pieces that keep it, of near
// equal length. A piece that would show for under a second is joined to a
// neighbour when the joined piece still keeps the limit: the limit is never
// passed. Time grows in proportion to the text. When `stop` is set while it
// works, the result is empty.
TimedTexts split(const TimedTexts &segments, Tier tier, int maxChars, bool automatic,
                 bool mergeSentences, const std::atomic_bool *stop = nullptr);
// Whether any of the texts ends a sentence.
bool containsSentenceEnding(const QStringList &texts);
// Cuts one cue that has `maxChars` characters or more, on demand. When
// `stop` is set while it works, what comes back is of no use.
TimedTexts resplit(const TimedText &cue, int maxChars, const std::atomic_bool *stop = nullptr);

// The steps of the operations above.
TimedTexts mergeIntoSentences(const TimedTexts &segments);
bool endsSentence(const QString &text, const std::optional<QString> &next);
TimedTexts splitAtPunctuation(const QString &text, const QSet<QString> &marks, double start,
                              double end);
TimedTexts splitByLength(const QString &text, int maxChars, double start, double end);
TimedTexts distributeByCharacters(const QStringList &pieces, const QString &text, double start,
                                  double end);
std::optional<qsizetype> conjunctionSplitIndex(const QStringList &words);
std::optional<TimedTexts> splitNearMiddle(const QString &text, double start, double end);

} // namespace SentenceSplitter
