/*
 * Paints the rows of the batch list, works out their heights and turns clicks into actions. The
 * layout has one source, geometry: painting, measuring, clicking and tooltips each call it for the
 * row at hand, so a link is hit exactly where it is drawn. Wrapped text must be drawn with the
 * font, text and width it was measured with, which is why fonts and captions come from small
 * shared functions. Heights are cached for one list width at a time and dropped when it changes.
 */
#include "ui/batch/list/BatchItemDelegate.h"

#include "services/Localization.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/tabkit/BatchRowPainting.h"
#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using batchrows::badgeFont;
using batchrows::badgeHeight;
using batchrows::drawBadge;
using batchrows::drawProgressLine;
using batchrows::infoFont;
using batchrows::titleFont;

namespace {

constexpr int marginX = 10;
constexpr int marginY = 7;
constexpr int gap = 10;
constexpr int lineGap = 4;
constexpr int checkboxSize = 14;
// Caps the stage label of a failed row. The label is placed before the file name, so an unlimited
// headline would take the name's room.
constexpr int failedLabelWidth = 260;
constexpr int detailIndent = 28;
constexpr int badgeSpacing = 6;

QFont font(qreal points, QFont::Weight weight = QFont::Normal)
{
    return viewstyle::systemFont(points, weight);
}

QFont stageFont() { return font(10.5); }
QFont linkFont() { return font(11); }
QFont detailFont() { return font(10.5); }

QString retryText() { return localized("重试"); }
QString removeText() { return localized("移出"); }
QString changeOutputText() { return localized("更改输出位置…"); }
QString replaceTakenText() { return localized("替换…"); }

bool isFailed(const BatchItemListModel::Row &row)
{
    return row.item->stage.isFailed();
}

int textWidth(const QFont &used, const QString &text)
{
    return QFontMetrics(used).horizontalAdvance(text);
}

// A failure's headline in at most two lines of `width`: wrapped at words
// (or between Chinese characters), and when it would take more, the second
// line ends with "…" after its last whole word, never inside one.
QString failureHeadline(const QString &headline, int width)
{
    // A trial layout that is never drawn; it serves to find out where the lines break at this
    // width.
    QTextLayout layout(headline, stageFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    // createLine returns an invalid line once the text is used up, which ends the loop, also for
    // an empty headline. Each line needs its width before the next is created, because the width
    // decides how much text it takes.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << line;
    }
    layout.endLayout();
    // A headline that fits is returned unbroken, and the later measuring and drawing wrap it
    // themselves.
    if (lines.size() <= 2)
        return headline;
    const QFontMetrics metrics(stageFont());
    // A wrapped line can keep the blank it was broken at; trimming stops that blank from counting
    // towards the width.
    const QString first = headline.left(lines[0].textLength()).trimmed();
    QString second = headline.mid(lines[1].textStart(), lines[1].textLength()).trimmed();
    const QString ellipsis = QStringLiteral("…");
    // Each round shortens the text, so the loop ends. If "disk is full…" is too wide it tries
    // "disk is…", then "disk…"; with no blank left it drops one character at a time, down to the
    // ellipsis alone if nothing fits.
    while (!second.isEmpty() && metrics.horizontalAdvance(second + ellipsis) > width) {
        // A whole word goes; a run without blanks (Chinese) a character.
        const qsizetype blank = second.lastIndexOf(QLatin1Char(' '));
        second = blank > 0 ? second.left(blank).trimmed() : second.chopped(1);
    }
    // The explicit break keeps the first line as it was laid out, so the shortened second line
    // does not flow back into it.
    return first + QLatin1Char('\n') + second + ellipsis;
}

QString shownHeadline(const BatchItemListModel::Row &row)
{
    // Both the measuring and the painting of the stage label go through here, so the label's
    // rectangle matches the text drawn in it.
    const QString headline = BatchListRules::stageHeadline(row.stageText);
    return isFailed(row) ? failureHeadline(headline, failedLabelWidth) : headline;
}

// The stage label: one line, or for a failure at most two within 260.
QRect stageLabelSize(const BatchItemListModel::Row &row)
{
    const QString headline = shownHeadline(row);
    const QFontMetrics metrics(stageFont());
    if (!isFailed(row))
        return QRect(0, 0, metrics.horizontalAdvance(headline), metrics.height());
    // The height of 10000 is just ample room, so that the width alone decides the wrapping. The
    // result is then capped at 260 wide and two lines high.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, failedLabelWidth, 10000), Qt::TextWordWrap | Qt::AlignRight,
                                               headline);
    return QRect(0, 0, std::min(wrapped.width(), failedLabelWidth), std::min(wrapped.height(), 2 * metrics.lineSpacing()));
}

