/*
 * Shows, for one media item, why its picture is absent and what the user can do about it. The
 * state lives in the controller's proxy phase and not here: form() and preparingProgress() derive
 * it afresh from that phase and the item. Each proxyPhaseChanged signal runs rebuild(), which
 * throws the content widget away and lays out a new one for the current form. The compact flag,
 * fixed at construction, picks smaller sizes and drops the explanatory lines. fitContent() then
 * caps the compact content's width, both after a rebuild and on every resize.
 */
#include "ui/playback/UnsupportedPreviewNotice.h"

#include "app/ThemePalette.h"
#include "playback/PlaybackController.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives the colour as #AARRGGBB, so a translucent palette colour keeps its alpha inside a style
// sheet; half-transparent black becomes #80000000.
QString colorName(const QColor &color) { return color.name(QColor::HexArgb); }

QLabel *text(const QString &value, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    // Plain text keeps Qt from reading a message that happens to contain tags as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setWeight(weight);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colorName(color)));
    return label;
}

QLabel *symbol(const QString &name, qreal points, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The palette's colour and the parent's pixel ratio are baked into the pixmap here, so a
    // change to either shows only once the content is built again.
    label->setPixmap(SymbolIcon::pixmap(name, ThemePalette::current().textTertiary, points, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *linkButton(const QString &title, bool compact, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(compact ? 10 : 12);
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0; }")
                              .arg(colorName(ThemePalette::current().accent)));
    return button;
}

} // namespace

// The outer layout has to exist before the first rebuild(), which adds the content to it. The
// signal only covers later changes, so the constructor builds the starting form itself.
UnsupportedPreviewNotice::UnsupportedPreviewNotice(PlaybackController &controller, MediaItem item, bool compact,
                                                   QWidget *parent)
    : QWidget(parent), controller_(&controller), item_(std::move(item)), compact_(compact)
{
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    connect(&controller, &PlaybackController::proxyPhaseChanged, this, &UnsupportedPreviewNotice::rebuild);
    rebuild();
}

// The item alone decides whether a proxy is needed, so that test comes first and unsupported never
// depends on the phase. The phase is shared by whatever the controller is working on, hence the
// comparison with this item's URL: another file's failure leaves this notice at preparing. Every
// phase other than this file's own failure counts as preparing too.
UnsupportedPreviewNotice::Form UnsupportedPreviewNotice::form() const
{
    if (!PlaybackController::needsProxy(item_))
        return Form::unsupported;
    const ProxyPhase &phase = controller_->proxyPhase();
    if (phase.kind == ProxyPhase::Kind::failed && phase.source == item_.url)
        return Form::failed;
    return Form::preparing;
}

// Empty when the phase is of another kind or belongs to another file; rebuild() then shows the
// indeterminate bar and no percentage.
std::optional<double> UnsupportedPreviewNotice::preparingProgress() const
{
    const ProxyPhase &phase = controller_->proxyPhase();
    if (phase.kind == ProxyPhase::Kind::preparing && phase.source == item_.url)
        return phase.progress;
    return std::nullopt;
}

QString UnsupportedPreviewNotice::percentText(double fraction, const QLocale &locale)
{
    // Clamped before scaling, so an overshoot such as 1.2 still reads 100. Rounds to the nearest
    // whole number: 0.426 gives 42.6 and then 43.
    const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    return locale.toString(percent) + locale.percent();
}

void UnsupportedPreviewNotice::retry()
{
    // The QPointer turns null once the controller is destroyed, and a click after that does
    // nothing.
    if (controller_)
        controller_->retryProxy(item_);
}

// Goes through the local path and back, so only a file URL reaches the opener. For any other
// scheme toLocalFile() is empty and so is the URL handed on.
void UnsupportedPreviewNotice::openInDefaultPlayer()
{
    // The desktop's own opener, never a shell.
    QDesktopServices::openUrl(QUrl::fromLocalFile(item_.url.toLocalFile()));
}

