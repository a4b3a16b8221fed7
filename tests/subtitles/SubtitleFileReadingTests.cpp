#include "subtitles/SubtitleFileReading.h"

#include <QFile>
#include <QTemporaryDir>

#include "LegacyEncoding.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::encoded;

QString srt(const QStringList &texts)
{
    QString result;
    for (qsizetype i = 0; i < texts.size(); ++i) {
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

TEST(SubtitleFileReading, DecodesLegacyAndUnicodeEncodingsWhole)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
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
        QString decoded;
        ASSERT_NO_THROW(decoded = SubtitleFileReading::decode(test.bytes)) << test.name;
        EXPECT_EQ(decoded, test.text) << test.name;
    }
}

TEST(SubtitleFileReading, RefusesBytesNoEncodingDecodesInsteadOfReplacingThem)
{
    // Not UTF-8, and bytes the detected charset leaves undefined.
    QByteArray bytes = encoded(simplified, "GB18030");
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
    file.close();
    EXPECT_EQ(SubtitleFileReading::readSubtitleFile(good), simplified);

    // A pipe nobody writes to is refused at once rather than waited on.
    const QString fifo = dir.filePath(QStringLiteral("pipe.srt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::readSubtitleFile(fifo); }), Kind::unreadable);
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::readSubtitleFile(dir.filePath(QStringLiteral("missing.srt"))); }),
              Kind::unreadable);

    const QString large = dir.filePath(QStringLiteral("large.srt"));
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(51LL * 1024 * 1024));
    big.close();
    EXPECT_EQ(failureOf([&] { SubtitleFileReading::readSubtitleFile(large); }), Kind::tooLarge);
    EXPECT_EQ(SubtitleFileReadError(Kind::tooLarge).localizedDescription(), QStringLiteral("文件超过 50 MB，不像字幕文件"));
    EXPECT_EQ(SubtitleFileReadError(Kind::unreadable).localizedDescription(), QStringLiteral("无法读取这个文件"));
}