// Drawn in the theme's colours rather than the widget style's, which
// follow the system palette and not the theme.
void drawCheckbox(QPainter &painter, const QRect &rect, bool checked, bool enabled)
{
    const ThemePalette &colors = batchstyle::palette();
    // Opacity, pen and render hint are changed below; without the save and restore they would
    // carry over to the rest of the row.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(enabled ? 1.0 : 0.4);
    // Moves the edge to pixel centres, so a one-pixel outline lands on whole pixels instead of
    // blurring over two. A 14 pixel box becomes 13 by 13.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (checked) {
        viewstyle::fillRounded(painter, box, 3, colors.accent);
        QPen pen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // The tick's corners are fractions of the box, so it scales along if checkboxSize changes.
        const QPointF tick[] = {{box.left() + box.width() * 0.25, box.top() + box.height() * 0.52},
                                {box.left() + box.width() * 0.43, box.top() + box.height() * 0.7},
                                {box.left() + box.width() * 0.76, box.top() + box.height() * 0.32}};
        painter.drawPolyline(tick, 3);
    } else {
        viewstyle::fillRounded(painter, box, 3, colors.field);
        painter.setPen(QPen(colors.textTertiary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 3, 3);
    }
    painter.restore();
}

} // namespace

BatchItemDelegate::BatchItemDelegate(const BatchItemListModel &model, QObject *parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

BatchItemDelegate::Geometry BatchItemDelegate::geometry(const QRect &rect, const BatchItemListModel::Row &row)
{
    Geometry made;
    const BatchRowGeometry::Box box = BatchRowGeometry::box(rect, marginX, marginY);
    const int left = box.left;
    const int right = box.right;
    int y = box.top;
    const QRect stageSize = stageLabelSize(row);
    // The tallest of text block, stage label and checkbox sets the height of the main line, and
    // the other parts are centred in it. A two-line failure can thus make the row taller.
    const int mainHeight = std::max({box.blockHeight, stageSize.height(), checkboxSize});

    made.checkbox = QRect(left, y + (mainHeight - checkboxSize) / 2, checkboxSize, checkboxSize);
    made.placeStageLabel(box, mainHeight, stageSize.size());
    // The right edge of the space still free, moved left as links are placed. If it is 390 and the
    // remove link is 24 wide, that link covers 366 to 389 and the retry link must end before 356.
    int trailing = made.stageLabel.left() - gap;
    if (isFailed(row)) {
        const int linkHeight = QFontMetrics(linkFont()).height();
        const int linkTop = y + (mainHeight - linkHeight) / 2;
        const int removeWidth = textWidth(linkFont(), removeText());
        made.remove = QRect(trailing - removeWidth, linkTop, removeWidth, linkHeight);
        trailing = made.remove.left() - gap;
        const int retryWidth = textWidth(linkFont(), retryText());
        made.retry = QRect(trailing - retryWidth, linkTop, retryWidth, linkHeight);
        trailing = made.retry.left() - gap;
    } else if (!row.item->refusedExports.isEmpty() && !row.busy) {
        // A finished row whose additional subtitles a user's file kept out
        // offers to replace that file, beside its stage.
        const int linkHeight = QFontMetrics(linkFont()).height();
        const int width = textWidth(linkFont(), replaceTakenText());
        made.replaceTakenName = QRect(trailing - width, y + (mainHeight - linkHeight) / 2, width, linkHeight);
        trailing = made.replaceTakenName.left() - gap;
    }
    // QRect::right is the last pixel inside, hence the 1. A checkbox starting at 10 ends at 23,
    // and the text starts at 34.
    const int blockLeft = made.checkbox.right() + 1 + gap;
    // In a very narrow list the label and links can use up the whole line; the text then gets
    // width 0, not a negative one.
    made.placeTextBlock(box, blockLeft, y + (mainHeight - box.blockHeight) / 2, std::max(0, trailing - blockLeft));
    y += mainHeight;

    if (row.progress)
        y = made.placeProgressLine(box, left, y);

    if (isFailed(row)) {
        // Without a detail text this block is skipped, and with it the link for changing the
        // output folder or replacing a file.
        if (const std::optional<QString> detail = BatchListRules::failureDetail(row.stageText)) {
            const int detailLeft = left + detailIndent;
            int detailRight = right;
            if (BatchListRules::offersOutputFolderChange(row.item->stage)) {
                const int width = textWidth(linkFont(), changeOutputText());
                // The right edge is inclusive, so 1 is added to make the link end exactly on it.
                made.changeOutputFolder = QRect(right - width + 1, y + lineGap, width, QFontMetrics(linkFont()).height());
                // Leaves 8 free pixels between the detail text and the link; the extra 1 is there
                // because detailRight is itself inside the text.
                detailRight = made.changeOutputFolder.left() - 8 - 1;
            } else if (row.item->stage.takenName) {
                const int width = textWidth(linkFont(), replaceTakenText());
                made.replaceTakenName = QRect(right - width + 1, y + lineGap, width, QFontMetrics(linkFont()).height());
                detailRight = made.replaceTakenName.left() - 8 - 1;
            }
            // At least 40 pixels, so that in a narrow list the text still wraps at a usable width.
            const int width = std::max(40, detailRight - detailLeft + 1);
            const QRect wrapped = QFontMetrics(detailFont())
                                      .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, *detail);
            made.failureDetail = QRect(detailLeft, y + lineGap, width, wrapped.height());
            // Text and link stand side by side, so the lower of the two decides where the row goes
            // on.
            y = std::max({made.failureDetail.bottom(), made.changeOutputFolder.bottom(), made.replaceTakenName.bottom()})
                + 1;
        }
    }
    made.endBelow(rect, box, y);
    return made;
}

