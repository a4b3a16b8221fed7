/*
 * Opens an explanation in a popup window under a small symbol button. A click runs present, which
 * builds a new frame each time, places it and remembers it in a guarded pointer; closing the frame
 * deletes it. The popup keeps a pointer back to the button, to recognise presses that land on it.
 */
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"

#include "app/ThemePalette.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The explanation's window. A press outside it closes it as popups do,
// except on the button that opened it: clicking that again shows the
// explanation, it never hides it.
class HintPopover final : public QFrame {
public:
    // The button is also the Qt parent, so the popup is destroyed with it at the latest and owner_
    // stays valid throughout.
    explicit HintPopover(QWidget *owner) : QFrame(owner, Qt::Popup), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        // An open popup receives presses outside itself too, with positions beyond its own rect.
        // The button has its own coordinates, so the point goes through global ones to be tested
        // against it.
        if (!rect().contains(event->position().toPoint()) &&
            owner_->rect().contains(owner_->mapFromGlobal(global))) {
            // Returning here skips the base handler, which is what closes a popup on an outside
            // press.
            event->accept();
            return;
        }
        QFrame::mousePressEvent(event);
    }

private:
    QWidget *owner_;
};

} // namespace

SubtitleHintPopoverButton::SubtitleHintPopoverButton(const QString &text, bool isWarning,
                                                     const SubtitleLayoutMetrics &metrics,
                                                     const QString &accessibilityName, QWidget *parent)
    : PaintedButton(parent), text_(text), isWarning_(isWarning), metrics_(metrics)
{
    setAccessibleName(accessibilityName);
    connect(this, &QAbstractButton::clicked, this, &SubtitleHintPopoverButton::present);
}

bool SubtitleHintPopoverButton::isPresented() const
{
    // Both tests are needed: a closed frame is deleted a little later, and until then the pointer
    // is set though nothing is visible.
    return popover_ && popover_->isVisible();
}

QSize SubtitleHintPopoverButton::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(metrics_.parameterHeight));
    return QSize(side, side);
}

void SubtitleHintPopoverButton::present()
{
    if (isPresented())
        return;
    const ThemePalette &palette = ThemePalette::current();
    auto *frame = new HintPopover(this);
    frame->setObjectName(QStringLiteral("hintPopover"));
    // Without this each opening would leave another hidden frame behind as a child of the button.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    viewstyle::setBackground(frame, palette.panel);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(popoverPadding, popoverPadding, popoverPadding, popoverPadding);
    auto *label = new QLabel(text_, frame);
    label->setObjectName(QStringLiteral("hintPopoverText"));
    // Keeps characters that look like markup in the text from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A wrapped label's height depends on its width, so the width is fixed before adjustSize works
    // out the frame's height.
    label->setFixedWidth(popoverTextWidth);
    label->setFont(viewstyle::systemFont(metrics_.hintFont + 0.5));
    viewstyle::setTextColor(label, isWarning_ ? palette.danger : palette.textPrimary);
    column->addWidget(label);
    frame->adjustSize();
    // Below the button, centred on it; the window system keeps it on screen.
    const QPoint bottomCentre = mapToGlobal(QPoint(width() / 2, height()));
    // Needs the final width from adjustSize. A text width of 260 with 12 on both sides gives 284,
    // so a button centred at 512 puts the left edge at 370.
    frame->move(bottomCentre.x() - frame->width() / 2, bottomCentre.y());
    popover_ = frame;
    frame->show();
    update();
}

void SubtitleHintPopoverButton::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        viewstyle::fillRounded(painter, rect(), 6, viewstyle::withAlpha(palette.controlActive, 0.5));
    // The symbol follows the parameter font, not the button's size, so a larger button only gains
    // space around it.
    const double side = metrics_.parameterFont + 1;
    const QColor colour = isWarning_ ? palette.danger : palette.textTertiary;
    const QString symbol =
        isWarning_ ? QStringLiteral("exclamationmark.circle.fill") : QStringLiteral("info.circle");
    const QPointF origin = QRectF(rect()).center() - QPointF(side / 2, side / 2);
    painter.drawPixmap(origin, SymbolIcon::pixmap(symbol, colour, side, devicePixelRatioF()));
}
