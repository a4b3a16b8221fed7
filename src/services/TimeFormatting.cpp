/*
 * Turns seconds into display text and clock text back into seconds. The time formatters first sort
 * out values they cannot show, then round once to a whole unit and split that integer, so a carry
 * reaches the higher fields. The parsers trim, split at colons and pass each piece to
 * convertNumber(), which ignores the user's locale. Unusable input gives a dash form, a zero SRT
 * time or an empty optional, depending on the function.
 */
#include "services/TimeFormatting.h"

#include "services/Localization.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

#include <locale.h>

namespace {

// 2^63: the first double whose rounded value no longer fits a signed 64-bit
// count. Values at or past it take the invalid form of their function.
constexpr double countLimit = 9223372036854775808.0;

// Pads but never cuts: 7 becomes "07", while 123 stays as it is.
QString zeroPadTwo(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString zeroPadThree(qint64 value)
{
    return QString::number(value).rightJustified(3, QLatin1Char('0'));
}

// Horizontal white space only (space separators and tab); line breaks stay.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimHorizontalSpace(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

locale_t cLocale()
{
    // Created on first use and kept for the life of the process, so strtod_l does not need a new
    // locale for each number.
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The whole piece must be read by strtod in the C locale, whatever the
// user's LC_NUMERIC says; strtod's own skipping of leading space is refused.
std::optional<double> convertNumber(const QString &piece)
{
    if (piece.isEmpty() || piece.at(0).isSpace())
        return std::nullopt;
    const QByteArray bytes = piece.toUtf8();
    if (bytes.contains('\0'))
        return std::nullopt;
    char *end = nullptr;
    const double value = ::strtod_l(bytes.constData(), &end, cLocale());
    // strtod stops at the first character it cannot use, so "12abc" ends early and is refused.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace

QString formatDuration(double seconds)
{
    // The range is checked before rounding because llround has no defined result for a value that
    // does not fit.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= countLimit)
        return QStringLiteral("--:--");
    // Rounding comes before the split: 59.6 becomes 60 and prints "01:00", not "00:60". 3599.5
    // becomes 3600 and takes the form with hours.
    const qint64 total = std::llround(seconds);
    if (total < 3600)
        return QString::asprintf("%02lld:%02lld", total / 60, total % 60);
    return QString::asprintf("%lld:%02lld:%02lld", total / 3600, (total % 3600) / 60, total % 60);
}

QString formatLength(double seconds)
{
    // The limit is tested on the scaled value, since that is what gets rounded to an integer
    // below.
    if (!std::isfinite(seconds) || seconds < 0 || seconds * 10 >= countLimit)
        return QStringLiteral("\u2014");
    // Rounded once, to tenths, so 59.96 s reads "1 分" and not "60 秒".
    const qint64 tenths = std::llround(seconds * 10);
    // Takes the tenths of a second left within a minute: 50 gives "5" and 53 gives "5.3".
    const auto secondsText = [](qint64 tenthsOfMinute) {
        return tenthsOfMinute % 10 == 0 ? QString::number(tenthsOfMinute / 10)
                                        : QString::number(double(tenthsOfMinute) / 10, 'f', 1);
    };
    // A minute is 600 tenths and an hour 36000. 65.3 s is 653 tenths: 653 / 600 is 1 minute, and
    // the rest of 53 reads as 5.3 seconds.
    const qint64 rest = tenths % 600;
    if (tenths < 600)
        return localizedFormat("%1$@ 秒", {secondsText(tenths)});
    if (tenths < 36000) {
        const QString minutes = QString::number(tenths / 600);
        return rest == 0 ? localizedFormat("%1$@ 分", {minutes})
                         : localizedFormat("%1$@ 分 %2$@ 秒", {minutes, secondsText(rest)});
    }
    const QString hours = QString::number(tenths / 36000);
    const QString minutes = QString::number((tenths / 600) % 60);
    // With seconds to show, the minutes are kept even at zero: 3605 s gives 1 hour, 0 minutes and
    // 5 seconds. Without them, zero minutes are dropped.
    if (rest != 0)
        return localizedFormat("%1$@ 小时 %2$@ 分 %3$@ 秒", {hours, minutes, secondsText(rest)});
    return (tenths / 600) % 60 == 0 ? localizedFormat("%1$@ 小时", {hours})
                                    : localizedFormat("%1$@ 小时 %2$@ 分", {hours, minutes});
}

QString resolutionLabel(qint64 width, qint64 height)
{
    // The shorter side decides, so 1080x1920 and 1920x1080 get the same label.
    const qint64 shorter = std::min(width, height);
    if (shorter == 0)
        return QStringLiteral("\u2014");
    // Small sizes show their exact number; larger ones fall into bands, so a cropped 1920x816
    // picture still reads "1080p".
    if (shorter < 600)
        return QString::number(shorter) + QLatin1Char('p');
    if (shorter < 800)
        return QStringLiteral("720p");
    if (shorter < 1200)
        return QStringLiteral("1080p");
    if (shorter < 1500)
        return QStringLiteral("1440p");
    return QStringLiteral("4K");
}

std::optional<double> parseClockText(const QString &text)
{
    const QString trimmed = trimHorizontalSpace(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList pieces = trimmed.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.size() > 3)
        return std::nullopt;
    double total = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const std::optional<double> value = convertNumber(pieces.at(i));
        // strtod also accepts "inf", "nan" and signs, so a successful conversion is not enough
        // here.
        if (!value || !std::isfinite(*value) || !(*value >= 0))
            return std::nullopt;
        const bool last = i == pieces.size() - 1;
        // Only the last field may have a fraction: "1:02.5" is read, "1.5:00" is refused.
        if (!last && std::floor(*value) != *value)
            return std::nullopt;
        // Each step moves the earlier fields up by a factor of 60: "1:02:03.5" runs through 1, 62
        // and 3723.5. Fields are not limited to 59, so "90:00" is 5400 seconds.
        total = total * 60 + *value;
    }
    return total;
}

QString formatClockMilliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds * 1000 >= countLimit)
        return QStringLiteral("--:--.---");
    const qint64 ms = std::llround(seconds * 1000);
    QString text = zeroPadTwo((ms / 60000) % 60) + QLatin1Char(':') + zeroPadTwo((ms / 1000) % 60) +
                   QLatin1Char('.') + zeroPadThree(ms % 1000);
    // Hours appear only from one hour on, without padding: 3723456 ms is first "02:03.456", then
    // "1:02:03.456".
    if (ms >= 3'600'000)
        text.prepend(QString::number(ms / 3'600'000) + QLatin1Char(':'));
    return text;
}

QString formatSRTTimestamp(double seconds)
{
    // No dash form here: anything that is not a usable time reads as zero.
    if (!(seconds >= 0) || !std::isfinite(seconds) || seconds * 1000 >= countLimit)
        seconds = 0;
    // 3723.456 s becomes 3723456 ms and prints as "01:02:03,456". Hours are always shown and may
    // grow past two digits.
    const qint64 ms = std::llround(seconds * 1000);
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, (ms / 60'000) % 60, (ms / 1000) % 60,
                             ms % 1000);
}

std::optional<double> parseSRTTimestamp(const QString &text)
{
    QString trimmed = trimHorizontalSpace(text);
    // SRT puts a comma before the milliseconds, but convertNumber() reads only a point in the C
    // locale.
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    // A sign belongs to the whole time: "-00:00:01" is one second before
    // zero, not the hours' minus zero plus one second. A sign on a later
    // field makes no time.
    double sign = 1;
    if (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+'))) {
        sign = trimmed.startsWith(QLatin1Char('-')) ? -1 : 1;
        trimmed.remove(0, 1);
    }
    const QStringList pieces = trimmed.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // All three fields are required, unlike in parseClockText(), which also takes one or two.
    if (pieces.size() != 3)
        return std::nullopt;
    for (const QString &piece : pieces) {
        if (piece.startsWith(QLatin1Char('-')) || piece.startsWith(QLatin1Char('+')))
            return std::nullopt;
    }
    const std::optional<double> hours = convertNumber(pieces.at(0));
    const std::optional<double> minutes = convertNumber(pieces.at(1));
    const std::optional<double> secs = convertNumber(pieces.at(2));
    if (!hours || !minutes || !secs)
        return std::nullopt;
    // "-00:01:02,5" gives -(60 + 0 + 2.5) = -62.5.
    return sign * ((*minutes * 60 + *hours * 3600) + *secs);
}
