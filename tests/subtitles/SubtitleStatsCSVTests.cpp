/*
 * Pins down the CSV table of subtitle statistics, from a single field up to the file on disk.
 * SubtitleStatsCSV::fields turns a row into seven texts, escapeField quotes one text for CSV,
 * makeText joins header and rows, and save asks a chooser for a path and writes the result there.
 * The tests follow that order, with a ScriptedChooser in place of the save dialog and an
 * EnglishTable in place of a loaded translation. Header and messages are expected in Chinese
 * unless a translator is installed.
 */
#include "subtitles/document/SaveLocationChoosing.h"
#include "subtitles/document/SubtitleStatsCSV.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file can't be opened, so a caller that needs the content has to
// check for emptiness itself.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because a fatal gtest assertion can only be used in such a function. A failure here
// leaves this helper but doesn't stop the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Everything but the name defaults to unknown, so a test spells out just the values it is about.
// An unknown number differs from 0: it becomes an empty field, while a count of 0 is printed.
SubtitleStatsRow row(const QString &fileName, std::optional<double> duration = std::nullopt,
                     std::optional<int> cues = std::nullopt, std::optional<int> characters = std::nullopt,
                     std::optional<int> translation = std::nullopt, const QString &note = {})
{
    return SubtitleStatsRow{fileName, duration, cues, characters, translation, note};
}

QString fixturePath(const char *name)
{
    // The macro has to be a string literal, as it is joined to the slash at compile time.
    return QStringLiteral(KLEMVO_SUBTITLE_FIXTURES "/") + QString::fromUtf8(name);
}

