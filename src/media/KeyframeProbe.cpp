/*
 * Finds the last keyframe at or before a start time by having ffprobe list the packets around it.
 * The start becomes a read window in the arguments, the output is decoded into packets, these are
 * reduced to sorted keyframe times, and a search from the end picks the result. Only the entry
 * point at the bottom runs a process; the steps before it work on plain values. Since failures
 * give 0, a caller cannot tell them from a keyframe at the very beginning.
 */
#include "media/KeyframeProbe.h"

#include "media/OutsideMedia.h"

#include "media/MediaProbe.h"
#include "media/NumberText.h"
#include "services/ProcessRunner.h"

#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace KeyframeProbe {

namespace {

// Reads the packet list; nothing when the bytes are not of that shape.
std::optional<Output> decodeOutput(const QByteArray &bytes)
{
    using nlohmann::json;
    json root;
    try {
        root = json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const json::exception &) {
        return std::nullopt;
    }
    if (!root.is_object())
        return std::nullopt;

    // Returns false only for a value of the wrong type. A missing or null key returns true and
    // leaves the target empty.
    const auto optionalString = [](const json &object, const char *key,
                                   std::optional<QString> &into) {
        const auto found = object.find(key);
        if (found == object.end() || found->is_null())
            return true;
        if (!found->is_string())
            return false;
        into = QString::fromStdString(found->get<std::string>());
        return true;
    };

    Output output;
    // A report without packets is well formed and gives an Output with no list; keyframeTimes
    // treats that like a failed decode and returns no times.
    const auto packets = root.find("packets");
    if (packets == root.end() || packets->is_null())
        return output;
    if (!packets->is_array())
        return std::nullopt;
    QList<Output::Packet> list;
    // One malformed entry rejects the whole list, so no keyframe is chosen from a partly read
    // report.
    for (const json &entry : *packets) {
        if (!entry.is_object())
            return std::nullopt;
        Output::Packet packet;
        if (!optionalString(entry, "pts_time", packet.pts_time)
            || !optionalString(entry, "flags", packet.flags))
            return std::nullopt;
        list << packet;
    }
    output.packets = list;
    return output;
}

} // namespace

QString readIntervalText(double start)
{
    // A start of 100 gives "70.000%100.500" and a start of 10 gives "0.000%10.500". The doubled
    // percent sign prints the single one that separates the two bounds.
    double lower = start - 30;
    if (lower < 0)
        lower = 0;
    return QString::asprintf("%.3f%%%.3f", lower, start + 0.5);
}

QStringList arguments(double start, const QString &absolutePath)
{
    // The two packet fields asked for must match the keys decodeOutput looks up, or the packets
    // would decode without times or flags.
    return {QStringLiteral("-v"),
            QStringLiteral("quiet"),
            QStringLiteral("-select_streams"),
            QStringLiteral("v:0"),
            QStringLiteral("-show_entries"),
            QStringLiteral("packet=pts_time,flags"),
            QStringLiteral("-print_format"),
            QStringLiteral("json"),
            QStringLiteral("-read_intervals"),
            readIntervalText(start),
            absolutePath};
}

QList<double> keyframeTimes(const QByteArray &json)
{
    const std::optional<Output> output = decodeOutput(json);
    QList<double> times;
    if (!output || !output->packets)
        return times;
    for (const Output::Packet &packet : *output->packets) {
        // ffprobe marks a keyframe packet with K in its flags. Packets lacking flags or a time are
        // passed over without failing the list.
        if (!packet.flags || !packet.flags->contains(QLatin1Char('K')) || !packet.pts_time)
            continue;
        if (const std::optional<double> seconds = parseDecimalText(*packet.pts_time))
            times << *seconds;
    }
    // Packets come in file order, where presentation times can step back, and lastKeyframe relies
    // on ascending order.
    std::sort(times.begin(), times.end());
    return times;
}

double lastKeyframe(double start, const QList<double> &times)
{
    // The extra millisecond absorbs rounding in the printed times: for a start of 10, a keyframe
    // at 10.0005 still counts and one at 10.002 does not. The result can therefore lie slightly
    // after the start.
    const double limit = start + 0.001;
    for (auto it = times.crbegin(); it != times.crend(); ++it) {
        if (*it <= limit)
            return *it;
    }
    return 0;
}

} // namespace KeyframeProbe

double probeKeyframeRange(const QUrl &url, double start)
{
    // Written as a negation so that NaN also returns here, before any process is started.
    if (!(start > 0))
        return 0;
    const std::optional<QString> ffprobe = ProcessRunner::ffprobePath();
    const std::optional<QString> path = MediaProbe::absoluteLocalPath(url);
    if (!ffprobe || !path || OutsideMedia::refusal(*path))
        return 0;
    ProcessResult result;
    try {
        result = ProcessRunner::run(*ffprobe, KeyframeProbe::arguments(start, *path), ProcessRunner::probeTimeLimit);
    } catch (const std::exception &) {
        return 0;
    }
    if (result.exitCode != 0)
        return 0;
    return KeyframeProbe::lastKeyframe(start, KeyframeProbe::keyframeTimes(result.standardOutput));
}

QFuture<double> probeKeyframeRangeAsync(const QUrl &url, double start)
{
    // The lambda captures the URL and the start by value, so the caller's variables may be gone
    // when the pool thread runs it.
    return QtConcurrent::run([=] { return probeKeyframeRange(url, start); });
}
