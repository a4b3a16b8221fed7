#pragma once

#include "subtitles/document/FindReplaceMatch.h"
#include "subtitles/document/FindReplaceScope.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class SearchableCues;

// Find and replace over a document's original texts and translations: which
// fields hold a literal query, how often, and the replacements, each one
// undo step. It keeps nothing of its own between calls; it reads and writes
// the cues only through the document's SearchableCues side, and the document
// never calls into it.
//
// Confined to the main thread, like the document.
class CueFindReplace : public QObject {
    Q_OBJECT

public:
    explicit CueFindReplace(SearchableCues &document, QObject *parent = nullptr);

    // The query is always a literal text, never a pattern; whole-word
    // matches stand between word boundaries.
    // With `within`, only the cues with those identifiers are searched.
    QList<FindReplaceMatch> findMatches(const QString &query, FindReplaceScope scope, bool caseSensitive,
                                        bool wholeWord,
                                        const std::optional<QSet<QUuid>> &within = std::nullopt) const;
    // Counts the occurrences and cues behind `matches` as the document holds
    // them now.
    // The cue's number as the list's # column shows it: its place in the
    // document, from 1; nothing for a cue the document no longer has.
    std::optional<qsizetype> cueNumber(const QUuid &id) const;
    FindReplaceTally tallyMatches(const QList<FindReplaceMatch> &matches, const QString &query,
                                  bool caseSensitive, bool wholeWord) const;
    // Rewrites every occurrence in the matched field where the cue stands;
    // the replacement is inserted literally. Undoable, also when nothing
    // changed.
    void replaceMatch(const FindReplaceMatch &match, const QString &query, const QString &replacement,
                      bool caseSensitive, bool wholeWord);
    // Returns the number of matched fields. Undoable as one step.
    int replaceAll(const QString &query, const QString &replacement, FindReplaceScope scope, bool caseSensitive,
                   bool wholeWord, const std::optional<QSet<QUuid>> &within = std::nullopt);
    // The same, telling what it replaced: fields, occurrences and cues.
    FindReplaceTally replaceAllCounted(const QString &query, const QString &replacement, FindReplaceScope scope,
                                       bool caseSensitive, bool wholeWord,
                                       const std::optional<QSet<QUuid>> &within = std::nullopt);

private:
    SearchableCues &document_;
};
