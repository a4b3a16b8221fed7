// The subtitle panel's command strip: what each of the bar's groups holds.
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "ui/subtitles/panel/SubtitleAppearanceControls.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/cuetable/SubtitleCueFilterControl.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/SubtitleScriptConversionControl.h"
#include "ui/widgets/Dropdown.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/subtitles/panel/SubtitleSelectionScope.h"
#include "ui/subtitles/translation/SubtitleProviderDropdown.h"
#include "ui/subtitles/translation/SubtitleSavedBadge.h"
#include "ui/widgets/StepperField.h"
#include "ui/subtitles/panel/SubtitleTimelineFix.h"
#include "ui/subtitles/translation/SubtitleTargetLanguageControl.h"
#include "ui/subtitles/translation/SubtitleTranslateAllControl.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

// The threshold of re-splitting and merging, in characters.
constexpr int thresholdMinimum = 10;
// Counting up from 10 in steps of 5, the field reaches this value exactly, after 38 steps.
constexpr int thresholdMaximum = 200;
constexpr int thresholdStep = 5;

} // namespace

// Returns the editing widgets in the order they are appended. They are created without a parent,
// so the caller has to take them over. Each click handler and connection has to cope with a
// document that changes or goes away after this method has returned.
QList<QWidget *> SubtitlePanelView::editCommands()
{
    const SubtitleLayoutMetrics metrics = this->metrics();
    const QColor tint = ThemePalette::current().textSecondary;
    // The reference serves the building below and requires document_ to exist at this point. The
    // guarded pointers are for callbacks that run later, when the document or the list may be
    // gone.
    SubtitleState &document = *document_;
    QPointer<SubtitleState> guard(document_);
    QPointer<CueListViewState> list(list_);
    SubtitleSplit &split = document.split();
    QPointer<SubtitleSplit> splitGuard(&split);
    QList<QWidget *> items;

    // 1. The split tier: a new tier rebuilds the cues at once, asking nothing.
    QList<SegmentedControl::Option> tiers;
    // Tiers are carried as integers inside QVariant because the control handles generic values;
    // the handler below casts the chosen one back to the enum.
    for (SentenceSplitter::Tier tier : SentenceSplitter::allTiers)
        tiers.append({QVariant::fromValue(static_cast<int>(tier)), SentenceSplitter::title(tier)});
    auto *tierControl = new SegmentedControl(localized("断句"), false, tiers,
                                                     QVariant::fromValue(static_cast<int>(split.splitTier())),
                                                     metrics);
    tierControl->setObjectName(QStringLiteral("subtitleSplitTier"));
    tierControl->setToolTip(localized("切换档位会按原始识别结果重新切分，已经手动改过的文字会被覆盖"));
    // The control itself is the context object, so the connection ends when the control is deleted
    // with its strip.
    connect(tierControl, &SegmentedControl::selectionChosen, tierControl, [splitGuard](const QVariant &value) {
        if (splitGuard)
            splitGuard->setSplitTier(static_cast<SentenceSplitter::Tier>(value.toInt()));
    });
    // The opposite direction: a tier changed elsewhere is shown by the control. The value is read
    // from the split again, so the control displays what is in force now.
    connect(&split, &SubtitleSplit::splitTierChanged, tierControl, [tierControl, splitGuard] {
        if (splitGuard)
            tierControl->setSelection(QVariant::fromValue(static_cast<int>(splitGuard->splitTier())));
    });
    items.append(tierControl);

    // 2. The threshold.
    auto *threshold = new StepperField(localized("阈值"), localized("字符"), split.resplitTargetMaxChars(),
                                               thresholdMinimum, thresholdMaximum, thresholdStep, metrics);
    threshold->setObjectName(QStringLiteral("subtitleResplitThreshold"));
    threshold->setToolTip(localized("再分句、合句时按这个字数判断长短，数值越小切得越碎。"));
    // The field reports a 64-bit number while the split takes an int; the configured range of 10
    // to 200 fits either, so the cast loses nothing.
    connect(threshold, &StepperField::valueChanged, threshold, [splitGuard](qint64 value) {
        if (splitGuard)
            splitGuard->setResplitTargetMaxChars(int(value));
    });
    // Keeps the field in step when the limit is changed by something other than this field.
    connect(&split, &SubtitleSplit::resplitTargetMaxCharsChanged, threshold, [threshold, splitGuard] {
        if (splitGuard)
            threshold->setValue(splitGuard->resplitTargetMaxChars());
    });
    items.append(threshold);

    // 3, 4. Whole-document re-splitting and merging drop translations: asked first.
    auto *resplitAll = new SubtitleCommandButton(
        QStringLiteral("arrow.triangle.branch"), localized("一键再分句"), metrics, tint,
        localized("把超过阈值字数的字幕再切成两条"),
        [this] { runClearingTranslations([](SubtitleState &state) { state.split().resplitAllLongCues(); }); });
    resplitAll->setObjectName(QStringLiteral("subtitleResplitAll"));
    items.append(resplitAll);
    // As with re-splitting, the operation is passed on as a function and not run here, so
    // runClearingTranslations() can put its question before it. The state is handed in as an
    // argument, which spares the lambda a captured document.
    auto *mergeAll = new SubtitleCommandButton(
        QStringLiteral("arrow.down.to.line.compact"), localized("一键合句"), metrics, tint,
        localized("把过短的相邻碎片拼成一条，不会跨句合并"),
        [this] { runClearingTranslations([](SubtitleState &state) { state.split().mergeAllIntoSentences(); }); });
    mergeAll->setObjectName(QStringLiteral("subtitleMergeAll"));
    items.append(mergeAll);

    // 5-8. Only these follow the selection, each rebuilt alone when it changes.
    auto scoped = [&](const char *name, SubtitleSelectionScope::Content content) {
        // The helper is called only within this method and may capture by reference. The content
        // functions are moved into the scope and called again on selection changes, so they must
        // capture by value; a reference to metrics or tint would dangle after the return.
        auto *scope = new SubtitleSelectionScope(list, std::move(content));
        scope->setObjectName(QString::fromLatin1(name));
        items.append(scope);
        return scope;
    };
    scoped("subtitleMergeSelectedScope", [this, metrics, tint](int count) -> QWidget * {
        auto *button = new SubtitleCommandButton(QStringLiteral("arrow.triangle.merge"), localized("合并选中"), metrics,
                                                 tint, localized("把选中的几条合成一条（Ctrl+Alt+M）"),
                                                 [this] { mergeSelectedCues(); });
        button->setObjectName(QStringLiteral("subtitleMergeSelected"));
        // Merging needs at least two cues: a count of 0 or 1 disables the button, 2 or more
        // enables it.
        button->setEnabled(count >= 2);
        return button;
    });
    scoped("subtitleSplitSelectedScope", [this, metrics, tint](int count) -> QWidget * {
        auto *button = new SubtitleCommandButton(QStringLiteral("scissors"), localized("拆分选中"), metrics, tint,
                                                 localized("拆分选中的一条（Ctrl+Shift+S）"),
                                                 [this] { splitSelectedCue(); });
        button->setObjectName(QStringLiteral("subtitleSplitSelected"));
        // Splitting works on a single cue, so both an empty selection and one of several rows
        // disable the button.
        button->setEnabled(count == 1);
        return button;
    });
    // The chip keeps its place and its width whatever is selected, so that
    // selecting rows moves no command under the pointer: without a selection
    // it reads zero and its button is disabled.
    const bool roomy = app_.subtitleLayoutDensity() == SubtitleLayoutDensity::roomy;
    scoped("subtitleSelectionChipScope", [metrics, tint, roomy, guard, list](int count) -> QWidget * {
        // Made anew for each count and returned without a parent; the label and the layout belong
        // to the row, so they go with it.
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("subtitleSelectionChip"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(roomy ? 10 : 8);
        auto *label = new QLabel(localizedFormat("已选 %1$@ 条", {QString::number(count)}), row);
        label->setObjectName(QStringLiteral("subtitleSelectionCount"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(viewstyle::systemFont(metrics.hintFont));
        // The dimmer colour at zero marks the count as inactive, matching the disabled button
        // beside it.
        viewstyle::setTextColor(label, count > 0 ? ThemePalette::current().textTertiary
                                                 : ThemePalette::current().textQuaternary);
        // As wide as the count of the largest document anyone selects.
        const qsizetype cues = guard ? guard->cues().size() : 0;
        // The width is measured on a row of eights with as many digits as the total cue count, but
        // at least six. With 1,234 cues the total has four digits and six eights are used; with
        // 1,234,567 cues it is seven. A selection cannot have more digits than the total, so the
        // text fits.
        const QString widest(std::max<qsizetype>(QString::number(cues).size(), 6), QLatin1Char('8'));
        // The measurement uses the label's own font, so it has to come after setFont(). It
        // includes the words around the number, whose width depends on the language.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(localizedFormat("已选 %1$@ 条", {widest})) + 1);
        layout->addWidget(label, 0, Qt::AlignVCenter);
        auto *clear = new SubtitleCommandButton(QStringLiteral("xmark.circle"), localized("取消选择"), metrics, tint,
                                                QString(), [list] {
                                                    if (list)
                                                        list->clearSelection();
                                                });
        clear->setObjectName(QStringLiteral("subtitleClearSelection"));
        // Zero selected rows leave nothing to clear; the button is disabled instead of hidden so
        // that the chip keeps its width.
        clear->setEnabled(count > 0);
        layout->addWidget(clear, 0, Qt::AlignVCenter);
        return row;
    });
    scoped("subtitleSwapScope", [metrics, tint, guard, list](int count) -> QWidget * {
        auto *button = new SubtitleCommandButton(
            QStringLiteral("arrow.left.arrow.right"), localized("交换原文译文"), metrics, tint,
            localized("对调选中行的原文和译文"), [guard, list] {
                // The selected rows are read at the moment of the click and not when the button
                // was built. Both pointers are needed: the list supplies the rows and the document
                // swaps their texts.
                if (guard && list)
                    guard->swapOriginalAndTranslation(list->selectedRows());
            });
        button->setObjectName(QStringLiteral("subtitleSwap"));
        button->setEnabled(count > 0);
        return button;
    });

    // 9. Find and replace.
    auto *find = new SubtitleCommandButton(QStringLiteral("magnifyingglass"), localized("查找替换"), metrics, tint,
                                           localized("查找和替换（Ctrl+F）"),
                                           [this] { state_->setShowFindReplaceSheet(true); });
    find->setObjectName(QStringLiteral("subtitleFindReplace"));
    items.append(find);
    return items;
}

// The first two commands open a sheet because they need input from the user. The other two need
// none and act at once through runTimelineFix(), differing in the gap they ask for and the name of
// the action.
QList<QWidget *> SubtitlePanelView::timelineCommands()
{
    const SubtitleLayoutMetrics metrics = this->metrics();
    const QColor tint = ThemePalette::current().textSecondary;
    auto *shift = new SubtitleCommandButton(QStringLiteral("arrow.left.and.right"), localized("平移时间…"), metrics,
                                            tint, localized("把字幕时间整体提前或推后"),
                                            [this] { state_->setShowShiftTimeSheet(true); });
    shift->setObjectName(QStringLiteral("subtitleShiftTime"));
    auto *fps = new SubtitleCommandButton(QStringLiteral("speedometer"), localized("帧率转换…"), metrics, tint,
                                          localized("字幕越往后偏差越大时，按帧率换算整条时间轴"),
                                          [this] { state_->setShowFPSConvertSheet(true); });
    fps->setObjectName(QStringLiteral("subtitleFPSConvert"));
    // Removing overlaps is the same fix with a required gap of 0: a cue may end exactly where the
    // next begins.
    auto *overlaps = new SubtitleCommandButton(QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                               localized("消除重叠"), metrics, tint,
                                               localized("把和下一条重叠的字幕提前结束"),
                                               [this] { runTimelineFix(0, localized("消除重叠")); });
    overlaps->setObjectName(QStringLiteral("subtitleRemoveOverlaps"));
    // The label shows the gap in milliseconds and the action passes it in seconds. Both constants
    // come from SubtitleTimelineFix and must describe the same length, or the button would
    // announce a different gap from the one applied.
    auto *minimumGap = new SubtitleCommandButton(
        QStringLiteral("arrow.left.and.line.vertical.and.arrow.right"),
        localizedFormat("最小行间隔（%1$@ 毫秒）", {QString::number(SubtitleTimelineFix::minimumGapMilliseconds)}),
        metrics, tint, localized("让相邻两条字幕之间至少隔开这段时间"),
        [this] { runTimelineFix(SubtitleTimelineFix::minimumGapSeconds, localized("最小行间隔")); });
    minimumGap->setObjectName(QStringLiteral("subtitleMinimumGap"));
    return {shift, fps, overlaps, minimumGap};
}

// Shared by the two immediate timeline commands. The buttons capture the panel and not the
// document, so the document is checked here at the time of the click.
void SubtitlePanelView::runTimelineFix(double gap, const QString &actionName)
{
    if (!document_)
        return;
    // The result counts the cues that were adjusted and those that could not be. Both numbers go
    // into the report, so the user also learns what is left to correct by hand.
    const OverlapFix result = document_->fixOverlaps(gap, actionName);
    state_->setTimelineFixMessage(SubtitleTimelineFix::report(result.adjusted, result.unadjusted));
}

// Requires document_ and drafts_ to exist, since both are dereferenced while building. The
// controls share one translation run, so they all act on the provider, language and progress of
// the same document.
QList<QWidget *> SubtitlePanelView::translationCommands()
{
    const SubtitleLayoutMetrics metrics = this->metrics();
    const bool roomy = app_.subtitleLayoutDensity() == SubtitleLayoutDensity::roomy;
    QList<QWidget *> items;
    items.append(SubtitleProviderDropdown::make(document_->translationRun(), metrics));
    auto *language = new SubtitleTargetLanguageControl(document_->translationRun(), *state_, metrics, roomy);
    language->setObjectName(QStringLiteral("subtitleTargetLanguageRow"));
    items.append(language);
    items.append(new SubtitleScriptConversionControl(document_->translationRun(), metrics));
    auto *settings = new SubtitleCommandButton(QStringLiteral("key.fill"), localized("API 设置"), metrics,
                                               ThemePalette::current().textSecondary,
                                               localized("填写这个翻译服务商需要的 API Key / APP ID"),
                                               [this] { openAPISettings(); });
    settings->setObjectName(QStringLiteral("subtitleAPISettings"));
    items.append(settings);
    items.append(new SubtitleSavedBadge(*drafts_));
    // Starting and cancelling are passed in as two callbacks to the panel, so the control does not
    // decide what a translation of the whole document involves.
    items.append(new SubtitleTranslateAllControl(document_->translationRun(), metrics, [this] { translateAllTapped(); },
                                                 [this] { cancelTranslation(); }));
    return items;
}

QList<QWidget *> SubtitlePanelView::appearanceCommands()
{
    // The widgets are made entirely by SubtitleAppearanceControls; the panel contributes the
    // document, the metrics and whether the layout is roomy.
    return SubtitleAppearanceControls::make(*document_, metrics(),
                                            app_.subtitleLayoutDensity() == SubtitleLayoutDensity::roomy);
}

// Unlike the selection commands above, these two do not depend on what is selected: quality
// checking needs cues in the document, and the filter works on the document and its list.
QList<QWidget *> SubtitlePanelView::pinnedCommands()
{
    const SubtitleLayoutMetrics metrics = this->metrics();
    const QColor tint = ThemePalette::current().textSecondary;
    SubtitleState &document = *document_;
    auto *quality = new SubtitleCommandButton(QStringLiteral("checkmark.seal"), localized("字幕质检"), metrics, tint,
                                              localized("检查重叠、过短、语速过快等问题，只报告不修改"),
                                              [this] { state_->setShowQualityCheckSheet(true); });
    quality->setObjectName(QStringLiteral("subtitleQualityCheck"));
    // The signal connected below reports later changes only, so the state at the time of building
    // has to be set here. Without this line the button would be enabled on an empty document until
    // its cues first changed.
    quality->setEnabled(!document.cues().isEmpty());
    QPointer<SubtitleState> guard(document_);
    // The button is the context of this connection, so replacing the strip removes it and the
    // handler cannot reach a deleted button.
    connect(&document, &SubtitleState::cuesChanged, quality, [quality, guard] {
        if (guard)
            quality->setEnabled(!guard->cues().isEmpty());
    });
    // The filter takes the list by reference, so list_ must exist here, whereas editCommands()
    // passes it on as a guarded pointer.
    auto *filter = new SubtitleCueFilterControl(document, *list_, metrics);
    return {quality, filter};
}
