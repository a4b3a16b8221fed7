#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>

// A small information (or warning) symbol that opens an explanation below
// itself on click. The explanation closes the usual way, by a click
// elsewhere or Escape; clicking the symbol while it is open leaves it open.
class SubtitleHintPopoverButton : public QAbstractButton {
    Q_OBJECT
public:
    SubtitleHintPopoverButton(const QString &text, bool isWarning, const SubtitleLayoutMetrics &metrics,
                              const QString &accessibilityName, QWidget *parent = nullptr);

    static constexpr int popoverTextWidth = 260;
    static constexpr int popoverPadding = 12;

    bool isPresented() const;
    const QString &text() const { return text_; }
    bool isWarning() const { return isWarning_; }
    QFrame *popover() const { return popover_; }
    bool isHovering() const { return isHovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void present();

    QString text_;
    bool isWarning_;
    SubtitleLayoutMetrics metrics_;
    bool isHovering_ = false;
    QPointer<QFrame> popover_;
};
