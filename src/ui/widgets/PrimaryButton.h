#pragma once

#include "app/ControlMetrics.h"
#include "ui/widgets/PaintedButton.h"

#include <functional>

// The filled call to action: white symbol and semibold title on the accent
// colour, which fades to 0.4 while the button (or a container) is disabled.
// No hover look.
class PrimaryButton : public PaintedButton {
    Q_OBJECT
public:
    PrimaryButton(const QString &icon, const QString &title, const ControlMetrics &metrics,
                          const QString &help, std::function<void()> action, QWidget *parent = nullptr);

    // The opacity of the accent fill now.
    double fillOpacity() const { return isEnabled() ? 1.0 : disabledOpacity; }
    static constexpr double disabledOpacity = 0.4;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString icon_;
    ControlMetrics metrics_;
};
