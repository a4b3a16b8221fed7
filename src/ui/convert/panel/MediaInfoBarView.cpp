/*
 * Shows the media details as one content widget in a row, left of the toggle button. The setters
 * store a value and call rebuild only if it differs, and rebuild throws the old content away and
 * makes new content for the current state. The make functions turn the stored metadata, estimate
 * and target height into text through MediaInfoBar. They read the metadata without a test, so
 * rebuild must check it before calling them.
 */
#include "ui/convert/panel/MediaInfoBarView.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SymbolIcon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sizes are whole pixels after rounding, so 10.5 and 11 both give 11. The lower bound of 1 is
// there because Qt rejects a pixel size of 0 or less.
QFont systemFont(qreal size, bool semibold = false)
{
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

// Media details come from the file: always plain text.
QLabel *textLabel(const QString &text, qreal size, const QColor &color, bool semibold = false)
{
    // The label has no parent yet; the layout it is added to gives it one and with it an owner.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(size, semibold));
    // The color is copied into the label's own palette, so it stays as it is until the label is
    // built again.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Stacks a bold title over its lines. The stretch at the end takes up spare height, so the lines
// stay together at the top.
QWidget *column(const QString &title, const QStringList &lines)
{
    const ThemePalette &theme = ThemePalette::current();
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(textLabel(title, 10, theme.textQuaternary, true));
    for (const QString &line : lines)
        layout->addWidget(textLabel(line, 11, theme.textSecondary));
    layout->addStretch(1);
    return widget;
}

} // namespace

MediaInfoBarView::MediaInfoBarView(QWidget *parent)
    : QWidget(parent)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(8);
    row_->setAlignment(Qt::AlignTop);

    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("mediaInfoToggle"));
    toggle_->setAutoRaise(true);
    toggle_->setFixedSize(22, 22);
    toggle_->setIconSize(QSize(13, 13));
    toggle_->setFocusPolicy(Qt::NoFocus);
    connect(toggle_, &QToolButton::clicked, this, [this] {
        const MediaInfoBar::DisplayState next = MediaInfoBar::nextState(state_);
        // The state changes before the signal goes out. A listener that answers with
        // setState(next) then meets an equal state and causes no second rebuild.
        setState(next);
        Q_EMIT stateChanged(next);
    });
    // The row holds a spacer and then the toggle, and content goes in at position 0. rebuild finds
    // the spacer as the item just before the toggle, so nothing may be put between them. The
    // toggle must exist before the first rebuild.
    row_->addStretch(1);
    row_->addWidget(toggle_, 0, Qt::AlignTop);
    rebuild();
}

void MediaInfoBarView::setMetadata(const std::optional<MediaMetadata> &metadata)
{
    if (metadata == metadata_)
        return;
    metadata_ = metadata;
    rebuild();
}

void MediaInfoBarView::setEstimate(const std::optional<CompressionEstimator::Estimate> &estimate,
                                   const QString &videoCodec)
{
    std::optional<MediaInfoBar::OutputEstimate> value;
    if (estimate)
        value = MediaInfoBar::OutputEstimate{estimate->targetVideoBitrateKbps, estimate->estimatedOutputBytes,
                                             estimate->riskMessage, videoCodec};
    // Two empty estimates are equal, and two present ones are compared field by field. A field
    // added to OutputEstimate must be added here too, or a change in it alone would not reach the
    // screen. The codec counts only while there is an estimate.
    const bool same = value.has_value() == estimate_.has_value()
                      && (!value
                          || (value->targetVideoBitrateKbps == estimate_->targetVideoBitrateKbps
                              && value->estimatedOutputBytes == estimate_->estimatedOutputBytes
                              && value->riskMessage == estimate_->riskMessage
                              && value->videoCodec == estimate_->videoCodec));
    if (same)
        return;
    estimate_ = value;
    rebuild();
}

void MediaInfoBarView::setTargetHeight(std::optional<qint64> targetHeight)
{
    if (targetHeight == targetHeight_)
        return;
    targetHeight_ = targetHeight;
    rebuild();
}

void MediaInfoBarView::setSingleLine(bool singleLine)
{
    if (singleLine == singleLine_)
        return;
    singleLine_ = singleLine;
    rebuild();
}

void MediaInfoBarView::setState(MediaInfoBar::DisplayState state)
{
    if (state == state_)
        return;
    state_ = state;
    // Only a change of state asks for the fade, and only while the bar is on screen. New data
    // replaces the content at once.
    rebuild(isVisible());
}

void MediaInfoBarView::updateToggle()
{
    const ThemePalette &theme = ThemePalette::current();
    toggle_->setIcon(SymbolIcon::icon(MediaInfoBar::toggleSymbolName(state_), theme.textTertiary, 13));
    toggle_->setToolTip(MediaInfoBar::toggleHelpText(state_));
    // The symbol name is kept as a property because it cannot be read back from the icon.
    toggle_->setProperty("symbolName", MediaInfoBar::toggleSymbolName(state_));
}

