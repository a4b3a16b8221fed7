/*
 * Feeds recognised segments to the check for a looping transcript and holds it to three things:
 * what is too short to judge, what counts as a loop, and what the message says. Sample texts are
 * sized in UTF-8 bytes, the unit the length limit is measured in. The message names the time span
 * of the first loop and suggests TesselWhisper only when that is installed, so one test writes a
 * desktop entry and removes it again.
 */
#include "subtitles/text/RecognitionSanityCheck.h"

#include "services/TesselWhisperApp.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using RecognitionSanityCheck::Segment;

// Whole units are added until the size is reached, so the result can overshoot: 24 bytes of "Thank
// you for watching. " taken to 400 give 17 copies and 408 bytes. The unit must not be empty, or
// the loop would not end.
QString repeatedToBytes(const QString &unit, int minimumBytes)
{
    QString text;
    while (text.toUtf8().size() < minimumBytes)
        text += unit;
    return text;
}

// Ordinary prose of more than 200 bytes, so that it passes on its content and not for being short.
const QString kVariedSpeech = QStringLiteral(
    "Yesterday we drove north along the coast, stopping twice for coffee and once to watch "
    "fishing boats unload their catch. My sister insisted the lighthouse was older than the "
    "town itself, although the plaque near its door said otherwise. By evening, clouds had "
    "rolled in from the sea and we hurried back.");

TEST(RecognitionSanityCheck, ShortSegmentsAreNeverTested)
{
    // One letter repeated is as plain a loop as there can be, so its passing at 199 bytes is owed
    // to the length alone.
    const QString loop199 = QString(199, u'a');
    ASSERT_EQ(loop199.toUtf8().size(), 199);
    EXPECT_EQ(RecognitionSanityCheck::check({{0, 5, loop199}}), std::nullopt);

    // 67 Chinese characters are 201 bytes, long enough to be tested.
    const QString chinese = QString(67, QChar(0x554A));
    ASSERT_EQ(chinese.toUtf8().size(), 201);
    EXPECT_NE(RecognitionSanityCheck::check({{0, 5, chinese}}), std::nullopt);
}

TEST(RecognitionSanityCheck, ALoopIsReportedOrdinarySpeechIsNot)
{
    const QString loop = repeatedToBytes(u"谢谢大家观看。"_qs, 400);
    ASSERT_GE(kVariedSpeech.toUtf8().size(), 200);
    EXPECT_EQ(RecognitionSanityCheck::check({{0, 5, kVariedSpeech}}), std::nullopt);
    EXPECT_NE(RecognitionSanityCheck::check({{0, 5, loop}}), std::nullopt);
}

TEST(RecognitionSanityCheck, ReportsTheFirstLoopWithItsOwnTimes)
{
    const QString loop = repeatedToBytes(u"Thank you for watching. "_qs, 400);
    // The varied segment comes first to show that a long text ahead of the loop is passed over,
    // and the second loop shows that only the first is named. The fraction of 75.9 is dropped,
    // giving 01:15, and 3725 s is written as 62:05 because minutes run on past the hour.
    const QList<RecognitionSanityCheck::Segment> segments{
        {0, 5, u"hello"_qs},
        {10, 20, kVariedSpeech},
        {75.9, 3725, loop},
        {4000, 4100, loop},
    };
    const QString head =
        u"识别结果异常：01:15–62:05 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。\n\n"_qs;
    // A missing result becomes an empty message, so the test fails on the text instead of reading
    // an empty optional.
    EXPECT_EQ(RecognitionSanityCheck::check(segments, true).value_or(LocalizedMessage()).text(),
              head + u"可以用 TesselWhisper 单独打开这个视频检查识别结果，或者自己准备一份同名 SRT 放在视频旁边，再重新导入。"_qs);
    // Without TesselWhisper the message does not send the user to it.
    EXPECT_EQ(RecognitionSanityCheck::check(segments, false).value_or(LocalizedMessage()).text(),
              head + u"可以自己准备一份同名 SRT 放在视频旁边，再重新导入。"_qs);
}

TEST(RecognitionSanityCheck, TesselWhisperCountsAsInstalledByItsDesktopEntry)
{
    // The tests' data folders are scratch ones: nothing is installed there.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entry = applications + QStringLiteral("/com.tesselwhisper.app.desktop");
    // An entry left by an interrupted run would make the first half of the test fail.
    QFile::remove(entry);
    if (TesselWhisperApp::isInstalled())
        GTEST_SKIP() << "TesselWhisper is installed system-wide here";
    const QString loop = repeatedToBytes(u"Thank you for watching. "_qs, 400);
    // Without the second argument the check finds out for itself whether the program is there, so
    // the same segment gives another message once the entry exists.
    EXPECT_FALSE(RecognitionSanityCheck::check({{0, 5, loop}})->text().contains(u"TesselWhisper"_qs));

    ASSERT_TRUE(QDir().mkpath(applications));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=TesselWhisper\nExec=tesselwhisper\n");
    // Closing writes out what QFile still buffers, so the lookup that follows finds the complete
    // entry.
    file.close();
    EXPECT_TRUE(TesselWhisperApp::isInstalled());
    EXPECT_TRUE(RecognitionSanityCheck::check({{0, 5, loop}})->text().contains(u"TesselWhisper"_qs));
    QFile::remove(entry);
}

TEST(RecognitionSanityCheck, EmptyInputPasses)
{
    EXPECT_EQ(RecognitionSanityCheck::check({}), std::nullopt);
}

TEST(RecognitionSanityCheck, ClockText)
{
    // Seconds are cut, not rounded, so 59.999 stays at 00:59. Negative values and NaN read as
    // 00:00.
    const std::pair<double, const char *> cases[] = {
        {75.9, "01:15"}, {3725, "62:05"}, {-4, "00:00"}, {0, "00:00"}, {59.999, "00:59"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"}, {-0.5, "00:00"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(RecognitionSanityCheck::clockText(seconds), QString::fromLatin1(text)) << seconds;
    // Out of range: held at the largest time, never overflowing.
    EXPECT_FALSE(RecognitionSanityCheck::clockText(std::numeric_limits<double>::infinity()).startsWith(u'-'));
}

} // namespace
