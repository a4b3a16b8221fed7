#pragma once

#include "app/SubtitleLayoutMetrics.h"
#include "ui/widgets/PaintedButton.h"

#include <QFrame>
#include <QPointer>

// A small information (or warning) symbol that opens an explanation below
// itself on click. The explanation closes the usual way, by a click
// elsewhere or Escape; clicking the symbol while it is open leaves it open.
class SubtitleHintPopoverButton : public PaintedButton {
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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void present();

    QString text_;
    bool isWarning_;
    SubtitleLayoutMetrics metrics_;
    QPointer<QFrame> popover_;
};
