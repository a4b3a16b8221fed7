/*
 * Checks how the raw bytes of a subtitle file become text, and what is reported when bytes are
 * damaged or the encoding is unknown. Several tests build SRT text in memory, turn it into bytes
 * with encoded() and expect decode() to give the same string back. The decoded value also carries
 * the legacy charset and the number of replaced sequences, and notice() turns these into a message
 * once it is given the cue texts. Refusals arrive as SubtitleFileReadError, which failureOf()
 * reduces to a comparable kind. Only the last test goes through the disk, with readSubtitleFile().
 */
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SubtitleFileReading.h"

#include <QFile>
#include <QTemporaryDir>

#include "LegacyEncoding.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::encoded;

// Cue i + 1 starts at second i + 1 and lasts half a second, so the third runs from 00:00:03,000 to
// 00:00:03,500. The seconds are one digit behind a fixed zero, which keeps the timings well formed
// for up to nine texts.
QString srt(const QStringList &texts)
{
    QString result;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The cue text is filled in last: each arg() replaces the lowest marker left in the
        // string, so a percent marker inside a text would be taken by a later call.
        result += QStringLiteral("%1\n00:00:0%2,000 --> 00:00:0%3,500\n%4\n\n").arg(i + 1).arg(i + 1).arg(i + 1).arg(texts[i]);
    }
    return result;
}

const QString simplified = srt({QStringLiteral("我们今天去公园散步，天气很好。"), QStringLiteral("你想吃点什么东西吗？"),
                                QStringLiteral("这个问题我们明天再讨论吧。")});
const QString traditional = srt({QStringLiteral("我們今天去公園散步，天氣很好。"), QStringLiteral("你想吃點什麼東西嗎？"),
                                 QStringLiteral("這個問題我們明天再討論吧。")});
const QString japanese = srt({QStringLiteral("今日はとても良い天気ですね。"), QStringLiteral("明日の会議は何時からですか？"),
                              QStringLiteral("駅までの道を教えてください。")});

using Kind = SubtitleFileReadError::Kind;

// Gives the kind of the error thrown, or nullopt when the call succeeds, so an unexpected success
// fails the comparison. Any other exception type passes through to the test.
std::optional<Kind> failureOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const SubtitleFileReadError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

// The expected strings hold no byte order mark, so for the marked inputs the mark has to be
// consumed and must not stay as a leading U+FEFF.
TEST(SubtitleFileReading, DecodesLegacyAndUnicodeEncodingsWhole)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    // Numbers and timings are ASCII, so ten characters leave just twenty GB18030 bytes that say
    // anything about the encoding.
    const QString oneCue = srt({QStringLiteral("今天天气很好我们出去")});
    const QList<Case> cases{
        {"GB18030, three cues", encoded(simplified, "GB18030"), simplified},
        {"Big5, three cues", encoded(traditional, "BIG5"), traditional},
        {"Shift_JIS, three cues", encoded(japanese, "SHIFT_JIS"), japanese},
        {"GB18030, one cue of ten characters", encoded(oneCue, "GB18030"), oneCue},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + simplified.toUtf8(), simplified},
        {"UTF-8 without", simplified.toUtf8(), simplified},
        {"UTF-16 little-endian with its mark", encoded(simplified, "UTF-16LE").prepend("\xFF\xFE"), simplified},
        {"UTF-16 big-endian with its mark", encoded(simplified, "UTF-16BE").prepend("\xFE\xFF"), simplified},
    };
    for (const Case &test : cases) {
        SubtitleFileText decoded;
        ASSERT_NO_THROW(decoded = SubtitleFileReading::decode(test.bytes)) << test.name;
        EXPECT_EQ(decoded.text, test.text) << test.name;
        EXPECT_EQ(decoded.replacedSequences, 0) << test.name;
    }
}