QString BatchItemDelegate::shownStageHeadline(const BatchItemListModel::Row &row)
{
    return shownHeadline(row);
}

BatchItemDelegate::Hit BatchItemDelegate::hitTest(const Geometry &geometry, const BatchItemListModel::Row &row,
                                                  const QPoint &point)
{
    // The clickable area reaches 3 pixels past the box on each side, making a 14 pixel target 20
    // pixels wide. It is tested first, so it wins over whatever lies next to it.
    if (geometry.checkbox.adjusted(-3, -3, 3, 3).contains(point))
        return Hit::checkbox;
    if (!geometry.retry.isEmpty() && geometry.retry.contains(point))
        return Hit::retry;
    if (!geometry.remove.isEmpty() && geometry.remove.contains(point))
        return Hit::remove;
    if (!geometry.changeOutputFolder.isEmpty() && geometry.changeOutputFolder.contains(point))
        return Hit::changeOutputFolder;
    if (!geometry.replaceTakenName.isEmpty() && geometry.replaceTakenName.contains(point))
        return Hit::replaceTakenName;
    Q_UNUSED(row);
    // A point that meets no control counts as a click on the row itself.
    return Hit::row;
}

void BatchItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const BatchItemListModel::Row row = model_.row(index.row());
    const BatchSubtitleItem &item = *row.item;
    const Geometry at = geometry(option.rect, row);
    const ThemePalette &colors = batchstyle::palette();
    painter->save();
    QRect whole = option.rect;
    // The last pixel line of the row belongs to the separator, so the focus fill stops one line
    // above it.
    whole.setBottom(option.rect.bottom() - 1);
    if (row.focused)
        painter->fillRect(whole, colors.controlActive);
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colors.separator);

    drawCheckbox(*painter, at.checkbox, row.selected, !row.busy);

    painter->setFont(titleFont());
    painter->setPen(colors.textPrimary);
    painter->drawText(at.title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont()).elidedText(item.url.fileName(), Qt::ElideRight, at.title.width()));

    // The info line: badges, the orientation, the location (elided in the middle).
    int x = at.infoLine.left();
    const int infoRight = at.infoLine.right();
    const int badgeTop = at.infoLine.top() + (at.infoLine.height() - badgeHeight()) / 2;
    const QList<BatchListRules::Badge> badges = BatchListRules::badges(item);
    // Takes x by reference, so each call places the badge at the current position. The 8 added to
    // the text width is room around the text; helpEvent has to add the same amount to find the
    // badge again.
    const auto badgeRect = [&](const BatchListRules::Badge &badge) {
        return QRect(x, badgeTop, textWidth(badgeFont(), badge.text) + 8, badgeHeight());
    };
    // The first badge of an external item goes before the orientation; the loop below then starts
    // at 1 so that it is not drawn twice.
    if (item.isExternal && !badges.isEmpty()) {
        const QRect rect = badgeRect(badges.first());
        drawBadge(*painter, rect, badges.first());
        x = rect.right() + 1 + badgeSpacing;
    }
    const BatchListRules::ColoredText orientation = BatchListRules::orientationLabel(item);
    painter->setFont(infoFont());
    painter->setPen(orientation.color);
    const int orientationWidth = textWidth(infoFont(), orientation.text);
    painter->drawText(QRect(x, at.infoLine.top(), orientationWidth, at.infoLine.height()), Qt::AlignVCenter,
                      orientation.text);
    x += orientationWidth + badgeSpacing;
    for (qsizetype b = item.isExternal ? 1 : 0; b < badges.size(); ++b) {
        const QRect rect = badgeRect(badges[b]);
        // A badge that would pass the right edge is left out whole, along with those after it. x
        // stays where it was, so the location can use what remains.
        if (rect.right() > infoRight)
            break;
        drawBadge(*painter, rect, badges[b]);
        x = rect.right() + 1 + badgeSpacing;
    }
    // The location comes last and is drawn only if some width is left; it is shortened to that
    // width.
    if (const std::optional<QString> location = BatchListRules::locationText(item); location && x < infoRight) {
        painter->setFont(infoFont());
        painter->setPen(colors.textQuaternary);
        const QRect rect(x, at.infoLine.top(), infoRight - x + 1, at.infoLine.height());
        painter->drawText(rect, Qt::AlignVCenter,
                          QFontMetrics(infoFont()).elidedText(*location, Qt::ElideMiddle, rect.width()));
    }

    // Links on a busy row keep their place and turn grey, so the layout does not jump when work
    // starts.
    const QColor link = row.busy ? colors.textQuaternary : colors.accent;
    painter->setFont(linkFont());
    painter->setPen(link);
    if (!at.retry.isEmpty())
        painter->drawText(at.retry, Qt::AlignCenter, retryText());
    if (!at.remove.isEmpty())
        painter->drawText(at.remove, Qt::AlignCenter, removeText());

    painter->setFont(stageFont());
    painter->setPen(BatchListRules::stageColor(item.stage));
    // Must be the text geometry measured; wrapping the raw stage text here could overflow the
    // label.
    const QString headline = shownHeadline(row);
    if (isFailed(row))
        painter->drawText(at.stageLabel, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, headline);
    else
        painter->drawText(at.stageLabel, Qt::AlignRight | Qt::AlignVCenter, headline);

    // The same condition under which geometry places the progress line, so its rectangle is set
    // whenever it is used.
    if (row.progress)
        drawProgressLine(*painter, at.progressLine, row.progress->fraction);

    if (!at.failureDetail.isEmpty()) {
        painter->setFont(detailFont());
        painter->setPen(colors.danger);
        painter->drawText(at.failureDetail, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          BatchListRules::failureDetail(row.stageText).value_or(QString()));
    }
    if (!at.changeOutputFolder.isEmpty()) {
        painter->setFont(linkFont());
        painter->setPen(link);
        painter->drawText(at.changeOutputFolder, Qt::AlignCenter, changeOutputText());
    }
    if (!at.replaceTakenName.isEmpty()) {
        painter->setFont(linkFont());
        painter->setPen(link);
        painter->drawText(at.replaceTakenName, Qt::AlignCenter, replaceTakenText());
    }
    painter->restore();
}

