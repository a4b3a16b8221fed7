#pragma once

#include "app/SubtitleColumnWidths.h"
#include "app/SubtitleLayoutMetrics.h"
#include "subtitles/document/CueListViewState.h"
#include "ui/subtitles/cuetable/SubtitleColumnResize.h"

#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class AppState;
class QMenu;

// The cue table's column titles: "#", the time column that sorts by start
// time, the text column, the two statistics columns whose titles open sort
// menus, and four handles that drag column boundaries. Painted; sorting
// writes the cue list's sort settings, dragging the stored column widths of
// the application model (never the fitted copy the header draws with).
class SubtitleCueHeader : public QWidget {
    Q_OBJECT
public:
    using Handle = subtitlecolumnresize::Handle;

    // `fittedWidths` gives the widths the table draws with at the moment.
    SubtitleCueHeader(CueListViewState *list, AppState *app, std::function<SubtitleColumnWidths()> fittedWidths,
                      QWidget *parent = nullptr);

    // Padding, one title line and the line under it.
    static int heightFor(const SubtitleLayoutMetrics &metrics);

    struct Geometry {
        QRectF number;
        QRectF time;
        QRectF text;
        QRectF charCount; // empty while the statistics columns are hidden
        QRectF charsPerSecond;
        QList<double> separators; // centre x of each column separator
        std::array<std::optional<QRectF>, 4> handles;
        // The clickable titles.
        QRectF timeButton;
        QRectF charCountButton;
        QRectF charsPerSecondButton;
    };
    Geometry geometryNow() const;

    // The chevron beside a sortable title: only the active sort column has
    // one, "chevron.up" ascending and "chevron.down" descending.
    std::optional<QString> chevronSymbol(CueListViewState::CueSortColumn column) const;

    // The sort menu of the character-count or characters-per-second title
    // (column charCount or charsPerSecond), shown under its title; also the
    // menu that is open, while one is.
    QMenu *openSortMenu(bool charsPerSecond);
    QMenu *sortMenu() const;
    // The help of the handle or title at a point; empty elsewhere.
    QString helpTextAt(const QPointF &point) const;

    // Keeps the painting inside the table's rounded corners.
    void setClip(const QRegion &clip)
    {
        clip_ = clip;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::optional<Handle> handleAt(const QPointF &point) const;
    void sortByTime();
    void paintSortTitle(QPainter &painter, const QRectF &box, const QString &title,
                        CueListViewState::CueSortColumn column) const;
    double sortTitleWidth(const QString &title, bool active) const;

    QPointer<CueListViewState> list_;
    QPointer<AppState> app_;
    std::function<SubtitleColumnWidths()> fittedWidths_;
    QPointer<QMenu> sortMenu_;
    QRegion clip_;

    // A press on a handle; it becomes a drag once the pointer moved 1 point.
    struct Drag {
        Handle handle;
        QPointF pressLocal;
        double pressGlobalX = 0;
        std::optional<double> startValue;
        std::optional<double> startCharsPerSecond;
    };
    std::optional<Drag> drag_;
};
