/*
 * Turns a typed cue time into signed seconds or into an error that carries its own user-facing
 * text. The pattern settles the shape first, and only then are minutes and seconds checked for
 * range.
 */
#include "subtitles/document/CueTimeEntry.h"

#include "services/Localization.h"

#include <QRegularExpression>

QString CueTimeEntryError::localizedDescription() const
{
    switch (kind_) {
    case Kind::unreadable:
        return localized("时间格式不对，应该是 00:00:00,000");
    case Kind::fieldOutOfRange:
        return localized("分钟和秒不能超过 59");
    case Kind::startNotBeforeEnd:
        return localized("开始时间要比结束时间早 0.05 秒以上");
    case Kind::endNotAfterStart:
        return localized("结束时间要比开始时间晚 0.05 秒以上");
    }
    return {};
}

std::variant<double, CueTimeEntryError> readCueTimeEntry(const QString &text)
{
    // ASCII digits only: \d would take other scripts' digits too.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(-?)([0-9]{1,6}):([0-9]{1,2}):([0-9]{1,2})(?:[.,]([0-9]+))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return CueTimeEntryError(CueTimeEntryError::Kind::unreadable);
    const int minutes = match.capturedView(3).toInt();
    const int seconds = match.capturedView(4).toInt();
    if (minutes >= 60 || seconds >= 60)
        return CueTimeEntryError(CueTimeEntryError::Kind::fieldOutOfRange);
    double fraction = 0;
    // The digits are read as a decimal fraction, not as a count of milliseconds, so ",5" is 0.5 s
    // and ",050" is 0.05 s.
    if (const QStringView digits = match.capturedView(5); !digits.isEmpty())
        fraction = QString(QStringLiteral("0.") + digits).toDouble();
    // "1:02:03,5" gives 3600 + 120 + 3 + 0.5 = 3723.5. The sign is applied to the whole sum, so
    // "-0:00:01,5" is -1.5.
    const double total = match.capturedView(2).toDouble() * 3600 + minutes * 60 + seconds + fraction;
    return match.capturedView(1).isEmpty() ? total : -total;
}
