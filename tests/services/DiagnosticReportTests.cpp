/*
 * Checks the text that a diagnostic export produces and the steps of the export itself. The
 * fixture owns a log and a settings store under a temporary folder plus an in-memory framework
 * error list, and hands pointers to them to the exporter. Every call of exporter() builds a new
 * exporter, so state passes from one call to the next only through those fixture members. Tests
 * fill them, ask for one block of text or a whole report and compare the wording, while the export
 * test goes through a fake UI and waits for a completion callback. The Qt message test works on
 * the process-wide error log instead.
 */
#include "services/DiagnosticLog.h"
#include "services/DiagnosticReportExporter.h"
#include "services/DiagnosticReportUi.h"
#include "services/FrameworkErrorLog.h"
#include "services/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The prefixes matter: warnings under "qt." must reach the shared error log, those under "klemvo."
// must stay out of it.
Q_LOGGING_CATEGORY(testFrameworkCategory, "qt.klemvotest.network")
Q_LOGGING_CATEGORY(ownCategory, "klemvo.report")

class FakeReportUi : public DiagnosticReportUi {
public:
    // Left empty, it plays a user who cancels the dialog; set to a path, it is returned at once as
    // the chosen place.
    std::optional<QString> answer;
    QString offeredName;
    QString offeredMessage;
    // Lists, not flags, so that a test can tell one call from none or from a repeated one.
    QStringList revealed;
    QStringList warnings;

    std::optional<QString> chooseSaveLocation(const QString &suggestedFileName,
                                              const QString &message) override
    {
        offeredName = suggestedFileName;
        offeredMessage = message;
        return answer;
    }
    void revealInFileManager(const QString &path) override { revealed << path; }
    void showWarning(const QString &message, const QString &informativeText) override
    {
        // Joins both texts in one entry. A check for a message followed by '|' then proves that
        // the message ends there.
        warnings << message + QLatin1Char('|') + informativeText;
    }
};

class DiagnosticReportTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works without a usable
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(scratch_.isValid());
        log_ = std::make_unique<DiagnosticLog>(scratch_.filePath(QStringLiteral("Logs")));
        settings_ = std::make_unique<SettingsStore>(scratch_.filePath(QStringLiteral("settings.json")));
    }

    DiagnosticReportExporter::Sources sources()
    {
        // The pointers and the captured this all refer to the fixture, so nothing built from the
        // result may be used after the test object is gone.
        DiagnosticReportExporter::Sources s;
        s.log = log_.get();
        s.settings = settings_.get();
        s.frameworkErrors = &frameworkErrors_;
        // Fixed text lets section one be compared exactly on every machine, and its two lines show
        // that line breaks pass through unchanged.
        s.systemInfoLines = [] { return QStringLiteral("Linux：测试\n进程资源：线程 1 个"); };
        // The exporter's own messages go into the same log that it reads for the report. That is
        // how the export's first line can turn up inside the exported file.
        s.exportLog = [this](KlemvoLogger::Level level, const QString &message) {
            log_->append(level, QStringLiteral("export"), message);
        };
        return s;
    }

    DiagnosticReportExporter exporter() { return DiagnosticReportExporter(sources()); }

    // Returns the text between a heading and the blank line before the next row of equals signs. A
    // heading that isn't found gives a null string, so comparisons with real text fail.
    static QString section(const QString &report, const QString &heading)
    {
        const qsizetype start = report.indexOf(heading);
        if (start < 0)
            return {};
        const qsizetype next = report.indexOf(QStringLiteral("\n\n===================="), start);
        // With start 10, a heading of 5 characters and next 40, this takes 25 characters from
        // position 15. For the last section next is -1, and a length of -1 means up to the end.
        return report.mid(start + heading.size(), next < 0 ? -1 : next - start - heading.size());
    }

    // Declared first and therefore destroyed last: the log and the settings store are gone before
    // their folder is removed.
    QTemporaryDir scratch_;
    std::unique_ptr<DiagnosticLog> log_;
    std::unique_ptr<SettingsStore> settings_;
    FrameworkErrorLog frameworkErrors_;
};

