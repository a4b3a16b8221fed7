#include "media/MediaDisplayText.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimal text with at most `decimals` fraction digits and no trailing zeros.
QString trimmedDecimal(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString bitrateText(qint64 kbps)
{
    if (kbps < 1000)
        return QString::number(kbps) + QStringLiteral(" kbps");
    return QString::asprintf("%.1f Mbps", double(kbps) / 1000.0);
}

QString fileSizeText(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("—");
    // Decimal units as file managers show them: whole KB, MB to one
    // decimal, GB to two. A non-empty file is at least 1 KB.
    const double kb = std::max(1.0, std::round(double(bytes) / 1e3));
    if (kb < 1000)
        return QString::number(qint64(kb)) + QStringLiteral(" KB");
    const double mb = std::round(double(bytes) / 1e5) / 10.0;
    if (mb < 1000)
        return trimmedDecimal(mb, 1) + QStringLiteral(" MB");
    const double gb = std::round(double(bytes) / 1e7) / 100.0;
    return trimmedDecimal(gb, 2) + QStringLiteral(" GB");
}
