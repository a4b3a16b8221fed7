#pragma once

#include "app/SubtitleColumnWidths.h"
#include "app/SubtitleLayoutMetrics.h"
#include "subtitles/text/SubtitleCue.h"
#include "ui/subtitles/cuetable/SubtitleCueRow.h"
#include "ui/subtitles/cuetable/SubtitleRowTaps.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <optional>

class AppState;
class SubtitleCueHeader;
class SubtitleCueTableModel;
class CueListViewState;
class SubtitleSplit;
class SubtitleState;

// The cue table of the subtitle editor: every cue the cue list's filter and
// sort show, one painted row each, under a header that sorts and resizes
// columns. No widget per row: rows are painted for the visible part only,
// from the table model's positions into the document, so a long document
// scrolls like a short one.
//
// The table changes only the cue list's selection and sort settings, the
// document's marks and cues (through their operations) and the application
// model's column widths; seeking, splitting by hand and re-splitting go to
// the host. It never takes
// keyboard focus: the keys are the host's, and a click on a row leaves the
// focus where it is (in the cue editor, say).
class SubtitleCueListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Host {
        // Seek the player to this time, exactly.
        std::function<void(double seconds)> onSeek;
        // Open the manual split tool for the cue.
        std::function<void(const SubtitleCue &cue)> onManualSplit;
        // Re-split the long cue (asking first when it has a translation).
        std::function<void(const SubtitleCue &cue)> onResplit;
    };

    // `list` is the document's cue list: what shows, in which order,
    // selected; `split` the re-split threshold the rows' action follows.
    SubtitleCueListView(SubtitleState *state, CueListViewState *list, SubtitleSplit *split, AppState *app, Host host,
                        QWidget *parent = nullptr);
    ~SubtitleCueListView() override;

    SubtitleCueTableModel *model() const { return model_; }
    SubtitleCueHeader *header() const { return header_; }

    // Scrolls the cue's row into view: centred, or just far enough. Nothing
    // when the row is hidden. When first shown, the table brings its first
    // selected row into view itself: a table made anew for a document
    // (after another file or mode was shown) opens where the selection is.
    void scrollToCue(const QUuid &id, bool centred);

    // The width the columns are fitted to: the viewport's, less 16 and the
    // row padding on both sides (negative before the first layout, when the
    // stored widths are drawn unchanged).
    double fittingWidth() const;
    SubtitleColumnWidths fittedWidths() const;

    // The row a page (the viewport's height of rows, at least one row) below
    // or above `row`, held inside the list; from no row (-1) the first row
    // going down and the last going up. -1 when no row shows.
    int rowAPageAway(int row, bool down) const;

    // Rows in viewport coordinates; -1 below the last row.
    int rowAt(int y) const;
    QRect rowRect(int row) const;
    // The row-relative geometry of a shown row (for the header's neighbours
    // and for tests).
    SubtitleCueRow::Geometry rowGeometry(int row) const;

    // A tap on a row, as a click delivers it: selects, and a second plain tap
    // on the same row within the double-click interval seeks to its start.
    // The timestamp is the input event's, in milliseconds; without one the
    // monotonic clock stands in.
    void tapRow(int row, Qt::KeyboardModifiers modifiers, std::optional<qint64> timestamp = std::nullopt);

    // The help of the visible button at a viewport point; empty elsewhere.
    QString helpTextAt(const QPoint &point) const;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    SubtitleLayoutMetrics metrics() const;
    void rebuildOffsets();
    void rowsChanged(int first, int last, const QList<int> &roles);
    void densityChanged();
    void updateScrollRange();
    void placeHeader();
    // Once, when the table first has its real size.
    void revealSelectionOnce();
    void press(QMouseEvent *event);
    void perform(SubtitleCueRow::Action action, const QUuid &cueID);
    void mergeWithNext(const QUuid &cueID);
    void setHover(int row, std::optional<SubtitleCueRow::Action> action);
    QRect buttonRect(int row, SubtitleCueRow::Action action) const;
    int contentTop() const;

    QPointer<SubtitleState> state_;
    QPointer<CueListViewState> list_;
    QPointer<AppState> app_;
    Host host_;
    SubtitleCueTableModel *model_ = nullptr;
    SubtitleCueHeader *header_ = nullptr;
    // Top of each row and, last, the height of all rows: one pass per change
    // of the rows, the density or a row's line count.
    QList<int> offsets_;
    // The viewport's width once laid out; 0 before.
    double availableWidth_ = 0;
    // The widest number and times the rows show, measured when they change.
    void measureColumns(double latestEnd);
    double latestEnd_ = 0;
    double numberWidth_ = 0;
    double timesWidth_ = 0;
    // The rounded inside of the border, in viewport coordinates.
    QRegion clip_;
    int singleLineHeight_ = 0;
    int doubleLineHeight_ = 0;
    SubtitleRowTaps taps_;
    // The button under the pointer, and the one a press started on.
    int hoverRow_ = -1;
    std::optional<SubtitleCueRow::Action> hoverAction_;
    struct PressedButton {
        int row;
        SubtitleCueRow::Action action;
        QUuid cueID;
    };
    std::optional<PressedButton> pressed_;
    bool selectionRevealed_ = false;
};
