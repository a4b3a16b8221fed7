#pragma once

#include "subtitles/text/SubtitleCue.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

class CueListViewState;
class SubtitleSplit;
class SubtitleState;

// What one cue row shows besides its metrics and column widths. Computed for
// painted rows only; `cue` points into the document and is valid until its
// next change.
struct SubtitleCueRowInputs {
    const SubtitleCue *cue = nullptr;
    // The cue's number in the document, from 1 (not its place in the
    // filtered or sorted rows).
    int number = 0;
    bool isSelected = false;
    // The last cue of the document (not of the shown order): it has nothing
    // to merge with.
    bool isLast = false;
    // The original text is at least as long as a re-split aims at.
    bool needsResplit = false;
    // On the cue list's count basis (original text or translation).
    qsizetype charCount = 0;
    double charsPerSecond = 0;

    friend bool operator==(const SubtitleCueRowInputs &a, const SubtitleCueRowInputs &b)
    {
        return (a.cue == b.cue || (a.cue && b.cue && *a.cue == *b.cue)) && a.number == b.number
            && a.isSelected == b.isSelected && a.isLast == b.isLast && a.needsResplit == b.needsResplit
            && a.charCount == b.charCount && a.charsPerSecond == b.charsPerSecond;
    }
};

// The cue table's rows: the cues the cue list's filter and sort show, as
// positions into SubtitleState::cues() in display order, never a copy of
// the cues.
//
// It answers the notices of the document and of its cue list with the least
// the views need: a new
// cue list resets the model; one cue edited in place changes that row only
// (the rows are re-sorted or re-filtered, as one layout change, only when
// the cue's place can move); a selection change names only the rows whose
// selection flipped; a filter or sort change is one layout change. Main
// thread only, like the document.
class SubtitleCueTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { numberColumn, timeColumn, textColumn, charCountColumn, charsPerSecondColumn };
    static constexpr int columns = 5;
    enum Role {
        cueIDRole = Qt::UserRole + 1, // QUuid
        translationRole,              // QString, or nothing without a translation
        isSelectedRole,
        isMarkedRole,
    };

    // `list` is the document's cue list; `split` says how long a cue may be
    // before its row offers a re-split.
    SubtitleCueTableModel(SubtitleState *state, CueListViewState *list, SubtitleSplit *split,
                          QObject *parent = nullptr);

    SubtitleState *subtitleState() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cue shown in `row` (0 ≤ row < rowCount()).
    const SubtitleCue &cueAt(int row) const;
    qsizetype positionAt(int row) const { return rows_[row]; }
    // The row showing the cue, or -1 when the filter hides it or it is gone.
    int rowOfPosition(qsizetype position) const;
    int rowOfCue(const QUuid &id) const;
    // Everything the row painter needs; counts characters of this cue only.
    SubtitleCueRowInputs rowInputs(int row) const;

    // "01:01.500 → 1:02:05.250".
    static QString timeRangeText(const SubtitleCue &cue);
    // "%.1f".
    static QString charsPerSecondText(double charsPerSecond);

private:
    void reset();
    // Takes `rows` as the new order in one layout change.
    void relayout(QList<qsizetype> rows);
    void cueChangedInPlace(qsizetype position);
    void selectionChanged();
    void allRowsChanged();
    void rowsChanged(QList<int> rows);
    void takeRows(QList<qsizetype> rows);

    // The characters a cue's texts show, counted once per text: a row is
    // painted again at every hover and scroll, and a cue of one long line
    // (megabytes) takes a second to count. Each count holds the text it was
    // made from and stands only while the cue still holds that same text.
    struct Counts {
        QString text;
        std::optional<QString> translatedText;
        qsizetype original = -1; // -1: not counted yet
        qsizetype translated = 0;
    };
    const Counts &countsAt(qsizetype position) const;
    qsizetype basisCount(qsizetype position) const;
    double charsPerSecondAt(qsizetype position) const;

    QPointer<SubtitleState> state_;
    QPointer<CueListViewState> list_;
    QPointer<SubtitleSplit> split_;
    // By document position; emptied with every new list.
    mutable QList<Counts> counts_;
    QList<qsizetype> rows_;
    // Document position → row, -1 for hidden cues.
    QList<int> rowOfPosition_;
    // The selection last reported, to find the rows that flipped.
    QSet<QUuid> selection_;
};
