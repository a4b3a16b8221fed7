#include "workspace/CutRulerLabels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int labelCount = 6;
constexpr int mostDecimals = 3;

bool isWholeAt(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    return std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled));
}

// The fewest decimals that print the step exactly, or else that keep the
// rounding within a twentieth of the step.
int decimalsFor(double step)
{
    for (int decimals = 0; decimals <= mostDecimals; ++decimals) {
        if (isWholeAt(step, decimals) || 0.5 * std::pow(10.0, -decimals) <= step / 20)
            return decimals;
    }
    return mostDecimals;
}

QString clockText(double seconds, int decimals)
{
    const qint64 scale = qint64(std::llround(std::pow(10.0, decimals)));
    const qint64 units = std::llround(seconds * double(scale));
    const qint64 whole = units / scale;
    QString text = whole >= 3600 ? QString::asprintf("%lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60)
                                 : QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(units % scale).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

} // namespace

QStringList cutRulerLabels(double sourceDuration)
{
    // Nothing to measure (no length, or none that can be printed): every
    // label at the start.
    const double duration =
        std::isfinite(sourceDuration) && sourceDuration > 0 && sourceDuration < 1e12 ? sourceDuration : 0;
    const double step = duration / (labelCount - 1);
    const int decimals = step > 0 ? decimalsFor(step) : 0;
    QStringList labels;
    for (int index = 0; index < labelCount; ++index)
        labels << clockText(index * duration / (labelCount - 1), decimals);
    return labels;
}
