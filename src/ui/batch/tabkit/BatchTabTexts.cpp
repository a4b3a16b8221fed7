/*
 * Works out the batch tab's summaries, warnings and step numbers from one BatchSubtitleStyle,
 * keeping nothing between calls. Texts that depend on the subtitle form follow
 * effectiveSubtitleMode(), not the stored subtitleMode, so they describe what a run will produce.
 * The two are compared in isDowngraded alone, which feeds both the layout card's warning and the
 * closing row of the pre-run rows. The Korean font test comes in as a function, so the warning can
 * be worked out without asking the installed fonts. Strings are looked up at each call, so a
 * caller must ask again after the style changes.
 */
#include "ui/batch/tabkit/BatchTabTexts.h"

#include "batch/common/BatchOptions.h"
#include "services/Localization.h"
#include "transcode/burn/SubtitleFontResolver.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"

#include <cmath>

namespace BatchTabTexts {

namespace {

// True when the chosen mode is not the one that will be used, for example bilingual chosen but
// translatedOnly in effect. Both callers word this as bilingual reduced to translation only, so
// another kind of difference would get the same text.
bool isDowngraded(const BatchSubtitleStyle &style)
{
    return style.effectiveSubtitleMode() != style.subtitleMode;
}

// A whole number with the fraction dropped (27.9 reads 27).
QString truncatedText(double value)
{
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

} // namespace

QString joined(const QStringList &parts)
{
    return parts.join(QStringLiteral(" · "));
}

QString subtitleContentDescription(const BatchSubtitleStyle &style)
{
    switch (style.effectiveSubtitleMode()) {
    case BilingualDisplayMode::bilingual:
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return localizedFormat("原文 + %1$@ 双语", {TranslationLanguage::shownName(style.targetLanguageName)});
    case BilingualDisplayMode::originalOnly:
        return localized("原文");
    case BilingualDisplayMode::translatedOnly:
        break;
    }
    return localizedFormat("%1$@ 译文", {TranslationLanguage::shownName(style.targetLanguageName)});
}

bool fontFallsBackForKorean(SubtitleFontChoice choice)
{
    // Resolves the face twice, without and with the Korean flag; a different answer means the
    // usual face had to be replaced.
    return SubtitleFont::face(choice) != SubtitleFont::face(choice, true);
}

bool koreanFallsBack(const BatchSubtitleStyle &style, const KoreanGlyphTest &fallsBack)
{
    // The language is tested first, so the font test runs for Korean targets only. An empty
    // fallsBack counts as no fallback; calling it would throw.
    return TranslationLanguage::isKorean(style.targetLanguageName) && fallsBack && fallsBack(style.fontChoice);
}

QString layoutCardSummary(const BatchSubtitleStyle &style)
{
    QStringList parts;
    parts << localizedFormat("字号 横 %1$@ / 竖 %2$@",
                             {truncatedText(style.landscape.fontSize), truncatedText(style.portrait.fontSize)});
    // Rounded to a whole percent, unlike the sizes above, which are cut: a position of 0.126 reads
    // 13, while a size of 27.9 reads 27.
    parts << localizedFormat("底距 横 %1$@%% / 竖 %2$@%%",
                             {QString::number(style.landscape.verticalPosition * 100, 'f', 0),
                              QString::number(style.portrait.verticalPosition * 100, 'f', 0)});
    parts << title(style.fontChoice);
    parts << title(style.emphasis);
    parts << localizedFormat("断句%1$@", {batchOptionTitle(style.splitTiming)});
    if (style.landscape.maxCharsPerCue)
        parts << localizedFormat("每条 ≤%1$@ 字", {QString::number(*style.landscape.maxCharsPerCue)});
    return joined(parts);
}

std::optional<QString> layoutCardWarning(const BatchSubtitleStyle &style, const KoreanGlyphTest &fallsBack)
{
    // The downgrade wins when both warnings apply, so the Korean one shows only once the mode is
    // settled.
    if (isDowngraded(style))
        return localized("当前是双语形态，但断句时机是「翻译后」——这一批会按「仅译文」出");
    if (koreanFallsBack(style, fallsBack))
        return localizedFormat("目标语言是韩语，而「%1$@」不含韩文字形，韩文会改用内置思源黑体来画",
                               {title(style.fontChoice)});
    return std::nullopt;
}

QString rulesCardSummary(const BatchSubtitleStyle &style)
{
    QStringList parts{batchOptionTitle(style.subtitleSource), batchOptionTitle(style.processingOrder)};
    if (style.minimumDurationSeconds)
        parts << localizedFormat("最短 %1$@ 秒", {truncatedText(*style.minimumDurationSeconds)});
    return joined(parts);
}

GuidedStepNumbers guidedStepNumbers(const BatchSubtitleStyle &style)
{
    // Without a translation step the later steps move up by one; the 3 here also makes
    // showsTranslationStep() false.
    if (style.effectiveSubtitleMode() == BilingualDisplayMode::originalOnly)
        return {3, 4, 5};
    return {4, 5, 6};
}

std::optional<QString> bilingualLayoutNote(const BatchSubtitleStyle &style)
{
    switch (style.effectiveSubtitleMode()) {
    case BilingualDisplayMode::bilingual:
        return localized("双语形态每条字幕是「原文在上、译文在下」两行，会按画面宽度自动换行；统一样式对所有勾选的视频生效。");
    case BilingualDisplayMode::bilingualTranslatedFirst:
        return localized("这一档每条字幕是「译文在上、原文在下」两行（跟「原上译下」只差顺序，成品是另一个文件名，不会互相顶掉），"
                         "会按画面宽度自动换行；统一样式对所有勾选的视频生效。");
    case BilingualDisplayMode::originalOnly:
    case BilingualDisplayMode::translatedOnly:
        break;
    }
    return std::nullopt;
}

QList<QPair<QString, QString>> preRunSettingsSummary(const BatchSubtitleStyle &style)
{
    // The raw id stays as the shown value when no selectable engine matches the stored one, so the
    // row is never left without a name.
    QString provider = rawValue(style.translationProviderID);
    for (const TranslationProviderInfo &row : TranslationProviderInfo::selectable()) {
        if (row.id == style.translationProviderID) {
            provider = row.displayName;
            break;
        }
    }
    QList<QPair<QString, QString>> rows{{localized("字幕形态"), title(style.effectiveSubtitleMode())}};
    // A run that translates nothing has no language or engine to check.
    if (style.effectiveSubtitleMode() != BilingualDisplayMode::originalOnly)
        rows += {{localized("目标语言"), TranslationLanguage::shownName(style.targetLanguageName)},
                 {localized("翻译引擎"), provider}};
    rows += {
        {localized("字体"), title(style.fontChoice)},
        {localized("描边/背景"), title(style.emphasis)},
        {localized("断句时机"), batchOptionTitle(style.splitTiming)},
        {localized("输出画质"), batchOptionTitle(style.videoQuality)},
        {localized("成品容器"), batchOptionTitle(style.outputContainer)},
    };
    if (isDowngraded(style))
        rows.append({localized("注意"), localized("双语在「翻译后」下不可用，已降级为仅译文")});
    return rows;
}

} // namespace BatchTabTexts
