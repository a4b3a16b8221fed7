/*
 * Builds a header over a bordered, scrolling column of clickable file rows. All widgets are made
 * once, in the list's constructor, from the rows passed in; there is no update method, so changed
 * rows or a different highlight need a new list. Each row paints its own background, name and
 * summary, while its badges are child widgets placed by a layout. A click goes from the row
 * through a lambda to the caller's function, carrying the file's id.
 */
#include "ui/convert/panel/ConvertBatchFileList.h"

#include "services/Localization.h"
#include "convert/ColorRole.h"
#include "ui/widgets/ThemeColorStyle.h"
#include "ui/widgets/RoundedBox.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace convertui {
using colorrole::color;
using viewstyle::rgbaText;
using viewstyle::textColorStyle;
namespace {

using viewstyle::withAlpha;

// Used by the row's layout, its size hint and its painting alike, which keeps the badge widgets in
// line with the painted name.
constexpr int rowPaddingX = 11;
constexpr int rowPaddingY = 7;
constexpr int lineSpacing = 3;

} // namespace

ConvertBadgeLabel::ConvertBadgeLabel(const ConvertRowBadge &badge, QWidget *parent) : QWidget(parent), badge_(badge)
{
    setToolTip(badge.help);
    // sizeHint measures the widget's own font, so this choice sets the badge's size as well as its
    // look.
    setFont(viewstyle::systemFont(9, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ConvertBadgeLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The text is drawn centred, so the extra 8 and 2 become 4 pixels at each side and 1 above and
    // below; text 30 wide gives a badge of 38.
    return {metrics.horizontalAdvance(badge_.text) + 8, metrics.height() + 2};
}

void ConvertBadgeLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every tint other than warning falls back to the secondary text colour.
    const QColor tint = color(badge_.tint == ConvertRowBadgeTint::warning ? &ThemePalette::warning : &ThemePalette::textSecondary);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    painter.fillPath(path, withAlpha(tint, 0.12));
    painter.setPen(tint);
    painter.drawText(rect(), Qt::AlignCenter, badge_.text);
}

ConvertBatchRowButton::ConvertBatchRowButton(const ConvertBatchRow &row, bool highlighted, QWidget *parent)
    : QAbstractButton(parent), row_(row), highlighted_(highlighted)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(4);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    for (const ConvertRowBadge &badge : row.badges) {
        auto *label = new ConvertBadgeLabel(badge, this);
        badges_ << label;
        badgeRow->addWidget(label);
    }
    // The badges sit at the trailing end of the first line; the painter draws the rest.
    auto *layout = new QVBoxLayout(this);
    // No bottom margin is needed: the stretch below the badges leaves that space to the painted
    // summary.
    layout->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, 0);
    auto *firstLine = new QHBoxLayout;
    firstLine->addStretch(1);
    firstLine->addLayout(badgeRow);
    layout->addLayout(firstLine);
    layout->addStretch(1);
    // Must follow the loop above, since sizeHint reads badges_ to find the tallest item of the
    // first line.
    setFixedHeight(sizeHint().height());
}

QSize ConvertBatchRowButton::sizeHint() const
{
    const QFontMetrics name(viewstyle::systemFont(12));
    const QFontMetrics summary(viewstyle::systemFont(10.5));
    int firstLine = name.height();
    for (const ConvertBadgeLabel *badge : badges_)
        firstLine = std::max(firstLine, badge->sizeHint().height());
    // With a name 15 high, badges 13 and a summary 13, the height is 14 + 15 + 3 + 13 = 45. The
    // width is just a preference, as the row expands.
    return {240, rowPaddingY * 2 + firstLine + lineSpacing + summary.height()};
}

void ConvertBatchRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (highlighted_)
        painter.fillRect(rect(), withAlpha(color(&ThemePalette::accent), 0.10));

    int badgesWidth = 0;
    for (const ConvertBadgeLabel *badge : badges_)
        badgesWidth += badge->sizeHint().width() + 4;

    const QFont nameFont = viewstyle::systemFont(12, highlighted_ ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics nameMetrics(nameFont);
    int firstLine = nameMetrics.height();
    for (const ConvertBadgeLabel *badge : badges_)
        firstLine = std::max(firstLine, badge->sizeHint().height());
    // In a row 300 wide with badges of 30 and 40, badgesWidth is 78 and the name gets 300 - 22 -
    // 78 - 6 = 194. It ends at 205 and the first badge starts at 215. The lower bound of zero
    // covers rows too narrow for their badges.
    const int nameWidth = std::max(0, width() - 2 * rowPaddingX - badgesWidth - 6);
    const QString name = nameMetrics.elidedText(QFileInfo(row_.item.url.path()).fileName(), Qt::ElideMiddle, nameWidth);
    painter.setFont(nameFont);
    // A skipped file is recognisable by its dimmer name; its row still takes clicks like the
    // others.
    painter.setPen(color(row_.isSkipped ? &ThemePalette::textTertiary : &ThemePalette::textPrimary));
    painter.drawText(QRect(rowPaddingX, rowPaddingY, nameWidth, firstLine), Qt::AlignLeft | Qt::AlignVCenter, name);

    const QFont summaryFont = viewstyle::systemFont(10.5);
    const QFontMetrics summaryMetrics(summaryFont);
    painter.setFont(summaryFont);
    painter.setPen(color(&ThemePalette::textQuaternary));
    const int summaryTop = rowPaddingY + firstLine + lineSpacing;
    painter.drawText(QRect(rowPaddingX, summaryTop, width() - 2 * rowPaddingX, summaryMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     summaryMetrics.elidedText(row_.item.summaryText(), Qt::ElideRight, width() - 2 * rowPaddingX));
}

ConvertBatchFileList::ConvertBatchFileList(const QList<ConvertBatchRow> &rows,
                                           const std::optional<QUuid> &highlightedID, SelectFunction onSelect,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("convertBatchFileList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *header = new QLabel(localizedFormat("已选 %1$@ 个文件（点一行切换上方预览）", {QString::number(rows.size())}), this);
    header->setFont(viewstyle::systemFont(11.5, QFont::DemiBold));
    header->setStyleSheet(textColorStyle(&ThemePalette::textSecondary));
    column->addWidget(header);

    auto *panel = new RoundedBox(10, &ThemePalette::panel, &ThemePalette::separator, this);
    auto *panelLayout = new QVBoxLayout(panel);
    // Keeps the rows off the panel's one-pixel border; the 2 added to the panel's height further
    // down pays for this margin.
    panelLayout->setContentsMargins(1, 1, 1, 1);
    scroll_ = new QScrollArea(panel);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the scroll area, its viewport and the content widget, so that the panel's own ground
    // shows through.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    int contentHeight = 0;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const ConvertBatchRow &row = rows.at(index);
        // An empty highlightedID equals no id, so then no row is highlighted.
        auto *button = new ConvertBatchRowButton(row, highlightedID == row.item.id, content);
        // The lambda runs long after this constructor, when the caller's list may be gone, so it
        // holds a copy of the id and not the row reference.
        const QUuid id = row.item.id;
        connect(button, &QAbstractButton::clicked, this, [onSelect, id] {
            if (onSelect)
                onSelect(id);
        });
        buttons_ << button;
        list->addWidget(button);
        contentHeight += button->sizeHint().height();
        // Dividers go between rows only, and each counts as one pixel: three rows of 45 make 137.
        if (index + 1 < rows.size()) {
            list->addWidget(viewstyle::divider(color(&ThemePalette::separator), content));
            contentHeight += 1;
        }
    }
    // The content widget was created without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(content);
    panelLayout->addWidget(scroll_);
    // Grows with its rows, then scrolls.
    panel->setFixedHeight(std::min(contentHeight, maximumListHeight) + 2);
    // Five rows of 45 need 229 and fit, so the bar is switched off. Six need 275, so the panel
    // stops at 242 and the default policy shows the bar.
    if (contentHeight <= maximumListHeight)
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(panel);
}

} // namespace convertui
