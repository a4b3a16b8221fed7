/*
 * Offers the Chinese script conversion mode of a document, with a hint beside it, while the target
 * language is Chinese. The constructor ties three signals of the translation run, for target
 * language, mode and provider, to refresh(), which rereads the run and remakes both children. The
 * static functions hold the rules for when the control applies, when it warns and what the hint
 * says, and depend only on their arguments. A choice in the menu goes to the run, whose signal
 * brings it back to the control.
 */
#include "ui/subtitles/translation/SubtitleScriptConversionControl.h"

#include "services/Localization.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>

SubtitleScriptConversionControl::SubtitleScriptConversionControl(SubtitleTranslationRun &translation,
                                                                 const SubtitleLayoutMetrics &metrics, QWidget *parent)
    : QWidget(parent), translation_(&translation), metrics_(metrics)
{
    setObjectName(QStringLiteral("subtitleScriptConversion"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The cast drops any fraction: a spacing of 6.5 becomes 6.
    row->setSpacing(int(metrics.controlInnerSpacing));
    connect(&translation, &SubtitleTranslationRun::targetLanguageNameChanged, this,
            &SubtitleScriptConversionControl::refresh);
    connect(&translation, &SubtitleTranslationRun::chineseScriptModeChanged, this,
            &SubtitleScriptConversionControl::refresh);
    connect(&translation, &SubtitleTranslationRun::selectedProviderChanged, this,
            &SubtitleScriptConversionControl::refresh);
    refresh();
}

// Takes the language's name but decides by its identifier. A name that find() does not know gives
// false, so the control stays hidden for it.
bool SubtitleScriptConversionControl::isApplicable(const QString &targetLanguageName)
{
    const std::optional<TranslationLanguage> row = TranslationLanguage::find(targetLanguageName);
    return row && (row->id == QLatin1String("zh-Hans") || row->id == QLatin1String("zh-Hant"));
}

bool SubtitleScriptConversionControl::showsWarning(ChineseScriptConversion::Mode mode, TranslationProviderID provider)
{
    // Both halves are needed: the other modes do not warn with any provider, and the idiomatic one
    // warns only where the provider cannot rewrite idioms.
    return mode == ChineseScriptConversion::Mode::idiomatic && !SubtitleTranslationRun::rewritesIdiomatically(provider);
}

QString SubtitleScriptConversionControl::hintText(ChineseScriptConversion::Mode mode, TranslationProviderID provider)
{
    // Uses the same test as the hint button's warning flag in refresh(), so the text and the
    // warning look cannot disagree.
    if (showsWarning(mode, provider))
        return localizedFormat("「%1$@」无法改写惯用语，这一档只会转换字形。要连用词一起改成台湾说法，请换用 Hy-MT2。",
                               {TranslationProviderInfo::info(provider).displayName});
    return ChineseScriptConversion::helpText(mode);
}

void SubtitleScriptConversionControl::refresh()
{
    // The dropdown and the hint take their texts when made: made anew. The
    // old ones go once control returns, as this may run inside their menu.
    for (QWidget *old : {static_cast<QWidget *>(dropdown_), static_cast<QWidget *>(hint_)}) {
        // Null on the first run, and after a run that found the control not applicable.
        if (old) {
            // Hidden and taken out of the layout right away, so the old widget neither shows nor
            // takes room beside its replacement until it is deleted.
            old->hide();
            layout()->removeWidget(old);
            old->deleteLater();
        }
    }
    // Cleared before the early return below, so no pointer to a widget about to be deleted is kept
    // when nothing new is made.
    dropdown_ = nullptr;
    hint_ = nullptr;
    // A run that is gone counts as not applicable. Past the return below, translation_ is
    // therefore known to be set.
    const bool applicable = translation_ && isApplicable(translation_->targetLanguageName());
    // Shown without a parent, it would open as a window of its own.
    if (parentWidget() || !applicable)
        setVisible(applicable);
    if (!applicable)
        return;
    const ChineseScriptConversion::Mode current = translation_->chineseScriptMode();
    // The menu's callbacks may run after this call, so they hold their own guarded pointer and
    // test it both when filling the menu and when an entry is chosen.
    QPointer<SubtitleTranslationRun> guard = translation_;
    dropdown_ = new Dropdown(
        ChineseScriptConversion::title(current), metrics_,
        localizedFormat("简繁转换档位：%1$@", {ChineseScriptConversion::helpText(current)}),
        [guard](QMenu &menu) {
            if (!guard)
                return;
            for (ChineseScriptConversion::Mode mode : ChineseScriptConversion::allModes)
                DropdownItem::add(menu, ChineseScriptConversion::title(mode), mode == guard->chineseScriptMode(),
                                          [guard, mode] {
                                              if (guard)
                                                  guard->setChineseScriptMode(mode);
                                          });
        },
        this);
    dropdown_->setObjectName(QStringLiteral("subtitleScriptModeDropdown"));
    // The hint depends on the provider as well as the mode, which is why a provider change also
    // remakes the control.
    const TranslationProviderID provider = translation_->selectedProvider();
    hint_ = new SubtitleHintPopoverButton(hintText(current, provider), showsWarning(current, provider), metrics_,
                                          localized("简繁转换说明"), this);
    hint_->setObjectName(QStringLiteral("subtitleScriptConversionHint"));
    // The old pair has left the layout, so adding in this order puts the dropdown first and the
    // hint after it.
    layout()->addWidget(dropdown_);
    layout()->addWidget(hint_);
}
