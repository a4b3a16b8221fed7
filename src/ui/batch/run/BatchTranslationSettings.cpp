/*
 * Builds the controls for translation engine, target language and Chinese script, and the section
 * that gathers them. A choice travels one way: a picker's handler calls a choose function, which
 * stores a changed style in the manager, and the manager's style signal refreshes the widgets. The
 * widgets keep no settings of their own, so several sets of them can show the same style. The
 * availability check runs beside this through the tab state, which holds its progress and its
 * answer.
 */
#include "ui/batch/run/BatchTranslationSettings.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/stages/BatchDiskStages.h"
#include "services/Localization.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/batch/run/BatchContentSettings.h"
#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/BatchTabTexts.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace BatchTranslationSettings {

namespace {

// How many languages at the front of the full list form the common section; reordering that list
// moves languages between the sections.
constexpr int commonLanguageCount = 11;

// The layout has no parent yet, so the caller has to add it to another layout or set it on a
// widget.
QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A caption shown before a picker, as the picker's own title.
QLabel *pickerTitle(const QString &text, QWidget *parent)
{
    return batchstyle::label(text, 12, batchstyle::palette().textSecondary, parent);
}

// Adds a title row that cannot be picked. It carries no data, which is how the target language
// handler tells it from a language. The cast relies on the standard item model a combo box has by
// default; a picker given another kind of model would yield null here.
void addHeader(QComboBox *picker, const QString &title)
{
    picker->addItem(title);
    auto *model = qobject_cast<QStandardItemModel *>(picker->model());
    QStandardItem *item = model->item(picker->count() - 1);
    item->setEnabled(false);
    item->setSelectable(false);
}

// The target languages in two sections, each labelled with the provider's
// note when it cannot serve the language.
void fillLanguages(QComboBox *picker, TranslationProviderID provider)
{
    // Clearing and refilling moves the current index several times; blocked, none of these steps
    // is announced. The selection is lost too, so the caller has to set it again.
    const QSignalBlocker quiet(picker);
    picker->clear();
    const QList<TranslationLanguage> &languages = TranslationLanguage::all();
    for (int index = 0; index < languages.size(); ++index) {
        if (index == 0)
            addHeader(picker, localized("常用"));
        // Reached at index 11, the twelfth language. A list of eleven or fewer gets no separator
        // and no second title.
        if (index == commonLanguageCount) {
            picker->insertSeparator(picker->count());
            addHeader(picker, localized("其他"));
        }
        const TranslationLanguage &language = languages.at(index);
        QString label = TranslationLanguage::shownName(language.displayName);
        if (const std::optional<QString> note = language.unsupportedNote(provider))
            label = localizedFormat("%1$@（%2$@）", {label, *note});
        // The plain name goes in as data, because the label can be translated and can carry a
        // note. Finding and storing a language go by this data, not by the label.
        picker->addItem(label, language.displayName);
    }
}

} // namespace

// Changes one field of a copy of the style and hands the whole back. The last check's answer was
// about the previous engine, so it is dropped.
void chooseProvider(BatchTabContext context, TranslationProviderID provider)
{
    BatchSubtitleStyle style = context.manager.style();
    style.translationProviderID = provider;
    context.manager.setStyle(style);
    context.state.setTranslationCheckMessage(std::nullopt);
}

// Works like chooseProvider() and then looks at the disk again. That comes last, when the manager
// already holds the new language.
void chooseTargetLanguage(BatchTabContext context, const QString &displayName)
{
    BatchSubtitleStyle style = context.manager.style();
    style.targetLanguageName = displayName;
    context.manager.setStyle(style);
    context.state.setTranslationCheckMessage(std::nullopt);
    context.diskStages.refreshStagesFromDisk();
}

// Leaves the check's answer and the disk stages as they are, unlike the two choices above.
void chooseScriptMode(BatchTabContext context, ChineseScriptConversion::Mode mode)
{
    BatchSubtitleStyle style = context.manager.style();
    style.chineseScriptMode = mode;
    context.manager.setStyle(style);
}

// Starts the availability check and returns; the answer arrives through the callback and is
// written to the tab state, from where the controls pick it up.
void checkTranslation(BatchTabContext context)
{
    BatchTabState *state = &context.state;
    // Raised before the call, so that the callback's reset comes after it even if the answer is
    // given at once.
    state->setIsCheckingTranslation(true);
    // The answer may come after the tab state has been destroyed; the guarded pointer is null by
    // then and the callback leaves without touching it.
    const QPointer<BatchTabState> alive(state);
    context.readiness.checkTranslationService([alive](std::optional<TranslationError> error) {
        if (!alive)
            return;
        alive->setIsCheckingTranslation(false);
        // Set before the message, since the success flag decides the colour the message is drawn
        // in.
        alive->setTranslationCheckSucceeded(!error.has_value());
        alive->setTranslationCheckMessage(error ? error->description() : localizedMessage("可用"));
    });
}

