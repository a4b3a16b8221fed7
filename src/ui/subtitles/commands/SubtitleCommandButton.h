#pragma once

#include "app/SubtitleLayoutMetrics.h"
#include "ui/widgets/PaintedButton.h"

#include <QColor>

#include <functional>

// A flat command of the subtitle editor: symbol and title in the caller's
// tint, a rounded highlight under the pointer. Disabled (by itself or by any
// container around it) it draws in the quaternary text colour and runs
// nothing. The pointer is followed while disabled too, so enabling the
// button under a resting pointer highlights it at once.
class SubtitleCommandButton : public PaintedButton {
    Q_OBJECT
public:
    SubtitleCommandButton(const QString &icon, const QString &title, const SubtitleLayoutMetrics &metrics,
                          const QColor &tint, const QString &help, std::function<void()> action,
                          QWidget *parent = nullptr);

    const QString &iconName() const { return icon_; }
    const SubtitleLayoutMetrics &metrics() const { return metrics_; }
    bool isHighlighted() const { return isHovering() && isEnabled(); }
    // The colour icon and title are drawn in now.
    QColor currentTint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    SubtitleLayoutMetrics metrics_;
    QColor tint_;
};
