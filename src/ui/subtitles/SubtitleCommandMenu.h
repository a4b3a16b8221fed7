#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QColor>
#include <QToolButton>

#include <functional>

class QMenu;

// A pull-down command: the command look with a down chevron, opening its
// menu on press. It has no disabled look of its own: tint and hover stay as
// they are inside a disabled container. The entries are built afresh by
// `content` each time the menu opens.
class SubtitleCommandMenu : public QToolButton {
    Q_OBJECT
public:
    SubtitleCommandMenu(const QString &icon, const QString &title, const SubtitleLayoutMetrics &metrics,
                        const QColor &tint, const QString &help, std::function<void(QMenu &)> content,
                        QWidget *parent = nullptr);

    bool isHovering() const { return isHovering_; }
    QColor tint() const { return tint_; }
    // Builds the entries now, as opening the menu does.
    void rebuildMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    QString title_;
    SubtitleLayoutMetrics metrics_;
    QColor tint_;
    std::function<void(QMenu &)> content_;
    QMenu *menu_;
    bool isHovering_ = false;
};
