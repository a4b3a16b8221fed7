/*
 * Builds the API settings sheet's content and keeps it in step with the selected provider. The
 * constructor makes the fixed title and footer around blockHolder_; rebuildBlock() then fills that
 * holder with a credential row or an offline model section, and runs again on each provider
 * change. Clicks go out through the host, and answers come back as signals from the translation
 * run, the panel state, the drafts and the model store. Whatever may change the content's height
 * ends in fitSheet(), which resizes the surrounding window. host_ is a plain reference, so code
 * that runs later checks hostAlive_ before using it.
 */
#include "ui/subtitles/translation/SubtitleAPISettingsContent.h"

#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "services/Localization.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/SubtitleAPISettingsHost.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/subtitles/translation/TranslationCredentialRow.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Makes a label whose height depends on its width, which is what fitNow() measures. The name must
// be Latin-1, as it is converted by fromLatin1.
QLabel *wrappedText(const QString &text, qreal points, const QColor &color, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text stops Qt from reading a message that contains tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(viewstyle::systemFont(points));
    viewstyle::setTextColor(label, color);
    return label;
}

} // namespace

// Both references must name the same living object: calls go through host, and hostObject only
// tells whether it still exists. The host is used here without a check, since it must be alive
// during construction.
SubtitleAPISettingsContent::SubtitleAPISettingsContent(SubtitleAPISettingsHost &host, QObject &hostObject,
                                                       QWidget *parent)
    : QWidget(parent), host_(host), hostAlive_(&hostObject)
{
    setObjectName(QStringLiteral("subtitleAPISettingsContent"));
    const ThemePalette &palette = ThemePalette::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *title = new QLabel(localized("翻译服务 API 设置"), this);
    title->setObjectName(QStringLiteral("apiSettingsTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(viewstyle::systemFont(13, QFont::DemiBold));
    viewstyle::setTextColor(title, palette.textPrimary);
    column->addWidget(title);

    // Holds the place between title and footer, so a replaced block lands in the same spot.
    blockHolder_ = new QVBoxLayout;
    blockHolder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(blockHolder_);

    auto *footer = new QHBoxLayout;
    signup_ = new QPushButton(this);
    signup_->setObjectName(QStringLiteral("apiSettingsSignup"));
    signup_->setFlat(true);
    signup_->setCursor(Qt::PointingHandCursor);
    signup_->setFont(viewstyle::systemFont(11.5));
    signup_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                               .arg(palette.accent.name(QColor::HexArgb)));
    connect(signup_, &QPushButton::clicked, this, [this] {
        if (hostAlive_)
            host_.openProviderSignup();
    });
    footer->addWidget(signup_);
    footer->addStretch(1);
    auto *save = new QPushButton(localized("保存"), this);
    save->setObjectName(QStringLiteral("apiSettingsSave"));
    save->setCursor(Qt::PointingHandCursor);
    save->setFont(viewstyle::systemFont(12.5, QFont::DemiBold));
    save->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                       " padding: 7px 20px; }")
                            .arg(palette.accent.name(QColor::HexArgb)));
    connect(save, &QPushButton::clicked, this, [this] {
        if (hostAlive_)
            host_.saveAndCloseAPISettings();
    });
    footer->addWidget(save);
    column->addLayout(footer);

    // Has to come after blockHolder_ and signup_ are made, because it adds to the one and, through
    // refreshFooter(), sets the other.
    rebuildBlock();
    connect(&host.shownRun(), &SubtitleTranslationRun::selectedProviderChanged, this,
            &SubtitleAPISettingsContent::rebuildBlock);
    // The state's signal does not say which field changed, so refreshProbe() runs for every change
    // and rereads what it needs.
    connect(&host.panelState(), &SubtitlePanelState::changed, this, &SubtitleAPISettingsContent::refreshProbe);
    // A refusal's reason under the credential row comes and goes.
    connect(&host.credentialDrafts(), &TranslationCredentialDrafts::statusChanged, this,
            &SubtitleAPISettingsContent::fitSheet);
}

