#include "subtitles/text/LegacyEncodingChoice.h"

#include "subtitles/text/CommonCJKCharacters.h"

#include <QChar>
#include <QList>

#include <uchardet.h>
#include <unicode/ucnv.h>

#include <iconv.h>
#include <memory>
#include <type_traits>

namespace {

using CommonCJKCharacters::Writing;

// At least this share of a CJK reading's characters beyond ASCII must be
// everyday ones. Chinese text comes out far above it; other bytes read as
// Chinese give scattered characters, of which the everyday ones are a
// fraction.
constexpr double kMinimumCommonShare = 0.5;
// At least this share of the letters of the detector's reading must be in
// the script of the charset's language.
constexpr double kMinimumScriptShare = 0.5;

struct CJKCandidate {
    const char *charset;
    const char *name;
    Writing writing;
};

// In the order they win ties: the interface is Chinese, and so are most of
// the legacy files its users have.
constexpr CJKCandidate kCJKCandidates[] = {
    {"GB18030", "GB18030", Writing::simplifiedChinese},
    {"Big5", "Big5", Writing::traditionalChinese},
    {"Shift_JIS", "Shift_JIS", Writing::japanese},
    {"EUC-KR", "EUC-KR", Writing::korean},
};

QByteArray detectedCharset(const QByteArray &bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                             uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    return name ? QByteArray(name) : QByteArray();
}

// ICU stops at the first byte the converter cannot map instead of putting
// a replacement character in its place. Nothing as well when ICU does not
// know the charset.
std::optional<QString> decodeWithIcu(const QByteArray &charset, const QByteArray &bytes, bool *known)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter *)> converter(ucnv_open(charset.constData(), &status),
                                                                        ucnv_close);
    *known = U_SUCCESS(status) && converter;
    if (!*known)
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // No charset turns one byte into more than two UTF-16 units.
    QString text(bytes.size() * 2 + 2, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()),
                                         int32_t(text.size()), bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

// For the few charsets the detector names that ICU lacks (ISO-8859-16,
// VISCII). glibc's iconv fails on an invalid byte rather than replacing it.
std::optional<QString> decodeWithIconv(const QByteArray &charset, const QByteArray &bytes)
{
    const iconv_t descriptor = iconv_open("UTF-16LE", charset.constData());
    if (descriptor == iconv_t(-1))
        return std::nullopt;
    QByteArray input = bytes;
    QByteArray output(bytes.size() * 4 + 4, Qt::Uninitialized);
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    const size_t converted = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    iconv_close(descriptor);
    if (converted == size_t(-1) || inLeft != 0)
        return std::nullopt;
    const qsizetype written = output.size() - qsizetype(outLeft);
    return QString(reinterpret_cast<const QChar *>(output.constData()), written / 2);
}

// A reading that holds control characters or code points nobody assigned
// did not come from a text in that charset.
bool hasForeignCodePoints(const QList<uint> &codePoints)
{
    for (const uint c : codePoints) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
            continue;
        const QChar::Category category = QChar::category(char32_t(c));
        if (category == QChar::Other_Control || category == QChar::Other_NotAssigned
            || category == QChar::Other_PrivateUse || category == QChar::Other_Surrogate)
            return true;
    }
    return false;
}

// The share of the characters beyond ASCII that everyday text in the
// writing uses; 0 when there are none.
double commonShare(const QList<uint> &codePoints, Writing writing)
{
    qsizetype beyondAscii = 0;
    qsizetype common = 0;
    for (const uint c : codePoints) {
        if (c < 0x80)
            continue;
        ++beyondAscii;
        if (CommonCJKCharacters::isCommon(char32_t(c), writing))
            ++common;
    }
    return beyondAscii ? double(common) / double(beyondAscii) : 0;
}