// A few characters are too little for the detector's one guess: "你好世界"
// in GBK came in as Greek, "我们明天" as Thai.
TEST(SubtitleFileReading, ShortLegacyFilesReadInTheirOwnWritingAndNameTheirCharset)
{
    struct Case {
        QString text;
        const char *charset; // glibc's name, to make the bytes
        const char *read;    // the name the notice shows
    };
    // The name made with and the name shown may differ: GBK bytes are reported as GB18030, which
    // extends GBK and reads them the same way.
    const QList<Case> cases{
        {QStringLiteral("你好世界"), "GBK", "GB18030"},
        {QStringLiteral("我们明天"), "GBK", "GB18030"},
        {QStringLiteral("谢谢你"), "GBK", "GB18030"},
        {QStringLiteral("你們好嗎"), "BIG5", "Big5"},
        {QStringLiteral("謝謝你們"), "BIG5", "Big5"},
        {QStringLiteral("こんにちは"), "SHIFT_JIS", "Shift_JIS"},
        {QStringLiteral("ありがとう"), "SHIFT_JIS", "Shift_JIS"},
        {QStringLiteral("안녕하세요"), "EUC-KR", "EUC-KR"},
        {QStringLiteral("감사합니다"), "EUC-KR", "EUC-KR"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        // A single cue keeps the evidence small. "你好世界" is eight bytes in GBK, and the rest of the
        // file is ASCII.
        const QString file = srt({test.text});
        SubtitleFileText decoded;
        ASSERT_NO_THROW(decoded = SubtitleFileReading::decode(encoded(file, test.charset)));
        EXPECT_EQ(decoded.text, file);
        EXPECT_EQ(decoded.legacyEncoding, QString::fromLatin1(test.read));
        EXPECT_EQ(decoded.notice({test.text}),
                  QStringLiteral("这个文件不是 UTF-8，已按 %1 编码读取").arg(QString::fromLatin1(test.read)));
    }
}

// Other writings still come through the detector, in their own script.
TEST(SubtitleFileReading, SingleByteFilesStillReadInTheirScript)
{
    struct Case {
        QString text;
        const char *charset;
    };
    const QList<Case> cases{
        {QStringLiteral("Ça va très bien, à demain. Où est la gare ? Déjà midi, café crème."), "WINDOWS-1252"},
        {QStringLiteral("Größe, Übung und Äpfel: schöne Grüße aus München."), "ISO-8859-1"},
        {QStringLiteral("Привет, как дела? Хорошо, спасибо. До завтра, друзья."), "WINDOWS-1251"},
        {QStringLiteral("Καλημέρα σε όλους. Τι κάνεις σήμερα; Ευχαριστώ πολύ."), "ISO-8859-7"},
        // Thai letters fill the same byte range as GBK's common characters.
        {QStringLiteral("สวัสดีครับ วันนี้อากาศดีมาก ขอบคุณมากครับ"), "TIS-620"},
        {QStringLiteral("ผมชอบกินข้าวผัดกับต้มยำกุ้ง"), "TIS-620"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.charset);
        // The sentence appears in two cues, which gives the detector twice the letters to judge
        // by.
        const QString file = srt({test.text, test.text});
        SubtitleFileText decoded;
        ASSERT_NO_THROW(decoded = SubtitleFileReading::decode(encoded(file, test.charset)));
        EXPECT_EQ(decoded.text, file);
        // Only the presence of a charset is checked, not its name, because several charsets can
        // read the same bytes alike: ISO-8859-1 and windows-1252 agree on the German letters
        // above.
        EXPECT_TRUE(decoded.legacyEncoding);
    }
}

// One broken sequence must not cost the whole file: it reads as U+FFFD and
// the notice names the cues that hold one.
TEST(SubtitleFileReading, BrokenBytesInUtf8BecomeReplacementCharactersTheNoticeNames)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        qsizetype replaced;
        QString notice;
    };
    // The file is put together from byte pieces so that damage can be placed exactly: inside a cue
    // text, at its end, or in a number line.
    const QByteArray one = "1\n00:00:01,000 --> 00:00:02,000\n";
    const QByteArray two = "\n\n2\n00:00:03,000 --> 00:00:04,000\n";
    const QByteArray three = "\n\n3\n00:00:05,000 --> 00:00:06,000\n";
    const QByteArray a = QStringLiteral("我们今天去公园散步").toUtf8();
    const QByteArray b = QStringLiteral("天气很好").toUtf8();
    const QByteArray c = QStringLiteral("这个问题明天再说").toUtf8();
    // Counts go by broken sequence, not by byte. Dropping the last byte of the first text leaves
    // two bytes of a three-byte character, which count once; with the lone 0x80 that makes 2. In
    // the last case 0xC3 announces a second byte but a line break follows, so the damage stays in
    // the number line and the notice names no cue.
    const QList<Case> cases{
        {"a stray byte in the second cue", one + a + two + b + "\xFF" + three + c, 1,
         QStringLiteral("第 2 条字幕里有无法识别的字节，已换成 �")},
        {"a cut sequence in the first and a lone continuation in the third",
         one + a.left(a.size() - 1) + two + b + three + "\x80" + c, 2,
         QStringLiteral("第 1、3 条字幕里有无法识别的字节，都已换成 �")},
        {"a broken number line spoils no cue text", "1\xC3" + one.mid(1) + a + two + b + three + c, 1,
         QStringLiteral("文件里有无法识别的字节，已换成 �")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SubtitleFileText decoded;
        ASSERT_NO_THROW(decoded = SubtitleFileReading::decode(test.bytes));
        EXPECT_FALSE(decoded.legacyEncoding);
        EXPECT_EQ(decoded.replacedSequences, test.replaced);
        TimedTexts cues;
        // The notice can number the cues only from their parsed texts, so the decoded text goes
        // through the codec first. All three cues must survive the damage, a broken number line
        // included.
        ASSERT_NO_THROW(cues = SRTCodec::read(decoded.text).cues);
        ASSERT_EQ(cues.size(), 3);
        QStringList texts;
        for (const TimedText &cue : cues)
            texts << cue.text;
        EXPECT_EQ(decoded.notice(texts), test.notice);
    }
    // The replacement character stays in the cue text, in the place of the stray byte.
    EXPECT_EQ(SRTCodec::read(SubtitleFileReading::decode(cases[0].bytes).text).cues[1].text,
              QStringLiteral("天气很好\uFFFD"));
    // Clean Unicode needs no word.
    EXPECT_FALSE(SubtitleFileReading::decode(simplified.toUtf8()).notice({}));
}

