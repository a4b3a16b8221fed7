/*
 * Creates small styled widgets (labels, symbols, progress bars, buttons) and updates some of them
 * in place. The creating functions return widgets without a parent, so the caller must put them in
 * a layout or give them one. setText() and setFraction() change a widget only where the new value
 * differs, which makes repeated calls cheap.
 */
#include "ui/widgets/ModelViewParts.h"

#include "app/ThemePalette.h"
#include "services/SystemInformation.h"
#include "ui/widgets/SymbolIcon.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace ModelViewParts {

QLabel *text(const QString &text, qreal pointSize, const QColor &color, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    // Keeps QLabel from guessing the format and reading markup in the text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void setText(QLabel *label, const QString &text, const QColor &color)
{
    if (label->text() != text)
        label->setText(text);
    // Only the text colour is compared and replaced; the rest of the label's palette stays.
    if (label->palette().color(QPalette::WindowText) != color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

void setFraction(QProgressBar *bar, double fraction)
{
    // Matches the 0 to 1000 range set in progressBar(): 0.4567 becomes 456, and 1.2 is held at
    // 1000. Steps finer than a thousandth cause no update.
    const int value = int(std::clamp(fraction, 0.0, 1.0) * 1000);
    if (bar->value() != value)
        bar->setValue(value);
}

QLabel *symbol(const QString &name, const QColor &color, qreal pointSize)
{
    auto *label = new QLabel;
    label->setPixmap(SymbolIcon::pixmap(name, color, pointSize, label->devicePixelRatioF()));
    return label;
}

QProgressBar *progressBar(double fraction, const ThemePalette &theme)
{
    auto *bar = new QProgressBar;
    bar->setRange(0, 1000);
    bar->setValue(int(fraction * 1000));
    bar->setTextVisible(false);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, theme.accent);
    bar->setPalette(palette);
    return bar;
}

// A primary button is filled with the accent colour and is the default; the other kind is plain
// text. `opacity` matters only for the primary one.
QPushButton *button(const QString &title, const ThemePalette &theme, bool primary, double opacity)
{
    auto *button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (primary) {
        QColor fill = theme.accent;
        // Only the fill fades; the title stays fully white.
        fill.setAlphaF(float(opacity));
        // Keeps the opacity readable from the button without taking the style sheet apart.
        button->setProperty("fillOpacity", opacity);
        button->setDefault(true);
        // HexArgb carries the alpha into the style sheet; the plain name() would drop it.
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 12.5pt; font-weight: 600; "
                                             "padding: 7px 18px; border-radius: 7px; background: %1; }")
                                  .arg(fill.name(QColor::HexArgb)));
    } else {
        // Push buttons in a dialog are auto-default, so without this Return could press a
        // secondary button that has the focus.
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 12.5pt; padding: 7px 14px; border: none; }")
                                  .arg(theme.textSecondary.name()));
    }
    return button;
}

QString fileSize(qint64 bytes)
{
    return SystemInformation::byteCountText(bytes, SystemInformation::ByteCountStyle::file);
}

} // namespace ModelViewParts
