/*
 * Shows the target language as a dropdown with an optional free-text field, and keeps both in step
 * with the translation run and the panel state. Picking a row or typing only writes to those two
 * objects; their change signals lead to refresh(), which rewrites the title, the field's
 * visibility and its text. The target name lives in the run, while the custom flag and the typed
 * draft live in the state, so a draft can exist without being the target.
 */
#include "ui/subtitles/translation/SubtitleTargetLanguageControl.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "translation/TranslationLanguage.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/TranslationCredentialDrafts.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

namespace {

// Rows of the table under "常用"; the rest go under "其他".
constexpr int commonRowCount = 11;

} // namespace

SubtitleTargetLanguageControl::SubtitleTargetLanguageControl(SubtitleTranslationRun &translation,
                                                             SubtitlePanelState &state,
                                                             const SubtitleLayoutMetrics &metrics, bool roomy,
                                                             QWidget *parent)
    : QWidget(parent), translation_(&translation), state_(&state)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(metrics.controlInnerSpacing));

    // The title starts empty; the refresh() at the end of the constructor fills it in.
    dropdown_ = new Dropdown(QString(), metrics, localized("翻译成哪种语言"),
                                     [this](QMenu &menu) { fillMenu(menu); }, this);
    dropdown_->setObjectName(QStringLiteral("subtitleTargetLanguageDropdown"));
    row->addWidget(dropdown_, 0, Qt::AlignVCenter);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("subtitleCustomLanguageField"));
    field_->setPlaceholderText(localized("语言名称"));
    field_->setFrame(false);
    field_->setFont(viewstyle::systemFont(roomy ? 12.5 : 11.5));
    field_->setFixedSize(90, roomy ? 26 : 22);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                                         " padding: 0 %3px; color: %4; }")
                              .arg(palette.field.name(QColor::HexArgb), palette.border.name(QColor::HexArgb))
                              .arg(roomy ? 12 : 10)
                              .arg(palette.textPrimary.name(QColor::HexArgb)));
    field_->setText(state.customLanguageDraft());
    // textEdited fires for the user's typing but not for setText(), so refresh() can rewrite the
    // field without coming back here as an edit.
    connect(field_, &QLineEdit::textEdited, this, &SubtitleTargetLanguageControl::applyCustomLanguageDraft);
    row->addWidget(field_, 0, Qt::AlignVCenter);

    connect(&translation, &SubtitleTranslationRun::targetLanguageNameChanged, this,
            &SubtitleTargetLanguageControl::refresh);
    // The provider decides whether the free-text field may show, so a new provider needs a refresh
    // even when the target stays the same.
    connect(&translation, &SubtitleTranslationRun::selectedProviderChanged, this,
            &SubtitleTargetLanguageControl::refresh);
    connect(&state, &SubtitlePanelState::changed, this, &SubtitleTargetLanguageControl::refresh);
    refresh();
}

void SubtitleTargetLanguageControl::refresh()
{
    if (!translation_ || !state_)
        return;
    // The flag decides the title, not the target's name: with it set, the button reads 自定义…
    // whatever the target is.
    const bool custom = state_->useCustomLanguage();
    const QString title =
        custom ? localized("自定义…") : TranslationLanguage::shownName(translation_->targetLanguageName());
    if (dropdown_->text() != title) {
        dropdown_->setText(title);
        dropdown_->updateGeometry();
    }
    // Both conditions are needed: a flag still set under a provider with a fixed list must not
    // leave the field showing.
    field_->setVisible(custom &&
                       TranslationCredentialDrafts::acceptsFreeTextLanguage(translation_->selectedProvider()));
    // While the user types, the draft already equals the field, so nothing is set; an
    // unconditional setText() would throw the caret to the end in the middle of a word.
    if (field_->text() != state_->customLanguageDraft())
        field_->setText(state_->customLanguageDraft());
}

void SubtitleTargetLanguageControl::fillMenu(QMenu &menu)
{
    if (!translation_ || !state_)
        return;
    const TranslationProviderID provider = translation_->selectedProvider();
    const QList<TranslationLanguage> &rows = TranslationLanguage::all();
    const bool custom = state_->useCustomLanguage();
    // Headings go in by row index: rows 0 to 10 fall under the first and row 11 opens the second,
    // so the table's order decides the grouping.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i == 0)
            menu.addSection(localized("常用"));
        else if (i == commonRowCount)
            menu.addSection(localized("其他"));
        const TranslationLanguage &row = rows.at(i);
        QString title = TranslationLanguage::shownName(row.displayName);
        // The note only changes the title; the row is still added with the same action.
        if (const std::optional<QString> note = row.unsupportedNote(provider))
            title = localizedFormat("%1$@（%2$@）", {title, *note});
        // Letter case counts here, unlike the table's own lookup.
        const bool selected = !custom && row.displayName == translation_->targetLanguageName();
        // The lambda captures a copy of the row, so the action does not depend on the loop's
        // reference.
        QAction *entry = DropdownItem::add(menu, title, selected, [this, row] { chooseLanguage(row); });
        entry->setObjectName(QStringLiteral("language.") + row.id);
    }
    if (TranslationCredentialDrafts::acceptsFreeTextLanguage(provider)) {
        QAction *entry = DropdownItem::add(menu, localized("自定义…"), custom, [this] { chooseCustomLanguage(); });
        entry->setObjectName(QStringLiteral("language.custom"));
    }
}

void SubtitleTargetLanguageControl::chooseLanguage(const TranslationLanguage &row)
{
    if (!translation_ || !state_)
        return;
    // The draft is not cleared, so choosing 自定义… again brings the earlier text back into the
    // field.
    state_->setUseCustomLanguage(false);
    translation_->setTargetLanguageName(row.displayName);
}

void SubtitleTargetLanguageControl::chooseCustomLanguage()
{
    // The target stays as it is until the field is edited.
    if (state_)
        state_->setUseCustomLanguage(true);
}

void SubtitleTargetLanguageControl::applyCustomLanguageDraft(const QString &text)
{
    if (!translation_ || !state_)
        return;
    // The draft is stored before the target: a refresh set off by the new target compares the
    // field with the draft, and would put the old text back if the draft lagged behind.
    state_->setCustomLanguageDraft(text);
    // Each non-empty edit becomes the target at once. Deleting "French" letter by letter leaves
    // "F" as the target, since the final empty text is stored only as the draft.
    if (state_->useCustomLanguage() && !text.isEmpty())
        translation_->setTargetLanguageName(text);
}