QWidget *translationControls(BatchTabContext context, QWidget *parent)
{
    auto *controls = new QWidget(parent);
    controls->setObjectName(QStringLiteral("batchTranslationControls"));
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QHBoxLayout *layout = row(10);
    column->addLayout(layout);

    layout->addWidget(pickerTitle(localized("翻译引擎"), controls));
    auto *provider = new QComboBox(controls);
    provider->setObjectName(QStringLiteral("batchProviderPicker"));
    provider->setFixedWidth(220 - 60);
    // The engine's id is kept as a number with each entry, so the handler and the refresh do not
    // depend on the order of the list.
    for (const TranslationProviderInfo &info : TranslationProviderInfo::selectable())
        provider->addItem(info.displayName, int(info.id));
    layout->addWidget(provider);

    layout->addWidget(pickerTitle(localized("目标语言"), controls));
    auto *target = new QComboBox(controls);
    target->setObjectName(QStringLiteral("batchTargetLanguagePicker"));
    target->setMinimumWidth(200 - 60);
    target->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes the width follow the minimum contents length that the style refresh works out below,
    // and not the longest entry of the list.
    target->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    target->setMaxVisibleItems(20);
    layout->addWidget(target);

    auto *check = new QPushButton(controls);
    check->setObjectName(QStringLiteral("batchCheckTranslation"));
    layout->addWidget(check);
    // The check's answer goes under the pickers, as wide as they are: a
    // reason (the keyring's, a server's) is read whole, never cut off.
    QLabel *message = batchstyle::label({}, 11, batchstyle::palette().success, controls);
    message->setObjectName(QStringLiteral("batchTranslationCheckMessage"));
    message->setWordWrap(true);
    // Ignored across, so a long message wraps in the width the pickers take and does not widen the
    // column; its height then follows from that width.
    QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wrapping.setHeightForWidth(true);
    message->setSizePolicy(wrapping);
    column->addWidget(message);

    // Listens to activated, which a user's choice sends and setCurrentIndex() does not, so a
    // refresh cannot set off another change. Picking the engine already in use is passed over and
    // keeps the check's answer.
    QObject::connect(provider, &QComboBox::activated, controls, [provider, context](int index) {
        const auto id = TranslationProviderID(provider->itemData(index).toInt());
        if (id != context.manager.style().translationProviderID)
            chooseProvider(context, id);
    });
    QObject::connect(target, &QComboBox::activated, controls, [target, context](int index) {
        const QString name = target->itemData(index).toString();
        // Section titles and separators have no data and give an empty name, which is not a
        // language to store.
        if (!name.isEmpty() && name != context.manager.style().targetLanguageName)
            chooseTargetLanguage(context, name);
    });
    QObject::connect(check, &QPushButton::clicked, controls, [context] { checkTranslation(context); });

    const auto refreshStyle = [provider, target, context] {
        const BatchSubtitleStyle &style = context.manager.style();
        {
            const QSignalBlocker quiet(provider);
            // findData() gives -1 for an engine that is not among the selectable ones, and the
            // picker then shows no choice.
            provider->setCurrentIndex(provider->findData(int(style.translationProviderID)));
        }
        // The languages come before the selection: their notes depend on the engine, and refilling
        // clears the current entry.
        fillLanguages(target, style.translationProviderID);
        const QSignalBlocker quiet(target);
        target->setCurrentIndex(target->findData(style.targetLanguageName));
        // Its usual width, or the chosen name's when that is longer (the
        // English names, a name with the provider's note); the picker adds
        // its frame and arrow to the text's room as its style draws them.
        const QFontMetrics metrics = target->fontMetrics();
        const int textWidth = metrics.horizontalAdvance(target->currentText());
        // The length is counted in characters, so the width is divided by that of an x and rounded
        // up: a name of 100 pixels with an x of 7 gives 14.3 and asks for 15.
        target->setMinimumContentsLength(int(std::ceil(double(textWidth) / metrics.horizontalAdvance(QLatin1Char('x')))));
    };
    // Shows the check's state: the button is disabled while a check runs, so it cannot start a
    // second one, and the message line is visible only when there is an answer.
    const auto refreshCheck = [check, message, context] {
        const BatchTabState &state = context.state;
        check->setText(state.isCheckingTranslation() ? localized("检测中…") : localized("检测可用性"));
        check->setEnabled(!state.isCheckingTranslation());
        message->setVisible(state.translationCheckMessage().has_value());
        message->setText(state.translationCheckMessage().value_or(LocalizedMessage()).text());
        const ThemePalette &colors = batchstyle::palette();
        viewstyle::setTextColor(message, state.translationCheckSucceeded() ? colors.success : colors.danger);
    };
    (new FrameRefresh(controls, refreshStyle))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    // The three signals may fire one after another for a single answer. Each run reads the whole
    // state, so the last one leaves the controls right.
    for (auto signal : {&BatchTabState::isCheckingTranslationChanged, &BatchTabState::translationCheckMessageChanged,
                        &BatchTabState::translationCheckSucceededChanged})
        QObject::connect(&context.state, signal, controls, refreshCheck);
    refreshStyle();
    refreshCheck();
    return controls;
}

