/*
 * Supplies the small widgets of the convert settings column: factory functions that return
 * ready-styled labels and a check box, and classes that paint themselves. The painted classes take
 * their state in the constructor and read it back in paintEvent(), so showing another state means
 * making a new widget. They look their colours up at paint time, while the factories write the
 * colour into a style sheet or pixmap when the widget is made. OptionCard measures and paints with
 * the same fonts and gaps, so its size hints and paintEvent() have to be changed together.
 */
#include "ui/convert/panel/ConvertControls.h"

#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/ThemeColorStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace convertui {
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;
using viewstyle::withAlpha;

QLabel *textLabel(const QString &text, qreal points, ColorRole role, QWidget *parent, bool wraps, QFont::Weight weight)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that happens to look like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setFont(viewstyle::systemFont(points, weight));
    label->setStyleSheet(textColorStyle(role));
    return label;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    return textLabel(text, 12, &ThemePalette::textSecondary, parent, false, QFont::DemiBold);
}

QLabel *symbolLabel(const QString &name, ColorRole role, qreal points, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SymbolIcon::pixmap(name, color(role), points, 2.0));
    // Truncating and adding one leaves room for fractional sizes: 11.5 points gives a 12-pixel
    // square and 12 points gives 13.
    label->setFixedSize(int(points) + 1, int(points) + 1);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

StatusRow::StatusRow(const ConvertStatus &status, QWidget *parent) : QWidget(parent), status_(status)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(11, 7, 11, 7);
    row->setSpacing(7);
    auto *symbol = symbolLabel(status.symbol, status.tint, 12, this);
    // Top alignment keeps the symbol beside the first line when the text wraps to several.
    row->addWidget(symbol, 0, Qt::AlignTop);
    // The namespace has to be spelled out because the member StatusRow::textLabel() hides the free
    // function here.
    text_ = convertui::textLabel(status.text, 11.5, status.tint, this);
    row->addWidget(text_, 1);
}

void StatusRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = color(status_.tint);
    QPainterPath path;
    // A one-pixel pen is centred on the path, so half a pixel of inset keeps the whole edge inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, withAlpha(tint, 0.10));
    painter.setPen(QPen(withAlpha(tint, 0.30), 1));
    painter.drawPath(path);
}

