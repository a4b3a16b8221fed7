/*
 * Builds what the audio extraction section shows: the track choices, a note and a disabled state
 * for each format, and the summary lines of a batch. It derives everything from the audio plans
 * and the current track pick and changes no state, so the answers follow the model's fields at the
 * time of the call. A single file is judged by its own pass-through plan, while a batch is judged
 * file by file.
 */
#include "convert/ConvertSettingsModel.h"

#include "services/Localization.h"
#include "convert/ConvertSettingsModelSections.h"

#include <algorithm>

using namespace convertsettings;

// The audio extraction section: the formats on offer and the batch summary.
ConvertAudioExtractPlan ConvertSettingsModel::focusedAudioPlan() const
{
    return audioPlan(item_);
}

std::optional<QString> ConvertSettingsModel::focusedPassthroughExtension() const
{
    // Asks for a plan without a requested format, the same test ensureExtractableFormat makes.
    // Empty means the picked track cannot be copied as it is.
    return ConvertAudioExtractPlan::make(item_, audioTrackPick(), std::nullopt).outputExtension;
}

QList<ConvertAudioPickChoice> ConvertSettingsModel::availableAudioPickChoices() const
{
    QList<ConvertAudioPickChoice> choices = ConvertOptions::allCases<ConvertAudioPickChoice>();
    // A concrete track id fits one file only; audioTrackPick falls back to the default track in a
    // batch for the same reason.
    if (isBatch())
        choices.removeAll(ConvertAudioPickChoice::explicitTrack);
    return choices;
}

QString ConvertSettingsModel::audioFormatNote(ConvertAudioFormatOption option) const
{
    switch (option) {
    case ConvertAudioFormatOption::passthrough:
        // Checked first, because the focused file's extension would say nothing about the rest of
        // the batch.
        if (isBatch())
            return localized("零损失，逐个文件按源编码判定");
        if (const std::optional<QString> extension = focusedPassthroughExtension())
            return localizedFormat("零损失 → .%1$@", {*extension});
        return localized("该音轨不支持");
    case ConvertAudioFormatOption::mp3:
        return localized("兼容性最广");
    case ConvertAudioFormatOption::aac:
        return localized("通用性最好");
    case ConvertAudioFormatOption::wav:
        return localized("无损，体积大");
    case ConvertAudioFormatOption::flac:
        return localized("无损，体积约 WAV 一半");
    case ConvertAudioFormatOption::alac:
        return localized("无损，Apple 生态原生");
    }
    return {};
}

bool ConvertSettingsModel::isAudioFormatDisabled(ConvertAudioFormatOption option) const
{
    // Only pass-through can be disabled, and the plan is built last, when the cheaper tests have
    // passed.
    return !isBatch() && option == ConvertAudioFormatOption::passthrough && !focusedPassthroughExtension();
}

QList<ConvertStatus> ConvertSettingsModel::audioBatchSummary() const
{
    const auto all = audioPlans();
    const auto convertible = convertibleAudioPlans();
    // The convertible plans are a subset of all plans, so the difference counts the skipped files:
    // 5 selected and 3 convertible give 2.
    const qsizetype skipped = all.size() - convertible.size();
    QList<ConvertStatus> rows;
    if (!convertible.isEmpty() && skipped == 0)
        rows.append({checkmark, &ThemePalette::success,
                     localizedFormat("%1$@ 个文件都能导出音频", {QString::number(convertible.size())}), std::nullopt});
    else if (!convertible.isEmpty())
        rows.append({triangle, &ThemePalette::warning,
                     localizedFormat("%1$@ 个可导出 · %2$@ 个会被跳过（列表里已逐条标注原因）",
                                     {QString::number(convertible.size()), QString::number(skipped)}),
                     std::nullopt});
    else
        rows.append({triangle, &ThemePalette::warning,
                     localizedFormat("选中的 %1$@ 个文件都提取不出音频（列表里已逐条标注原因）",
                                     {QString::number(all.size())}),
                     std::nullopt});
    // Collects each extension once. Outputs m4a, ac3 and m4a give ".ac3 / .m4a"; sorting keeps the
    // text independent of selection order, and a single extension needs no note.
    QStringList extensions;
    for (const auto &pair : convertible)
        if (pair.second.outputExtension && !extensions.contains(*pair.second.outputExtension))
            extensions << *pair.second.outputExtension;
    std::sort(extensions.begin(), extensions.end());
    if (extensions.size() >= 2) {
        QStringList dotted;
        for (const QString &extension : extensions)
            dotted << QStringLiteral(".") + extension;
        rows.append({info, &ThemePalette::warning,
                     localizedFormat("原样提取按各自的源编码出扩展名，这一批会产出 %1$@ 多种文件",
                                     {dotted.join(QStringLiteral(" / "))}),
                     std::nullopt});
    }
    return rows;
}