QWidget *chineseScriptPicker(BatchTabContext context, QWidget *parent)
{
    auto *picker = new QWidget(parent);
    picker->setObjectName(QStringLiteral("batchChineseScriptPicker"));
    QHBoxLayout *layout = row(10);
    picker->setLayout(layout);
    layout->addWidget(pickerTitle(localized("简繁转换"), picker));
    // A button group is exclusive by default, so checking one segment unchecks the other.
    auto *segments = new QButtonGroup(picker);
    auto *segmentRow = row(0);
    for (const ChineseScriptConversion::Mode mode :
         {ChineseScriptConversion::Mode::glyphOnly, ChineseScriptConversion::Mode::idiomatic}) {
        auto *button = new QPushButton(ChineseScriptConversion::title(mode), picker);
        button->setCheckable(true);
        button->setProperty("mode", int(mode));
        // The mode's number doubles as the button's id; the click handler and the refresh turn one
        // into the other.
        segments->addButton(button, int(mode));
        segmentRow->addWidget(button);
    }
    layout->addLayout(segmentRow);
    QLabel *caption = batchstyle::label({}, 10.5, batchstyle::palette().textQuaternary, picker);
    caption->setObjectName(QStringLiteral("batchChineseScriptCaption"));
    caption->setWordWrap(true);
    layout->addWidget(caption, 1);
    // Sent for clicks and not for setChecked(), so the refresh below does not come back as a
    // choice.
    QObject::connect(segments, &QButtonGroup::idClicked, picker, [context](int id) {
        if (ChineseScriptConversion::Mode(id) != context.manager.style().chineseScriptMode)
            chooseScriptMode(context, ChineseScriptConversion::Mode(id));
    });
    const auto refresh = [segments, caption, context] {
        const BatchSubtitleStyle &style = context.manager.style();
        // button() returns null for an id it does not know, so any mode a style can hold needs its
        // segment in the list above.
        segments->button(int(style.chineseScriptMode))->setChecked(true);
        caption->setText(BatchRunRules::chineseScriptCaption(style));
        const ThemePalette &colors = batchstyle::palette();
        // The caption turns to the danger colour when the chosen conversion falls back, as its
        // text alone is easily overlooked.
        viewstyle::setTextColor(caption,
                                BatchRunRules::scriptModeFallsBack(style) ? colors.danger : colors.textQuaternary);
    };
    (new FrameRefresh(picker, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    refresh();
    return picker;
}

// Stacks the notice, the extra subtitle files, the translation controls, the script picker and a
// footnote. All are built at once, and the style refresh shows or hides the parts that depend on
// the subtitle content.
QWidget *translationAndStyleSection(BatchTabContext context, QWidget *parent)
{
    const ThemePalette &colors = batchstyle::palette();
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("batchTranslationAndStyle"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(viewstyle::divider(colors.separator, section));
    layout->addWidget(batchstyle::label(localized("翻译与样式"), 13, colors.textPrimary, section, QFont::DemiBold));
    QLabel *originalOnly = batchstyle::label(
        localized("字幕内容是「仅原文」：不翻译，不调用任何翻译服务。要翻译请在右侧「字幕内容」里换成译文或双语。"), 11,
        colors.success, section);
    originalOnly->setWordWrap(true);
    layout->addWidget(originalOnly);
    layout->addWidget(BatchContentSettings::additionalSRTRow(context, section));
    QWidget *controls = translationControls(context, section);
    auto *controlsRow = row(10);
    controlsRow->addWidget(controls);
    controlsRow->addStretch(1);
    layout->addLayout(controlsRow);
    QWidget *script = chineseScriptPicker(context, section);
    layout->addWidget(script);
    QLabel *footnote = batchstyle::label({}, 10.5, colors.textQuaternary, section);
    footnote->setWordWrap(true);
    layout->addWidget(footnote);
    const auto refresh = [=] {
        const BatchSubtitleStyle &style = context.manager.style();
        // The effective mode decides: with the original text alone, the notice takes the place of
        // the translation controls. The script picker needs a Chinese target as well, so
        // translating into English shows the controls without it.
        const bool translates = style.effectiveSubtitleMode() != BilingualDisplayMode::originalOnly;
        originalOnly->setVisible(!translates);
        controls->setVisible(translates);
        script->setVisible(translates && BatchRunRules::isChineseTarget(style));
        // A note about the bilingual layout takes precedence; without one the general hint on line
        // wrapping stands here, so the footnote is not left empty for want of a note.
        footnote->setText(BatchTabTexts::bilingualLayoutNote(style).value_or(
            localized("字幕会按画面宽度自动换行，不需要另外设置阈值；统一样式对所有勾选的视频生效。")));
    };
    (new FrameRefresh(section, refresh))->follow(context.manager, {&BatchSubtitleManager::styleChanged});
    refresh();
    return section;
}

} // namespace BatchTranslationSettings
