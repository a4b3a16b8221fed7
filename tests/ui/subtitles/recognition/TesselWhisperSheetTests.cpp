/*
 * Checks the TesselWhisper sheet in its four contents: checking, guidance, options and progress.
 * SheetFixture records what the sheet asks of its owner (dismiss, cancel, start, open a page) as
 * counters and lists, so tests can tell one request from another. For progress, ScriptedJob pairs
 * a real client with a sibling whose messages the test sends; the sheet watches the client's phase
 * and redraws itself. Such messages take effect through the event loop, so each is followed by a
 * wait for the title before other widgets are read.
 */
#include "SheetTestKit.h"
#include "services/ProcessRunner.h"
#include "services/SettingsStore.h"
#include "sibling/bridge/SiblingClock.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/subtitles/recognition/TesselWhisperProgressView.h"
#include "ui/subtitles/recognition/TesselWhisperSheet.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sheettest::labelText;
using sheettest::named;
using sheettest::screenshot;
using sheettest::waitFor;
using Outcome = TesselWhisperClient::CapabilityOutcome;
using Kind = TesselWhisperPhase::Kind;

namespace {

// Owns whatever the sheet refers to: the host window, the settings and the counters behind the
// callbacks. Declare it before the sheet, so that the sheet is destroyed first.
struct SheetFixture {
    // The window the sheet is presented over.
    QWidget host;
    // Declared ahead of the settings store, whose path is built from it.
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("settings.json"))};
    // Copied into the environment by make(), so a different page has to be set before the sheet is
    // made.
    QString productPage = QStringLiteral("https://tesselwhisper.example/download");
    QList<QUrl> opened;
    int dismissed = 0;
    int cancelled = 0;
    QList<TranscribeChoice> started;
    // Read at the moment of the cancel request, so a test can set it after make(). When it is
    // empty the request is still counted but nothing is stopped.
    std::function<void()> onCancel;

    std::unique_ptr<TesselWhisperSheet> make(TesselWhisperSheet::Content content)
    {
        TesselWhisperSheet::Environment environment;
        environment.productPage = productPage;
        environment.openUrl = [this](const QUrl &address) { opened << address; };
        environment.defaults = &defaults;
        TesselWhisperSheet::Actions actions;
        actions.dismiss = [this] { ++dismissed; };
        actions.cancel = [this] {
            ++cancelled;
            if (onCancel)
                onCancel();
        };
        actions.start = [this](const TranscribeChoice &choice) { started << choice; };
        host.resize(640, 480);
        host.show();
        auto sheet = std::make_unique<TesselWhisperSheet>(std::move(content), actions, environment, &host);
        sheet->show();
        return sheet;
    }
};

// Two models, of which only the default one varies: defaultReady decides whether it is downloaded.
// SenseVoice is ready in both cases, which shows that the sheet does not quietly switch to it.
TranscribeOptions siblingOptions(bool defaultReady)
{
    TranscribeOptions options;
    options.models = {{QStringLiteral("whisperCpp"), QStringLiteral("large-v3-turbo"), defaultReady, true},
                      {QStringLiteral("senseVoice"), QStringLiteral("senseVoice"), true, true}};
    options.languages = {"auto", "zh", "en"};
    options.senseVoiceLanguages = {"auto", "zh"};
    options.defaultEngine = QStringLiteral("whisperCpp");
    options.defaultModel = QStringLiteral("large-v3-turbo");
    return options;
}

QString sineClip(const QTemporaryDir &folder)
{
    // The space and the Chinese characters in the name make the path go through the whole job as
    // an awkward file name would.
    const QString path = folder.filePath(QStringLiteral("讲话 片段.wav"));
    // One second of a 440 Hz tone made by ffmpeg, since the client extracts audio from a real
    // file. A failed run gives an empty path, which callers assert against before going on.
    const ProcessResult made = ProcessRunner::run(*ProcessRunner::ffmpegPath(),
                                                  {"-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", path});
    return made.exitCode == 0 ? path : QString();
}

// A client whose sibling is played by the test.
struct ScriptedJob {
    // Shared between the test, which scripts it, and the client, which launches it. It must stay
    // above the client, whose initialiser reads it.
    std::shared_ptr<sheettest::ScriptedSibling> sibling = std::make_shared<sheettest::ScriptedSibling>();
    TesselWhisperClient client{[this] {
        SiblingEnvironment environment;
        environment.launcher = sibling;
        environment.clock = SiblingClock::system();
        // Answers that the sibling is installed whatever the machine holds, so the job gets past
        // detection.
        environment.installStatus = [] { return TesselWhisperDetector::InstallStatus::installed; };
        return environment;
    }()};

