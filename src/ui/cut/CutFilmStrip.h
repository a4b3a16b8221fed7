#pragma once

#include <QPointF>
#include <QWidget>

#include <optional>

class EditPanelView;

// The painted film strip of the cut panel: one block per segment, a handle
// on every split point, the hover line and the playhead. Pointer input goes
// to the panel's operations: a drag on the strip scrubs, a press and release
// under 3 pixels also selects, a drag on a handle moves that split point and
// a double click on it merges.
class CutFilmStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 62;
    // Room above the strip for the playhead's triangle.
    static constexpr int topMargin = 8;

    explicit CutFilmStrip(EditPanelView &panel, QWidget *parent = nullptr);

    // The strip's width W and its rectangle inside the widget.
    double stripWidth() const;
    QRectF stripRect() const;
    // A widget position for a strip x (and a y in the strip's middle).
    QPoint pointAt(double x) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double stripX(const QPointF &position) const;

    EditPanelView &panel_;
    // The drag in progress: on a handle or on the strip.
    std::optional<int> draggedHandle_;
    std::optional<QPointF> pressPosition_;
    bool swallowRelease_ = false;
};
