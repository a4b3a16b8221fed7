#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include "ui/widgets/RebuiltMenuButton.h"

#include <QColor>

// A pull-down command: the command look with a down chevron, opening its
// menu on press. It has no disabled look of its own: tint and hover stay as
// they are inside a disabled container. The entries are built afresh by
// `content` each time the menu opens.
class SubtitleCommandMenu : public RebuiltMenuButton {
    Q_OBJECT
public:
    SubtitleCommandMenu(const QString &icon, const QString &title, const SubtitleLayoutMetrics &metrics,
                        const QColor &tint, const QString &help, std::function<void(QMenu &)> content,
                        QWidget *parent = nullptr);

    bool isHovering() const { return isHovering_; }
    QColor tint() const { return tint_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    QString title_;
    SubtitleLayoutMetrics metrics_;
    QColor tint_;
    bool isHovering_ = false;
};
