/*
 * Builds the start page and the cards on it. A card reports a click or a drop through the
 * callbacks it was given and knows nothing about modes; the page binds those callbacks to
 * HomeView::open(), which enters the mode and then hands over any dropped files. A card's look is
 * driven by two things, an animated hover amount and a drop flag, and paintEvent() derives the
 * lift, badge and border from them.
 */
#include "ui/shell/HomeView.h"

#include "app/BatchSubtitle.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/shell/HomeIllustrations.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

using viewstyle::systemFont;
using viewstyle::withAlpha;

constexpr qreal cardRadius = 24;
constexpr qreal framePadding = 10;
constexpr qreal textPaddingX = 12;
constexpr qreal textPaddingTop = 16;
constexpr qreal textPaddingBottom = 10;
constexpr qreal lift = 2;

// Lays out at most `maxLines` lines of `text` in `width`, the last one
// ending in an ellipsis when the text goes on.
QStringList wrapLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line has no extent until it is given a width, so the start and length may only be read
        // after this.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
        // When text is left over after the last allowed line, that line is made again from its own
        // start to the end of the text and elided. With two lines allowed and text for three, the
        // second keeps its beginning and ends in an ellipsis.
        if (lines.size() == maxLines && line.textStart() + line.textLength() < text.size()) {
            const QFontMetricsF metrics(font);
            lines.last() = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

HomeCard::HomeCard(const QString &title, const QString &subtitle, std::function<void()> onOpen, DropAction onDrop,
                   Illustration illustration, QWidget *parent)
    : QAbstractButton(parent)
    , title_(title)
    , subtitle_(subtitle)
    , onDrop_(std::move(onDrop))
    , illustration_(std::move(illustration))
{
    setObjectName(QStringLiteral("homeCard"));
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A card may be made without an open action; a click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen();
    });
    animation_.setDuration(180);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    // hover_ is the amount shown right now, from 0 to 1, while isHovered_ is the state it is
    // heading for. Painting reads only the first.
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        hover_ = value.toReal();
        update();
    });
}

QSize HomeCard::sizeHint() const
{
    return {360, 440};
}

QSize HomeCard::minimumSizeHint() const
{
    return {120, 160};
}

// Starts from the amount shown, not from 0 or 1, so a change of direction does not jump: if the
// pointer leaves at 0.4, the card goes from 0.4 back to 0. The early return keeps a repeated call
// from restarting the animation.
void HomeCard::setHovered(bool hovered)
{
    if (hovered == isHovered_)
        return;
    isHovered_ = hovered;
    animation_.stop();
    animation_.setStartValue(hover_);
    animation_.setEndValue(hovered ? 1.0 : 0.0);
    animation_.start();
}

void HomeCard::setDropTargeted(bool targeted)
{
    if (targeted == isDropTargeted_)
        return;
    isDropTargeted_ = targeted;
    update();
}

void HomeCard::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void HomeCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void HomeCard::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry URLs are taken. Text or image drags are refused here, before the card
    // is highlighted.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

// Repeats the test made on entering, so the answer stays the same while the pointer moves over the
// card.
void HomeCard::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void HomeCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTargeted(false);
    event->accept();
}

void HomeCard::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here, and before
    // the early return.
    setDropTargeted(false);
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (onDrop_)
        onDrop_(event->mimeData()->urls());
}

// Makes the clickable area match the painted outline: a press in the square corner outside the
// radius of 24 does not count. The shape is tested at the card's resting place, without the lift.
bool HomeCard::hitButton(const QPoint &position) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
    return shape.contains(position);
}