QSize BatchItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Rows span the viewport; a failure wraps to its width.
    int width = option.rect.width();
    // Heights depend on the width the rows really get, so the view's viewport takes precedence
    // over the option's rectangle.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    // A view not yet laid out can report no width; 600 gives a plausible first height, and the
    // cache is dropped once the real width differs.
    if (width <= 0)
        width = 600;
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    // Every row but a failed or the active one shares one height, looked up
    // without building the row: a long list asks for all of them at once.
    const int at = index.row();
    const bool failed = model_.item(at).stage.isFailed();
    const bool active = model_.isActive(at);
    // Ordinary rows leave the key blank and share one cached height. A failed row adds its texts,
    // because their wrapping decides its height, with a separator between them so that "ab" and
    // "c" do not match "a" and "bc". The active row gets its own suffix.
    QString key;
    if (failed)
        key = QLatin1Char('f') + model_.stageText(at) + QChar(0x1f) + model_.item(at).stage.message.text();
    if (active)
        key += QLatin1Char('|') + QLatin1Char('p');
    auto found = heights_.constFind(key);
    // The full row is built only on a miss. The rectangle has no height, since what is asked for
    // here is the height that follows from the width.
    if (found == heights_.constEnd())
        found = heights_.insert(key, geometry(QRect(0, 0, width, 0), model_.row(at)).height);
    return QSize(width, *found);
}

