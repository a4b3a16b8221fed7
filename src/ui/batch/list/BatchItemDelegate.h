#pragma once

#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/tabkit/BatchRowGeometry.h"

#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>

// Paints the rows of the batch list (no widget per row) and tells which
// of a row's controls a point is on. Row heights are kept per stage text,
// progress and width, so a long list lays out once.
class BatchItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Hit { none, checkbox, retry, remove, changeOutputFolder, replaceTakenName, row };

    // Where a row's parts are, for painting and for clicks: those of every
    // batch row and the list's own controls.
    struct Geometry : BatchRowGeometry {
        QRect checkbox;
        QRect retry;              // empty unless failed
        QRect remove;             // empty unless failed
        QRect failureDetail;      // empty without a detail
        QRect changeOutputFolder; // empty unless offered
        QRect replaceTakenName;   // empty unless a user's file holds an output name
    };

    explicit BatchItemDelegate(const BatchItemListModel &model, QObject *parent = nullptr);

    static Geometry geometry(const QRect &rect, const BatchItemListModel::Row &row);
    static Hit hitTest(const Geometry &geometry, const BatchItemListModel::Row &row, const QPoint &point);
    // The stage label as drawn: a failure's headline in at most two lines,
    // ended with "…" after a whole word when it needs more.
    static QString shownStageHeadline(const BatchItemListModel::Row &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    // A press on one of a row's controls; `row` for a click elsewhere on it.
    void activated(const QString &relativePath, BatchItemDelegate::Hit hit);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    const BatchItemListModel &model_;
    // Row heights by failure text and progress line, at one viewport width.
    mutable QHash<QString, int> heights_;
    mutable int heightsWidth_ = -1;
};
