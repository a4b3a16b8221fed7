#include "ui/convert/panel/ConvertSettingsViewParts.h"

#include "services/Localization.h"
#include "convert/ColorRole.h"
#include "ui/widgets/ThemeColorStyle.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/widgets/ViewStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace convertui;
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;

namespace settingsview {

QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    auto *box = new QVBoxLayout(widget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    return widget;
}

QWidget *divider(QWidget *parent, qreal opacity)
{
    return viewstyle::divider(viewstyle::withAlpha(color(&ThemePalette::separator), opacity), parent);
}

QPushButton *linkButton(const QString &text, qreal points, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(points);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; %1 }").arg(textColorStyle(&ThemePalette::accent)));
    return button;
}

QComboBox *comboBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// A whole number of a typed field in the user's locale; nothing for text
// that is not a finite number.
std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString numberText(double value)
{
    return QLocale().toString(value, 'g', 12);
}

PanelFrame::PanelFrame(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius) {}

void PanelFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.fillPath(path, color(&ThemePalette::panel));
    painter.setPen(QPen(color(&ThemePalette::separator), 1));
    painter.drawPath(path);
}

RiskPanel::RiskPanel(const QString &message, QWidget *parent) : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(11, 11, 11, 11);
    box->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(7);
    row->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), &ThemePalette::warning, 12, this), 0,
                   Qt::AlignTop);
    row->addWidget(textLabel(message, 11.5, &ThemePalette::warning, this), 1);
    box->addLayout(row);
    box->addWidget(textLabel(localized("点「导出」时会再确认一次"), 10.5, &ThemePalette::textQuaternary, this));
}

void RiskPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor warning = color(&ThemePalette::warning);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = warning;
    fill.setAlphaF(0.08);
    painter.fillPath(path, fill);
    warning.setAlphaF(0.30);
    painter.setPen(QPen(warning, 1));
    painter.drawPath(path);
}

} // namespace settingsview
