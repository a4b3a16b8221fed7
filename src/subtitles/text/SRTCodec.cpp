#include "subtitles/text/SRTCodec.h"

#include "services/TimeFormatting.h"
#include "subtitles/text/TextUnits.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr QStringView kArrow = u"-->";

// Walks the lines of a text as if every "\r\n", then every lone "\r", had
// been replaced by "\n" first, without making that copy.
class LineReader {
public:
    explicit LineReader(QStringView text) : text_(text) {}

    bool next(QStringView &line)
    {
        if (finished_)
            return false;
        const qsizetype begin = position_;
        qsizetype at = begin;
        while (at < text_.size() && text_[at] != u'\n' && text_[at] != u'\r')
            ++at;
        line = text_.mid(begin, at - begin);
        if (at == text_.size()) {
            finished_ = true;
        } else {
            position_ = at + 1;
            if (text_[at] == u'\r' && position_ < text_.size() && text_[position_] == u'\n')
                ++position_;
        }
        return true;
    }

private:
    QStringView text_;
    qsizetype position_ = 0;
    bool finished_ = false;
};

using BlockLines = QVarLengthArray<QStringView, 8>;

// A time the writer can print: finite, and its millisecond count fits a
// signed 64-bit integer. Anything else would turn into nonsense on export.
bool isWritableTime(double seconds)
{
    return std::isfinite(seconds) && std::fabs(seconds) < 9.2e15;
}

