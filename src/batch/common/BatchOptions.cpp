/*
 * Turns the batch's enumeration values into text and settles a few small rules about them. A raw
 * value is a fixed Chinese string that serves both for comparison in settings and as the lookup
 * key of the translated title, so titles and parsing both rest on the rawValue overloads. The
 * other functions work from their arguments and the interface language alone: which phase takes an
 * item, which bitrate a burn gets, and how a stage or a duration is worded. Nothing here keeps
 * state between calls.
 */
#include "batch/common/BatchOptions.h"

#include "services/Localization.h"

#include <cmath>

// Changing one of these strings makes batchOptionFromRawValue miss the old text and changes the
// key that batchOptionTitle looks up. The same holds for the overloads below.
QString rawValue(BatchSubtitleSourcePreference value)
{
    switch (value) {
    case BatchSubtitleSourcePreference::automatic:
        return QStringLiteral("自动（外挂优先）");
    case BatchSubtitleSourcePreference::preferEmbedded:
        return QStringLiteral("优先内嵌轨");
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a newly added case is not handled.
    return {};
}

QString rawValue(BatchProcessingOrder value)
{
    switch (value) {
    case BatchProcessingOrder::listed:
        return QStringLiteral("跟列表一致");
    case BatchProcessingOrder::durationAscending:
        return QStringLiteral("短的先跑");
    }
    return {};
}

QString rawValue(BatchSplitTiming value)
{
    switch (value) {
    case BatchSplitTiming::beforeTranslation:
        return QStringLiteral("翻译前");
    case BatchSplitTiming::afterTranslation:
        return QStringLiteral("翻译后");
    }
    return {};
}

QString rawValue(BatchOutputContainer value)
{
    switch (value) {
    case BatchOutputContainer::mp4:
        return QStringLiteral("统一 MP4");
    case BatchOutputContainer::followSource:
        return QStringLiteral("跟随原文件");
    }
    return {};
}

QString rawValue(BatchNamingStyle value)
{
    switch (value) {
    case BatchNamingStyle::chineseSuffix:
        return QStringLiteral("中文后缀");
    case BatchNamingStyle::languageTag:
        return QStringLiteral("语言标记");
    }
    return {};
}

QString rawValue(BatchOutputLocation value)
{
    switch (value) {
    case BatchOutputLocation::subfolder:
        return QStringLiteral("独立子文件夹");
    case BatchOutputLocation::sourceFolder:
        return QStringLiteral("原视频所在目录");
    }
    return {};
}

QString rawValue(BatchVideoQuality value)
{
    switch (value) {
    case BatchVideoQuality::high:
        return QStringLiteral("高画质");
    case BatchVideoQuality::balanced:
        return QStringLiteral("均衡");
    case BatchVideoQuality::small:
        return QStringLiteral("小体积");
    }
    return {};
}

QString rawValue(VideoOrientation value)
{
    switch (value) {
    case VideoOrientation::landscape:
        return QStringLiteral("横屏");
    case VideoOrientation::portrait:
        return QStringLiteral("竖屏");
    }
    return {};
}

// Picks the rawValue overload by the option's type, then uses that string as the translation key.
template <typename Option> QString batchOptionTitle(Option option)
{
    return localized(rawValue(option));
}

// The template's body is visible in this source alone, so an option type whose title is used
// elsewhere needs a line here, or the program does not link.
template QString batchOptionTitle(BatchSubtitleSourcePreference);
template QString batchOptionTitle(BatchProcessingOrder);
template QString batchOptionTitle(BatchSplitTiming);
template QString batchOptionTitle(BatchOutputContainer);
template QString batchOptionTitle(BatchNamingStyle);
template QString batchOptionTitle(BatchOutputLocation);
template QString batchOptionTitle(BatchVideoQuality);
template QString batchOptionTitle(VideoOrientation);

LocalizedMessage batchOptionTitleMessage(BatchOutputLocation option)
{
    // Holds the key rather than finished text, unlike batchOptionTitle, whose result stays in the
    // language it was asked in.
    return localizedMessage(rawValue(option));
}

QString helpText(BatchSubtitleSourcePreference value)
{
    switch (value) {
    case BatchSubtitleSourcePreference::automatic:
        return localized("先找同名的 .srt，没有再看容器里有没有文本字幕轨。这是默认行为，绝大多数情况不用动。");
    case BatchSubtitleSourcePreference::preferEmbedded:
        return localized("反过来：容器里有文本字幕轨就用它，没有才回退到同名 .srt。适合旁边那份 .srt "
                         "质量不如内嵌轨的素材。");
    }
    return {};
}

QString helpText(BatchProcessingOrder value)
{
    switch (value) {
    case BatchProcessingOrder::listed:
        return localized("按列表顺序（文件名）依次处理。默认行为。");
    case BatchProcessingOrder::durationAscending:
        return localized("先跑时长短的，让第一个成品尽早出来——几十个视频里混着一个长片时，这一档能避免开局就卡住。"
                         "探测不到时长的条目排在最后。");
    }
    return {};
}

QString helpText(BatchSplitTiming value)
{
    switch (value) {
    case BatchSplitTiming::beforeTranslation:
        return localized("先按断句设置切原文，再逐条翻译。cue 结构一次定死，双语上下行永远对齐——这是默认，"
                         "也是 6.5 及之前的唯一行为。");
    case BatchSplitTiming::afterTranslation:
        return localized("先整份翻译，再按断句设置切译文。只有「想精确控制译文单条长度」时才需要它，代价有两条："
                         "双语不可用（会自动降级成仅译文），以及时间轴是在译文上做第二次插值、误差比「翻译前」大。");
    }
    return {};
}

QString helpText(BatchVideoQuality value)
{
    switch (value) {
    case BatchVideoQuality::high:
        return localized("视频与音频都跟随源文件码率，体积接近原片，重编码带来的画质损失最小。");
    case BatchVideoQuality::balanced:
        return localized("交给编码器按默认策略选码率——这就是 5.5 及之前批量压制一直在用的行为，"
                         "不改开关就跟以前完全一样。");
    case BatchVideoQuality::small:
        // The bitrates named in this text repeat the steps of fixedVideoKbps, so the two have to
        // be changed together.
        return localized("按分辨率写死码率（720p 1.2M / 1080p 2.5M / 1440p 5M / 4K 8M），音频 128kbps。"
                         "分辨率和帧率仍然保持原样。");
    }
    return {};
}

// The result is in kilobits per second, and only the small quality has one. The height is compared
// in steps, each including its nominal size: 720 gives 1200, while 721 already gives 2500.
std::optional<int> fixedVideoKbps(BatchVideoQuality quality, qint64 pixelHeight)
{
    if (quality != BatchVideoQuality::small)
        return std::nullopt;
    // A height that is unknown or not positive gets the 1080p figure; without this test it would
    // fall into the lowest step below.
    if (pixelHeight <= 0)
        return 2500;
    if (pixelHeight < 721)
        return 1200;
    if (pixelHeight < 1081)
        return 2500;
    if (pixelHeight < 1441)
        return 5000;
    // Everything from 1441 lines upward ends here, so 2160 gives 8000 and taller pictures get no
    // more.
    return 8000;
}

// The phases widen from recognize to burn: an item without subtitles passes all three, one with an
// SRT passes prepare and burn, and a translated one passes burn alone. Items that are running,
// done or failed are refused by every phase.
bool admits(BatchRunPhase phase, const BatchSubtitleStage &stage, const QString &relativePath,
            const std::optional<QSet<QString>> &burnMembers)
{
    using Kind = BatchSubtitleStage::Kind;
    switch (phase) {
    case BatchRunPhase::recognize:
        return stage.kind == Kind::pendingSRT;
    case BatchRunPhase::prepare:
        return stage.kind == Kind::pendingSRT || stage.kind == Kind::srtReady;
    case BatchRunPhase::burn:
        if (stage.kind != Kind::pendingSRT && stage.kind != Kind::srtReady && stage.kind != Kind::translated)
            return false;
        // No set means no limit, whereas an empty set admits nothing. The paths have to be written
        // exactly as in the set, since this is a plain string lookup.
        return !burnMembers || burnMembers->contains(relativePath);
    }
    return false;
}

QString phaseTitle(BatchRunPhase phase, bool translates)
{
    switch (phase) {
    case BatchRunPhase::recognize:
        return localized("识别字幕");
    case BatchRunPhase::prepare:
        // Without translation the same phase still produces subtitle files, so only its wording
        // changes.
        return translates ? localized("翻译字幕") : localized("生成字幕文件");
    case BatchRunPhase::burn:
        return localized("压制视频");
    }
    return {};
}

QString genericStageLabel(const BatchSubtitleStage &stage, BilingualDisplayMode effectiveMode)
{
    using Kind = BatchSubtitleStage::Kind;
    // In original-only mode nothing is translated for display, so the translating and translated
    // stages are worded without mentioning translation.
    const bool originalOnly = effectiveMode == BilingualDisplayMode::originalOnly;
    switch (stage.kind) {
    case Kind::pendingSRT:
        return localized("缺字幕");
    case Kind::generatingSRT:
        return localized("识别中…");
    case Kind::srtReady:
        return localized("已有字幕");
    case Kind::translating:
        return originalOnly ? localized("处理中…") : localized("翻译中…");
    case Kind::translated:
        return originalOnly ? localized("字幕已就绪，待压制") : localized("已翻译，待压制");
    case Kind::burning:
        return localized("压制中…");
    case Kind::done:
        return localized("已完成");
    case Kind::failed:
        // The message is turned into text at this moment, on each call.
        return stage.message.text();
    }
    return {};
}

// Shows at most two units and drops what is smaller: 3661 seconds becomes 1 hour 1 minute.
// Rounding comes before the unit is chosen, so 59.6 reads as 1 minute rather than 60 seconds.
QString formatBatchDuration(double seconds)
{
    // std::round rounds halves away from zero; NaN counts as nothing.
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0;
    // Negative and non-finite input ends as 0 seconds. The cap keeps the conversion within the
    // range of qint64, as converting a larger double would be undefined.
    const qint64 total = rounded > 0 ? qint64(std::min(rounded, 9.0e15)) : 0;
    if (total < 60)
        return localizedFormat("%1$@ 秒", {QString::number(total)});
    if (total < 3600) {
        const qint64 minutes = total / 60;
        const qint64 rest = total % 60;
        if (rest != 0)
            return localizedFormat("%1$@ 分 %2$@ 秒", {QString::number(minutes), QString::number(rest)});
        return localizedFormat("%1$@ 分", {QString::number(minutes)});
    }
    const qint64 hours = total / 3600;
    // Minutes left over after full hours: 7500 seconds is 125 minutes, which gives 2 hours and 5
    // minutes.
    const qint64 minutes = (total / 60) % 60;
    if (minutes != 0)
        return localizedFormat("%1$@ 小时 %2$@ 分", {QString::number(hours), QString::number(minutes)});
    return localizedFormat("%1$@ 小时", {QString::number(hours)});
}