TEST_F(DiagnosticReportTest, ReportHasHeaderSixSectionsAndGuide)
{
    // Written synchronously because the report is built straight away, with no flush() in between.
    log_->appendSynchronously(KlemvoLogger::Level::info, QStringLiteral("app"), QStringLiteral("一行日志"));
    settings_->setString(QStringLiteral("subtitle.layoutDensity"), QStringLiteral("compact"));
    const QString report = exporter().buildReport(QStringLiteral("当前 Tab：convert"),
                                                  QDateTime(QDate(2027, 3, 5), QTime(14, 3, 9), Qt::UTC));

    // The UTC time passed in makes this part fixed. The comparison stops at the opening of the
    // local time, which depends on the machine's time zone.
    EXPECT_TRUE(report.startsWith(QStringLiteral("Klemvo 诊断日志\n导出时间：2027-03-05 14:03:09 +0000（本地时间 ")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("一起发过来。\n")));
    const QStringList headings{
        QStringLiteral("==================== 一、运行环境 ====================\n"),
        QStringLiteral("==================== 二、此刻 App 里的状态 ====================\n"),
        QStringLiteral("==================== 三、设置项（密钥类只显示长度） ====================\n"),
        QStringLiteral("==================== 四、诊断日志（保留最近 14 天，从旧到新） ====================\n"),
        QStringLiteral("==================== 五、本次运行期间系统框架报的错误 ====================\n"),
        QStringLiteral("==================== 六、说明 ====================\n"),
    };
    qsizetype previous = 0;
    for (const QString &heading : headings) {
        const qsizetype at = report.indexOf(heading);
        // One comparison covers presence and order, since a missing heading yields -1 and a
        // misplaced one a position below its predecessor's. It is fatal because the next line
        // looks at the two characters before that position.
        ASSERT_GT(at, previous) << heading.toStdString();
        EXPECT_EQ(report.mid(at - 2, 2), QStringLiteral("\n\n")) << "sections are separated by a blank line";
        previous = at;
    }
    EXPECT_EQ(section(report, headings[0]), QStringLiteral("Linux：测试\n进程资源：线程 1 个"));
    EXPECT_EQ(section(report, headings[1]), QStringLiteral("当前 Tab：convert"));
    EXPECT_EQ(section(report, headings[2]), QStringLiteral("subtitle.layoutDensity = compact"));
    EXPECT_TRUE(section(report, headings[3]).contains(QStringLiteral("[INFO ] [app] (main) 一行日志")));
    EXPECT_EQ(section(report, headings[4]), QStringLiteral("（没有）"));

    // The guide is six lines; Linux words replace the other system's.
    const QStringList guide = report.mid(report.indexOf(headings[5])).chopped(1).split(QLatin1Char('\n'));
    // The slice starts at the heading, so the heading counts as one of the six lines. Without
    // chopped(1) the final newline would add an empty seventh.
    EXPECT_EQ(guide.size(), 6);
    EXPECT_FALSE(report.contains(QStringLiteral("访达")));
}

TEST_F(DiagnosticReportTest, SettingsMaskSecretsAndDescribeValues)
{
    // The key decides what is masked, whatever its letter case or value type: deepL.APIKey and
    // TRANSLATION.PASSWD are caught as well as api.token. The length counts characters, so the
    // two-character value below gives 2, not its 6 UTF-8 bytes.
    settings_->setString(QStringLiteral("api.token"), QStringLiteral("sk-very-secret-1"));
    settings_->setString(QStringLiteral("deepL.APIKey"), QStringLiteral("密钥"));
    // A masked number is measured by its decimal digits: 123456 gives length 6.
    settings_->setInteger(QStringLiteral("oauth.expiry"), 123456);
    settings_->setString(QStringLiteral("TRANSLATION.PASSWD"), QString());
    settings_->setData(QStringLiteral("watchFolder.configuration"), QByteArray(37, 'x'));
    settings_->setBool(QStringLiteral("convert.optimizeForStreaming"), false);
    settings_->setInteger(QStringLiteral("subtitle.columnWidth"), 240);
    settings_->setStringList(QStringLiteral("recent.folders"), {QStringLiteral("/a"), QStringLiteral("/b")});

    const QString text = exporter().settingsText();
    // Lines are ordered by key, not by insertion, and capitals sort before small letters, which
    // puts TRANSLATION first. Comparing the whole list also catches a surplus line.
    EXPECT_EQ(text.split(QLatin1Char('\n')),
              (QStringList{
                  QStringLiteral("TRANSLATION.PASSWD = <已隐藏，长度 0>"),
                  QStringLiteral("api.token = <已隐藏，长度 16>"),
                  QStringLiteral("convert.optimizeForStreaming = false"),
                  QStringLiteral("deepL.APIKey = <已隐藏，长度 2>"),
                  QStringLiteral("oauth.expiry = <已隐藏，长度 6>"),
                  QStringLiteral("recent.folders = [\"/a\",\"/b\"]"),
                  QStringLiteral("subtitle.columnWidth = 240"),
                  QStringLiteral("watchFolder.configuration = <37 字节的二进制数据>"),
              }));
    EXPECT_FALSE(text.contains(QStringLiteral("sk-very-secret-1")));

    const auto pattern = DiagnosticReportExporter::secretKeyPattern();
    // Without a value a plain key prints nil, whereas a secret one prints length 0, the same as
    // the stored empty secret above.
    EXPECT_EQ(DiagnosticReportExporter::settingLine(QStringLiteral("absent"), nlohmann::json::object(), pattern),
              QStringLiteral("absent = nil"));
    EXPECT_EQ(DiagnosticReportExporter::settingLine(QStringLiteral("absent.token"), nlohmann::json::object(), pattern),
              QStringLiteral("absent.token = <已隐藏，长度 0>"));
}