void HomeCard::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The lift moves the drawing, never the card's place or size.
    painter.translate(0, -lift * hover_);

    const QRectF card = QRectF(rect());
    QPainterPath cardShape;
    cardShape.addRoundedRect(card, cardRadius, cardRadius);
    painter.fillPath(cardShape, palette.panel);

    const QFont titleFont = systemFont(19, QFont::DemiBold);
    const QFont subtitleFont = systemFont(13);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const qreal titleRowHeight = std::max<qreal>(26, titleMetrics.height());
    // Room for two subtitle lines is reserved even when the text needs one, so cards of equal
    // height have wells of equal height side by side.
    const qreal textHeight = textPaddingTop + titleRowHeight + 6 + 2 * subtitleMetrics.lineSpacing() + textPaddingBottom;

    const QRectF inner = card.adjusted(framePadding, framePadding, -framePadding, -framePadding);
    // The well takes what the texts leave over, and shrinks to nothing on a card too low for both.
    const QRectF well(inner.left(), inner.top(), inner.width(), std::max<qreal>(0, inner.height() - textHeight));
    QPainterPath wellShape;
    wellShape.addRoundedRect(well, 16, 16);
    painter.fillPath(wellShape, palette.well);
    // The picture is inset by 18 on each side, so a well of 36 or less would leave it no space.
    // The clip keeps drawings that run over their space inside the rounded well, and the restore
    // lifts it for the texts.
    if (illustration_ && well.width() > 36 && well.height() > 36) {
        painter.save();
        painter.setClipPath(wellShape);
        illustration_(painter, well.adjusted(18, 18, -18, -18));
        painter.restore();
    }

    const qreal textLeft = inner.left() + textPaddingX;
    const qreal textWidth = inner.width() - 2 * textPaddingX;
    qreal y = well.bottom() + textPaddingTop;
    const qreal badgeSize = 26;
    painter.setFont(titleFont);
    painter.setPen(palette.textPrimary);
    // The badge's 26 and a gap of 8 are kept free even while the badge is hidden; otherwise a long
    // title would be elided differently as the badge fades in.
    const QRectF titleRect(textLeft, y, std::max<qreal>(0, textWidth - badgeSize - 8), titleRowHeight);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title_, Qt::ElideRight, titleRect.width()));
    // A drag over the card shows the badge at full strength at once, whatever the hover animation
    // is doing.
    const qreal badgeOpacity = isDropTargeted_ ? 1.0 : hover_;
    if (badgeOpacity > 0) {
        const QRectF badge(textLeft + textWidth - badgeSize, y + (titleRowHeight - badgeSize) / 2, badgeSize, badgeSize);
        painter.save();
        painter.setOpacity(badgeOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawEllipse(badge);
        const qreal chevron = 11;
        painter.drawPixmap(QPointF(badge.center().x() - chevron / 2, badge.center().y() - chevron / 2),
                           SymbolIcon::pixmap(QStringLiteral("chevron.right"), Qt::white, chevron, devicePixelRatioF()));
        painter.restore();
    }
    y += titleRowHeight + 6;
    painter.setFont(subtitleFont);
    painter.setPen(palette.textTertiary);
    // The text is wrapped again at each paint, so the lines follow the card's width.
    for (const QString &line : wrapLines(subtitle_, subtitleFont, textWidth, 2)) {
        painter.drawText(QRectF(textLeft, y, textWidth, subtitleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += subtitleMetrics.lineSpacing();
    }

    QColor borderColor = palette.border;
    qreal borderWidth = 1;
    if (isDropTargeted_) {
        borderColor = palette.accent;
        borderWidth = 2;
    } else {
        // The border's strength goes from 0.45 at rest to 0.9 at full hover; halfway it is 0.675.
        borderColor = withAlpha(palette.border, 0.45 + (0.9 - 0.45) * hover_);
    }
    // A stroke is centred on its path, so half its width would fall outside the widget and be cut
    // off. The 2 wide drop border is pulled in by 1 and its radius goes from 24 to 23.
    const qreal inset = borderWidth / 2;
    QPainterPath border;
    border.addRoundedRect(card.adjusted(inset, inset, -inset, -inset), cardRadius - inset, cardRadius - inset);
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
}

// ---------------------------------------------------------------------------

HomeView::HomeView(AppState &app, QWidget *parent)
    : QWidget(parent)
    , app_(app)
{
    setObjectName(QStringLiteral("homeView"));
    const ThemePalette &palette = ThemePalette::current();
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.windowBackground);
    setPalette(background);
    // A plain child widget does not paint its palette's window colour unless it is told to.
    setAutoFillBackground(true);
    // Only the cards take drops; the page refuses them.
    setAcceptDrops(true);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(48, 32, 48, 28);
    page->setSpacing(28);

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    auto *wordmark = new QLabel(QStringLiteral("KLEMVO"), this);
    QFont wordmarkFont = systemFont(12, QFont::DemiBold);
    wordmarkFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    wordmark->setFont(wordmarkFont);
    wordmark->setAlignment(Qt::AlignHCenter);
    QPalette tertiary = wordmark->palette();
    tertiary.setColor(QPalette::WindowText, palette.textTertiary);
    wordmark->setPalette(tertiary);
    header->addWidget(wordmark);
    auto *title = new QLabel(localized("从这里开始"), this);
    title->setObjectName(QStringLiteral("homeTitle"));
    title->setFont(systemFont(30, QFont::DemiBold));
    title->setAlignment(Qt::AlignHCenter);
    QPalette primary = title->palette();
    primary.setColor(QPalette::WindowText, palette.textPrimary);
    title->setPalette(primary);
    header->addWidget(title);
    page->addLayout(header);

    struct CardSpec {
        QString title;
        QString subtitle;
        AppState::Mode mode;
        HomeCard::Illustration illustration;
    };
    // The order here is the order of the cards from left to right.
    const CardSpec specs[] = {
        {localized("转格式 / 压缩"), localized("无损转格式、压缩体积，一次处理一批。"), AppState::Mode::convert,
         &HomeIllustrations::drawConvert},
        {localized("字幕"), localized("一个视频，边看边逐句校对、翻译、调样式。"), AppState::Mode::subtitles,
         &HomeIllustrations::drawSubtitle},
        {localized("批量字幕"), localized("整个文件夹，自动识别、翻译、压制成片。"), AppState::Mode::batchSubtitles,
         &HomeIllustrations::drawBatch},
    };
    auto *rowHolder = new QWidget(this);
    rowHolder->setMaximumSize(1180, 520);
    rowHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *row = new QHBoxLayout(rowHolder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    for (const CardSpec &spec : specs) {
        // The callbacks outlive this loop and the local table, so they capture the mode by value.
        // The model is captured as a pointer and must outlive the cards.
        const AppState::Mode mode = spec.mode;
        AppState *model = &app_;
        auto *card = new HomeCard(
            spec.title, spec.subtitle, [model, mode] { HomeView::open(*model, mode, {}); },
            [model, mode](const QList<QUrl> &urls) { HomeView::open(*model, mode, urls); }, spec.illustration, rowHolder);
        row->addWidget(card, 1);
        // The row's widget owns the cards as their parent; this list only refers to them.
        cards_.append(card);
    }
    page->addWidget(rowHolder, 1, Qt::AlignCenter);

    auto *hint = new QLabel(localized("把文件拖到卡片上，直接从那一步开始"), this);
    hint->setFont(systemFont(12.5));
    hint->setAlignment(Qt::AlignHCenter);
    // Uses the palette made for the wordmark, so both show the same faint text colour.
    hint->setPalette(tertiary);
    page->addWidget(hint);
}

void HomeView::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

// Shared by clicks and drops: a click comes with an empty list and ends once the mode is entered.
// Dropped files go to the batch list in the batch mode and to the general import in the others.
void HomeView::open(AppState &app, AppState::Mode mode, const QList<QUrl> &urls)
{
    // The mode changes first: the import's selection rules depend on it.
    app.enterMode(mode);
    if (urls.isEmpty())
        return;
    if (mode == AppState::Mode::batchSubtitles) {
        BatchSubtitleManaging *batch = app.batchSubtitle();
        // Without a usable batch manager the user is told that the files were not added. The mode
        // has already changed by then and stays changed.
        if (!batch || !batch->isAvailable()) {
            app.showAlert(localized("批量字幕暂不可用"),
                          localized("批量字幕还在开发中，拖入的文件没有加入。可以切换到「字幕」或「转换」模式后再拖入。"));
            return;
        }
        batch->addExternalURLs(urls);
        return;
    }
    // The subtitle workspace opens the first file itself.
    app.importURLs(urls);
}
