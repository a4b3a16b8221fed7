/*
 * Sizes and paints one category tab, whose state arrives through setActive. That call also
 * supplies the title, which the constructor leaves empty, so it must run before the tab is
 * measured or shown. The active flag picks the font weight, and sizeHint and paintEvent both go
 * through titleFont to stay in step with it.
 */
#include "ui/subtitles/commands/SubtitleCommandTab.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double horizontalPadding = 12;
constexpr double spacing = 5;
constexpr double underlineHeight = 2;

} // namespace

SubtitleCommandTab::SubtitleCommandTab(SubtitleCommandCategory category, const SubtitleLayoutMetrics &metrics,
                                       QWidget *parent)
    : QAbstractButton(parent), category_(category), metrics_(metrics)
{
    setObjectName(QStringLiteral("subtitleCommandTab.") + subtitlecommandcategory::rawValue(category));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reachable with the Tab key, but a click does not take the keyboard focus away from the
    // widget that has it.
    setFocusPolicy(Qt::TabFocus);
}

void SubtitleCommandTab::setActive(bool active)
{
    // The title is read afresh so a language switch reaches it on the next change.
    setText(subtitlecommandcategory::title(category_));
    setAccessibleName(text());
    setToolTip(active ? localized("再点一次收起") : QString());
    // Tested only after the texts are set, so a call with an unchanged state still refreshes
    // title, accessible name and tooltip.
    if (active == isActive_)
        return;
    isActive_ = active;
    // The semibold title of an active tab has another width than the normal one, so the layout
    // must ask for the size again; a repaint alone would keep the old width.
    updateGeometry();
    update();
}

QFont SubtitleCommandTab::titleFont() const
{
    return viewstyle::systemFont(metrics_.parameterFont, isActive_ ? QFont::DemiBold : QFont::Normal);
}

QSize SubtitleCommandTab::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    // With a hint font of 11 and a title 40 wide this is 12 + 5 + 40 + 24 = 81. The icon side and
    // gap are worked out again in paintEvent and must match there.
    const double width = metrics_.hintFont + 1 + spacing + title.horizontalAdvance(text()) + 2 * horizontalPadding;
    const double height = 2 * metrics_.groupVerticalPadding + metrics_.parameterHeight;
    return QSizeF(std::ceil(width), std::ceil(height)).toSize();
}

void SubtitleCommandTab::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    const QRectF box = rect();
    if (isActive_) {
        painter.fillRect(box, palette.control);
        painter.fillRect(QRectF(box.left(), box.bottom() - underlineHeight + 1, box.width(), underlineHeight),
                         palette.accent);
    }
    const QColor colour = isActive_ ? palette.textPrimary : palette.textTertiary;
    const QFont font = titleFont();
    const QFontMetricsF title(font);
    const double iconSide = metrics_.hintFont + 1;
    const double titleWidth = title.horizontalAdvance(text());
    // Centres icon, gap and title as one block; the horizontal padding is whatever remains on
    // either side.
    double x = box.center().x() - (iconSide + spacing + titleWidth) / 2;
    const double centreY = box.center().y();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QPointF(x, centreY - iconSide / 2),
                       SymbolIcon::pixmap(subtitlecommandcategory::icon(category_), colour, iconSide,
                                          devicePixelRatioF()));
    x += iconSide + spacing;
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(x, centreY - title.height() / 2, titleWidth + 1, title.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