// Builds the content from nothing each time instead of updating it, so no widget of the former
// form can linger. Every label, button and layout is owned by content_, which makes the single
// delete enough; on the first call content_ is null and the delete does nothing.
void UnsupportedPreviewNotice::rebuild()
{
    delete content_;
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("noticeContent"));
    const ThemePalette &palette = ThemePalette::current();
    const int spacing = compact_ ? 6 : 12;
    const int inset = compact_ ? 10 : 24;
    const qreal titleSize = compact_ ? 10.5 : 13;
    auto *column = new QVBoxLayout(content_);
    column->setSpacing(spacing);
    column->setContentsMargins(inset, inset, inset, inset);
    // Lines span the column (each centres its own text), so wrapped text
    // is measured at the width it is drawn at.
    column->addStretch(1);

    switch (form()) {
    case Form::preparing: {
        // Read once, so that the bar, its object name and the percentage label agree with each
        // other.
        const std::optional<double> progress = preparingProgress();
        auto *bar = new QProgressBar(content_);
        bar->setTextVisible(false);
        bar->setFixedWidth(compact_ ? 120 : 220);
        bar->setFixedHeight(compact_ ? 4 : 6);
        if (progress) {
            // Steps of a thousandth let the bar move more finely than the whole percentages beside
            // it: 0.426 puts it at 426 while the label reads 43.
            bar->setRange(0, 1000);
            bar->setValue(static_cast<int>(std::lround(*progress * 1000)));
        } else {
            bar->setRange(0, 0); // the spinner's stand-in: an indeterminate bar
        }
        bar->setObjectName(progress ? QStringLiteral("progress") : QStringLiteral("spinner"));
        column->addWidget(bar, 0, Qt::AlignHCenter);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(6);
        titleRow->addStretch(1);
        titleRow->addWidget(text(localized("正在准备预览…"), titleSize, QFont::DemiBold, palette.textPrimary, content_));
        if (progress) {
            QLabel *percent = text(percentText(*progress, QLocale()), titleSize, QFont::DemiBold, palette.textPrimary,
                                   content_);
            percent->setObjectName(QStringLiteral("percent"));
            // Digits of equal width, so the number does not jitter.
            QFont font = percent->font();
            // The font is a copy of the label's own, so the size and weight set by text() survive.
            // The hint guides the fallback if no family of that name is found.
            font.setStyleHint(QFont::Monospace);
            font.setFamilies({QStringLiteral("monospace")});
            percent->setFont(font);
            titleRow->addWidget(percent);
        }
        titleRow->addStretch(1);
        column->addLayout(titleRow);
        if (!compact_)
            column->addWidget(text(localized("此封装格式需要先换到 MP4 才能预览。不重新编码，通常几秒完成。"), 11.5,
                                   QFont::Normal, palette.textTertiary, content_));
        break;
    }
    case Form::failed: {
        column->addWidget(symbol(QStringLiteral("exclamationmark.triangle"), compact_ ? 18 : 30, content_));
        column->addWidget(text(localized("预览准备失败"), titleSize, QFont::DemiBold, palette.textPrimary, content_));
        if (!compact_) {
            // form() has just returned failed, so the phase's message is about this very file.
            QLabel *message = text(controller_->proxyPhase().message.text(), 11, QFont::Normal, palette.textTertiary, content_);
            message->setObjectName(QStringLiteral("message"));
            // Caps the message at three lines of its own font, 51 pixels at a line spacing of 17,
            // so a long error cannot push the buttons away.
            message->setMaximumHeight(message->fontMetrics().lineSpacing() * 3);
            column->addWidget(message);
        }
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(14);
        buttons->addStretch(1);
        QPushButton *retryButton = linkButton(localized("重试"), compact_, content_);
        connect(retryButton, &QPushButton::clicked, this, &UnsupportedPreviewNotice::retry);
        QPushButton *openButton = linkButton(localized("用默认播放器打开"), compact_, content_);
        connect(openButton, &QPushButton::clicked, this, &UnsupportedPreviewNotice::openInDefaultPlayer);
        buttons->addWidget(retryButton);
        buttons->addWidget(openButton);
        buttons->addStretch(1);
        column->addLayout(buttons);
        break;
    }
    case Form::unsupported: {
        column->addWidget(symbol(QStringLiteral("film.stack"), compact_ ? 18 : 34, content_));
        column->addWidget(text(localized("此格式支持转换，但暂不支持内置预览"), titleSize, QFont::DemiBold,
                               palette.textPrimary, content_));
        if (!compact_)
            column->addWidget(text(localized("你仍然可以正常压缩或转换此视频。"), 11.5, QFont::Normal,
                                   palette.textTertiary, content_));
        // No retry here, unlike the failed form: this item needs no proxy, so there is nothing to
        // make again.
        QPushButton *openButton = linkButton(localized("用默认播放器打开"), compact_, content_);
        connect(openButton, &QPushButton::clicked, this, &UnsupportedPreviewNotice::openInDefaultPlayer);
        column->addWidget(openButton, 0, Qt::AlignHCenter);
        break;
    }
    }
    column->addStretch(1);
    outer_->addWidget(content_, 0, Qt::AlignCenter);
    // The new content widget has no width limit yet; without this call the compact form would stay
    // unfitted until the next resize.
    fitContent();
}

void UnsupportedPreviewNotice::fitContent()
{
    // The small form's wrapped lines need the width they will get: the
    // layout would measure their height at the notice's whole width and cut
    // the lines off.
    if (content_ && compact_)
        content_->setFixedWidth(std::min(compactWidth, width()));
}

// The cap depends on the notice's current width, so it is worked out again after every resize.
void UnsupportedPreviewNotice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitContent();
}
