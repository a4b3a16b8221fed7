#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;
class QVBoxLayout;

// What the sections of the convert settings view share.
namespace settingsview {

// A widget stacking its children with `spacing`; its layout goes to `layout`.
QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout);
QWidget *divider(QWidget *parent, qreal opacity = 1.0);
// A flat accent-coloured text button.
QPushButton *linkButton(const QString &text, qreal points, QWidget *parent);
QComboBox *comboBox(QWidget *parent, const QString &name);
// A whole number of a typed field in the user's locale; nothing for text
// that is not a finite number.
std::optional<double> parseNumber(const QString &text);
QString numberText(double value);

// A panel-coloured rounded rectangle.
class PanelFrame : public QWidget {
public:
    PanelFrame(qreal radius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal radius_;
};

// The risk panel of a one-file re-encode.
class RiskPanel : public QWidget {
public:
    RiskPanel(const QString &message, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace settingsview
