#pragma once

#include "convert/ConvertSettingsModel.h"

#include <QAbstractButton>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace convertui {

// One painted badge of a batch row: short text on a tinted rounded
// rectangle, its help as the tooltip.
class ConvertBadgeLabel : public QWidget {
    Q_OBJECT
public:
    explicit ConvertBadgeLabel(const ConvertRowBadge &badge, QWidget *parent = nullptr);
    const ConvertRowBadge &badge() const { return badge_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConvertRowBadge badge_;
};

// One clickable row: the file name (middle-elided, plain text), the badges
// and the file's one-line summary.
class ConvertBatchRowButton : public QAbstractButton {
    Q_OBJECT
public:
    ConvertBatchRowButton(const ConvertBatchRow &row, bool highlighted, QWidget *parent = nullptr);
    const ConvertBatchRow &row() const { return row_; }
    bool isHighlighted() const { return highlighted_; }
    QList<ConvertBadgeLabel *> badgeLabels() const { return badges_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConvertBatchRow row_;
    bool highlighted_;
    QList<ConvertBadgeLabel *> badges_;
};

// The selected files under the preview when two or more are selected:
// a header and a list growing with its rows up to 240 points, scrolling
// beyond. Clicking a row focuses its file.
class ConvertBatchFileList : public QWidget {
    Q_OBJECT
public:
    using SelectFunction = std::function<void(const QUuid &)>;

    ConvertBatchFileList(const QList<ConvertBatchRow> &rows, const std::optional<QUuid> &highlightedID,
                         SelectFunction onSelect, QWidget *parent = nullptr);

    QList<ConvertBatchRowButton *> rowButtons() const { return buttons_; }
    QScrollArea *scrollArea() const { return scroll_; }

    static constexpr int maximumListHeight = 240;

private:
    QList<ConvertBatchRowButton *> buttons_;
    QScrollArea *scroll_ = nullptr;
};

} // namespace convertui
