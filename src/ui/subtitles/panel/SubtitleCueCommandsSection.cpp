/*
 * Provides the editing, timeline and checking commands for a document's cues, along with their
 * shortcuts, clipboard exchange and dialogs. Commands that need a dialog only record the wish in
 * the panel state; presentPending later compares that state with the dialogs that are open and
 * brings the two together. Commands that would drop translations are stored there as a pending
 * action and run only if the user confirms. Buttons and shortcuts share the same methods, which
 * check the document and selection again when they run, because enablement may have been computed
 * earlier. Merging, splitting, copying and pasting work on the rows visible under the current
 * filter.
 */
#include "ui/subtitles/panel/SubtitleCueCommandsSection.h"

#include "app/ShortcutBindings.h"
#include "app/ThemePalette.h"
#include "playback/MediaPlayer.h"
#include "services/Localization.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/text/SentenceSplitter.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SubtitleFileText.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/cuetable/SubtitleCueFilterControl.h"
#include "ui/subtitles/panel/SubtitleSelectionScope.h"
#include "ui/subtitles/panel/SubtitleSheetPresenter.h"
#include "ui/subtitles/panel/SubtitleTimelineFix.h"
#include "ui/subtitles/sheets/ManualSplitSheet.h"
#include "ui/subtitles/sheets/SubtitleFPSConvertSheet.h"
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"
#include "ui/subtitles/sheets/SubtitleQualityCheckSheet.h"
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/SheetParts.h"
#include "ui/widgets/StepperField.h"
#include "ui/widgets/ViewStyle.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>

namespace {

// The threshold of re-splitting and merging, in characters.
constexpr int thresholdMinimum = 10;
constexpr int thresholdMaximum = 200;
constexpr int thresholdStep = 5;

// These keys identify each dialog to the sheet presenter. presentPending uses them to ask whether
// one is already open, so they must stay distinct from one another.
const QString clearAlertKey = QStringLiteral("translationClear");
const QString manualSplitKey = QStringLiteral("manualSplit");
const QString shiftTimeKey = QStringLiteral("shiftTime");
const QString fpsKey = QStringLiteral("fpsConvert");
const QString qualityKey = QStringLiteral("qualityCheck");
const QString timelineFixKey = QStringLiteral("timelineFix");
const QString findReplaceKey = QStringLiteral("findReplace");

} // namespace

// Becomes a child of the widget that owns the sheets, so it is destroyed with that widget, as are
// the shortcut actions made for it. The player may be null; the methods that use it test for that.
SubtitleCueCommandsSection::SubtitleCueCommandsSection(Parts parts, SubtitlePanelState &state, MediaPlayer *player,
                                                       SubtitleSheetPresenter &sheets, Host host)
    : QObject(&sheets.owner()), document_(&parts.document), list_(&parts.cueList), split_(&parts.split),
      findReplace_(&parts.findReplace), timeShift_(&parts.timeShift), state_(state), player_(player),
      sheets_(sheets), host_(std::move(host))
{
    // Has to come after the members are set: it connects to the document, the list and the undo
    // stack, and reads them for the first enablement.
    buildShortcuts();
}

// --- the strip -------------------------------------------------------------------------

