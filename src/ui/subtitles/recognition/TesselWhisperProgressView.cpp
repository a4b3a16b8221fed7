/*
 * Draws one snapshot of the client's phase and draws it anew whenever the client reports a change.
 * The constructor connects phaseChanged to redraw and also draws once itself; redraw discards the
 * previous content widget, reads the phase and lays out an icon, a title, a body that depends on
 * the phase and one button. Nothing from an earlier phase carries over. Each redraw ends with
 * redrawn, even when the client is gone, so that a listener can fit its height again.
 */
#include "ui/subtitles/recognition/TesselWhisperProgressView.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/SheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Kind = TesselWhisperPhase::Kind;

// Finished phases get a still symbol, the rest the spinner. The widget is returned without a
// parent; the layout it is added to gives it one.
QWidget *phaseIcon(Kind kind, const ThemePalette &theme)
{
    switch (kind) {
    case Kind::succeeded:
        return SheetParts::endingSymbol(SheetParts::Ending::succeeded);
    case Kind::failed:
        return SheetParts::endingSymbol(SheetParts::Ending::failed);
    case Kind::cancelled:
        return SheetParts::endingSymbol(SheetParts::Ending::cancelled);
    case Kind::idle:
    case Kind::checkingCapability:
    case Kind::extractingAudio:
    case Kind::waitingForLaunch:
    case Kind::running:
        break;
    }
    return new BusySpinner(theme.textSecondary, 14);
}

// Picks the button in redraw: a finished phase is dismissed, any other, idle included, is
// cancelled.
bool isFinished(Kind kind) { return kind == Kind::succeeded || kind == Kind::failed || kind == Kind::cancelled; }

} // namespace

TesselWhisperProgressView::TesselWhisperProgressView(TesselWhisperClient *client, std::function<void()> cancel,
                                                     std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), client_(client), cancel_(std::move(cancel)), dismiss_(std::move(dismiss))
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // A null client is allowed, as redraw copes with it. Qt ends the connection when either the
    // client or this view is destroyed.
    if (client_)
        connect(client_, &TesselWhisperClient::phaseChanged, this, &TesselWhisperProgressView::redraw);
    // Nobody can be connected to redrawn yet, so whoever creates the view has to fit its height
    // for this first drawing.
    redraw();
}

QString TesselWhisperProgressView::title(const TesselWhisperPhase &phase)
{
    switch (phase.kind) {
    case Kind::idle:
    case Kind::checkingCapability:
        return localized("准备中…");
    case Kind::extractingAudio:
        return localized("正在抽取音频…");
    case Kind::waitingForLaunch:
        return localized("正在唤起 TesselWhisper…");
    case Kind::running:
        break;
    case Kind::succeeded:
        return localized("字幕已生成");
    case Kind::failed:
        return localized("生成失败");
    case Kind::cancelled:
        return localized("已取消");
    }
    // A running phase is named by its step from here on. The comparison is case-sensitive, so
    // "Queued" or a step not listed ends at the general title on the last line.
    if (phase.step == QLatin1String("queued"))
        return localized("已加入队列…");
    if (phase.step == QLatin1String("loadingModel"))
        return localized("正在加载模型…");
    if (phase.step == QLatin1String("detectingLanguage"))
        return localized("正在识别语言…");
    if (phase.step == QLatin1String("transcribing"))
        return localized("正在转写…");
    if (phase.step == QLatin1String("finalizing"))
        return localized("正在收尾…");
    return localized("正在处理…");
}

void TesselWhisperProgressView::redraw()
{
    // The client may be gone once its owner dropped it; nothing is shown then.
    if (content_) {
        // A click on the cancel button can lead back here through a phase change, so the old
        // content must outlive the call and is deleted by the event loop. Hiding it at once takes
        // it out of the layout's height in the meantime.
        content_->hide();
        content_->deleteLater();
        // Cleared before the early return below; otherwise the next redraw would touch a widget
        // that is already deleted.
        content_ = nullptr;
    }
    if (!client_) {
        Q_EMIT redrawn();
        return;
    }
    const ThemePalette &theme = ThemePalette::current();
    // One copy serves the whole drawing, so icon, title, body and button agree with each other.
    const TesselWhisperPhase phase = client_->phase();
    content_ = new QWidget;
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    QWidget *icon = phaseIcon(phase.kind, theme);
    icon->setObjectName(QStringLiteral("phaseIcon"));
    header->addWidget(icon);
    QLabel *heading = ModelViewParts::text(title(phase), 14, theme.textPrimary, QFont::DemiBold);
    heading->setObjectName(QStringLiteral("phaseTitle"));
    header->addWidget(heading);
    header->addStretch();
    column->addLayout(header);

    if (phase.kind == Kind::running) {
        // The bar and its message line sit closer together than the sections.
        auto *progress = new QVBoxLayout;
        progress->setSpacing(6);
        // A fraction outside the range is drawn at the nearer end: 1.3 as a full bar, -0.2 as an
        // empty one.
        QProgressBar *bar = ModelViewParts::progressBar(std::clamp(phase.fraction, 0.0, 1.0), theme);
        bar->setObjectName(QStringLiteral("fraction"));
        bar->setFixedHeight(6);
        progress->addWidget(bar);
        if (phase.message && !phase.message->isEmpty())
            progress->addWidget(SheetParts::wrappedText(phase.message->text(), 11.5, theme.textTertiary, QStringLiteral("runningMessage")));
        column->addLayout(progress);
    } else if (phase.kind == Kind::succeeded) {
        // A success without a summary shows just the title and the button.
        if (const std::optional<QString> summary = client_->resultSummary())
            column->addWidget(SheetParts::wrappedText(*summary, 11.5, theme.textTertiary, QStringLiteral("summary")));
    } else if (phase.kind == Kind::failed) {
        // A failure may come without a message; an empty LocalizedMessage then stands in, so the
        // optional is not read while empty.
        QLabel *failure = SheetParts::wrappedText(phase.message.value_or(LocalizedMessage()).text(), 12, theme.danger, QStringLiteral("failure"));
        failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(failure);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (isFinished(phase.kind))
        buttons->addWidget(SheetParts::actionButton(localized("知道了"), true, QStringLiteral("done"), dismiss_));
    else
        buttons->addWidget(SheetParts::actionButton(localized("取消"), false, QStringLiteral("cancel"), cancel_));
    column->addLayout(buttons);
    column_->addWidget(content_);
    // In a view already on screen a new child counts as hidden until it is shown, and layouts give
    // hidden widgets no height. It must therefore be shown before redrawn, which makes the sheet
    // measure itself.
    content_->show();
    Q_EMIT redrawn();
}
