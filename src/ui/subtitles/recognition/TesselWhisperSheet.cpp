/*
 * Shows one page at a time in a dialog of fixed width, picked by the alternative that content_
 * holds. setContent stores a new content and calls rebuild, which swaps the page and fits the
 * height to it; the progress page asks for another fit whenever it redraws itself. Buttons call
 * the owner's actions, and reject sends Escape and closing to the same actions, so the owner
 * decides what is shown next and when the sheet closes. Opening the product page is handled here,
 * through the environment.
 */
#include "ui/subtitles/recognition/TesselWhisperSheet.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/SheetParts.h"
#include "ui/subtitles/recognition/TesselWhisperProgressView.h"
#include "ui/subtitles/recognition/TranscribeOptionsForm.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Outcome = TesselWhisperClient::CapabilityOutcome;
using Kind = TesselWhisperPhase::Kind;

// Sets the dialog's width and feeds the height calculation in fitHeight; the two must agree, or
// wrapped texts would be measured for a width they do not have.
constexpr int sheetWidth = 360;

struct GuidanceText {
    QString symbol;
    QString title;
    QString detail;
};

// Outcome::ok has no guidance of its own: it yields a symbol with empty texts, so the page can
// still be built.
GuidanceText guidanceText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::notInstalled:
        return {QStringLiteral("arrow.down.app"), localized("未检测到 TesselWhisper"),
                localized("语音转字幕由 TesselWhisper 提供，安装后即可在这里直接生成字幕。")};
    case Outcome::unreachable:
        return {QStringLiteral("waveform.badge.mic"), localized("无法连接 TesselWhisper"),
                localized("TesselWhisper 没有响应，请升级到最新版后重试。")};
    case Outcome::ok:
        break;
    }
    return {QStringLiteral("waveform.badge.mic"), {}, {}};
}

} // namespace

TesselWhisperSheet::Environment TesselWhisperSheet::Environment::standard()
{
    Environment environment;
    environment.productPage = QStringLiteral(KLEMVO_TESSELWHISPER_PAGE);
    environment.openUrl = [](const QUrl &address) { QDesktopServices::openUrl(address); };
    environment.defaults = &SettingsStore::standard();
    return environment;
}

TesselWhisperSheet::TesselWhisperSheet(Content content, Actions actions, Environment environment, QWidget *parent)
    : QDialog(parent), content_(std::move(content)), actions_(std::move(actions)), environment_(std::move(environment))
{
    // A caller's own environment may leave this null, but rebuild dereferences it for the options
    // page. It is filled in before the first rebuild.
    if (!environment_.defaults)
        environment_.defaults = &SettingsStore::standard();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("TesselWhisper"));
    setFixedWidth(sheetWidth);
    viewstyle::setBackground(this, ThemePalette::current().panel);
    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(20, 20, 20, 20);
    frame_->setSpacing(14);
    rebuild();
}

void TesselWhisperSheet::setContent(Content content)
{
    // Setting an equal content keeps the page, and with it whatever the user has picked there. Two
    // Progress values are equal when they point to the same client, so a phase change does not
    // count as new content; the progress view follows phases itself.
    if (content_ == content)
        return;
    content_ = std::move(content);
    rebuild();
}

void TesselWhisperSheet::reject()
{
    // Cancelling applies only while a live client has not finished. The sheet stays open after the
    // request, and once the client reports a finished phase the next Escape dismisses. Without a
    // cancel action the request has no effect.
    if (const auto *progress = std::get_if<Progress>(&content_); progress && progress->client) {
        const Kind kind = progress->client->phase().kind;
        if (kind != Kind::succeeded && kind != Kind::failed && kind != Kind::cancelled) {
            if (actions_.cancel)
                actions_.cancel();
            return;
        }
    }
    // Closing is the owner's answer to dismiss; a sheet nobody owns closes.
    if (actions_.dismiss)
        actions_.dismiss();
    else
        QDialog::reject();
}