QList<QWidget *> SubtitleCueCommandsSection::editCommands(const SubtitleLayoutMetrics &metrics, bool roomy)
{
    const QColor tint = ThemePalette::current().textSecondary;
    QPointer<SubtitleState> guard(document_);
    QPointer<CueListViewState> list(list_);
    SubtitleSplit &split = *split_;
    // The handlers below can fire after the document has closed, so they use this guarded pointer;
    // the plain reference serves only while the strip is being built.
    QPointer<SubtitleSplit> splitGuard(&split);
    QList<QWidget *> items;

    // 1. The split tier: a new tier rebuilds the cues at once, asking nothing.
    QList<SegmentedControl::Option> tiers;
    for (SentenceSplitter::Tier tier : SentenceSplitter::allTiers)
        tiers.append({QVariant::fromValue(static_cast<int>(tier)), SentenceSplitter::title(tier)});
    auto *tierControl = new SegmentedControl(localized("断句"), false, tiers,
                                                     QVariant::fromValue(static_cast<int>(split.splitTier())),
                                                     metrics);
    tierControl->setObjectName(QStringLiteral("subtitleSplitTier"));
    tierControl->setToolTip(localized("切换档位会按原始识别结果重新切分，已经手动改过的文字会被覆盖"));
    // Each connection uses the control it serves as context, so a strip that is thrown away and
    // built anew leaves no handlers behind.
    connect(tierControl, &SegmentedControl::selectionChosen, tierControl, [splitGuard](const QVariant &value) {
        if (splitGuard)
            splitGuard->setSplitTier(static_cast<SentenceSplitter::Tier>(value.toInt()));
    });
    // Brings the control back in line when the tier changes by another route than this control.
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
    // The stepper reports 64-bit values; the narrowing is harmless because the field is given a
    // range of 10 to 200.
    connect(threshold, &StepperField::valueChanged, threshold, [splitGuard](qint64 value) {
        if (splitGuard)
            splitGuard->setResplitTargetMaxChars(int(value));
    });
    connect(&split, &SubtitleSplit::resplitTargetMaxCharsChanged, threshold, [threshold, splitGuard] {
        if (splitGuard)
            threshold->setValue(splitGuard->resplitTargetMaxChars());
    });
    items.append(threshold);

    // 3, 4. Whole-document re-splitting and merging drop translations: asked first.
    auto *resplitAll = new SubtitleCommandButton(
        QStringLiteral("arrow.triangle.branch"), localized("一键再分句"), metrics, tint,
        localized("把超过阈值字数的字幕再切成两条"),
        [this, splitGuard] {
            runClearingTranslations([splitGuard] {
                if (splitGuard)
                    splitGuard->resplitAllLongCues();
            });
        });
    resplitAll->setObjectName(QStringLiteral("subtitleResplitAll"));
    items.append(resplitAll);
    auto *mergeAll = new SubtitleCommandButton(
        QStringLiteral("arrow.down.to.line.compact"), localized("一键合句"), metrics, tint,
        localized("把过短的相邻碎片拼成一条，不会跨句合并"),
        [this, splitGuard] {
            runClearingTranslations([splitGuard] {
                if (splitGuard)
                    splitGuard->mergeAllIntoSentences();
            });
        });
    mergeAll->setObjectName(QStringLiteral("subtitleMergeAll"));
    items.append(mergeAll);

    // 5-8. Only these follow the selection, each rebuilt alone when it changes.
    auto scoped = [&](const char *name, SubtitleSelectionScope::Content content) {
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
        // The count decides only whether the button can be pressed; mergeSelectedCues reads the
        // selected rows afresh on the click.
        button->setEnabled(count >= 2);
        return button;
    });
    scoped("subtitleSplitSelectedScope", [this, metrics, tint](int count) -> QWidget * {
        auto *button = new SubtitleCommandButton(QStringLiteral("scissors"), localized("拆分选中"), metrics, tint,
                                                 localized("拆分选中的一条（Ctrl+Shift+S）"),
                                                 [this] { splitSelectedCue(); });
        button->setObjectName(QStringLiteral("subtitleSplitSelected"));
        // Exactly one: a split opens a dialog about a single cue, so neither an empty nor a
        // multiple selection will do.
        button->setEnabled(count == 1);
        return button;
    });
    // The chip keeps its place and its width whatever is selected, so that
    // selecting rows moves no command under the pointer: without a selection
    // it reads zero and its button is disabled.
    scoped("subtitleSelectionChipScope", [metrics, tint, roomy, guard, list](int count) -> QWidget * {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("subtitleSelectionChip"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(roomy ? 10 : 8);
        auto *label = new QLabel(localizedFormat("已选 %1$@ 条", {QString::number(count)}), row);
        label->setObjectName(QStringLiteral("subtitleSelectionCount"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(viewstyle::systemFont(metrics.hintFont));
        viewstyle::setTextColor(label, count > 0 ? ThemePalette::current().textTertiary
                                                 : ThemePalette::current().textQuaternary);
        // As wide as the count of the largest document anyone selects.
        const qsizetype cues = guard ? guard->cues().size() : 0;
        // At least six digits are reserved, more only if the document's own count is longer: 1234
        // cues reserve six, 1234567 cues reserve seven. The digit 8 stands in for each place when
        // measuring.
        const QString widest(std::max<qsizetype>(QString::number(cues).size(), 6), QLatin1Char('8'));
        // Measures the whole localized phrase, since the words around the number differ between
        // languages.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(localizedFormat("已选 %1$@ 条", {widest})) + 1);
        layout->addWidget(label, 0, Qt::AlignVCenter);
        auto *clear = new SubtitleCommandButton(QStringLiteral("xmark.circle"), localized("取消选择"), metrics, tint,
                                                QString(), [list] {
                                                    if (list)
                                                        list->clearSelection();
                                                });
        clear->setObjectName(QStringLiteral("subtitleClearSelection"));
        clear->setEnabled(count > 0);
        layout->addWidget(clear, 0, Qt::AlignVCenter);
        return row;
    });
    scoped("subtitleSwapScope", [metrics, tint, guard, list](int count) -> QWidget * {
        auto *button = new SubtitleCommandButton(
            QStringLiteral("arrow.left.arrow.right"), localized("交换原文译文"), metrics, tint,
            localized("对调选中行的原文和译文"), [guard, list] {
                // Reads the rows at the moment of the click, not when the button was built, so the
                // swap applies to the selection as it then stands.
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
                                           [this] { state_.setShowFindReplaceSheet(true); });
    find->setObjectName(QStringLiteral("subtitleFindReplace"));
    items.append(find);
    return items;
}

// The first two commands open sheets through flags in the panel state; the last two change the
// cues at once and report afterwards.
QList<QWidget *> SubtitleCueCommandsSection::timelineCommands(const SubtitleLayoutMetrics &metrics)
{
    const QColor tint = ThemePalette::current().textSecondary;
    auto *shift = new SubtitleCommandButton(QStringLiteral("arrow.left.and.right"), localized("平移时间…"), metrics,
                                            tint, localized("把字幕时间整体提前或推后"),
                                            [this] { state_.setShowShiftTimeSheet(true); });
    shift->setObjectName(QStringLiteral("subtitleShiftTime"));
    auto *fps = new SubtitleCommandButton(QStringLiteral("speedometer"), localized("帧率转换…"), metrics, tint,
                                          localized("字幕越往后偏差越大时，按帧率换算整条时间轴"),
                                          [this] { state_.setShowFPSConvertSheet(true); });
    fps->setObjectName(QStringLiteral("subtitleFPSConvert"));
    // This and the next command run the same fix and differ in the gap they demand: zero here, the
    // fixed minimum there. The action name tells the two apart for the document.
    auto *overlaps = new SubtitleCommandButton(QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                               localized("消除重叠"), metrics, tint,
                                               localized("把和下一条重叠的字幕提前结束"),
                                               [this] { runTimelineFix(0, localized("消除重叠")); });
    overlaps->setObjectName(QStringLiteral("subtitleRemoveOverlaps"));
    auto *minimumGap = new SubtitleCommandButton(
        QStringLiteral("arrow.left.and.line.vertical.and.arrow.right"),
        localizedFormat("最小行间隔（%1$@ 毫秒）", {QString::number(SubtitleTimelineFix::minimumGapMilliseconds)}),
        metrics, tint, localized("让相邻两条字幕之间至少隔开这段时间"),
        [this] { runTimelineFix(SubtitleTimelineFix::minimumGapSeconds, localized("最小行间隔")); });
    minimumGap->setObjectName(QStringLiteral("subtitleMinimumGap"));
    return {shift, fps, overlaps, minimumGap};
}

void SubtitleCueCommandsSection::runTimelineFix(double gap, const QString &actionName)
{
    if (!document_)
        return;
    // The counts of adjusted and unadjusted cues go into a message in the panel state, and the
    // alert follows from presentPending. This method therefore opens no window itself.
    const OverlapFix result = document_->fixOverlaps(gap, actionName);
    state_.setTimelineFixMessage(SubtitleTimelineFix::report(result.adjusted, result.unadjusted));
}

QList<QWidget *> SubtitleCueCommandsSection::pinnedCommands(const SubtitleLayoutMetrics &metrics)
{
    const QColor tint = ThemePalette::current().textSecondary;
    SubtitleState &document = *document_;
    auto *quality = new SubtitleCommandButton(QStringLiteral("checkmark.seal"), localized("字幕质检"), metrics, tint,
                                              localized("检查重叠、过短、语速过快等问题，只报告不修改"),
                                              [this] { state_.setShowQualityCheckSheet(true); });
    quality->setObjectName(QStringLiteral("subtitleQualityCheck"));
    quality->setEnabled(!document.cues().isEmpty());
    QPointer<SubtitleState> guard(document_);
    // The button is not rebuilt when cues come or go, so its enabled state has to follow the
    // document through this signal.
    connect(&document, &SubtitleState::cuesChanged, quality, [quality, guard] {
        if (guard)
            quality->setEnabled(!guard->cues().isEmpty());
    });
    auto *filter = new SubtitleCueFilterControl(document, *list_, metrics);
    return {quality, filter};
}

// --- sheets ---------------------------------------------------------------------------

void SubtitleCueCommandsSection::presentPending()
{
    if (!document_ || !list_)
        return;
    SubtitleState &document = *document_;
    SubtitlePanelState &state = state_;
    QWidget *over = &sheets_.owner();
    // The closing callbacks run later, possibly when the panel state is already gone, so they hold
    // this guarded pointer. The opening lambdas capture locals by reference and must therefore run
    // before this method returns.
    QPointer<SubtitlePanelState> guard(&state_);

    // The alert clears the action when it closes, so the request stays pending for exactly as long
    // as the alert is up; the check on the key prevents a second one meanwhile.
    if (state.pendingTranslationClearAction() && !sheets_.isPresented(clearAlertKey))
        presentTranslationClearAlert();

    // This request carries the cue to split rather than a simple flag, so opening and closing are
    // written out here. Clearing the target from elsewhere closes the sheet, and closing the sheet
    // clears the target.
    if (const std::optional<SubtitleCue> &target = state.manualSplitTarget();
        target && !sheets_.isPresented(manualSplitKey)) {
        ManualSplitSheet *sheet = ManualSplitSheet::present(document, *target, over);
        sheets_.trackSheet(manualSplitKey, sheet, [guard] { if (guard) guard->setManualSplitTarget(std::nullopt); });
    } else if (!target && sheets_.isPresented(manualSplitKey)) {
        sheets_.closePresented(manualSplitKey);
    }

    // Each of these calls ties a flag to a sheet: the first lambda opens it, the second lowers the
    // flag when it closes. If the flag were left up, the next pass would take the closed sheet for
    // one still wanted.
    sheets_.follow(shiftTimeKey, state.showShiftTimeSheet(),
                   [&] {
                       SubtitleShiftTimeSheet *sheet = SubtitleShiftTimeSheet::present(*timeShift_, *list_, over);
                       // The host may offer no duration callback; the sheet then gets an empty
                       // value instead of a call through an empty function, which would throw.
                       sheet->setMediaDuration(host_.mediaDuration ? host_.mediaDuration() : std::nullopt);
                       return static_cast<QDialog *>(sheet);
                   },
                   [guard] { if (guard) guard->setShowShiftTimeSheet(false); });
    sheets_.follow(fpsKey, state.showFPSConvertSheet(),
                   [&] { return static_cast<QDialog *>(SubtitleFPSConvertSheet::present(document, *list_, over)); },
                   [guard] { if (guard) guard->setShowFPSConvertSheet(false); });
    sheets_.follow(qualityKey, state.showQualityCheckSheet(),
                   [&] { return static_cast<QDialog *>(SubtitleQualityCheckSheet::present(document, *list_, over)); },
                   [guard] { if (guard) guard->setShowQualityCheckSheet(false); });

    if (state.timelineFixMessage() && !sheets_.isPresented(timelineFixKey))
        presentTimelineFixAlert();

    sheets_.follow(findReplaceKey, state.showFindReplaceSheet(), [&] {
        // The sheet reports the match it stands on through revealCue, so the table behind it can
        // show that row.
        return static_cast<QDialog *>(SubtitleFindReplaceSheet::present(
            *findReplace_, *list_, over, [this](const FindReplaceMatch &match) { revealCue(match); }));
    }, [guard] { if (guard) guard->setShowFindReplaceSheet(false); });
}

void SubtitleCueCommandsSection::presentTranslationClearAlert()
{
    auto *alert = new QMessageBox(&sheets_.owner());
    alert->setObjectName(QStringLiteral("subtitleTranslationClearAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(localized("会清空已翻译的内容"));
    alert->setInformativeText(localized("重新分句后，改动过的条目译文会被清空，需要重新翻译。"));
    alert->setTextFormat(Qt::PlainText);
    QPushButton *cancel = alert->addButton(localized("取消"), QMessageBox::RejectRole);
    QPushButton *confirm = alert->addButton(localized("继续，清空受影响的译文"), QMessageBox::DestructiveRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    confirm->setObjectName(QStringLiteral("confirm"));
    // Cancel is both the default and the escape button, so pressing Enter or Escape without
    // reading leaves the translations alone.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    SheetParts::themeAlert(*alert);
    QPointer<SubtitlePanelState> guard(&state_);
    // The callback compares the clicked button with the captured one, so it has to run before the
    // alert and its buttons are deleted.
    sheets_.trackSheet(clearAlertKey, alert, [alert, confirm, guard] {
        if (!guard)
            return;
        // Whatever way the alert closes, the action stops waiting; only the
        // confirmation runs it, once.
        SubtitlePanelState::Action action = guard->pendingTranslationClearAction();
        // The action is copied, then cleared, then run. Clearing after the run would wipe any new
        // request the action itself makes, and would leave the old one pending while it works.
        guard->setPendingTranslationClearAction({});
        if (alert->clickedButton() == confirm && action)
            action();
    });
    // Opens without blocking: this method returns at once, and the answer arrives in the callback
    // registered above, so tracking has to be set up first.
    alert->open();
}

void SubtitleCueCommandsSection::presentTimelineFixAlert()
{
    auto *alert = new QMessageBox(&sheets_.owner());
    alert->setObjectName(QStringLiteral("subtitleTimelineFixAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setText(localized("时间轴修复"));
    // Falls back to an empty message if none is held. The text is produced when the alert is
    // built.
    alert->setInformativeText(state_.timelineFixMessage().value_or(LocalizedMessage()).text());
    alert->setTextFormat(Qt::PlainText);
    QPushButton *ok = alert->addButton(localized("好"), QMessageBox::AcceptRole);
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    SheetParts::themeAlert(*alert);
    QPointer<SubtitlePanelState> guard(&state_);
    // The alert has one button, so how it closes makes no difference; dropping the message allows
    // the next fix to raise a new alert.
    sheets_.trackSheet(timelineFixKey, alert, [guard] {
        if (guard)
            guard->setTimelineFixMessage(std::nullopt);
    });
    alert->open();
}

// --- callbacks of the cue table ------------------------------------------------------

void SubtitleCueCommandsSection::seekPlayer(double seconds)
{
    if (player_)
        player_->seekExact(seconds);
}

// Stores a copy of the cue as the target; the sheet is opened by presentPending, the same way for
// the table, the button and the shortcut.
void SubtitleCueCommandsSection::openManualSplit(const SubtitleCue &cue)
{
    state_.setManualSplitTarget(cue);
}

// A cue without a translation has nothing to lose and is split immediately. One with a translation
// waits in the panel state until the alert is confirmed.
void SubtitleCueCommandsSection::requestResplit(const SubtitleCue &cue)
{
    if (!document_)
        return;
    if (!cue.translatedText) {
        split_->resplitCue(cue);
        return;
    }
    QPointer<SubtitleSplit> split = split_;
    // The cue is captured by value: the caller's reference may no longer be valid when the user
    // answers, and the list may have changed by then.
    state_.setPendingTranslationClearAction([split, cue] {
        if (split)
            split->resplitCue(cue);
    });
}

// Runs an operation on the whole document, through the alert if any translation would be at stake.
// Unlike requestResplit it asks about the document, not one cue, so a single translated cue is
// enough to bring up the question.
void SubtitleCueCommandsSection::runClearingTranslations(std::function<void()> operation)
{
    if (!document_)
        return;
    if (!document_->hasTranslation()) {
        operation();
        return;
    }
    QPointer<SubtitleState> document = document_;
    // Only one action can wait at a time, so storing this one replaces an earlier one still
    // pending. The document is checked again on confirmation because it may have closed in
    // between.
    state_.setPendingTranslationClearAction([document, operation = std::move(operation)] {
        if (document)
            operation();
    });
}

// --- clipboard --------------------------------------------------------------------------

void SubtitleCueCommandsSection::copySelectedCuesAsSRT()
{
    if (!document_)
        return;
    // The rows the user sees selected; a selected cue the filter hides now stays out.
    const QSet<QUuid> selected = list_->selectedRows();
    // Returning here leaves the clipboard as it was, so a copy with nothing selected does not
    // destroy what the user copied before.
    if (selected.isEmpty())
        return;
    TimedTexts taken;
    QSet<int> marked;
    // Document order, whatever order the rows were clicked or sorted in;
    // translations stay behind.
    for (const SubtitleCue &cue : document_->cues()) {
        if (!selected.contains(cue.id))
            continue;
        // The marks are positions in the copied list, not in the document, and the size is read
        // before the append, so it is the index this cue is about to get. If the fifth and ninth
        // cues are copied and only the ninth is marked, the set holds 1.
        if (cue.isMarked)
            marked.insert(int(taken.size()));
        taken.append({cue.start, cue.end, cue.text});
    }
    // Selected identifiers might match no cue of the document; the clipboard is cleared only once
    // there is something to put there.
    if (taken.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // A copy loses nothing, a cue that ends before it starts included: the
    // paste says so again.
    clipboard->setText(SRTCodec::serializeForCopy(taken, marked));
}

// Reads subtitles from the clipboard text, hands them to the document with the last selected cue
// as anchor, and sums up in one notice what could not be taken over as it stood.
void SubtitleCueCommandsSection::pasteCuesFromPasteboard()
{
    if (!document_)
        return;
    // The notice speaks of this paste only.
    showPasteNotice(std::nullopt);
    const QString text = QGuiApplication::clipboard()->text();
    // Also the way out for a clipboard holding something other than text, such as an image, for
    // which Qt returns an empty string.
    if (text.isEmpty())
        return;
    SRTCodec::Reading reading;
    try {
        reading = SRTCodec::read(text);
    } catch (const SRTParseError &) {
        // Text with no time line anywhere was never meant as subtitles;
        // text with one was, and hears why nothing came of it.
        if (text.contains(QStringLiteral("-->")))
            showPasteNotice(localizedMessage("剪贴板里的字幕一段也读不成（时间行读不出来），没有粘贴"));
        // Other unreadable text is passed over in silence, and the document stays untouched in
        // either case.
        return;
    }
    if (reading.cues.isEmpty())
        return;
    std::optional<QUuid> anchor;
    const QList<SubtitleCue> &cues = document_->cues();
    const QSet<QUuid> selected = list_->selectedRows();
    // Searching backwards finds the last selected cue in document order, whatever order the rows
    // were clicked in: with the second, fifth and seventh selected, the anchor is the seventh.
    // With no selection the anchor stays empty.
    for (qsizetype i = cues.size() - 1; i >= 0; --i)
        if (selected.contains(cues[i].id)) {
            // An identifier is kept instead of an index, so it still names the same cue after the
            // list has been changed.
            anchor = cues[i].id;
            break;
        }
    document_->pasteCues(reading.cues, anchor);
    std::optional<LocalizedMessage> notice;
    // Blocks that could not be read do not stop the paste: the readable cues have been handed over
    // by now, and this only counts the rest.
    if (reading.skippedBlocks > 0)
        notice = localizedMessageFormat("剪贴板里有 %1$@ 段内容读不成字幕，没有粘贴",
                                        {verbatimMessage(QString::number(reading.skippedBlocks))});
    if (reading.endsBeforeStart > 0) {
        const LocalizedMessage reversed = SubtitleFileText::endsBeforeStartNotice(reading.endsBeforeStart);
        // Both problems can occur in one paste, and the state holds a single notice. Two skipped
        // blocks and one reversed cue are therefore joined into one sentence; with only one
        // problem, its message stands alone.
        notice = notice ? localizedMessageFormat("%1$@；%2$@", {*notice, reversed}) : reversed;
    }
    if (notice)
        showPasteNotice(*notice);
}

// --- shortcuts ----------------------------------------------------------------------------

void SubtitleCueCommandsSection::mergeSelectedCues()
{
    if (!document_)
        return;
    // What is merged is what is seen selected: never a cue the filter hides.
    const QSet<QUuid> selected = list_->selectedRows();
    // Tested here as well as on the button and shortcut, because the visible rows may be fewer
    // than the selection that enabled them.
    if (selected.size() >= 2)
        document_->mergeCues(selected);
}

void SubtitleCueCommandsSection::splitSelectedCue()
{
    if (!document_)
        return;
    const QSet<QUuid> selected = list_->selectedRows();
    if (selected.size() != 1)
        return;
    // A negative index means the identifier is no longer in the document; nothing is opened then.
    const qsizetype index = document_->indexOfCue(*selected.cbegin());
    if (index >= 0)
        openManualSplit(document_->cues()[index]);
}

// Selects and scrolls to the cue under the player's position. In a gap between cues nothing
// happens, and the existing selection stays.
void SubtitleCueCommandsSection::locateCueAtPlayhead()
{
    if (!document_ || !player_)
        return;
    const std::optional<qsizetype> index = document_->cueIndex(player_->position());
    if (!index)
        return;
    const QUuid id = document_->cues()[*index].id;
    // The filter is lifted before selecting and scrolling, since a cue without a visible row could
    // not be scrolled to. If the row is already visible, the user's filter is kept.
    if (!list_->visibleCueIndices().contains(*index))
        list_->setCueFilter(CueListViewState::CueFilter::all);
    list_->selectCue(id, false, false);
    host_.scrollToCue(id);
}

void SubtitleCueCommandsSection::seekToSelectedCue()
{
    // Counts the selected identifiers rather than the visible rows, unlike merging and splitting:
    // jumping changes no cue, so a selected cue hidden by the filter can still serve as the
    // target.
    if (!document_ || list_->selectedCueIDs().size() != 1)
        return;
    const qsizetype index = document_->indexOfCue(*list_->selectedCueIDs().cbegin());
    if (index >= 0)
        seekPlayer(document_->cues()[index].start);
}

// Shows a match found by the find and replace sheet. Scrolling always happens for a cue that
// exists, while the filter and selection are touched only when they stand in the way.
void SubtitleCueCommandsSection::revealCue(const FindReplaceMatch &match)
{
    if (!document_)
        return;
    const qsizetype index = document_->indexOfCue(match.cueID);
    if (index < 0)
        return;
    // A match is shown where the user can see it, the filter notwithstanding.
    if (!list_->visibleCueIndices().contains(index))
        list_->setCueFilter(CueListViewState::CueFilter::all);
    // Rows the user selected stay selected: find and replace searches them,
    // and stepping through its matches must not leave one of them behind.
    // Without such a selection the match becomes the selected row.
    if (list_->selectedRows().size() < 2)
        list_->selectCue(match.cueID, false, false);
    host_.scrollToCue(match.cueID);
}

// Creates one window action per shortcut from a table, then connects the signals that decide which
// of them are enabled. It is meant to run once, from the constructor; a second run would add
// duplicate actions with the same keys, which Qt treats as ambiguous.
void SubtitleCueCommandsSection::buildShortcuts()
{
    struct Binding {
        Shortcut which;
        QKeySequence keys;
        const char *name;
        std::function<void()> run;
    };
    const QList<Binding> bindings{
        {Shortcut::mergeSelected, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), "mergeSelected",
         [this] { mergeSelectedCues(); }},
        {Shortcut::splitSelected, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "splitSelected",
         [this] { splitSelectedCue(); }},
        {Shortcut::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll",
         [this] {
             if (document_)
                 list_->selectAllVisibleCues();
         }},
        {Shortcut::copy, QKeySequence(Qt::CTRL | Qt::Key_C), "copy", [this] { copySelectedCuesAsSRT(); }},
        {Shortcut::paste, QKeySequence(Qt::CTRL | Qt::Key_V), "paste", [this] { pasteCuesFromPasteboard(); }},
        {Shortcut::find, QKeySequence(Qt::CTRL | Qt::Key_F), "find",
         [this] { state_.setShowFindReplaceSheet(true); }},
        {Shortcut::locateAtPlayhead, ShortcutBindings::locateCueAtPlayhead(), "locateAtPlayhead",
         [this] { locateCueAtPlayhead(); }},
        {Shortcut::seekToSelected, QKeySequence(Qt::CTRL | Qt::Key_L), "seekToSelected",
         [this] { seekToSelectedCue(); }},
        {Shortcut::undo, QKeySequence(Qt::CTRL | Qt::Key_Z), "undo",
         [this] {
             if (document_)
                 document_->undoManager()->undo();
         }},
        {Shortcut::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo",
         [this] {
             if (document_)
                 document_->undoManager()->redo();
         }},
    };
    // Sized before the loop because the slots are filled by enum value, not in table order. Each
    // shortcut value needs an entry in the table, since refreshShortcuts uses the stored actions
    // without testing them.
    shortcuts_.resize(shortcutCount);
    for (const Binding &binding : bindings) {
        // Window-wide, so the keys work wherever the focus is in the window;
        // a focused text input claims its own editing keys first.
        auto *action = new QAction(&sheets_.owner());
        action->setObjectName(QStringLiteral("subtitleShortcut.") + QString::fromLatin1(binding.name));
        action->setShortcut(binding.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, binding.run);
        // Having the widget as parent only settles ownership; the action must also be added to the
        // widget for its key to work.
        sheets_.owner().addAction(action);
        shortcuts_[static_cast<int>(binding.which)] = action;
    }

    SubtitleState &document = *document_;
    // The enabled states depend on the selection, on whether text is being edited and on the undo
    // stack, so each of these signals triggers a full recomputation.
    connect(list_, &CueListViewState::selectionCountChanged, this, &SubtitleCueCommandsSection::refreshShortcuts);
    connect(&document, &SubtitleState::isEditingTextChanged, this, &SubtitleCueCommandsSection::refreshShortcuts);
    connect(document.undoManager(), &QUndoStack::canUndoChanged, this, &SubtitleCueCommandsSection::refreshShortcuts);
    connect(document.undoManager(), &QUndoStack::canRedoChanged, this, &SubtitleCueCommandsSection::refreshShortcuts);
    // The signals report only changes, so the first state has to be computed here; new actions
    // start out enabled.
    refreshShortcuts();
}

// Recomputes every shortcut from the current state instead of adjusting single ones, so it does
// not matter which signal called it or in what order. With one cue selected and no editing or
// splitting going on, split, copy and seek are on and merge is off.
void SubtitleCueCommandsSection::refreshShortcuts()
{
    if (!document_ || !list_ || shortcuts_.isEmpty())
        return;
    const SubtitleState &document = *document_;
    const int selected = list_->selectionCount();
    // During text editing, select all, copy, paste, find, undo and redo are switched off here so
    // that they do not act on cues while the user is typing. Merge, split, locate and seek do not
    // depend on this.
    const bool editing = document.isEditingText();
    const bool hasCues = !document.cues().isEmpty();
    // Cues being made would overwrite an edit made meanwhile, or be dropped for it.
    const bool splitting = split_ && split_->isSplitting();
    const auto enable = [this](Shortcut which, bool enabled) { shortcut(which)->setEnabled(enabled); };
    enable(Shortcut::mergeSelected, selected >= 2 && !splitting);
    enable(Shortcut::splitSelected, selected == 1 && !splitting);
    enable(Shortcut::selectAll, !editing && hasCues);
    enable(Shortcut::copy, selected > 0 && !editing);
    // Paste needs at least one existing cue, so this shortcut cannot fill an empty document.
    enable(Shortcut::paste, !editing && hasCues && !splitting);
    enable(Shortcut::find, !editing && hasCues);
    enable(Shortcut::locateAtPlayhead, hasCues);
    enable(Shortcut::seekToSelected, selected == 1);
    // The undo stack is consulted as well, so the key is inactive when there is nothing to take
    // back; the two stack signals connected in buildShortcuts keep this current.
    enable(Shortcut::undo, !editing && document.undoManager()->canUndo());
    enable(Shortcut::redo, !editing && document.undoManager()->canRedo());
}

void SubtitleCueCommandsSection::showPasteNotice(const std::optional<LocalizedMessage> &notice)
{
    // Kept with the panel's state, which outlives the panel (a language
    // change builds it anew); the panel writes it out in the language shown.
    state_.setPasteNotice(notice);
}
