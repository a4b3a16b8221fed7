#pragma once

#include <QString>
#include <QUuid>

class AppState;
class EditState;
class SubtitleState;

// What throwing away one listed file's documents (quitting, removing it from
// the list) would lose: its subtitles and its cut, each told by what the
// exports made since hold of it. Every question before such a discard reads
// this one description. A plain value.
struct FileDiscardLoss {
    enum class Part {
        nothing,
        notExported,
        changedSinceExport,
        // An export of the document as it is left texts out (its
        // translations, or the originals).
        partlyExported,
    };
    Part subtitles = Part::nothing;
    Part cut = Part::nothing;

    bool isEmpty() const { return subtitles == Part::nothing && cut == Part::nothing; }
    // "还没有导出的字幕、导出后又改过的剪辑", in the interface language.
    QString description() const;
    bool operator==(const FileDiscardLoss &) const = default;

    static FileDiscardLoss of(const SubtitleState *subtitles, const EditState *cut);
    // The documents `app` keeps for the item with this identifier.
    static FileDiscardLoss of(const AppState &app, const QUuid &id);
};
