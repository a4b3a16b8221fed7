/*
 * Turns ffmpeg's key=value progress lines into snapshots. The time and the speed are remembered in
 * two members as their lines arrive, and the progress line that closes a block hands them out
 * together. Lines without an equals sign or with another key change nothing. Numbers must convert
 * as a whole, so a value such as "N/A" empties its member.
 */
#include "transcode/engine/FFmpegProgressLineParser.h"

#include <QByteArray>

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace {

// strtod in the C locale whatever the process locale is, so "1.5" never
// reads as 1 under a locale with a decimal comma.
double strtodPosix(const char *text, char **end)
{
    // Created once, on the first call, and kept for the life of the process.
    static locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, end, posix);
}

} // namespace

QString FFmpegProgressLineParser::trimSpacesAndTabs(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> FFmpegProgressLineParser::parseNumber(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading white space; the whole text has to be the number.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtodPosix(bytes.constData(), &end);
    // No digits leave end at the start, and "1.5abc" stops at the "a"; both are refused.
    if (end == bytes.constData() || *end != '\0')
        return std::nullopt;
    return value;
}

std::optional<FFmpegProgressLineParser::Snapshot> FFmpegProgressLineParser::parseProgressLine(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QStringView key = QStringView(line).left(equals);
    const QString value = trimSpacesAndTabs(line.mid(equals + 1));

    if (key == u"out_time_us") {
        const std::optional<double> micro = parseNumber(value);
        // 1500000 becomes 1.5 seconds. An unreadable value clears the time, and the next snapshot
        // then says 0.
        outTimeSeconds_ = micro ? std::optional<double>(*micro / 1'000'000.0) : std::nullopt;
        return std::nullopt;
    }
    if (key == u"speed") {
        qsizetype begin = 0;
        qsizetype end = value.size();
        while (begin < end && value.at(begin) == QLatin1Char('x'))
            ++begin;
        while (end > begin && value.at(end - 1) == QLatin1Char('x'))
            --end;
        // "1.02x" arrives here as "1.02".
        speedFactor_ = parseNumber(value.mid(begin, end - begin));
        return std::nullopt;
    }
    if (key == u"progress") {
        Snapshot snapshot{outTimeSeconds_.value_or(0.0), speedFactor_};
        // The speed counts for one block only, while the time stays until another out_time_us line
        // replaces it.
        speedFactor_.reset();
        return snapshot;
    }
    return std::nullopt;
}
