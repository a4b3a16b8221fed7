#include "subtitles/text/SubtitleFileReading.h"

#include "services/Localization.h"
#include "services/PlainFileRead.h"
#include "subtitles/text/LegacyEncodingChoice.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <initializer_list>
#include <optional>

LocalizedMessage SubtitleFileReadError::description() const
{
    switch (kind_) {
    case Kind::unreadable:
        return localizedMessage("无法读取这个文件");
    case Kind::tooLarge:
        return localizedMessage("文件超过 50 MB，不像字幕文件");
    case Kind::unknownEncoding:
        return localizedMessage("无法识别文件的文字编码");
    }
    return {};
}

const char *SubtitleFileReadError::what() const noexcept
{
    switch (kind_) {
    case Kind::unreadable:
        return "subtitle file unreadable";
    case Kind::tooLarge:
        return "subtitle file too large";
    case Kind::unknownEncoding:
        return "subtitle file encoding unknown";
    }
    return "subtitle file error";
}

namespace {

// Broken UTF-8 is taken as UTF-8 when its good multi-byte sequences
// outnumber the broken ones this many times over. Text in a legacy
// double-byte charset forms a good sequence now and then by chance, and a
// broken one nearly everywhere else.
constexpr qsizetype kGoodSequencesPerBrokenOne = 4;

// Whole or nothing: any malformed sequence fails.
std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype at = 0;
    for (unsigned char byte : mark) {
        if (static_cast<unsigned char>(bytes.at(at++)) != byte)
            return false;
    }
    return true;
}

std::optional<QString> decodeWithBom(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return decodeStrictly(QStringConverter::Utf32LE, bytes.mid(4));
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return decodeStrictly(QStringConverter::Utf32BE, bytes.mid(4));
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeStrictly(QStringConverter::Utf16LE, bytes.mid(2));
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeStrictly(QStringConverter::Utf16BE, bytes.mid(2));
    return std::nullopt;
}

struct Utf8Tally {
    qsizetype good = 0;   // well-formed sequences of two to four bytes
    qsizetype broken = 0; // maximal ill-formed subparts, each one U+FFFD
};

// Counts as the decoder replaces: each maximal prefix of a sequence that
// cannot be completed is one broken sequence.
Utf8Tally tallyUtf8(const QByteArray &bytes)
{
    Utf8Tally tally;
    const auto byteAt = [&bytes](qsizetype at) { return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0; };
    qsizetype at = 0;
    while (at < bytes.size()) {
        const unsigned char lead = byteAt(at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        if (length == 0) {
            ++tally.broken;
            ++at;
            continue;
        }
        int taken = 1;
        while (taken < length) {
            const unsigned char next = byteAt(at + taken);
            const bool fits = taken == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
            if (!fits || at + taken >= bytes.size())
                break;
            ++taken;
        }
        if (taken == length)
            ++tally.good;
        else
            ++tally.broken;
        at += taken;
    }
    return tally;
}

// UTF-8 with a few broken sequences, each replaced by U+FFFD; nothing when
// the bytes look like another encoding rather than damaged UTF-8.
std::optional<SubtitleFileText> decodeDamagedUtf8(const QByteArray &bytes)
{
    const Utf8Tally tally = tallyUtf8(bytes);
    if (tally.broken == 0 || tally.good < tally.broken * kGoodSequencesPerBrokenOne)
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8);
    SubtitleFileText file;
    file.text = decoder.decode(bytes);
    file.replacedSequences = tally.broken;
    return file;
}

} // namespace

namespace SubtitleFileReading {

SubtitleFileText decode(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeWithBom(bytes))
        return SubtitleFileText{*text, std::nullopt, 0};
    if (std::optional<QString> text = decodeStrictly(QStringConverter::Utf8, bytes))
        return SubtitleFileText{*text, std::nullopt, 0};
    if (std::optional<SubtitleFileText> damaged = decodeDamagedUtf8(bytes))
        return *damaged;
    if (std::optional<LegacyEncodingChoice::Decoded> legacy = LegacyEncodingChoice::decode(bytes))
        return SubtitleFileText{legacy->text, legacy->charset, 0};
    throw SubtitleFileReadError(SubtitleFileReadError::Kind::unknownEncoding);
}

SubtitleFileText readSubtitleFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readPlainFile(path, maximumSize);
    if (!bytes) {
        const QFileInfo info(path);
        const bool oversized = info.isFile() && !info.isSymLink() && info.size() > maximumSize;
        throw SubtitleFileReadError(oversized ? SubtitleFileReadError::Kind::tooLarge
                                              : SubtitleFileReadError::Kind::unreadable);
    }
    return decode(*bytes);
}

} // namespace SubtitleFileReading
