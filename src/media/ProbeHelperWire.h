#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What Klemvo and its probe helper program say to each other over the
// helper's standard input and output. Every message is a header line giving
// the length of the bytes that follow, so a path may hold any byte (a
// newline included) and a report needs no escaping of its own.
//
//   request:  "<length>\n" <path bytes>
//   reply:    "ok <length>\n" <JSON report>   or   "error <length>\n" <reason>
//
// Plain C++: the helper links no Qt.
namespace ProbeHelperWire {

// Longer paths are no paths (PATH_MAX is 4096); longer headers are noise.
inline constexpr std::size_t maxPathLength = 65536;
inline constexpr std::size_t maxHeaderLength = 32;
// A report with this much text is no report of a media file.
inline constexpr std::size_t maxReplyLength = std::size_t(256) << 20;

inline std::string requestFrame(std::string_view path)
{
    std::string frame = std::to_string(path.size());
    frame += '\n';
    frame += path;
    return frame;
}

inline std::string replyFrame(bool ok, std::string_view payload)
{
    std::string frame = ok ? "ok " : "error ";
    frame += std::to_string(payload.size());
    frame += '\n';
    frame += payload;
    return frame;
}

// Decimal digits only, at most `limit`; nothing for anything else.
inline std::optional<std::size_t> parseLength(std::string_view digits, std::size_t limit)
{
    if (digits.empty() || digits.size() > 12)
        return std::nullopt;
    std::size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::size_t(c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

struct ReplyHeader {
    bool ok = false;
    std::size_t length = 0;
};

// A reply's header line without its newline.
inline std::optional<ReplyHeader> parseReplyHeader(std::string_view line)
{
    ReplyHeader header;
    if (line.substr(0, 3) == "ok ") {
        header.ok = true;
        line.remove_prefix(3);
    } else if (line.substr(0, 6) == "error ") {
        line.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    const std::optional<std::size_t> length = parseLength(line, maxReplyLength);
    if (!length)
        return std::nullopt;
    header.length = *length;
    return header;
}

} // namespace ProbeHelperWire