// Replaces the content as a whole, so a pointer taken from content() is valid only until the next
// rebuild.
void MediaInfoBarView::rebuild(bool animatesNextChange)
{
    if (content_) {
        row_->removeWidget(content_);
        // Deleting at once, not later, means the row never holds old and new content together. A
        // fade still running is a child of the content and goes with it.
        delete content_;
        content_ = nullptr;
    }
    if (metadata_ && state_ != MediaInfoBar::DisplayState::hidden) {
        content_ = state_ == MediaInfoBar::DisplayState::simple ? makeSimpleContent() : makeDetailedContent();
        content_->setParent(this);
        // The texts take the width the bar has, so wrapped lines break at its edge.
        row_->insertWidget(0, content_, 1, Qt::AlignTop);
        content_->show();
        if (animatesNextChange) {
            // A short ease-out fade, as the content comes in.
            auto *effect = new QGraphicsOpacityEffect(content_);
            content_->setGraphicsEffect(effect);
            auto *fade = new QPropertyAnimation(effect, "opacity", content_);
            fade->setDuration(120);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->setEasingCurve(QEasingCurve::OutCubic);
            // The effect is needed only for the fade; clearing it lets the content paint directly
            // again. With the content as context, the handler cannot run after the content is
            // deleted.
            QObject::connect(fade, &QPropertyAnimation::finished, content_, [content = content_] {
                content->setGraphicsEffect(nullptr);
            });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    // The spacer before the toggle only fills the row while there is no text.
    row_->setStretch(row_->indexOf(toggle_) - 1, content_ ? 0 : 1);
    updateToggle();
}

QWidget *MediaInfoBarView::makeSimpleContent()
{
    const ThemePalette &theme = ThemePalette::current();
    const QString text = MediaInfoBar::compactText(*metadata_, estimate_, targetHeight_);
    // The bar either shortens the summary to one line or wraps it. Both labels carry the same
    // object name, so a lookup by name finds whichever is in use.
    if (singleLine_) {
        auto *label = new ElidedLabel(text);
        label->setFont(systemFont(11));
        label->setTextColor(theme.textSecondary);
        label->setObjectName(QStringLiteral("mediaInfoSummary"));
        return label;
    }
    QLabel *label = textLabel(text, 11, theme.textSecondary);
    label->setObjectName(QStringLiteral("mediaInfoSummary"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped text gets at most three lines: with a line spacing of 14 the label ends at 42 pixels
    // and the rest is not shown.
    label->setMaximumHeight(3 * label->fontMetrics().lineSpacing());
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QWidget *MediaInfoBarView::makeDetailedContent()
{
    const ThemePalette &theme = ThemePalette::current();
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("mediaInfoDetails"));
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->setAlignment(Qt::AlignTop);

    layout->addWidget(column(localized("原始"), MediaInfoBar::sourceLines(*metadata_)), 0, Qt::AlignTop);
    // The arrow and the output column appear only with an estimate; without one the source column
    // stands alone before the notes.
    if (estimate_) {
        auto *arrow = new QLabel;
        arrow->setPixmap(SymbolIcon::pixmap(QStringLiteral("arrow.right"), theme.textQuaternary, 11,
                                            devicePixelRatioF()));
        // The top margin lowers the arrow past the column title, level with the lines. The notes
        // use the same 14 when there is an estimate.
        arrow->setContentsMargins(0, 14, 0, 0);
        layout->addWidget(arrow, 0, Qt::AlignTop);
        layout->addWidget(column(localized("预计输出"),
                                 MediaInfoBar::outputLines(*metadata_, targetHeight_, *estimate_)),
                          0, Qt::AlignTop);
    }

    auto *notes = new QWidget;
    notes->setObjectName(QStringLiteral("mediaInfoNotes"));
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, estimate_ ? 14 : 0, 0, 0);
    notesLayout->setSpacing(3);
    if (estimate_)
        notesLayout->addWidget(textLabel(MediaInfoBar::savingsLine(*metadata_, *estimate_), 11, theme.success, true));
    // This note does not depend on an estimate being there. It is the one line here that may wrap.
    if (auto note = MediaInfoBar::changeNote(*metadata_, estimate_, targetHeight_)) {
        QLabel *label = textLabel(*note, 10.5, theme.warning);
        label->setWordWrap(true);
        notesLayout->addWidget(label);
    }
    if (auto note = MediaInfoBar::largeFileNote(*metadata_, estimate_))
        notesLayout->addWidget(textLabel(*note, 10.5, theme.textQuaternary));
    notesLayout->addStretch(1);
    // Only the notes have a stretch factor, so they take the width the columns leave.
    layout->addWidget(notes, 1, Qt::AlignTop);
    return widget;
}