// Nearly every timestamp in a file has the canonical shape: digits, two
// colons, digits, a "," or "." and fraction digits. Those are read here
// without the allocations of the general reader, giving the very same
// double: each integer is exact, and an integer of at most 15 digits divided
// by an exact power of ten is correctly rounded, as strtod is. Anything else
// goes to the general reader.
std::optional<double> readCanonicalTimestamp(QStringView text)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype at = 0;
    qsizetype end = text.size();
    while (at < end && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    while (end > at && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;

    // Reads 1 to `maxDigits` ASCII digits at `at`.
    auto digits = [&](qsizetype maxDigits, qint64 &value, qsizetype &count) {
        value = 0;
        count = 0;
        while (at < end && text[at] >= u'0' && text[at] <= u'9') {
            if (++count > maxDigits)
                return false;
            value = value * 10 + (text[at].unicode() - u'0');
            ++at;
        }
        return count > 0;
    };
    qint64 hours = 0, minutes = 0, whole = 0, fraction = 0;
    qsizetype count = 0, wholeDigits = 0, fractionDigits = 0;
    if (!digits(9, hours, count) || at >= end || text[at++] != u':')
        return std::nullopt;
    if (!digits(9, minutes, count) || at >= end || text[at++] != u':')
        return std::nullopt;
    if (!digits(15, whole, wholeDigits))
        return std::nullopt;
    if (at < end) {
        if (text[at] != u',' && text[at] != u'.')
            return std::nullopt;
        ++at;
        if (!digits(15 - wholeDigits, fraction, fractionDigits) || at != end)
            return std::nullopt;
    }
    const double scale = kPowersOfTen[fractionDigits];
    const double seconds = double(whole * qint64(scale) + fraction) / scale;
    return (double(minutes) * 60 + double(hours) * 3600) + seconds;
}

bool isMinusSign(QChar c)
{
    return c == u'-' || c == u'\u2212';
}

// Writers that print a time before zero field by field put their minus
// signs wherever the arithmetic left them: "00:-01:00", "00:00:00,-500",
// "--00:00:01,000", or the typographic minus U+2212. The fields without
// their signs must read as a time; the time then lies before zero,
// wherever the sign stood.
bool readsAsTimeBeforeZero(QStringView piece)
{
    QString withoutSigns;
    withoutSigns.reserve(piece.size());
    bool hadMinus = false;
    bool fieldStart = true;
    for (const QChar c : TextUnits::trimmedOfSpaces(piece)) {
        if (fieldStart && isMinusSign(c)) {
            hadMinus = true;
            continue;
        }
        fieldStart = c == u':' || c == u',' || c == u'.';
        withoutSigns += c;
    }
    return hadMinus && readCanonicalTimestamp(withoutSigns).has_value();
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A timestamp in SRT is written in decimal digits: "H:M:S" or "H:M:S,F"
// ("." for ","), a sign before it at most. A general number reader would
// also take "0x", "1e3", "inf" or "nan" in a field, and a typo such as
// "00:00:0x,000" would then read as a time of its own choosing.
bool isDecimalTimestamp(QStringView text)
{
    text = TextUnits::trimmedOfSpaces(text);
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    const auto digits = [&] {
        const qsizetype from = at;
        while (at < text.size() && isAsciiDigit(text[at]))
            ++at;
        return at > from;
    };
    for (int field = 0; field < 3; ++field) {
        if (field > 0 && (at >= text.size() || text[at++] != u':'))
            return false;
        if (!digits())
            return false;
    }
    if (at < text.size() && (text[at] == u',' || text[at] == u'.')) {
        ++at;
        if (!digits())
            return false;
    }
    return at == text.size();
}

std::optional<double> readDecimalTimestamp(QStringView text)
{
    if (std::optional<double> seconds = readCanonicalTimestamp(text))
        return seconds;
    if (!isDecimalTimestamp(text))
        return std::nullopt;
    return parseSRTTimestamp(text.toString());
}

std::optional<double> readTime(QStringView piece)
{
    std::optional<double> seconds = readDecimalTimestamp(piece);
    if (!seconds && readsAsTimeBeforeZero(piece))
        seconds = -1.0;
    if (!seconds || !isWritableTime(*seconds))
        return std::nullopt;
    // A time before the start of the video reads as its start; the cue is
    // kept, its sign is never dropped.
    return std::max(*seconds, 0.0);
}

// A line with nothing to read on it ends a block, whatever it holds that
// shows as nothing: many writers leave a space, a tab, a no-break space, a
// byte order mark or a zero-width space there. The writer leaves the same
// lines out of a text, so a text reads back whole.
bool isBlankLine(QStringView line)
{
    return TextUnits::isBlank(line);
}

// The length of the "H:M:S" or "H:M:S,F" at the start of `text`, in digits
// and separators only; 0 when it does not start with one.
qsizetype leadingTimestampLength(QStringView text)
{
    qsizetype at = 0;
    const auto digits = [&] {
        const qsizetype from = at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at > from;
    };
    for (int field = 0; field < 3; ++field) {
        if (field > 0) {
            if (at >= text.size() || text[at] != u':')
                return 0;
            ++at;
        }
        if (!digits())
            return 0;
    }
    const qsizetype whole = at;
    if (at < text.size() && (text[at] == u',' || text[at] == u'.')) {
        ++at;
        if (!digits())
            return whole;
    }
    return at;
}

// The end time is the first thing after the arrow. Whatever follows it,
// position settings after a space or words glued to its last digit, is not
// ours to read or show.
std::optional<double> readEndTime(QStringView piece)
{
    QStringView word = TextUnits::trimmedOfSpaces(piece);
    if (const qsizetype gap = word.indexOf(u' '); gap > 0)
        word = word.left(gap);
    if (const qsizetype tab = word.indexOf(u'\t'); tab > 0)
        word = word.left(tab);
    if (std::optional<double> end = readTime(word))
        return end;
    const qsizetype length = leadingTimestampLength(word);
    if (length == 0 || length == word.size())
        return std::nullopt;
    return readTime(word.left(length));
}

struct CueTimes {
    double start;
    double end;
};

// Characters that show as nothing, before what a line says: the byte
// order mark of a file pasted onto the end of another, a zero-width space.
QStringView withoutLeadingInvisibles(QStringView line)
{
    qsizetype at = 0;
    while (at < line.size() && TextUnits::isBlank(line.mid(at, 1)))
        ++at;
    return line.mid(at);
}

std::optional<CueTimes> readTimeLine(QStringView line)
{
    line = withoutLeadingInvisibles(line);
    const qsizetype arrow = line.indexOf(kArrow);
    if (arrow < 0 || line.indexOf(kArrow, arrow + kArrow.size()) >= 0)
        return std::nullopt;
    const std::optional<double> start = readTime(line.left(arrow));
    if (!start)
        return std::nullopt;
    const std::optional<double> end = readEndTime(line.mid(arrow + kArrow.size()));
    if (!end)
        return std::nullopt;
    return CueTimes{*start, *end};
}

bool readsAsTimeLine(QStringView line)
{
    return line.contains(kArrow) && readTimeLine(line).has_value();
}

// "H:M:S,F" at the start of `text`, with the fraction SRT always writes.
bool startsWithFullTimestamp(QStringView text)
{
    const QStringView timestamp = text.left(leadingTimestampLength(text));
    return timestamp.contains(u',') || timestamp.contains(u'.');
}

// A time line where no empty line stands before it: there it cuts a cue's
// text in two, so it must be one every reader takes for a time line, both
// times written out to the fraction. A line of a text such as
// "09:00:00 --> 17:00:00" stays the text's.
bool readsAsTimeLineWithinText(QStringView line)
{
    if (!readsAsTimeLine(line))
        return false;
    line = withoutLeadingInvisibles(line);
    const qsizetype arrow = line.indexOf(kArrow);
    const QStringView start = TextUnits::trimmedOfSpaces(line.left(arrow));
    const QStringView end = TextUnits::trimmedOfSpaces(line.mid(arrow + kArrow.size()));
    return leadingTimestampLength(start) == start.size() && startsWithFullTimestamp(start)
           && startsWithFullTimestamp(end);
}

// Digits, with whatever shows as nothing around them (spaces, or the byte
// order mark of a file pasted onto the end of another).
bool isCueNumber(QStringView line)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto first = std::find_if(line.begin(), line.end(), isDigit);
    if (first == line.end())
        return false;
    const auto end = std::find_if_not(first, line.end(), isDigit);
    const qsizetype from = first - line.begin();
    const qsizetype to = end - line.begin();
    return TextUnits::isBlank(line.left(from)) && TextUnits::isBlank(line.mid(to));
}

// Turns the blocks of a text, in order, into cues. A block with a time line
// opens a cue; a block without one carries more lines of the cue before it
// (its text went on after an empty line), unless it is a cue number alone,
// which belongs to the time line after it; what belongs to no cue, or to a
// block whose times do not read, is counted.
class CueCollector {
public:
    void add(const BlockLines &lines)
    {
        qsizetype timeIndex = -1;
        if (lines[0].contains(kArrow))
            timeIndex = 0;
        else if (lines.size() > 1 && lines[1].contains(kArrow))
            timeIndex = 1;
        // A first line with an arrow that is no time line, over one that
        // is: the first is the cue's number line, whatever it says.
        if (timeIndex == 0 && lines.size() > 1 && readsAsTimeLine(lines[1]) && !readTimeLine(lines[0]))
            timeIndex = 1;
        if (numberAlone_) {
            numberAlone_ = false;
            if (timeIndex != 0)
                ++skippedBlocks_;
        }
        if (timeIndex < 0 && lines.size() == 1 && isCueNumber(lines[0])) {
            numberAlone_ = true;
            return;
        }
        if (timeIndex < 0) {
            if (open_)
                text_.append(lines.constData(), lines.size());
            else
                ++skippedBlocks_;
            return;
        }
        const std::optional<CueTimes> times = readTimeLine(lines[timeIndex]);
        if (times && timeIndex == 1 && !isCueNumber(lines[0])) {
            // No number above the time line, but a line of text: the text
            // of the cue before went on after an empty line.
            if (open_)
                text_.append(lines[0]);
            else
                ++skippedBlocks_;
        }
        close();
        if (!times) {
            // Its text, and any that follows it, has no cue to go with.
            ++skippedBlocks_;
            return;
        }
        open_ = true;
        times_ = *times;
        text_.append(lines.constData() + timeIndex + 1, lines.size() - timeIndex - 1);
    }

    void finish()
    {
        close();
        if (numberAlone_)
            ++skippedBlocks_;
        numberAlone_ = false;
    }

    // A cue without any text gives nothing to show and is left out.
    void close()
    {
        if (open_ && !text_.isEmpty())
            cues_.append(TimedText{times_.start, times_.end, joined()});
        open_ = false;
        text_.clear();
    }

    TimedTexts &cues() { return cues_; }
    qsizetype skippedBlocks() const { return skippedBlocks_; }

private:
    // Sized exactly: a large file holds many thousands of these texts.
    QString joined() const
    {
        qsizetype length = text_.size() - 1;
        for (QStringView line : text_)
            length += line.size();
        QString text(length, Qt::Uninitialized);
        QChar *out = text.data();
        for (qsizetype i = 0; i < text_.size(); ++i) {
            if (i > 0)
                *out++ = u'\n';
            out = std::copy(text_[i].begin(), text_[i].end(), out);
        }
        return text;
    }

    TimedTexts cues_;
    qsizetype skippedBlocks_ = 0;
    bool open_ = false;
    // The last block was a cue number alone on its line.
    bool numberAlone_ = false;
    CueTimes times_{0, 0};
    BlockLines text_;
};

bool needsRewriting(const QString &text)
{
    if (text.contains(u'\r') || text.contains(QChar(u'\0')))
        return true;
    LineReader reader(text);
    QStringView line;
    while (reader.next(line)) {
        if (isBlankLine(line))
            return true;
    }
    return false;
}

// The text as it can stand in a block: line breaks as "\n" and no blank line.
QString writableText(const QString &text)
{
    if (!needsRewriting(text))
        return text;
    QString withoutNul = text;
    withoutNul.remove(QChar(u'\0'));
    QString kept;
    LineReader reader(withoutNul);
    QStringView line;
    while (reader.next(line)) {
        if (isBlankLine(line))
            continue;
        if (!kept.isEmpty())
            kept += u'\n';
        kept += line;
    }
    return kept;
}

// QString::toUtf8 writes "?" for a surrogate without its partner where the
// encoder writes U+FFFD; the UTF-8 writer must give toUtf8's bytes.
bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The shared timestamp text, written into `out` without an allocation, for
// the hundreds of thousands of timestamps of a large file. The rule is that
// of formatSRTTimestamp, which stays its definition (a test holds the two
// equal): a time that is negative, not a number, infinite or beyond a signed
// 64-bit millisecond count writes as zero; milliseconds round half away
// from zero; hours are not wrapped.
class TimestampWriter {
public:
    QStringView format(double seconds)
    {
        constexpr double kMillisecondLimit = 9223372036854775808.0;
        if (!(seconds >= 0) || !std::isfinite(seconds) || seconds * 1000 >= kMillisecondLimit)
            seconds = 0;
        const qint64 ms = std::llround(seconds * 1000);
        char16_t *end = buffer_ + sizeof(buffer_) / sizeof(buffer_[0]);
        char16_t *at = end;
        at = writeDigits(at, ms % 1000, 3);
        *--at = u',';
        at = writeDigits(at, (ms / 1000) % 60, 2);
        *--at = u':';
        at = writeDigits(at, (ms / 60'000) % 60, 2);
        *--at = u':';
        at = writeDigits(at, ms / 3'600'000, 2);
        return QStringView(at, end - at);
    }

    // The cue number, with "00" appended when it is marked.
    QStringView number(int number, bool marked)
    {
        char16_t *end = buffer_ + sizeof(buffer_) / sizeof(buffer_[0]);
        char16_t *at = end;
        if (marked) {
            *--at = u'0';
            *--at = u'0';
        }
        at = writeDigits(at, number, 1);
        return QStringView(at, end - at);
    }

private:
    // Writes `value` (not negative) backwards ending at `end`, with at least
    // `width` digits; returns where the text starts.
    static char16_t *writeDigits(char16_t *end, qint64 value, int width)
    {
        int written = 0;
        do {
            *--end = char16_t(u'0' + value % 10);
            value /= 10;
            ++written;
        } while (value > 0 || written < width);
        return end;
    }

    char16_t buffer_[32];
};

// Hands the SRT text to `append` piece by piece, so the text and its UTF-8
// bytes come from one writer.
template <typename Append>
void writeBlocks(const TimedTexts &cues, const QSet<int> &markedIndices, Append append, bool keepsEndsBeforeStart = false)
{
    TimestampWriter writer;
    int number = 0;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const TimedText &cue = cues[i];
        if (cue.end < cue.start && !keepsEndsBeforeStart)
            continue;
        const QString text = writableText(cue.text);
        if (TextUnits::isBlank(text))
            continue;
        if (number > 0)
            append(u"\n");
        ++number;
        append(writer.number(number, markedIndices.contains(static_cast<int>(i))));
        append(u"\n");
        append(writer.format(cue.start));
        append(u" --> ");
        append(writer.format(cue.end));
        append(u"\n");
        append(text);
        append(u"\n");
    }
}

} // namespace

namespace SRTCodec {

Reading read(const QString &text)
{
    // A NUL is no character of a text: ffmpeg's reader stops at it, so a
    // soft track would end there, and a line of NULs shows nothing.
    QString withoutNul;
    if (text.contains(QChar(u'\0'))) {
        withoutNul = text;
        withoutNul.remove(QChar(u'\0'));
    }
    const QStringView body = TextUnits::trimmed(withoutNul.isNull() ? QStringView(text) : QStringView(withoutNul));
    if (body.isEmpty())
        throw SRTParseError::empty();

    CueCollector collector;
    BlockLines block;
    // Blocks are the runs of lines between blank lines; any number of blank
    // lines stand between two blocks. A time line also starts a block where
    // its writer left out the blank line before it, and takes the cue number
    // right above it along: it is the next cue's, not the end of the text
    // before. Only the line under a block's first line may be its time
    // line without that: the first line is the number line, whatever it says.
    LineReader reader(body);
    QStringView line;
    while (reader.next(line)) {
        if (isBlankLine(line)) {
            if (!block.isEmpty()) {
                collector.add(block);
                block.clear();
            }
            continue;
        }
        if (!block.isEmpty() && (block.size() > 1 || readsAsTimeLine(block[0])) && readsAsTimeLineWithinText(line)) {
            const bool numbered = block.size() > 1 && isCueNumber(block.last());
            const QStringView number = numbered ? block.last() : QStringView();
            if (numbered)
                block.removeLast();
            collector.add(block);
            block.clear();
            if (numbered)
                block.append(number);
        }
        block.append(line);
    }
    if (!block.isEmpty())
        collector.add(block);
    collector.finish();

    TimedTexts &cues = collector.cues();
    if (cues.isEmpty())
        throw SRTParseError::empty();
    // Files are nearly always in order already; sorting those would only
    // cost a buffer as large as the list.
    const auto byStart = [](const TimedText &a, const TimedText &b) { return a.start < b.start; };
    if (!std::is_sorted(cues.cbegin(), cues.cend(), byStart))
        std::stable_sort(cues.begin(), cues.end(), byStart);
    const qsizetype endsBeforeStart =
        std::count_if(cues.cbegin(), cues.cend(), [](const TimedText &cue) { return cue.end < cue.start; });
    return Reading{std::move(cues), collector.skippedBlocks(), endsBeforeStart};
}

// Room for the SRT text of `cues`, in UTF-16 code units: a block adds its
// number, two timestamps, the arrow and line feeds to its text, well under
// 48 units unless its times run past 100,000 hours (the text then grows).
qsizetype expectedLength(const TimedTexts &cues)
{
    qsizetype length = 0;
    for (const TimedText &cue : cues)
        length += cue.text.size() + 48;
    return length;
}

QString serialize(const TimedTexts &cues, const QSet<int> &markedIndices)
{
    QString out;
    out.reserve(expectedLength(cues));
    writeBlocks(cues, markedIndices, [&out](QStringView piece) { out += piece; });
    return out;
}

QString serializeForCopy(const TimedTexts &cues, const QSet<int> &markedIndices)
{
    QString out;
    out.reserve(expectedLength(cues));
    writeBlocks(cues, markedIndices, [&out](QStringView piece) { out += piece; }, true);
    return out;
}

QByteArray serializeUtf8(const TimedTexts &cues, const QSet<int> &markedIndices)
{
    // A UTF-16 code unit takes at most three bytes. What is reserved and
    // never written is never touched, so it costs address space only.
    QByteArray out;
    out.reserve(expectedLength(cues) * 3);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    writeBlocks(cues, markedIndices, [&](QStringView piece) {
        if (hasLoneSurrogate(piece)) {
            out += piece.toUtf8();
            return;
        }
        const qsizetype used = out.size();
        out.resize(used + encoder.requiredSpace(piece.size()));
        char *end = encoder.appendToBuffer(out.data() + used, piece);
        out.resize(end - out.constData());
    });
    out.squeeze();
    return out;
}

QString formatTimestamp(double seconds)
{
    return formatSRTTimestamp(seconds);
}

std::optional<double> parseTimestamp(const QString &text)
{
    return readDecimalTimestamp(text);
}

} // namespace SRTCodec
