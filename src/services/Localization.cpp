#include "services/Localization.h"

#include <QCoreApplication>

namespace {

// Every text of the program lives in this one translation context.
constexpr const char *translationContext = "Klemvo";

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads an optional integer length modifier ("l", "ll", "q", "z") and a
// conversion that takes text ('@') or a number written as decimal text ('d',
// 'i', 'u'); returns the index just past it, or -1.
qsizetype conversionEnd(const QString &pattern, qsizetype i)
{
    while (i < pattern.size() &&
           (pattern.at(i) == QLatin1Char('l') || pattern.at(i) == QLatin1Char('q') || pattern.at(i) == QLatin1Char('z')))
        ++i;
    if (i >= pattern.size())
        return -1;
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('@') || c == QLatin1Char('d') || c == QLatin1Char('i') || c == QLatin1Char('u'))
        return i + 1;
    return -1;
}

// "{%N$@|one|other}": the whole translation, two forms chosen by argument N.
QString chosenForm(const QString &pattern, const QStringList &args)
{
    if (!pattern.startsWith(QLatin1String("{%")) || !pattern.endsWith(QLatin1Char('}')))
        return pattern;
    qsizetype i = 2;
    while (i < pattern.size() && isDigit(pattern.at(i)))
        ++i;
    if (i == 2 || !QStringView(pattern).mid(i).startsWith(QLatin1String("$@|")))
        return pattern;
    const QStringView forms = QStringView(pattern).mid(i + 3, pattern.size() - (i + 3) - 1);
    const qsizetype bar = forms.indexOf(QLatin1Char('|'));
    if (bar < 0 || forms.indexOf(QLatin1Char('|'), bar + 1) >= 0)
        return pattern;
    const qsizetype position = QStringView(pattern).mid(2, i - 2).toLongLong();
    const bool one = position >= 1 && position <= args.size() && args.at(position - 1) == QLatin1String("1");
    return (one ? forms.left(bar) : forms.mid(bar + 1)).toString();
}

} // namespace

QString localized(const char *text)
{
    if (!text)
        return {};
    return QCoreApplication::translate(translationContext, text);
}

QString localized(const QString &text)
{
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate(translationContext, source.constData());
}

QString fillPlaceholders(const QString &countedPattern, const QStringList &args)
{
    const QString pattern = chosenForm(countedPattern, args);
    QString result;
    result.reserve(pattern.size() + 16);
    qsizetype nextSequential = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            result += c;
            ++i;
            continue;
        }
        if (pattern.at(i + 1) == QLatin1Char('%')) {
            result += QLatin1Char('%');
            i += 2;
            continue;
        }
        // Positional form: %N$@ (also %N$d, %N$lld for numbers passed as text).
        qsizetype j = i + 1;
        while (j < pattern.size() && isDigit(pattern.at(j)))
            ++j;
        if (j > i + 1 && j < pattern.size() && pattern.at(j) == QLatin1Char('$')) {
            const qsizetype end = conversionEnd(pattern, j + 1);
            bool ok = false;
            const qsizetype position = pattern.mid(i + 1, j - i - 1).toLongLong(&ok);
            if (end > 0 && ok && position >= 1 && position <= args.size()) {
                result += args.at(position - 1);
                i = end;
                continue;
            }
        } else if (j == i + 1) {
            const qsizetype end = conversionEnd(pattern, i + 1);
            if (end > 0 && nextSequential < args.size()) {
                result += args.at(nextSequential++);
                i = end;
                continue;
            }
        }
        // Anything else (a missing argument, an unknown conversion) stays
        // visible as written rather than silently vanishing.
        result += c;
        ++i;
    }
    return result;
}

QString localizedFormat(const char *pattern, const QStringList &args)
{
    return fillPlaceholders(localized(pattern), args);
}

QString localizedFormat(const QString &pattern, const QStringList &args)
{
    return fillPlaceholders(localized(pattern), args);
}