// The scripts a text in the charset is written in, from the detector's
// charset names; empty when the name says nothing about it.
QList<QChar::Script> scriptsOf(const QByteArray &charset)
{
    const QByteArray name = charset.toUpper();
    const auto has = [&name](const char *part) { return name.contains(part); };
    if (has("KOI8") || has("1251") || has("8859-5") || has("IBM855") || has("IBM866") || has("CYRILLIC"))
        return {QChar::Script_Cyrillic};
    if (has("8859-7") || has("1253"))
        return {QChar::Script_Greek};
    if (has("8859-8") || has("1255"))
        return {QChar::Script_Hebrew};
    if (has("8859-6") || has("1256"))
        return {QChar::Script_Arabic};
    if (has("TIS-620") || has("8859-11") || has("874"))
        return {QChar::Script_Thai};
    if (has("GB") || has("BIG5") || has("HZ") || has("EUC") || has("SHIFT_JIS") || has("2022") || has("UHC")
        || has("949"))
        return {QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana, QChar::Script_Hangul,
                QChar::Script_Bopomofo};
    if (has("8859") || has("WINDOWS-125") || has("IBM852") || has("MAC-CENTRALEUROPE") || has("VISCII"))
        return {QChar::Script_Latin};
    return {};
}

// Whether the detector's reading is a text in the language its charset
// stands for: its letters beyond ASCII are mostly in that script.
bool readsInItsScript(const QList<uint> &codePoints, const QByteArray &charset)
{
    const QList<QChar::Script> scripts = scriptsOf(charset);
    if (scripts.isEmpty())
        return true;
    qsizetype letters = 0;
    qsizetype inScript = 0;
    for (const uint c : codePoints) {
        if (c < 0x80 || !QChar::isLetter(char32_t(c)))
            continue;
        ++letters;
        if (scripts.contains(QChar::script(char32_t(c))))
            ++inScript;
    }
    return letters == 0 || double(inScript) / double(letters) >= kMinimumScriptShare;
}

// The name as users know it: "BIG5" is "Big5", "WINDOWS-1252" "Windows-1252".
QString displayName(const QByteArray &charset)
{
    for (const CJKCandidate &candidate : kCJKCandidates) {
        if (charset.compare(candidate.charset, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(candidate.name);
    }
    if (charset.toUpper().startsWith("WINDOWS-"))
        return QStringLiteral("Windows-") + QString::fromLatin1(charset.mid(8));
    return QString::fromLatin1(charset);
}

} // namespace

namespace LegacyEncodingChoice {

std::optional<QString> decodeStrictly(const QByteArray &charset, const QByteArray &bytes)
{
    bool known = false;
    std::optional<QString> text = decodeWithIcu(charset, bytes, &known);
    if (!known)
        text = decodeWithIconv(charset, bytes);
    return text;
}

std::optional<Decoded> decode(const QByteArray &bytes)
{
    const QByteArray guess = detectedCharset(bytes);

    // The CJK charsets first: the best everyday reading among those that
    // decode the bytes whole, the detector's own pick winning a tie.
    std::optional<Decoded> best;
    double bestShare = 0;
    bool bestIsGuess = false;
    for (const CJKCandidate &candidate : kCJKCandidates) {
        const std::optional<QString> text = decodeStrictly(candidate.charset, bytes);
        if (!text)
            continue;
        const QList<uint> codePoints = text->toUcs4();
        if (hasForeignCodePoints(codePoints))
            continue;
        const double share = commonShare(codePoints, candidate.writing);
        if (share < kMinimumCommonShare)
            continue;
        const bool isGuess = guess.compare(candidate.charset, Qt::CaseInsensitive) == 0;
        if (!best || share > bestShare || (share == bestShare && isGuess && !bestIsGuess)) {
            best = Decoded{QString::fromLatin1(candidate.name), *text};
            bestShare = share;
            bestIsGuess = isGuess;
        }
    }
    if (best)
        return best;

    if (guess.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = decodeStrictly(guess, bytes);
    if (!text)
        return std::nullopt;
    const QList<uint> codePoints = text->toUcs4();
    if (hasForeignCodePoints(codePoints) || !readsInItsScript(codePoints, guess))
        return std::nullopt;
    return Decoded{displayName(guess), *text};
}

} // namespace LegacyEncodingChoice