TEST(SubtitleFileReading, RefusesBytesNoEncodingDecodesInsteadOfReplacingThem)
{
    // Not UTF-8, and bytes the detected charset leaves undefined.
    QByteArray bytes = encoded(simplified, "GB18030");
    // In GB18030 0x7F cannot be the second byte of a character, so 0x81 0x7F has no reading there.
    // Unlike damaged UTF-8, such a file is refused as a whole.
    bytes.append("\x81\x7F\xFF\x80\x80\xFF", 6);
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::decode(bytes); }), Kind::unknownEncoding);
    EXPECT_EQ(SubtitleFileReadError(Kind::unknownEncoding).localizedDescription(),
              QStringLiteral("无法识别文件的文字编码"));
}

TEST(SubtitleFileReading, ReadsRegularFilesOfSubtitleSizeOnly)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("clip.zh.srt"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(simplified, "GB18030"));
    // Closing writes out what QFile still buffers; the read below opens the file by its path.
    file.close();
    EXPECT_EQ(SubtitleFileReading::readSubtitleFile(good).text, simplified);

    // A pipe nobody writes to is refused at once rather than waited on.
    const QString fifo = dir.filePath(QStringLiteral("pipe.srt"));
    // Opening a pipe for reading normally blocks until a writer opens it, so without the refusal
    // this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::readSubtitleFile(fifo); }), Kind::unreadable);
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::readSubtitleFile(dir.filePath(QStringLiteral("missing.srt"))); }),
              Kind::unreadable);

    const QString large = dir.filePath(QStringLiteral("large.srt"));
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing content. 51 × 1024 × 1024 is 53,477,376 bytes,
    // above 50 MB whether a megabyte is counted in thousands or in 1024s.
    ASSERT_TRUE(big.resize(51LL * 1024 * 1024));
    big.close();
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::readSubtitleFile(large); }), Kind::tooLarge);
    EXPECT_EQ(SubtitleFileReadError(Kind::tooLarge).localizedDescription(), QStringLiteral("文件超过 50 MB，不像字幕文件"));
    EXPECT_EQ(SubtitleFileReadError(Kind::unreadable).localizedDescription(), QStringLiteral("无法读取这个文件"));
}
