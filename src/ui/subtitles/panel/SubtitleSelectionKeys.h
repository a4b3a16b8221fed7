#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class CueListViewState;
class QKeyEvent;
class QWidget;
class SubtitleArrowKeyFilter;
class SubtitleCueListView;
class SubtitleState;

// The subtitle panel's selection keys, on the document's cue list
// (`CueListViewState`) as the cue table shows it: Up and Down a row, PageUp
// and PageDown a page of the table, Home and End (also with Ctrl) to the
// first and the last row; with Shift each extends the range from the
// anchor over the rows as shown, as a Shift-click does. They act while the panel is on screen (its owner
// installs the filter when shown) and no text field, sheet or menu takes
// the keys; the document is read only for whether a text is being edited
// and whether it has cues.
class SubtitleSelectionKeys final : public QObject {
    Q_OBJECT
public:
    enum class ListMove { up, down, pageUp, pageDown, first, last };

    SubtitleSelectionKeys(SubtitleState &document, CueListViewState &list, QWidget &owner);
    ~SubtitleSelectionKeys() override;

    // The table whose rows and pages the keys walk.
    void setTable(SubtitleCueListView *table);
    // True when the key press was taken (the selection moved).
    bool handleArrowKey(const QKeyEvent &event);
    // With `extend`, the range from the anchor reaches the row moved to.
    void moveSelectionAndScroll(ListMove move, bool extend = false);
    // The application-wide key filter, while the panel is on screen.
    void installFilter();
    void removeFilter();
    bool hasArrowKeyFilter() const { return arrowKeys_ != nullptr; }

private:
    QPointer<SubtitleState> document_;
    QPointer<CueListViewState> list_;
    QWidget &owner_;
    QPointer<SubtitleCueListView> table_;
    std::unique_ptr<SubtitleArrowKeyFilter> arrowKeys_;
};
