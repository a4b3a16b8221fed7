/*
 * Decides whether a cue can be split at its line breaks and how its duration is shared among the
 * lines. `check` builds on `pieceDurations`, which weighs lines by `weight`, and returns a
 * message, or none with a flag that is true when the split passes.
 */
#include "subtitles/text/ManualSplitRule.h"

#include "services/Localization.h"
#include "subtitles/text/TextUnits.h"

#include <algorithm>

namespace ManualSplitRule {

QStringList lines(QStringView text)
{
    QStringList result;
    for (QStringView piece : text.split(u'\n')) {
        const QStringView trimmed = TextUnits::trimmedOfSpaces(piece);
        if (!trimmed.isEmpty())
            result.append(trimmed.toString());
    }
    return result;
}

int weight(QStringView line)
{
    // Counts runs between spaces, so a line written without spaces weighs 1 whatever its length.
    return int(std::max<qsizetype>(1, line.split(u' ', Qt::SkipEmptyParts).size()));
}

QList<double> pieceDurations(const QStringList &lines, double duration)
{
    QList<int> weights;
    int total = 0;
    for (const QString &line : lines) {
        weights.append(weight(line));
        total += weights.last();
    }
    QList<double> durations;
    if (total == 0)
        return durations;
    // Multiplying by the double first avoids integer division: weights 2 and 1 over 3 seconds give
    // 2 and 1.
    for (int w : weights)
        durations.append(w * duration / total);
    return durations;
}

Check check(const QStringList &originalLines, const std::optional<QStringList> &translatedLines, double duration)
{
    // Written so that an undefined duration is refused too.
    if (!(duration >= shortestCueSeconds))
        return {localized("字幕时长不足 0.5 秒，无法拆分"), false};
    if (originalLines.size() < 2)
        return {std::nullopt, false};
    if (translatedLines && translatedLines->size() != originalLines.size()) {
        return {localizedFormat("原文拆成了 %1$@ 行，译文拆成了 %2$@ 行，两边行数必须一致",
                                {QString::number(originalLines.size()), QString::number(translatedLines->size())}),
                false};
    }
    const QList<double> durations = pieceDurations(originalLines, duration);
    // The line count check above guarantees a non-empty list, which dereferencing the minimum
    // needs.
    if (*std::min_element(durations.cbegin(), durations.cend()) < shortestPieceSeconds)
        return {localized("拆分数量过多，当前时长不足（每段至少 0.3 秒）"), false};
    return {std::nullopt, true};
}

} // namespace ManualSplitRule
