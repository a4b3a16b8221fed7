/*
 * Turns frame rate text into a positive fraction and back, never reducing it: "50/2" stays "50/2".
 */
#include "transcode/common/FrameRate.h"

#include <QRegularExpression>

std::optional<FrameRate> FrameRate::parse(const QString &text)
{
    // Twelve digits a side always fit in qint64, so the conversions below cannot overflow.
    static const QRegularExpression pattern(QStringLiteral(R"(\A([0-9]{1,12})(?:/([0-9]{1,12}))?\z)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 numerator = match.captured(1).toLongLong();
    const qint64 denominator = match.capturedLength(2) > 0 ? match.captured(2).toLongLong() : 1;
    // "25/0" matches the pattern; refusing zero here keeps framesPerSecond() from dividing by it.
    if (numerator <= 0 || denominator <= 0)
        return std::nullopt;
    return FrameRate{numerator, denominator};
}

QString FrameRate::text() const
{
    return denominator == 1 ? QString::number(numerator) : QStringLiteral("%1/%2").arg(numerator).arg(denominator);
}
