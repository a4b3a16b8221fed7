#include "media/NumberText.h"

#include <QByteArray>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>

#include <locale.h>

std::optional<qint64> parseIntegerText(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate negatively so the full range, including the minimum, fits.
    qint64 value = 0;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == minimum)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> parseDecimalText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    // strtod skips leading white space; the text must start with the number.
    const unsigned char first = static_cast<unsigned char>(begin[0]);
    if (first == ' ' || (first >= '\t' && first <= '\r'))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(begin, &end, cLocale);
    if (end == begin || end != begin + bytes.size())
        return std::nullopt;
    return value;
}