    // Starts a job and waits until the sibling was woken.
    bool start(const QString &clip)
    {
        // One ScriptedJob can run several jobs in a row; the reset keeps the launch of an earlier
        // one from satisfying the wait below.
        sibling->reset();
        client.transcribe(clip, TranscribeChoice{QStringLiteral("whisperCpp"), QStringLiteral("large-v3-turbo"),
                                                 QStringLiteral("auto")});
        // Both sides have to agree: the sibling has been launched and the client has reached the
        // phase in which it waits for it. Only then does a scripted result belong to this job.
        return waitFor([this] { return sibling->launched() && client.phase().kind == Kind::waitingForLaunch; });
    }
};

// Polls, because a phase sent by the sibling reaches the sheet later. It returns false when the
// title does not turn up in time, so callers wrap it in ASSERT_TRUE.
bool titleIs(TesselWhisperSheet &sheet, const QString &title)
{
    return waitFor([&] { return labelText(sheet, "phaseTitle") == title; });
}

} // namespace

TEST(TesselWhisperSheet, ChecksWithASpinnerAndGuidesByOutcome)
{
    SheetFixture fixture;
    auto sheet = fixture.make(TesselWhisperSheet::Checking{});
    ASSERT_TRUE(named<BusySpinner>(*sheet, "spinner"));
    EXPECT_TRUE(named<BusySpinner>(*sheet, "spinner")->isSpinning());
    EXPECT_EQ(labelText(*sheet, "checkingTitle"), QStringLiteral("正在检测 TesselWhisper…"));
    EXPECT_EQ(sheet->width(), 360);
    // Blocks the host window only, not the whole application.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-checking")));

    struct Case {
        Outcome outcome;
        const char *title;
        bool offersDownload;
        const char *shot;
    };
    const QList<Case> cases{
        {Outcome::notInstalled, "未检测到 TesselWhisper", true, "sibling-guidance-not-installed"},
        {Outcome::unreachable, "无法连接 TesselWhisper", false, "sibling-guidance-unreachable"},
    };
    for (const Case &test : cases) {
        // Replaces the content of the same sheet, so this also covers going from checking to
        // guidance and from one guidance to the next.
        sheet->setContent(TesselWhisperSheet::Guidance{test.outcome});
        EXPECT_EQ(labelText(*sheet, "guidanceTitle"), QString::fromUtf8(test.title));
        EXPECT_FALSE(labelText(*sheet, "guidanceDetail").isEmpty());
        EXPECT_EQ(labelText(*sheet, "guidanceNote"), QStringLiteral("导入 SRT、编辑和烧录字幕不受影响，一直免费。"));
        // A download helps only when the sibling is missing. If it is installed but does not
        // answer, the button must be absent, not just disabled.
        EXPECT_EQ(named<QPushButton>(*sheet, "getSibling") != nullptr, test.offersDownload) << test.title;
        if (test.shot) {
            EXPECT_TRUE(screenshot(*sheet, QString::fromLatin1(test.shot)));
        }
    }
    EXPECT_EQ(fixture.dismissed, 0);
}

TEST(TesselWhisperSheet, GuidanceButtonsOpenTheProductPageAndDismiss)
{
    SheetFixture fixture;
    auto sheet = fixture.make(TesselWhisperSheet::Guidance{Outcome::notInstalled});
    QTest::mouseClick(named<QPushButton>(*sheet, "getSibling"), Qt::LeftButton);
    EXPECT_EQ(fixture.opened, QList<QUrl>{QUrl(fixture.productPage)});
    // Opening the page leaves the sheet up; only the done button asks to dismiss it.
    EXPECT_EQ(fixture.dismissed, 0);
    QTest::mouseClick(named<QPushButton>(*sheet, "done"), Qt::LeftButton);
    EXPECT_EQ(fixture.dismissed, 1);
    // The owner closes the sheet; it does not close itself.
    EXPECT_TRUE(sheet->isVisible());

    // A page that is not a web address opens nothing.
    for (const char *page : {"", "not an address", "file:///etc/passwd", "javascript:alert(1)"}) {
        // A new fixture for each page keeps the list of opened addresses separate, and lets the
        // page be set before make() copies it.
        SheetFixture broken;
        broken.productPage = QString::fromLatin1(page);
        auto other = broken.make(TesselWhisperSheet::Guidance{Outcome::notInstalled});
        QTest::mouseClick(named<QPushButton>(*other, "getSibling"), Qt::LeftButton);
        EXPECT_TRUE(broken.opened.isEmpty()) << page;
    }
}