OptionCard::OptionCard(const QString &title, const std::optional<QString> &subtitle, bool selected, bool recommended,
                       QWidget *parent)
    : QAbstractButton(parent), title_(title), subtitle_(subtitle), selected_(selected), recommended_(recommended)
{
    // The card paints title_ itself; the base class text is there for whatever reads a button's
    // text(), such as accessibility tools.
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize OptionCard::minimumSizeHint() const
{
    const QFontMetrics titleMetrics(viewstyle::systemFont(12.5, QFont::DemiBold));
    // Left margin 10, ring 13, gap 8, title and right margin 10: a title 100 wide needs 141. Badge
    // and subtitle are left out, so a layout may squeeze the card down to its title.
    return {10 + 13 + 8 + titleMetrics.horizontalAdvance(title_) + 10, titleMetrics.height() + 16};
}

QSize OptionCard::sizeHint() const
{
    // Adds what paintEvent() places after the title. From a minimum of 141, a subtitle 60 wide
    // adds 68 and a badge text 24 wide adds 42, which makes 251.
    QSize size = minimumSizeHint();
    if (subtitle_)
        size.rwidth() += 8 + QFontMetrics(viewstyle::systemFont(11)).horizontalAdvance(*subtitle_);
    if (recommended_)
        size.rwidth() += 8 + QFontMetrics(viewstyle::systemFont(10, QFont::DemiBold)).horizontalAdvance(localized("推荐")) + 10;
    return size;
}

void OptionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = color(&ThemePalette::accent);
    // Half of the 1.5 pen used for a selected card, so its thicker edge is not clipped.
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(frame, 9, 9);
    if (selected_) {
        painter.fillPath(path, withAlpha(accent, 0.09));
        painter.setPen(QPen(accent, 1.5));
    } else {
        painter.setPen(QPen(color(&ThemePalette::separator), 1));
    }
    painter.drawPath(path);

    // The ring.
    const qreal ringTop = (height() - 13) / 2.0;
    const QRectF ring(10, ringTop, 13, 13);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(ring);
        painter.setBrush(Qt::white);
        // Taking 4 off each side of the 13-pixel ring leaves a white dot of 5.
        painter.drawEllipse(ring.adjusted(4, 4, -4, -4));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color(&ThemePalette::textTertiary), 1.5));
        // The pen straddles the outline, so this inset gives the hollow ring the same outer size
        // as the filled one.
        painter.drawEllipse(ring.adjusted(0.75, 0.75, -0.75, -0.75));
    }

    // QRectF::right() is x plus width, here 23, so the title starts at 31 as minimumSizeHint()
    // assumes. From here x is the left edge of the next free space.
    qreal x = ring.right() + 8;
    const QFont titleFont = viewstyle::systemFont(12.5, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(color(isEnabled() ? &ThemePalette::textPrimary : &ThemePalette::textQuaternary));
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title_);
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
    x += titleWidth + 8;

    if (recommended_) {
        const QFont badgeFont = viewstyle::systemFont(10, QFont::DemiBold);
        const QFontMetrics metrics(badgeFont);
        const QString badge = localized("推荐");
        const QRectF badgeRect(x, (height() - metrics.height() - 2) / 2.0, metrics.horizontalAdvance(badge) + 10,
                               metrics.height() + 2);
        QPainterPath badgePath;
        badgePath.addRoundedRect(badgeRect, 4, 4);
        painter.fillPath(badgePath, color(&ThemePalette::success));
        painter.setFont(badgeFont);
        painter.setPen(QColor(0, 0, 0, 191));
        painter.drawText(badgeRect, Qt::AlignCenter, badge);
        x = badgeRect.right() + 8;
    }
    if (subtitle_) {
        const QFont subtitleFont = viewstyle::systemFont(11);
        painter.setFont(subtitleFont);
        painter.setPen(color(&ThemePalette::textTertiary));
        // The subtitle gets what is left before the right margin: with a width of 200 and x at 150
        // that is 40. When title and badge have used it all, the clamp gives 0 instead of a
        // negative width.
        const QRectF area(x, 0, std::max(0.0, width() - 10 - x), height());
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignRight,
                         QFontMetrics(subtitleFont).elidedText(*subtitle_, Qt::ElideRight, int(area.width())));
    }
}

// A click emits the button's signals but leaves kept_ as it is; the owner has to act on it and
// make a new box.
TrackCheckbox::TrackCheckbox(bool kept, QWidget *parent) : QAbstractButton(parent), kept_(kept)
{
    setFixedSize(15, 15);
    setCursor(Qt::PointingHandCursor);
}

void TrackCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (kept_) {
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, color(&ThemePalette::accent));
        const QPixmap check = SymbolIcon::pixmap(QStringLiteral("checkmark"), Qt::white, 9, 2.0);
        // A 9-pixel mark with 3 on each side fills the 15-pixel box.
        painter.drawPixmap(QRectF(3, 3, 9, 9), check, check.rect());
    } else {
        path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        painter.setPen(QPen(color(&ThemePalette::textTertiary), 1.5));
        painter.drawPath(path);
    }
}

QCheckBox *switchBox(const QString &text, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setChecked(checked);
    QFont labelFont = box->font();
    labelFont.setPointSizeF(12);
    box->setFont(labelFont);
    // The first argument is followed directly by the spacing rule, so it must be a complete
    // declaration with its own semicolon.
    box->setStyleSheet(QStringLiteral("QCheckBox { %1 spacing: 8px; }"
                                      "QCheckBox::indicator { width: 30px; height: 17px; border-radius: 8px;"
                                      " background: %2; }"
                                      "QCheckBox::indicator:checked { background: %3; }")
                           .arg(textColorStyle(&ThemePalette::textPrimary),
                                rgbaText(color(&ThemePalette::separator)), rgbaText(color(&ThemePalette::accent))));
    return box;
}

} // namespace convertui