TEST_F(DiagnosticReportTest, EmptySettingsAndMissingOrOddLogFiles)
{
    EXPECT_EQ(exporter().settingsText(), QStringLiteral("（没有任何设置项）"));
    EXPECT_EQ(exporter().logFilesText(),
              QStringLiteral("（日志目录里没有文件：") + log_->directory() + QStringLiteral("）"));

    // QFile doesn't create parent folders, so the directory has to exist before the files are
    // opened.
    QDir().mkpath(log_->directory());
    QFile bad(log_->directory() + QStringLiteral("/Klemvo-2026-01-02.log"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Neither 0xFF nor 0xFE can occur in UTF-8. Each must become its own U+FFFD, leaving the rest
    // of the line readable.
    bad.write("ok \xff\xfe end\n");
    bad.close();
    // Created after the later day's file, so the expected order below can only come from the
    // names, not from the time of creation.
    QFile older(log_->directory() + QStringLiteral("/Klemvo-2026-01-01.log"));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("first day\n");
    older.close();
    // Lies in the same folder but isn't a day file; the expected text leaves it out.
    QFile marker(log_->directory() + QStringLiteral("/running-session.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("pid=1\n");
    marker.close();

    QString expected = QStringLiteral("----- Klemvo-2026-01-01.log -----\nfirst day\n\n"
                                      "----- Klemvo-2026-01-02.log -----\nok ");
    expected += QChar(0xFFFD);
    expected += QChar(0xFFFD);
    expected += QStringLiteral(" end\n");
    EXPECT_EQ(exporter().logFilesText(), expected);

    if (::geteuid() != 0) { // root reads any file
        // With only write permission left, opening for reading fails for an ordinary user. The
        // file must still get its title line, followed by a placeholder instead of its content.
        ASSERT_TRUE(bad.setPermissions(QFileDevice::WriteOwner));
        EXPECT_TRUE(exporter().logFilesText().endsWith(
            QStringLiteral("----- Klemvo-2026-01-02.log -----\n（读取失败）")));
    }
}

TEST_F(DiagnosticReportTest, FrameworkErrorsAreFilteredAndCappedAtThreeThousandLines)
{
    const QDateTime time(QDate(2026, 3, 1), QTime(9, 15, 2), Qt::UTC);
    // The first two are left out for their level, the third for its category although it is a
    // warning.
    frameworkErrors_.record(QtDebugMsg, QStringLiteral("qt.core"), QStringLiteral("debug is not kept"), time);
    frameworkErrors_.record(QtInfoMsg, QStringLiteral("qt.core"), QStringLiteral("info is not kept"), time);
    frameworkErrors_.record(QtWarningMsg, QStringLiteral("klemvo.app"), QStringLiteral("our own"), time);
    EXPECT_EQ(exporter().systemLogText(), QStringLiteral("（没有）"));

    // Recording a fatal message directly doesn't end the process as qFatal would. It appears as
    // FAULT, while warnings appear as ERROR.
    frameworkErrors_.record(QtFatalMsg, QStringLiteral("default"), QStringLiteral("fatal one"), time);
    for (int i = 0; i < 3004; ++i)
        frameworkErrors_.record(QtWarningMsg, QStringLiteral("qt.network.ssl"), QStringLiteral("e%1").arg(i), time);

    const QStringList lines = exporter().systemLogText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3001);
    EXPECT_EQ(lines[0], QStringLiteral("2026-03-01 09:15:02 +0000 [FAULT] [Qt:default] fatal one"));
    EXPECT_EQ(lines[1], QStringLiteral("2026-03-01 09:15:02 +0000 [ERROR] [Qt:qt.network.ssl] e0"));
    EXPECT_EQ(lines[2999], QStringLiteral("2026-03-01 09:15:02 +0000 [ERROR] [Qt:qt.network.ssl] e2998"));
    EXPECT_EQ(lines[3000], QStringLiteral("……另有 5 条未列出"));
}

TEST_F(DiagnosticReportTest, QtMessagesReachTheSharedFrameworkLog)
{
    FrameworkErrorLog::installMessageHandler();
    // Installing twice must not record a message twice; the counts of 1 below would show it.
    FrameworkErrorLog::installMessageHandler();
    // The shared log belongs to the whole process and may hold other messages, so the checks count
    // exact texts rather than entries.
    const auto countWith = [](const QString &text) {
        const auto entries = FrameworkErrorLog::shared().entries();
        return std::count_if(entries.begin(), entries.end(),
                             [&](const FrameworkErrorLog::Entry &e) { return e.message == text; });
    };
    qCWarning(testFrameworkCategory, "socket refused %d", 7);
    qCCritical(testFrameworkCategory, "critical thing");
    qCWarning(ownCategory, "from ourselves");
    qCDebug(testFrameworkCategory, "chatter");
    EXPECT_EQ(countWith(QStringLiteral("socket refused 7")), 1);
    EXPECT_EQ(countWith(QStringLiteral("critical thing")), 1);
    EXPECT_EQ(countWith(QStringLiteral("from ourselves")), 0);
    EXPECT_EQ(countWith(QStringLiteral("chatter")), 0);
    EXPECT_TRUE(FrameworkErrorLog::shared().reportText().contains(
        QStringLiteral("[ERROR] [Qt:qt.klemvotest.network] socket refused 7")));
}

TEST_F(DiagnosticReportTest, ApplicationStateLines)
{
    // This state line is read from the settings, not from the facts passed to appStateText.
    settings_->setBool(QStringLiteral("KlemvoUseTesselWhisperBackend"), true);

    DiagnosticAppFacts empty;
    empty.mode = QStringLiteral("convert");
    const QStringList emptyLines = exporter().appStateText(empty).split(QLatin1Char('\n'));
    // The empty strings are the blank lines that separate the blocks, so the layout is checked
    // along with the placeholder words.
    EXPECT_EQ(emptyLines.mid(0, 7),
              (QStringList{QStringLiteral("当前 Tab：convert"), QString(),
                           QStringLiteral("【更新】更新源=无 配置问题=无"),
                           QStringLiteral("【转写后端】使用 TesselWhisper=true"), QString(),
                           QStringLiteral("【已导入的文件】共 0 个"), QString()}));
    EXPECT_TRUE(emptyLines.contains(QStringLiteral("【批量字幕】文件夹=未选 输出=未选 扫描状态= 运行中=false 暂停=false")));
    EXPECT_TRUE(emptyLines.contains(QStringLiteral("  工作区：未选")));

    DiagnosticAppFacts facts;
    facts.mode = QStringLiteral("batchSubtitles");
    facts.updateFeed = QStringLiteral("http://insecure.example/feed.json");
    facts.updateConfigurationProblem = QStringLiteral("更新源地址不是合法的 HTTPS 地址：http://insecure.example/feed.json");
    // The second file has no metadata, which must give an explanatory line instead of dropping the
    // entry.
    facts.items = {{QStringLiteral("/v/a.mp4"), QStringLiteral("MediaMetadata(width: 320)")},
                   {QStringLiteral("/v/b.mkv"), std::nullopt}};
    facts.queueJobs = {{QStringLiteral("failed(message: \"x\")"), 2, QStringLiteral("remux(container: mkv)"),
                        QStringLiteral("/v/a.mp4"), QStringLiteral("/out/a.mkv")}};
    facts.batch.folderPath = QStringLiteral("/batch");
    facts.batch.items = {{QStringLiteral("done"), QStringLiteral("/batch/1.mp4")}};
    facts.watchFolder.recentActivity = {
        {true, QDateTime(QDate(2026, 3, 1), QTime(1, 2, 3), Qt::UTC), QStringLiteral("c.mov"), QStringLiteral("坏了")}};

    const QString text = exporter().appStateText(facts);
    // Each fragment is searched for separately, so the order of the blocks is not checked here.
    // The line breaks inside a fragment do fix the order of its own lines.
    for (const QString &expected : {
             QStringLiteral("【更新】更新源=http://insecure.example/feed.json 配置问题=更新源地址不是合法的 HTTPS 地址：http://insecure.example/feed.json"),
             QStringLiteral("【已导入的文件】共 2 个\n  1. /v/a.mp4\n     媒体信息：MediaMetadata(width: 320)\n  2. /v/b.mkv\n"
                            "     媒体信息：未读到（还在读，或读取失败——失败原因见下面日志里的 ffprobe 记录）\n"),
             QStringLiteral("【转换队列】共 1 条\n  1. failed(message: \"x\") 重试 2 次\n     操作：remux(container: mkv)\n"
                            "     源：/v/a.mp4\n     目标：/out/a.mkv\n"),
             QStringLiteral("【批量字幕】文件夹=/batch 输出=未选"),
             QStringLiteral("  条目共 1 个\n  1. [done] /batch/1.mp4\n"),
             QStringLiteral("  失败 2026-03-01 01:02:03 +0000 c.mov：坏了"),
         })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n---\n" << text.toStdString();
}

TEST_F(DiagnosticReportTest, ExportWritesAtomicallyRevealsAndLogs)
{
    // A QDateTime without a time specification is local time, so the name comes out the same in
    // every time zone.
    EXPECT_EQ(DiagnosticReportExporter::suggestedFileName(QDateTime(QDate(2027, 3, 5), QTime(14, 3, 9))),
              QStringLiteral("Klemvo-日志-20270305-140309.txt"));

    const auto run = [this](const std::shared_ptr<FakeReportUi> &ui) {
        bool done = false;
        bool written = false;
        // The temporary exporter is destroyed at the end of this statement, before the wait below.
        // Work that finishes later must not depend on it.
        exporter().exportReport([] {
            DiagnosticAppFacts facts;
            facts.mode = QStringLiteral("player");
            return facts;
        }, ui, [&](bool ok) {
            done = true;
            written = ok;
        });
        // Waiting this way keeps the event loop running, so a callback delivered through it can
        // arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return written;
    };

    // Cancelled: nothing written, nothing logged.
    auto cancelled = std::make_shared<FakeReportUi>();
    EXPECT_FALSE(run(cancelled));
    EXPECT_TRUE(cancelled->offeredName.startsWith(QStringLiteral("Klemvo-日志-")));
    EXPECT_EQ(cancelled->offeredMessage, QStringLiteral("导出的日志只保存在你选的位置，不会自动发给任何人。"));
    // Flushing first makes the check meaningful: a line still queued would otherwise go unnoticed.
    log_->flush();
    EXPECT_TRUE(log_->logFiles().isEmpty());

    auto ui = std::make_shared<FakeReportUi>();
    ui->answer = scratch_.filePath(QStringLiteral("report.txt"));
    ASSERT_TRUE(run(ui));
    EXPECT_EQ(ui->revealed, QStringList{*ui->answer});
    EXPECT_TRUE(ui->warnings.isEmpty());
    QFile file(*ui->answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(report.contains(QStringLiteral("当前 Tab：player")));
    // The export's own first line is already in the log section.
    EXPECT_TRUE(report.contains(QStringLiteral("[NOTE ] [export] (main) 开始导出日志 → ") + *ui->answer));
    // The closing line states the size of the finished report, so it is looked for in the log and
    // not in the report. The size is in UTF-8 bytes, three for a typical Chinese character, not in
    // QString units.
    log_->flush();
    QFile day(log_->logFiles().last());
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(day.readAll())
                    .contains(QStringLiteral("日志已导出：") + *ui->answer + QStringLiteral("，")
                              + QString::number(report.toUtf8().size()) + QStringLiteral(" 字节")));

    // A place that cannot be written: a warning, an error line, no file.
    auto failing = std::make_shared<FakeReportUi>();
    // The parent folder doesn't exist, and the exporter must report that rather than create it.
    failing->answer = scratch_.filePath(QStringLiteral("missing-folder/report.txt"));
    EXPECT_FALSE(run(failing));
    ASSERT_EQ(failing->warnings.size(), 1);
    EXPECT_TRUE(failing->warnings.first().startsWith(QStringLiteral("日志导出失败|")));
    EXPECT_TRUE(failing->revealed.isEmpty());
    EXPECT_FALSE(QFile::exists(*failing->answer));
    log_->flush();
    // The earlier readAll() left the position at the end; reopening starts again from the first
    // byte.
    day.close();
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(day.readAll()).contains(QStringLiteral("[ERROR] [export] (main) 日志导出失败：") + *failing->answer));
}

} // namespace
