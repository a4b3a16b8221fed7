// Feeds arbitrary bytes to the SRT reader and checks what it promises: it
// either throws "empty" or returns cues sorted by start with writable times
// and texts free of blank lines; and what it returns survives a write and a
// second read that skips nothing.
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/TextUnits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

QStringView rightTrimmed(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && TextUnits::isWhiteSpaceOrNewline(text[end - 1].unicode()))
        --end;
    return text.left(end);
}

void checkCues(const TimedTexts &cues)
{
    require(!cues.isEmpty(), "a successful read has cues");
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const TimedText &cue = cues[i];
        require(std::isfinite(cue.start) && std::isfinite(cue.end), "times are finite");
        require(i == 0 || cues[i - 1].start <= cue.start, "sorted by start");
        require(!cue.text.isEmpty() && !cue.text.contains(u'\r'), "text present, line feeds only");
        require(!cue.text.contains(QChar(u'\0')), "no NUL in a text");
        for (QStringView line : QStringView(cue.text).split(u'\n'))
            require(!TextUnits::trimmedOfSpaces(line).isEmpty(), "no blank line in a text");
    }
}

// Writing drops cues that are blank or end before they start, and reading
// trims the white space at the very end of the file, which belongs to the
// last cue's text.
void checkRoundTrip(const TimedTexts &cues)
{
    TimedTexts expected;
    for (const TimedText &cue : cues) {
        if (!TextUnits::trimmed(cue.text).isEmpty() && !(cue.end < cue.start))
            expected.append(cue);
    }
    if (!expected.isEmpty())
        expected.last().text = rightTrimmed(expected.last().text).toString();

    const QString written = SRTCodec::serialize(cues, {0, 2});
    require(SRTCodec::serializeUtf8(cues, {0, 2}) == written.toUtf8(), "UTF-8 writer agrees");
    TimedTexts back;
    try {
        const SRTCodec::Reading reading = SRTCodec::read(written);
        require(reading.skippedBlocks == 0, "every written block reads");
        back = reading.cues;
    } catch (const SRTParseError &) {
        require(expected.isEmpty(), "a written non-blank cue reads back");
        return;
    }
    require(back.size() == expected.size(), "every written cue reads back");
    for (qsizetype i = 0; i < back.size(); ++i) {
        require(back[i].text == expected[i].text, "texts survive");
        require(SRTCodec::formatTimestamp(back[i].start) == SRTCodec::formatTimestamp(expected[i].start),
                "start survives to the millisecond");
        require(SRTCodec::formatTimestamp(back[i].end) == SRTCodec::formatTimestamp(expected[i].end),
                "end survives to the millisecond");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the decoding: UTF-8 as files arrive, or raw
    // UTF-16 code units, which also reach surrogates without a partner.
    if (size == 0)
        return 0;
    const bool rawUtf16 = data[0] & 1;
    ++data;
    --size;
    QString text;
    if (rawUtf16) {
        text.resize(qsizetype(size / 2));
        std::memcpy(text.data(), data, size / 2 * sizeof(QChar));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    TimedTexts cues;
    try {
        cues = SRTCodec::read(text).cues;
    } catch (const SRTParseError &error) {
        require(error.kind() == SRTParseError::Kind::empty, "the reader only throws empty");
        return 0;
    }
    checkCues(cues);
    checkRoundTrip(cues);
    return 0;
}