TEST(TesselWhisperSheet, OptionsContentCancelsThroughDismissAndStartsWithTheChoice)
{
    SheetFixture fixture;
    auto sheet = fixture.make(TesselWhisperSheet::Options{siblingOptions(true)});
    EXPECT_FALSE(named<QLabel>(*sheet, "notReadyWarning"));
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-options-ready")));
    // On the form, cancel is reported as dismiss since no job is running yet. The owner here does
    // not close the sheet, so the start button can still be clicked afterwards.
    QTest::mouseClick(named<QPushButton>(*sheet, "cancel"), Qt::LeftButton);
    EXPECT_EQ(fixture.dismissed, 1);
    QTest::mouseClick(named<QPushButton>(*sheet, "start"), Qt::LeftButton);
    ASSERT_EQ(fixture.started.size(), 1);
    EXPECT_EQ(fixture.started.front().model, QStringLiteral("large-v3-turbo"));
    // Escape leaves the form as its cancel does.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    // The first dismissal came from the cancel button, the second from Escape; the start in
    // between added none.
    EXPECT_EQ(fixture.dismissed, 2);

    sheet->setContent(TesselWhisperSheet::Options{siblingOptions(false)});
    ASSERT_TRUE(named<QLabel>(*sheet, "notReadyWarning"));
    // The form stays on the default model although SenseVoice is ready, and blocks the start
    // instead of picking another one.
    EXPECT_FALSE(named<QPushButton>(*sheet, "start")->isEnabled());
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-options-not-ready")));
}

TEST(TesselWhisperProgressView, NamesARunningPhaseByItsExactStep)
{
    // Steps are matched exactly: a capital letter, a trailing space or an empty step falls back to
    // the general "正在处理…" instead of being guessed at.
    const QList<std::pair<QString, QString>> steps{
        {"queued", "已加入队列…"},         {"loadingModel", "正在加载模型…"}, {"detectingLanguage", "正在识别语言…"},
        {"transcribing", "正在转写…"},      {"finalizing", "正在收尾…"},       {"Transcribing", "正在处理…"},
        {"", "正在处理…"},                  {"transcribing ", "正在处理…"},
    };
    for (const auto &[step, title] : steps) {
        // Fraction and message are the same in each case, so the step alone accounts for the
        // title.
        TesselWhisperPhase running{Kind::running, step, 0.5, std::nullopt};
        EXPECT_EQ(TesselWhisperProgressView::title(running), title) << step.toStdString();
    }
    EXPECT_EQ(TesselWhisperProgressView::title(TesselWhisperPhase::of(Kind::idle)), QStringLiteral("准备中…"));
    EXPECT_EQ(TesselWhisperProgressView::title(TesselWhisperPhase::of(Kind::checkingCapability)), QStringLiteral("准备中…"));
}

TEST(TesselWhisperSheet, ProgressFollowsTheClientThroughASuccessfulRun)
{
    QTemporaryDir media;
    const QString clip = sineClip(media);
    ASSERT_FALSE(clip.isEmpty());
    SheetFixture fixture;
    // Declared before the sheet, because Progress keeps a pointer to the client and the sheet must
    // be gone before the client is.
    ScriptedJob job;
    auto sheet = fixture.make(TesselWhisperSheet::Progress{&job.client});
    // Before anything runs the client is idle: preparing, and cancellable.
    EXPECT_EQ(labelText(*sheet, "phaseTitle"), QStringLiteral("准备中…"));
    EXPECT_TRUE(named<QPushButton>(*sheet, "cancel"));

    job.client.transcribe(clip, TranscribeChoice{QStringLiteral("whisperCpp"), QStringLiteral("large-v3-turbo"),
                                                 QStringLiteral("auto")});
    // Read without waiting: transcribe() has moved the client to extraction, and the sheet has
    // followed, by the time the call returns.
    EXPECT_EQ(labelText(*sheet, "phaseTitle"), QStringLiteral("正在抽取音频…"));
    EXPECT_TRUE(named<BusySpinner>(*sheet, "phaseIcon"));
    // Extraction reports no fraction, so there is a spinner and no bar.
    EXPECT_FALSE(named<QProgressBar>(*sheet, "fraction"));
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-progress-extracting")));
    // Progress can be scripted only once the client has launched the sibling.
    ASSERT_TRUE(waitFor([&] { return job.sibling->launched(); }));

    job.sibling->progress("transcribing", 0.42, QStringLiteral("<b>第 3 段</b>，共 7 段"));
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("正在转写…")));
    ASSERT_TRUE(named<QProgressBar>(*sheet, "fraction"));
    // The bar counts in thousandths, so a fraction of 0.42 becomes 420.
    EXPECT_EQ(named<QProgressBar>(*sheet, "fraction")->value(), 420);
    // The sibling's words are shown as they are, never as markup.
    EXPECT_EQ(labelText(*sheet, "runningMessage"), QStringLiteral("<b>第 3 段</b>，共 7 段"));
    // The tags in the message would be rendered as bold if the label guessed its format, as a
    // QLabel does by default.
    EXPECT_EQ(named<QLabel>(*sheet, "runningMessage")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(named<QPushButton>(*sheet, "cancel"));
    EXPECT_FALSE(named<QPushButton>(*sheet, "done"));
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-progress-running")));

    // An unknown step still shows its fraction. This update carries no message, so the label of
    // the earlier one has to go instead of staying with old words.
    job.sibling->progress("Transcribing", 0.6);
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("正在处理…")));
    EXPECT_TRUE(named<QProgressBar>(*sheet, "fraction"));
    EXPECT_FALSE(named<QLabel>(*sheet, "runningMessage"));

    // An empty list of segments still counts as success. Engine, model and language are sent
    // because the summary line needs them.
    job.sibling->result({{"status", "succeeded"},
                         {"segments", nlohmann::json::array()},
                         {"engine", "whisperCpp"},
                         {"model", "large-v3-turbo"},
                         {"language", "en"}});
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("字幕已生成")));
    ASSERT_TRUE(job.client.resultSummary());
    // Compared with the client's own summary, so the sheet is held to showing that text and not to
    // a wording of its own.
    EXPECT_EQ(labelText(*sheet, "summary"), *job.client.resultSummary());
    EXPECT_FALSE(named<QProgressBar>(*sheet, "fraction"));
    // A finished job cannot be cancelled: the cancel button has given way to done.
    EXPECT_FALSE(named<QPushButton>(*sheet, "cancel"));
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-progress-succeeded")));
    QTest::mouseClick(named<QPushButton>(*sheet, "done"), Qt::LeftButton);
    EXPECT_EQ(fixture.dismissed, 1);
    // Leaving through done is a dismissal and must not reach the job as a cancel.
    EXPECT_EQ(fixture.cancelled, 0);
}

