#pragma once

#include <QList>
#include <QListView>
#include <QTimer>

#include <optional>
#include <utility>

// A list of painted rows whose model says which rows may change height.
// A changed row is repainted where it is: the plain list would lay every
// row out again at each change, and a run changes rows many times a
// second. The rows are laid out again when the model names rows that may
// have changed height: on the next turn when one of them is in sight or
// above it (the rows in sight move), a moment later when all are below the
// last row in sight, since a run moves its progress line from row to row
// far more often than anyone looks down there. A scroll lays out what
// waits at once. Main thread only.
class BatchRowListView : public QListView {
    Q_OBJECT
public:
    explicit BatchRowListView(QWidget *parent = nullptr);

    void rowHeightsMayChange(const QList<int> &rows);
    // Rows out of sight wait to be laid out.
    bool isRelayoutWaiting() const { return later_.isActive(); }

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayoutNow();
    // The first and last rows in sight, found again after every scroll,
    // resize and layout; the last is -1 when the rows end above the bottom.
    std::pair<int, int> rowsInSight() const;

    QTimer later_;
    mutable std::optional<std::pair<int, int>> inSight_;
};