// Replaces the whole block instead of adapting it, as the kinds of block share no widgets. Old
// block out, pointers cleared, new block in, then footer, probe and height: the refreshes rely on
// the new block being in place.
void SubtitleAPISettingsContent::rebuildBlock()
{
    if (!hostAlive_)
        return;
    // The block may be what sent the change: it goes on the next turn.
    if (block_) {
        // Hidden at once, so the old block takes no room in the layout while it waits to be
        // deleted.
        block_->hide();
        block_->deleteLater();
    }
    // Both point into the old block if that was the sibling section. Cleared here, they make
    // refreshProbe() skip blocks without a probe; siblingHyMT2Section() sets them again.
    probe_ = nullptr;
    probeMessage_ = nullptr;
    const TranslationProviderID provider = host_.shownRun().selectedProvider();
    if (provider == TranslationProviderID::hymt2) {
        block_ = new QWidget(this);
        auto *stack = new QVBoxLayout(block_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        // The section is made without a parent; adding it to this layout makes it a child of
        // block_, so it is deleted along with it.
        stack->addWidget(host_.usesSiblingBackend() ? siblingHyMT2Section() : localHyMT2Section());
    } else {
        block_ = new TranslationCredentialRow(provider, host_.panelState(), host_.credentialDrafts(), this);
    }
    blockHolder_->addWidget(block_);
    refreshFooter();
    refreshProbe();
    // Needed although refreshProbe() also fits the sheet: that one returns early when the block
    // has no probe button.
    fitSheet();
}

// Both Hy-MT2 routes open with the same promise; the route's own rows follow.
QWidget *SubtitleAPISettingsContent::hyMT2Section(const QString &name)
{
    auto *section = new QWidget;
    section->setObjectName(name);
    auto *stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(wrappedText(localized("Hy-MT2 在本机离线翻译，不需要 API Key，不产生费用。"), 11.5,
                                 ThemePalette::current().textSecondary, "hymt2Explanation", section));
    return section;
}

// Makes both the "present" and the "absent" rows once and shows one of them at a time, so a
// finished download swaps the rows without rebuilding the block.
QWidget *SubtitleAPISettingsContent::localHyMT2Section()
{
    const ThemePalette &palette = ThemePalette::current();
    QWidget *section = hyMT2Section(QStringLiteral("localHyMT2Section"));
    // The cast holds because hyMT2Section() installs a QVBoxLayout; another layout there would
    // break both callers.
    auto *stack = static_cast<QVBoxLayout *>(section->layout());

    auto *present = new QWidget(section);
    present->setObjectName(QStringLiteral("hymt2ModelPresent"));
    auto *presentRow = new QHBoxLayout(present);
    presentRow->setContentsMargins(0, 0, 0, 0);
    presentRow->setSpacing(4);
    auto *icon = new QLabel(present);
    // Drawn at this widget's pixel ratio, so that the icon stays sharp on a scaled screen.
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), palette.success, 11,
                                       devicePixelRatioF()));
    presentRow->addWidget(icon);
    presentRow->addWidget(wrappedText(localized("翻译模型已下载，可以离线使用"), 11, palette.success,
                                      "hymt2ModelPresentText", present), 1);
    stack->addWidget(present);

    auto *absent = new QWidget(section);
    absent->setObjectName(QStringLiteral("hymt2ModelAbsent"));
    auto *absentStack = new QVBoxLayout(absent);
    absentStack->setContentsMargins(0, 0, 0, 0);
    absentStack->setSpacing(8);
    absentStack->addWidget(wrappedText(localized("第一次使用时需要下载翻译模型（约 1.1 GB），之后完全离线。"), 10.5,
                                       palette.textTertiary, "hymt2ModelNote", absent));
    auto *download = new QPushButton(localized("下载翻译模型"), absent);
    download->setObjectName(QStringLiteral("hymt2Download"));
    connect(download, &QPushButton::clicked, this, [this] {
        if (hostAlive_)
            host_.downloadHyMT2FromSettings();
    });
    absentStack->addWidget(download, 0, Qt::AlignLeft);
    stack->addWidget(absent);

    // The store counts every change of its downloads; the files are looked
    // at again each time.
    auto follow = [this, present, absent] {
        if (!hostAlive_)
            return;
        const bool here = host_.isHyMT2ModelPresent();
        present->setVisible(here);
        absent->setVisible(!here);
        fitSheet();
    };
    // The section is the context object: the connection ends with it, so the captured row pointers
    // are not used after the rows are deleted.
    connect(&host_.localModels(), &LocalModelStore::revisionChanged, section, follow);
    // Sets the first state, since the signal reports only later changes. The section is not in the
    // sheet yet; rebuildBlock() fits the height again once it is.
    follow();
    return section;
}

