/*
 * Decides what the run page offers and says: counts, enabled states, labels, plan lines and hints.
 * The functions keep no state. Those about the start button and the further actions work on a
 * Selection, a snapshot that Selection::of() takes from BatchReadiness, so one refresh judges
 * everything by the same numbers. The others read a BatchSubtitleStyle or a recognition choice and
 * return texts or a changed copy, which the caller has to store.
 */
#include "ui/batch/run/BatchRunRules.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "models/LocalModelCatalogue.h"
#include "services/Localization.h"
#include "services/SystemInformation.h"
#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/text/ChineseScriptConversion.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"
#include "ui/batch/tabkit/BatchTabTexts.h"

namespace BatchRunRules {

namespace {

// The order here is the order in which extraSRTToggles() lists the modes.
const BilingualDisplayMode allModes[] = {BilingualDisplayMode::bilingual, BilingualDisplayMode::bilingualTranslatedFirst,
                                         BilingualDisplayMode::originalOnly, BilingualDisplayMode::translatedOnly};

QStringList counted(int count) { return {QString::number(count)}; }

} // namespace

Selection Selection::of(const BatchReadiness &readiness, bool busy, bool includeBurn)
{
    Selection made;
    made.busy = busy;
    made.actionable = readiness.selectedActionableCount();
    made.unprepared = readiness.selectedUnpreparedCount();
    made.missingSubtitles = readiness.selectedMissingSubtitleCount();
    made.done = readiness.selectedDoneCount();
    made.burnable = readiness.selectedBurnableCount();
    made.capability = readiness.whisperCapability();
    made.chosenModelReady = readiness.isChosenModelReady();
    made.includeBurn = includeBurn;
    return made;
}

// With burning on, every actionable video counts; without it, only those still unprepared. With 5
// actionable videos of which 2 are unprepared, the button says 5 with burning and 2 without.
int startCount(const Selection &selection)
{
    return selection.includeBurn ? selection.actionable : selection.unprepared;
}

// Recognition matters only if a selected video lacks subtitles. A capability that is not known yet
// is an empty optional, which differs from ok and so blocks the start too. The last test covers a
// selection with nothing left to do: 3 actionable videos, all prepared, and burning off give a
// count of 0.
bool startDisabled(const Selection &selection)
{
    if (selection.busy || selection.actionable < 1)
        return true;
    if (selection.missingSubtitles > 0
        && (selection.capability != SiblingCapabilityOutcome::ok || !selection.chosenModelReady))
        return true;
    return startCount(selection) == 0;
}

// Each label carries its own count, and a count of 0 disables the entry without removing it. Only
// recognizeOnly depends on the capability; the other two stay available when the recognition check
// has failed.
QList<MoreActionItem> moreActions(const Selection &selection)
{
    return {
        {MoreAction::reburn, localizedFormat("重新压制（%1$@ 个）：只重烧，不花翻译额度", counted(selection.done)),
         !selection.busy && selection.done > 0},
        {MoreAction::forceReprocess, localizedFormat("强制重新处理（%1$@ 个）：重新翻译，会再花额度", counted(selection.burnable)),
         !selection.busy && selection.burnable > 0},
        {MoreAction::recognizeOnly, localizedFormat("只识别缺字幕的（%1$@ 个）：写回源视频旁边", counted(selection.missingSubtitles)),
         !selection.busy && selection.missingSubtitles > 0 && selection.capability == SiblingCapabilityOutcome::ok},
    };
}

QString burnToggleLabel(const BatchSubtitleStyle &style, bool includeBurn)
{
    if (!includeBurn)
        return localized("压制进视频");
    return localizedFormat("压制进视频（烧入%1$@）", {BatchTabTexts::subtitleContentDescription(style)});
}

// The first two lines are always present, the others depend on the case. Burning a bilingual style
// with 2 videos lacking subtitles gives three lines, the last as a warning; an original-only style
// adds the line saying that no translation quota is spent.
QList<Line> runPlanLines(const BatchSubtitleStyle &style, bool includeBurn, int missingSubtitles)
{
    const QString content = BatchTabTexts::subtitleContentDescription(style);
    QList<Line> lines;
    lines << Line{localizedFormat("将生成：%1$@字幕文件", {content}), Tone::secondary};
    lines << Line{includeBurn ? localizedFormat("并压制进视频，画面上是%1$@", {content}) : localized("不压制视频"),
                  Tone::secondary};
    if (style.effectiveSubtitleMode() == BilingualDisplayMode::originalOnly)
        lines << Line{localized("仅原文：不翻译，不花翻译额度"), Tone::success};
    if (missingSubtitles >= 1)
        lines << Line{localizedFormat("其中 %1$@ 个缺字幕，会先识别语音", counted(missingSubtitles)), Tone::warning};
    return lines;
}

// The current mode is shown ticked even if it is not among the additional modes, because its file
// is exported in any case. Whether a mode can be switched is asked of the style separately, so a
// stored tick stays visible while its toggle is locked.
QList<ExtraSRTToggle> extraSRTToggles(const BatchSubtitleStyle &style)
{
    const BilingualDisplayMode effective = style.effectiveSubtitleMode();
    QList<ExtraSRTToggle> toggles;
    for (const BilingualDisplayMode mode : allModes) {
        const bool current = mode == effective;
        toggles << ExtraSRTToggle{
            mode,
            current ? localizedFormat("%1$@（当前形态）", {title(mode)}) : title(mode),
            current || style.additionalSRTModes.count(mode) > 0,
            style.allowsAdditionalSRTMode(mode),
        };
    }
    return toggles;
}

// The split timing is tested first, since it rules out the extra files altogether; an
// original-only style split after translation therefore gets the timing text.
QString extraSRTHelp(const BatchSubtitleStyle &style)
{
    if (style.splitTiming == BatchSplitTiming::afterTranslation)
        return localized("断句时机是「翻译后」时不导附加 SRT：那一档下原文没断过句、译文断过，两边条数对不上，导出来的双语会错位、导出来的原文又跟断句设置完全不符。把时机切回「翻译前」就恢复（勾选值保留）。");
    if (style.effectiveSubtitleMode() == BilingualDisplayMode::originalOnly)
        return localized("「仅原文」形态整个流程不调翻译，没有译文可导，双语/纯译文这两格暂时不可选（勾选值会保留，切回可翻译的形态就恢复）。");
    return localized("当前形态那一份是压制的输入，必定导出。额外勾选的份跟它同一次翻译产出，不额外花翻译额度，并且都在压制之前落盘。注意：额外导出的份用的是同一套配方文件名，所以切换字幕形态后会直接显示「已就绪，待压制」。");
}

BatchSubtitleStyle withExtraSRT(BatchSubtitleStyle style, BilingualDisplayMode mode, bool on)
{
    if (on)
        style.additionalSRTModes.insert(mode);
    else
        style.additionalSRTModes.erase(mode);
    return style;
}

// Splitting after translation leaves the original unsplit, so its lines no longer pair up with the
// translated ones. Modes that show both are refused then, and single-language modes stay
// selectable.
bool subtitleModeSelectable(const BatchSubtitleStyle &style, BilingualDisplayMode mode)
{
    return !(style.splitTiming == BatchSplitTiming::afterTranslation && isBilingual(mode));
}

// The style stores a language name, so the row is looked up and judged by its id. A name that is
// not found counts as not Chinese.
bool isChineseTarget(const BatchSubtitleStyle &style)
{
    const std::optional<TranslationLanguage> row = TranslationLanguage::find(style.targetLanguageName);
    return row && (row->id == QLatin1String("zh-Hans") || row->id == QLatin1String("zh-Hant"));
}

// Only the idiomatic mode can fall back, and only with the four engines listed. An engine added
// later lands in the default and counts as not falling back until it is listed here.
bool scriptModeFallsBack(const BatchSubtitleStyle &style)
{
    if (style.chineseScriptMode != ChineseScriptConversion::Mode::idiomatic)
        return false;
    switch (style.translationProviderID) {
    case TranslationProviderID::deepL:
    case TranslationProviderID::aliyun:
    case TranslationProviderID::tencent:
    case TranslationProviderID::youdao:
        return true;
    default:
        return false;
    }
}

QString chineseScriptCaption(const BatchSubtitleStyle &style)
{
    if (scriptModeFallsBack(style))
        return localizedFormat("「%1$@」对中文→中文基本原样返回，这一档在它上面会退回「只转字形」。想要用词本地化请把引擎换成 Hy-MT2。",
                               {TranslationProviderInfo::info(style.translationProviderID).displayName});
    return ChineseScriptConversion::helpText(style.chineseScriptMode);
}

// Returns nothing if the choice does not map to a local model or no bytes are missing. The size in
// the text is what is still missing, so it need not be the full size of the model.
std::optional<QString> modelDownloadNote(const TranscribeChoice &choice)
{
    const std::optional<LocalModelID> id = LocalModels::fromChoice(choice.engine, choice.model);
    if (!id)
        return std::nullopt;
    const qint64 missing = LocalModels::missingBytes(*id);
    if (missing <= 0)
        return std::nullopt;
    return localizedFormat("这个模型还没下载（%1$@），点「开始处理」时会先下载。",
                           {SystemInformation::byteCountText(missing, SystemInformation::ByteCountStyle::file)});
}

} // namespace BatchRunRules
