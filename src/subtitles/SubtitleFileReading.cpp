/*
 * Turns the bytes of a subtitle file into text, or throws a SubtitleFileReadError that says why
 * not. Reading applies the size limit first, then decoding tries a byte order mark, strict UTF-8,
 * and finally the charset uchardet names, through ICU or, where ICU lacks it, iconv. Each decoder
 * yields the whole text or nothing, so a failed attempt can pass to the next without leaving
 * partial text behind.
 */
#include "subtitles/SubtitleFileReading.h"

#include "services/Localization.h"
#include "services/PlainFileRead.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <uchardet.h>
#include <unicode/ucnv.h>

#include <cerrno>
#include <iconv.h>
#include <initializer_list>
#include <memory>
#include <optional>

QString SubtitleFileReadError::localizedDescription() const
{
    switch (kind_) {
    case Kind::unreadable:
        return localized("无法读取这个文件");
    case Kind::tooLarge:
        return localized("文件超过 50 MB，不像字幕文件");
    case Kind::unknownEncoding:
        return localized("无法识别文件的文字编码");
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
    // Reached only if kind_ holds a value outside the enum.
    return "subtitle file error";
}

namespace {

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
    // Keeps at() below within bounds when the file is shorter than the mark.
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype at = 0;
    for (unsigned char byte : mark) {
        // char may be signed, in which case a stored 0xFF would compare as -1 and never match 255
        // without the cast.
        if (static_cast<unsigned char>(bytes.at(at++)) != byte)
            return false;
    }
    return true;
}

std::optional<QString> decodeWithBom(const QByteArray &bytes)
{
    // Must come before the UTF-16LE test: FF FE 00 00 also begins with FF FE, and would be taken
    // for UTF-16 text starting with a null character.
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return decodeStrictly(QStringConverter::Utf32LE, bytes.mid(4));
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return decodeStrictly(QStringConverter::Utf32BE, bytes.mid(4));
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeStrictly(QStringConverter::Utf16LE, bytes.mid(2));
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeStrictly(QStringConverter::Utf16BE, bytes.mid(2));
    // No mark found. A mark whose text fails to decode gives the same empty result, so decode()
    // goes on to the other encodings in both cases.
    return std::nullopt;
}

QByteArray detectedCharset(const QByteArray &bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                             uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    // Ends the input so that the detector settles on a result; the charset is asked for only after
    // this.
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    // The name belongs to the detector, which is freed on return, so it is copied. No name becomes
    // an empty array, which decode() treats as unknown.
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
    // Tells a charset ICU lacks from bytes that do not fit it; only the first sends decode() on to
    // iconv.
    if (!*known)
        return std::nullopt;
    // A new converter substitutes a replacement character by default, which would hide damage.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // No charset turns one byte into more than two UTF-16 units.
    QString text(bytes.size() * 2 + 2, Qt::Uninitialized);
    // The result is the number of units written, which cuts the oversized buffer to length. A file
    // at the size limit needs 104,857,602 units, still within int32_t.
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
    // Naming the byte order keeps iconv from writing a byte order mark ahead of the text.
    const iconv_t descriptor = iconv_open("UTF-16LE", charset.constData());
    if (descriptor == iconv_t(-1))
        return std::nullopt;
    QByteArray input = bytes;
    // Four bytes of output per input byte hold two UTF-16 units, the same allowance as for ICU.
    QByteArray output(bytes.size() * 4 + 4, Qt::Uninitialized);
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    const size_t converted = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    iconv_close(descriptor);
    if (converted == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // iconv lowers outLeft as it writes. Ten input bytes give a 44-byte buffer; with 24 left, 20
    // were written, which is 10 QChars.
    const qsizetype written = output.size() - qsizetype(outLeft);
    return QString(reinterpret_cast<const QChar *>(output.constData()), written / 2);
}

} // namespace

namespace SubtitleFileReading {

QString decode(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeWithBom(bytes))
        return *text;
    // A UTF-8 byte order mark needs no case of its own, as QStringDecoder drops it by default.
    if (std::optional<QString> text = decodeStrictly(QStringConverter::Utf8, bytes))
        return *text;
    const QByteArray charset = detectedCharset(bytes);
    if (charset.isEmpty())
        throw SubtitleFileReadError(SubtitleFileReadError::Kind::unknownEncoding);
    bool known = false;
    std::optional<QString> text = decodeWithIcu(charset, bytes, &known);
    // Bytes that ICU knows the charset for but cannot decode are not retried here.
    if (!known)
        text = decodeWithIconv(charset, bytes);
    if (!text)
        throw SubtitleFileReadError(SubtitleFileReadError::Kind::unknownEncoding);
    return *text;
}

QString readSubtitleFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readPlainFile(path, maximumSize);
    if (!bytes) {
        const QFileInfo info(path);
        // readPlainFile gives no reason for failing, so the file is looked at again to choose one.
        // isFile() follows links, hence the separate link test. Exactly 52,428,800 bytes is not
        // oversized.
        const bool oversized = info.isFile() && !info.isSymLink() && info.size() > maximumSize;
        throw SubtitleFileReadError(oversized ? SubtitleFileReadError::Kind::tooLarge
                                              : SubtitleFileReadError::Kind::unreadable);
    }
    return decode(*bytes);
}

} // namespace SubtitleFileReading