void TesselWhisperSheet::rebuild()
{
    // The call may come from a click on the old page, such as its start button, so the page is
    // hidden now and deleted only when control is back in the event loop.
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    if (std::holds_alternative<Checking>(content_)) {
        page_ = checkingPage();
    } else if (const auto *guidance = std::get_if<Guidance>(&content_)) {
        page_ = guidancePage(guidance->outcome);
    } else if (const auto *options = std::get_if<Options>(&content_)) {
        // Nothing runs yet on this page, so its cancel button gets the dismiss action. The form
        // keeps a reference to the settings, which must outlive it.
        page_ = new TranscribeOptionsForm(options->options, actions_.dismiss, actions_.start, *environment_.defaults);
    } else {
        // Takes whatever alternative is left, which must be Progress. A further alternative in
        // Content needs a branch above, or std::get throws here.
        auto *view = new TesselWhisperProgressView(std::get<Progress>(content_).client, actions_.cancel, actions_.dismiss);
        // Serves the later redraws; the one inside the view's constructor is already over and is
        // covered by the fitHeight call at the end.
        connect(view, &TesselWhisperProgressView::redrawn, this, &TesselWhisperSheet::fitHeight);
        page_ = view;
    }
    frame_->addWidget(page_);
    // Shown now, not when the layout gets round to it, so the sheet never
    // shows an empty frame.
    page_->show();
    fitHeight();
}

// The whole width goes into the calculation and the layout takes off its own margins: 360 less 20
// on each side leaves 320 for the texts to wrap in.
void TesselWhisperSheet::fitHeight()
{
    // Wrapped texts need the fixed width to know their height.
    const int height = frame_->hasHeightForWidth() ? frame_->totalHeightForWidth(sheetWidth)
                                                   : frame_->totalSizeHint().height();
    setFixedHeight(height);
}

// This page has no button. Escape or closing the window leaves it, and reject turns that into
// dismiss.
QWidget *TesselWhisperSheet::checkingPage()
{
    const ThemePalette &theme = ThemePalette::current();
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *spinner = new BusySpinner(theme.textSecondary, 14);
    spinner->setObjectName(QStringLiteral("spinner"));
    row->addWidget(spinner);
    row->addWidget(SheetParts::wrappedText(localized("正在检测 TesselWhisper…"), 13.5, theme.textPrimary, QStringLiteral("checkingTitle"), QFont::DemiBold), 1);
    return page;
}

QWidget *TesselWhisperSheet::guidancePage(Outcome outcome)
{
    const ThemePalette &theme = ThemePalette::current();
    const GuidanceText text = guidanceText(outcome);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(ModelViewParts::symbol(text.symbol, theme.accent, 20));
    heading->addWidget(SheetParts::wrappedText(text.title, 15, theme.textPrimary, QStringLiteral("guidanceTitle"), QFont::DemiBold), 1);
    column->addLayout(heading);
    column->addWidget(SheetParts::wrappedText(text.detail, 12.5, theme.textSecondary, QStringLiteral("guidanceDetail")));
    column->addWidget(SheetParts::wrappedText(localized("导入 SRT、编辑和烧录字幕不受影响，一直免费。"), 11.5, theme.textTertiary, QStringLiteral("guidanceNote")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Only the not-installed case offers the product page; an unreachable sibling leaves the
    // closing button alone.
    if (outcome == Outcome::notInstalled) {
        buttons->addWidget(SheetParts::actionButton(localized("获取 TesselWhisper"), false, QStringLiteral("getSibling"),
                                                    [this] { openProductPage(); }));
    }
    buttons->addWidget(SheetParts::actionButton(localized("知道了"), true, QStringLiteral("done"), actions_.dismiss));
    column->addLayout(buttons);
    return page;
}

void TesselWhisperSheet::openProductPage()
{
    const QUrl address(environment_.productPage, QUrl::StrictMode);
    // Strict parsing refuses a malformed address instead of repairing it. Only https with a host
    // passes; an http address, for example, makes the click do nothing.
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return;
    if (environment_.openUrl)
        environment_.openUrl(address);
}
