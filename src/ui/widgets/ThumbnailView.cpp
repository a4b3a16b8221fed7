/*
 * Paints a still image, or a symbol in its place, at a size fixed on construction. The choice is
 * made by hasImage() at each paint, and one rounded clip covers both cases.
 */
#include "ui/widgets/ThumbnailView.h"

#include "app/ThemePalette.h"
#include "ui/widgets/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ThumbnailView::ThumbnailView(std::optional<Thumbnail> thumbnail, QSize size, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , thumbnail_(std::move(thumbnail))
    , radius_(cornerRadius)
{
    setFixedSize(size);
    // Clicks pass through to the widget beneath, so a row or card holding the thumbnail gets them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ThumbnailView::hasImage() const
{
    // Tested in this order because each part may be read only if the one before it is there.
    return thumbnail_ && thumbnail_->image && !thumbnail_->image->isNull();
}

void ThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.setClipPath(clip);
    const ThemePalette &palette = ThemePalette::current();
    if (hasImage()) {
        // Shows through where the image is transparent.
        painter.fillRect(rect(), Qt::black);
        // A 1600 by 800 image in a 100 by 100 view becomes 200 by 100 and starts at x = -50, so 50
        // is cut from each side.
        const QSize scaled = thumbnail_->image->size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, *thumbnail_->image);
        return;
    }
    painter.fillRect(rect(), palette.control);
    // Two fifths of the height, at most 14: a view 20 high gets 8, one 60 high gets 14.
    const qreal symbol = std::min(14.0, height() * 0.4);
    const QPixmap play = SymbolIcon::pixmap(QStringLiteral("play.fill"), palette.textTertiary, symbol, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - symbol) / 2, (height() - symbol) / 2), play);
}