bool BatchItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Reported as handled, so the double click starts no editing; the button releases around it
    // are still treated as clicks below.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const BatchItemListModel::Row row = model_.row(index.row());
    // The layout is worked out again from the same rectangle paint receives, so the pointer
    // position can be compared with it directly.
    const Hit hit = hitTest(geometry(option.rect, row), row, mouse->position().toPoint());
    // Names the item by its path rather than its row number, so the receiver need not rely on the
    // row staying in place.
    Q_EMIT activated(row.item->relativePath, hit);
    return true;
}

bool BatchItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (!event || !view || !index.isValid())
        return false;
    const BatchItemListModel::Row row = model_.row(index.row());
    const Geometry at = geometry(option.rect, row);
    QString tip;
    if (at.stageLabel.contains(event->pos())) {
        // Gives the whole stage text, including whatever the headline had to leave out or cut.
        tip = row.stageText;
    } else if (at.infoLine.contains(event->pos())) {
        // The badge under the pointer, found the way paint lays them out.
        int x = at.infoLine.left();
        const QList<BatchListRules::Badge> badges = BatchListRules::badges(*row.item);
        for (qsizetype b = 0; b < badges.size(); ++b) {
            // Skips the orientation text where paint puts it: before badge 0 for an ordinary item,
            // between badges 0 and 1 for an external one.
            if (b == (row.item->isExternal ? 1 : 0))
                x += textWidth(infoFont(), BatchListRules::orientationLabel(*row.item).text) + badgeSpacing;
            const int width = textWidth(badgeFont(), badges[b].text) + 8;
            // The right end is exclusive, so the 6 pixel space between two badges belongs to
            // neither and falls through to the general tip.
            if (event->pos().x() >= x && event->pos().x() < x + width)
                tip = badges[b].tooltip;
            x += width + badgeSpacing;
        }
    }
    // Also reached for a badge without a tooltip, so every valid row offers some hint.
    if (tip.isEmpty())
        tip = localized("点一下：右边的实时预览换成这条视频的画面和它自己的第一条字幕");
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
