/*
 * Paints the panel's fill, lays the picture over it and a border widget over both, all at the
 * frame's full size. The border is a sibling of the picture and not part of paintEvent(), since
 * children are drawn above what their parent paints.
 */
#include "ui/playback/PreviewFrame.h"

#include "app/ThemePalette.h"
#include "ui/playback/PreviewPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The frame's border, drawn inside its rounded shape over the picture.
class FrameBorder final : public QWidget {
public:
    explicit FrameBorder(QWidget *parent) : QWidget(parent)
    {
        // The border covers the whole picture, so mouse events have to pass through to what lies
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ThemePalette::current().separator, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path. Moving the path in by 0.5 keeps the stroke inside
        // the widget, and the radius shrinks with it from 8 to 7.5.
        const double radius = PreviewFrame::cornerRadius - 0.5;
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

} // namespace

PreviewFrame::PreviewFrame(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent) : QWidget(parent)
{
    picture_ = new PreviewPicture(app, std::move(overlay), this);
    border_ = new FrameBorder(this);
}

// To be called after adding a child, as new children are stacked on top.
void PreviewFrame::raiseBorder() { border_->raise(); }

void PreviewFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    picture_->setGeometry(rect());
    border_->setGeometry(rect());
    // The picture's square corners stay inside the frame's rounded ones.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    picture_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void PreviewFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(rounded, ThemePalette::current().panel);
}