TEST(SubtitleStatsCSV, BytesMatchTheFixture)
{
    // Together these rows bring in commas, quotes, line feeds, a lone carriage return, a negative
    // count, unknown values, and names and notes that start with =, @, - or +.
    const QList<SubtitleStatsRow> rows{
        row(u"a, b.mp4"_qs, 59.5, 12, 345, 400),
        row(u"long.mkv"_qs, 3725, std::nullopt, std::nullopt, std::nullopt, u"说 \"好\"\n第二行"_qs),
        row(u"=HYPERLINK(\"http://x\").mp4"_qs, 0, 0, 0, 0, u"-5 条有问题"_qs),
        row(u"@home.mov"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"+1"_qs),
        row(u"-intro.mp4"_qs, 0.6, -3, 7, 7, u"a\rb"_qs),
    };
    const QByteArray expected = readFile(fixturePath("subtitle_statistics.csv"));
    // A fixture that couldn't be read also arrives empty, so this stops the test before the
    // comparison.
    ASSERT_FALSE(expected.isEmpty());
    // The UTF-8 byte order mark. makeText supplies it as the character U+FEFF, which toUtf8 turns
    // into these three bytes.
    ASSERT_TRUE(expected.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(SubtitleStatsCSV::makeText(rows).toUtf8(), expected);
}

TEST(SubtitleStatsCSV, Fields)
{
    struct Case {
        const char *name;
        SubtitleStatsRow row;
        QStringList expected;
    };
    // Seconds are rounded before they are split, so 59.5 becomes 60 and shows as 01:00. Hours
    // appear only when needed: 3725 is 3600 + 2 * 60 + 5, hence 1:02:05. A duration of zero or
    // less counts as unknown and leaves both time fields empty. A text whose first character after
    // leading white space is =, + or @ gets an apostrophe in front of everything, white space
    // included; " x=1" stays because its first visible character is x.
    const QList<Case> cases{
        {"nothing known", row(u"a.mp4"_qs), {u"a.mp4"_qs, {}, {}, {}, {}, {}, {}}},
        {"rounds half away from zero", row(u"a"_qs, 59.5), {u"a"_qs, u"01:00"_qs, u"60"_qs, {}, {}, {}, {}}},
        {"an hour and more", row(u"a"_qs, 3725), {u"a"_qs, u"1:02:05"_qs, u"3725"_qs, {}, {}, {}, {}}},
        {"zero duration", row(u"a"_qs, 0.0), {u"a"_qs, {}, {}, {}, {}, {}, {}}},
        {"negative duration", row(u"a"_qs, -4.0), {u"a"_qs, {}, {}, {}, {}, {}, {}}},
        {"plain numbers", row(u"a"_qs, std::nullopt, 1234567, 0, 89), {u"a"_qs, {}, {}, u"1234567"_qs, u"0"_qs, u"89"_qs, {}}},
        {"formula-like names and notes become text", row(u"+x"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"=1+1"_qs),
         {u"'+x"_qs, {}, {}, {}, {}, {}, u"'=1+1"_qs}},
        {"a leading tab or carriage return hides a formula too",
         row(u"\t=cmd.mp4"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"\r@x"_qs),
         {u"'\t=cmd.mp4"_qs, {}, {}, {}, {}, {}, u"'\r@x"_qs}},
        {"so do leading spaces",
         row(u"  =cmd.mp4"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u" \n@x"_qs),
         {u"'  =cmd.mp4"_qs, {}, {}, {}, {}, {}, u"' \n@x"_qs}},
        {"other leading characters stay", row(u"'a"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u" x=1"_qs),
         {u"'a"_qs, {}, {}, {}, {}, {}, u" x=1"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are compared before any CSV quoting: the note with a line feed comes back
        // with its apostrophe but without quotes around it.
        EXPECT_EQ(SubtitleStatsCSV::fields(c.row), c.expected);
    }
}

// Quotes are added for a comma, a quote, a line feed or a carriage return, and a quote inside is
// doubled. Plain and empty texts come back unchanged.
TEST(SubtitleStatsCSV, Escaping)
{
    EXPECT_EQ(SubtitleStatsCSV::escapeField(QString()), QString());
    EXPECT_EQ(SubtitleStatsCSV::escapeField(u"plain text"_qs), u"plain text"_qs);
    EXPECT_EQ(SubtitleStatsCSV::escapeField(u"a,b"_qs), u"\"a,b\""_qs);
    EXPECT_EQ(SubtitleStatsCSV::escapeField(u"say \"hi\""_qs), u"\"say \"\"hi\"\"\""_qs);
    EXPECT_EQ(SubtitleStatsCSV::escapeField(u"two\nlines"_qs), u"\"two\nlines\""_qs);
    EXPECT_EQ(SubtitleStatsCSV::escapeField(u"cr\r"_qs), u"\"cr\r\""_qs);
}

TEST(SubtitleStatsCSV, LinesAndEnding)
{
    const QString header = u"\uFEFF文件名,时长,时长（秒）,字幕条数,字符数,预计翻译字符数,备注\r\n"_qs;
    EXPECT_EQ(SubtitleStatsCSV::makeText({}), header);
    // Seven fields need six commas even when six of them are empty. The last line ends in CRLF
    // like the others, and a table without rows is still a header.
    EXPECT_EQ(SubtitleStatsCSV::makeText({row(u"a"_qs), row(u"b"_qs)}), header + u"a,,,,,,\r\nb,,,,,,\r\n"_qs);
}

// Answers every lookup of the program's texts in "English".
class EnglishTable : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, and the lookup then falls back
        // to the source text. The same happens for a text missing from the table below.
        if (qstrcmp(context, "Klemvo") != 0)
            return {};
        static const QHash<QString, QString> table{
            {u"文件名"_qs, u"File name"_qs},        {u"时长"_qs, u"Duration"_qs},
            {u"时长（秒）"_qs, u"Duration (s)"_qs}, {u"字幕条数"_qs, u"Cues"_qs},
            {u"字符数"_qs, u"Characters"_qs},       {u"预计翻译字符数"_qs, u"Translation characters"_qs},
            {u"备注"_qs, u"Note"_qs},
        };
        return table.value(QString::fromUtf8(sourceText));
    }
    // A QTranslator that has loaded no file reports itself empty. This one gets its texts from
    // code, so it has to say otherwise to count as a usable translator.
    bool isEmpty() const override { return false; }
};

TEST(SubtitleStatsCSV, HeaderFollowsTheInterfaceLanguage)
{
    EnglishTable english;
    QCoreApplication::installTranslator(&english);
    // The header must be looked up on each call, not stored: other tests in this process expect
    // the Chinese one. The translator is taken out again before the check for the same reason.
    const QStringList header = SubtitleStatsCSV::headerFields();
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(header, (QStringList{"File name", "Duration", "Duration (s)", "Cues", "Characters",
                                   "Translation characters", "Note"}));
}

// Plays the user at the save dialog: it gives the same answer to every request and records what it
// was asked. An answer of nullopt stands for a cancelled dialog.
class ScriptedChooser : public SaveLocationChoosing {
public:
    explicit ScriptedChooser(std::optional<QString> answer) : answer_(std::move(answer)) {}
    std::optional<QString> chooseSaveLocation(const SaveLocationRequest &request) override
    {
        requests.append(request);
        return answer_;
    }
    QList<SaveLocationRequest> requests;

private:
    std::optional<QString> answer_;
};

TEST(SubtitleStatsCSV, SavingAsksForALocationAndWritesTheText)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"lecture_字幕统计.csv"_qs);
    // The target exists already, so the comparison at the end also shows that saving replaces the
    // content and doesn't append to it.
    writeFile(path, "old contents that are longer than the new ones, by far, really");
    const QList<SubtitleStatsRow> rows{row(u"lecture.mp4"_qs, 61, 3, 30, 30)};

    ScriptedChooser chooser(path);
    // nullopt means there is no error to show. Cancelling returns the same, so a caller can't tell
    // from this value whether a file was written.
    EXPECT_EQ(SubtitleStatsCSV::save(rows, u"lecture_字幕统计.csv"_qs, chooser), std::nullopt);
    ASSERT_EQ(chooser.requests.size(), 1);
    const SaveLocationRequest &request = chooser.requests[0];
    EXPECT_EQ(request.suggestedName, u"lecture_字幕统计.csv"_qs);
    EXPECT_EQ(request.fileExtension, u"csv"_qs);
    EXPECT_EQ(request.buttonText, u"保存"_qs);
    EXPECT_EQ(request.message, u"选择字幕统计表的保存位置（CSV，可直接用 Excel / LibreOffice Calc 打开）"_qs);
    EXPECT_EQ(readFile(path), SubtitleStatsCSV::makeText(rows).toUtf8());
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"lecture_字幕统计.csv"_qs});
}

