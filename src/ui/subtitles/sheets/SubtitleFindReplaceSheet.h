#pragma once

#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "ui/widgets/DismissibleSheet.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SegmentedControl;

// The window-modal sheet that searches a document's originals and
// translations, steps through the matches and replaces one field or all of
// them. It searches on every change of the query, the scope or an option,
// with no delay, and hands each match it moves to to `onReveal`, which the
// host answers by selecting and showing the cue. Finding and replacing are
// the operations of the document's find and replace (CueFindReplace). With
// several rows selected as it opens it searches only those rows, taken then;
// the host shows a match without undoing that selection. The status line
// names the current match's cue by its # in the list, and keeps its room
// while empty. No button is the default: Return edits the field; Escape closes.
class SubtitleFindReplaceSheet : public DismissibleSheet {
    Q_OBJECT
public:
    using Match = FindReplaceMatch;
    using Scope = FindReplaceScope;

    // Without `dismiss` the sheet closes itself.
    SubtitleFindReplaceSheet(CueFindReplace &findReplace, const CueListViewState &list,
                             std::function<void(const Match &)> onReveal,
                             std::function<void()> dismiss = {}, QWidget *parent = nullptr);

    // Makes the sheet over `parent`'s window, opens it and deletes it once it
    // is closed; `onClosed` hears of the closing.
    static SubtitleFindReplaceSheet *present(CueFindReplace &findReplace, CueListViewState &list, QWidget *parent,
                                             std::function<void(const Match &)> onReveal,
                                             std::function<void()> onClosed = {});

    const QList<Match> &matches() const { return matches_; }
    int currentIndex() const { return currentIndex_; }
    // The rows searched: the rows selected as the sheet opened, or nothing
    // for every cue.
    std::optional<QSet<QUuid>> searchedRows() const;

private:
    Scope scope() const;
    void search();
    void findNext();
    void replace();
    void replaceAll();
    void refresh();
    void reveal(const Match &match);

    QPointer<CueFindReplace> findReplace_;
    std::function<void(const Match &)> onReveal_;
    QList<Match> matches_;
    int currentIndex_ = 0;
    std::optional<QString> replacedMessage_;
    // Taken as the sheet opens.
    QSet<QUuid> selectionAtOpening_;
    QLineEdit *query_ = nullptr;
    QLineEdit *replacement_ = nullptr;
    SegmentedControl *scope_ = nullptr;
    QCheckBox *caseSensitive_ = nullptr;
    QCheckBox *wholeWord_ = nullptr;
    QCheckBox *withinSelection_ = nullptr;
    QLabel *status_ = nullptr;
    QPushButton *findNext_ = nullptr;
    QPushButton *replace_ = nullptr;
    QPushButton *replaceAll_ = nullptr;
};