// Offers the availability check for the sibling application. The probe button and its message are
// made blank here and get their content from refreshProbe(), which rebuildBlock() calls
// afterwards.
QWidget *SubtitleAPISettingsContent::siblingHyMT2Section()
{
    const ThemePalette &palette = ThemePalette::current();
    QWidget *section = hyMT2Section(QStringLiteral("siblingHyMT2Section"));
    auto *stack = static_cast<QVBoxLayout *>(section->layout());
    stack->addWidget(wrappedText(
        localized("需要安装 TesselWhisper 10.7 或更高版本，并在它的「模型管理」里下载 Hy-MT2 模型（约 1.13 GB）。"), 10.5,
        palette.textTertiary, "hymt2Requirement", section));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    probe_ = new QPushButton(section);
    probe_->setObjectName(QStringLiteral("hymt2Probe"));
    connect(probe_, &QPushButton::clicked, this, [this] {
        if (hostAlive_)
            host_.probeHyMT2();
    });
    row->addWidget(probe_, 0, Qt::AlignVCenter);
    probeMessage_ = wrappedText(QString(), 11, palette.danger, "hymt2ProbeMessage", section);
    // No alignment: an aligned item would not get the height its wrapped lines need.
    row->addWidget(probeMessage_, 1);
    stack->addLayout(row);
    return section;
}

// Copies the probe's state into the button and message. Without a sibling section there is no
// button, and the call does nothing.
void SubtitleAPISettingsContent::refreshProbe()
{
    if (!hostAlive_ || !probe_)
        return;
    const SubtitlePanelState &state = host_.panelState();
    const bool probing = state.isProbingHyMT2();
    probe_->setText(probing ? localized("检测中…") : localized("检测可用性"));
    // Disabled while a check runs, so a second click cannot start another.
    probe_->setEnabled(!probing);
    const std::optional<LocalizedMessage> &message = state.hymt2ProbeMessage();
    probeMessage_->setVisible(message.has_value());
    // With no message the label is hidden and takes the text of a default LocalizedMessage, which
    // replaces the previous answer.
    probeMessage_->setText(message.value_or(LocalizedMessage()).text());
    const ThemePalette &palette = ThemePalette::current();
    // The flag starts as false, so a message counts as a failure unless hymt2ProbeOK is set.
    viewstyle::setTextColor(probeMessage_, state.hymt2ProbeOK() ? palette.success : palette.danger);
    fitSheet();
}

// Fits twice, now and on the next turn of the event loop. The timer is bound to this widget, so
// the second pass is dropped if the content is deleted first.
void SubtitleAPISettingsContent::fitSheet()
{
    fitNow();
    // Again once the layouts have taken in what just appeared or went.
    QTimer::singleShot(0, this, &SubtitleAPISettingsContent::fitNow);
}

void SubtitleAPISettingsContent::fitNow()
{
    // The sheet keeps its width; wrapped texts that grow or shrink (a probe's
    // answer, another provider's block) set its height.
    QWidget *sheet = window();
    // Without a parent the content is its own window and there is no sheet to resize; a window
    // without a layout has nothing to measure.
    if (sheet == this || !sheet->layout())
        return;
    QLayout *layout = sheet->layout();
    // Brings pending layout changes up to date first, so the height below is not taken from an old
    // arrangement.
    layout->activate();
    // Wrapped labels make the height depend on the width, where a plain size hint could be wrong.
    // For example, a sheet 420 wide and 300 high whose layout needs 318 at that width becomes 420
    // by 318.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(sheet->width())
                                                   : layout->totalSizeHint().height();
    // Skips a height that is not positive, and one that already matches, so repeated fits cause no
    // needless resize.
    if (height > 0 && height != sheet->height())
        sheet->resize(sheet->width(), height);
}

// Fits again on showing, because earlier fits may have run before the content was placed in its
// sheet or the sheet had its width.
void SubtitleAPISettingsContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitSheet();
}

void SubtitleAPISettingsContent::refreshFooter()
{
    if (!hostAlive_)
        return;
    const bool hymt2 = host_.shownRun().selectedProvider() == TranslationProviderID::hymt2;
    const bool sibling = host_.usesSiblingBackend();
    // Hidden only for the offline model run locally, which has nothing to sign up for. With hymt2
    // and the sibling backend the link stays and leads to the sibling application; any other
    // provider gets the API key text.
    signup_->setVisible(!hymt2 || sibling);
    signup_->setText(hymt2 ? localized("了解 TesselWhisper") : localized("获取 API Key"));
}