TEST(TesselWhisperSheet, ProgressEndsInFailureOrCancellation)
{
    QTemporaryDir media;
    const QString clip = sineClip(media);
    ASSERT_FALSE(clip.isEmpty());
    SheetFixture fixture;
    ScriptedJob job;
    // This one sheet follows three jobs in turn, so each end state also has to clear what the one
    // before it left behind.
    auto sheet = fixture.make(TesselWhisperSheet::Progress{&job.client});

    // A success without model information has no summary line.
    ASSERT_TRUE(job.start(clip));
    job.sibling->result({{"status", "succeeded"}, {"segments", nlohmann::json::array()}});
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("字幕已生成")));
    EXPECT_FALSE(named<QLabel>(*sheet, "summary"));

    ASSERT_TRUE(job.start(clip));
    // The sibling's error text is shown word for word, tags included, in a plain text label.
    job.sibling->result({{"status", "failed"}, {"errorMessage", "<i>显存</i>不足"}});
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("生成失败")));
    EXPECT_EQ(labelText(*sheet, "failure"), QStringLiteral("<i>显存</i>不足"));
    EXPECT_EQ(named<QLabel>(*sheet, "failure")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(named<QPushButton>(*sheet, "done"));
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-progress-failed")));

    // "取消" and Escape both ask the running job to stop; neither dismisses.
    fixture.onCancel = [&] { job.client.cancel(); };
    ASSERT_TRUE(job.start(clip));
    // Moves the job out of waiting, so that cancelling is tested on a job the sibling is already
    // working on.
    job.sibling->progress("loadingModel", 0.1);
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("正在加载模型…")));
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(fixture.cancelled, 1);
    // Asking to cancel does not end the job by itself. The cancel button is still there after
    // Escape, and a second request is passed on and counted as well.
    QTest::mouseClick(named<QPushButton>(*sheet, "cancel"), Qt::LeftButton);
    EXPECT_EQ(fixture.cancelled, 2);
    EXPECT_EQ(fixture.dismissed, 0);
    // Shows that the request went through the client and reached the sibling, not just the
    // fixture's counter.
    ASSERT_TRUE(job.sibling->cancelAsked());
    // The sibling confirms the stop, and with that the sheet goes to its cancelled page.
    job.sibling->result({{"status", "cancelled"}});
    ASSERT_TRUE(titleIs(*sheet, QStringLiteral("已取消")));
    EXPECT_TRUE(named<QPushButton>(*sheet, "done"));
    EXPECT_TRUE(screenshot(*sheet, QStringLiteral("sibling-progress-cancelled")));
    // Once it has ended, Escape is "知道了".
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(fixture.dismissed, 1);
    // Still two: the last Escape went to dismiss, because there was no running job left to cancel.
    EXPECT_EQ(fixture.cancelled, 2);
}