TEST(SubtitleStatsCSV, CancellingWritesNothing)
{
    QTemporaryDir folder;
    ScriptedChooser chooser(std::nullopt);
    EXPECT_EQ(SubtitleStatsCSV::save({row(u"a"_qs)}, u"a.csv"_qs, chooser), std::nullopt);
    EXPECT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(SubtitleStatsCSV, AFailedWriteIsReportedAndLeavesTheTargetAlone)
{
    QTemporaryDir folder;
    // A folder stands where the file should go.
    const QString blocked = folder.filePath(u"stats.csv"_qs);
    // The inner folder keeps the blocking folder from being empty, and it serves below as proof
    // that the failed save removed nothing.
    ASSERT_TRUE(QDir().mkpath(blocked + u"/inside"_qs));
    ScriptedChooser chooser(blocked);
    const std::optional<LocalizedMessage> saved = SubtitleStatsCSV::save({row(u"a"_qs)}, u"stats.csv"_qs, chooser);
    const std::optional<QString> message = saved ? std::optional<QString>(saved->text()) : std::nullopt;
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(u"导出失败："_qs)) << message->toStdString();
    // Longer than the prefix, so some reason must follow it.
    EXPECT_GT(message->size(), QString(u"导出失败："_qs).size());
    EXPECT_TRUE(QFileInfo(blocked + u"/inside"_qs).isDir());

    // Here the parent folder doesn't exist. That has to be reported as a failure too.
    ScriptedChooser nowhere(folder.filePath(u"missing/stats.csv"_qs));
    EXPECT_TRUE(SubtitleStatsCSV::save({row(u"a"_qs)}, u"stats.csv"_qs, nowhere).has_value());
}

} // namespace
