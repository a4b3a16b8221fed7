#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads bytes that are not Unicode in the legacy charset that fits them.
// The detector's one guess is not taken on its word: on a few words it
// often names a single-byte charset for Chinese text, which then reads as
// Greek or Thai. Candidates are checked against the bytes instead: each
// must decode them whole, the Chinese, Japanese and Korean charsets win
// where their text reads as everyday writing, and the detector's guess must
// come out in the script of the language it stands for.
namespace LegacyEncodingChoice {

struct Decoded {
    QString charset; // the name users know: "GB18030", "Big5", "Windows-1252"
    QString text;
};

// Nothing when no candidate decodes the bytes to a plausible text.
std::optional<Decoded> decode(const QByteArray &bytes);

// The bytes in `charset` (an ICU or iconv name), whole or not at all.
std::optional<QString> decodeStrictly(const QByteArray &charset, const QByteArray &bytes);

} // namespace LegacyEncodingChoice
