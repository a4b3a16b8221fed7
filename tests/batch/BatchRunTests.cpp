/*
 * Drives batch runs through `manager.run()` and checks what they leave behind: item stages, files
 * on disk, the run summary, log lines and notices. Most tests build a RunHarness, list clips at a
 * chosen stage, script the fake recogniser or adapter, start a run, wait on the handle it returns
 * and then read the results. Hooks in the shared scripts let a test act in the middle of a phase,
 * and `hold` keeps a recognition open until the test ends it. Files, stages and subtitle URLs a
 * run depends on have to be in place before it is started.
 */
#include "BatchRunTestSupport.h"

#include "batch/common/BatchOutputMark.h"
#include "LegacyEncoding.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchBurnPhase.h"
#include "batch/run/BatchRunControl.h"
#include "media/FFmpegDecoders.h"
#include "media/MediaProbe.h"
#include "playback/PreviewProxyCache.h"
#include "services/AppLanguage.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/SubtitleSplit.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DeepLDocumentService.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/TranslationHttpClient.h"
#include "LoopbackHttpServer.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace batchruntest;

namespace {

// Mean absolute difference of the grey levels of two equally sized
// pictures over the rows [top, bottom).
double bandDifference(const QImage &left, const QImage &right, int top, int bottom)
{
    // As 8-bit grey each pixel is one byte, so `x` indexes pixels directly. The width of the first
    // picture is used for both, so the caller has to check that the sizes match.
    const QImage a = left.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = right.convertToFormat(QImage::Format_Grayscale8);
    double total = 0;
    qint64 count = 0;
    for (int y = top; y < bottom; ++y) {
        const uchar *rowA = a.constScanLine(y);
        const uchar *rowB = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            total += std::abs(int(rowA[x]) - int(rowB[x]));
            ++count;
        }
    }
    // An empty band gives 0 instead of a division by zero. Otherwise the result runs from 0 to
    // 255: if half the pixels differ by 16 and the rest are equal, it is 8.
    return count ? total / double(count) : 0;
}

// Names starting with a dot in the folder itself, not in its subfolders. The tests call it after a
// run to see that no hidden working file stayed behind; a folder that does not exist also gives an
// empty list.
QStringList hiddenFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
}

// Where the main subtitle file of a listed video lies under the manager's current style, so it has
// to be asked with the style the run used. The empty suffix leaves the whole name to srtFileName,
// with the split tier and length cap of the layout picked for this item. The video must be in the
// list, as the item is used unchecked.
QString translatedSubtitlePath(const BatchSubtitleManager &manager, const QString &relativePath)
{
    const BatchSubtitleItem *item = manager.item(relativePath);
    const BatchSubtitleStyle &style = manager.style();
    const BatchSubtitleLayout &layout = style.layout(*item);
    return manager
        .outputs().outputURL(*item, QString(),
                   BatchOutputNaming::srtFileName(style.effectiveSubtitleMode(), layout.splitTier,
                                                  layout.maxCharsPerCue, style.splitTiming))
        .toLocalFile();
}

} // namespace

// Takes three videos from no subtitle to a burned video in one run: recognition writes a subtitle
// beside each, the fake adapter translates it and the real burn draws it. A fake logind on a
// private bus shows that the sleep lock is taken for the run and given back after it.
TEST(BatchRun, GenerateAndBurnTakesAFolderThroughEveryPhase)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    testsupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    testsupport::FakeLogin1 login1(bus.connect(QStringLiteral("login1")));
    ASSERT_TRUE(login1.isRegistered());
    const QDBusConnection client = bus.connect(QStringLiteral("batch"));
    // Declared after the bus and the fake logind, so it is destroyed before them and its inhibitor
    // goes while both still exist.
    RunHarness harness({}, &client);
    harness.addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")});
    BatchSubtitleManager &manager = *harness.manager;

    const auto stop = manager.run().generateAndBurn();
    // Checked with no turn of the event loop in between: the run counts as running, and as holding
    // off sleep, before generateAndBurn returns.
    EXPECT_TRUE(manager.runRecord().isRunning());
    EXPECT_TRUE(manager.runRecord().isPreventingSleep());
    // The lock request travels over the bus, so it reaches the fake logind only after the event
    // loop has turned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return login1.calls().size() == 1; }, 20000));
    // The reason given for the lock is the run's title, the same text that the start and end lines
    // in the log quote further down.
    EXPECT_EQ(login1.calls().first().why, "批量字幕：生成字幕并压制视频");
    EXPECT_EQ(login1.calls().first().what, "sleep:idle");
    ASSERT_TRUE(harness.waitForEnd(stop));

    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        const QString video = name + QStringLiteral(".mp4");
        SCOPED_TRACE(video.toStdString());
        EXPECT_EQ(harness.stage(video), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage(video).message.text().toStdString();
        // The recognised subtitle lies beside the video, the translated one
        // and the burned video in the output folder.
        const QString recognised = QDir(harness.videoFolder()).filePath(name + QStringLiteral(".srt"));
        ASSERT_TRUE(QFileInfo::exists(recognised));
        EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(recognised)).contains("Hello there"));
        const QString translated = translatedSubtitlePath(manager, video);
        EXPECT_TRUE(translated.startsWith(harness.outputFolder()));
        const TimedTexts cues = SRTCodec::read(QString::fromUtf8(testsupport::readFile(translated))).cues;
        ASSERT_FALSE(cues.isEmpty());
        // The fake adapter puts this prefix before each text, so the cue did go through
        // translation and is not the recognised line copied across.
        EXPECT_TRUE(cues.first().text.startsWith("译文："));
        const QString burned = burnedVideoPath(manager, video);
        // The suffix is spelled out because burnedVideoPath gets its answer from the naming code
        // itself and would agree with a wrong suffix.
        EXPECT_EQ(QFileInfo(burned).fileName(), name + QStringLiteral("_字幕烧录.mp4"));
        ASSERT_TRUE(QFileInfo::exists(burned));

        // The subtitle shows in the bottom band and nowhere else.
        const QImage source = MediaProbe::thumbnail(QUrl::fromLocalFile(harness.videoFolder() + "/" + video), 0.25, 320);
        // 0.25 s lies inside the first recognised segment, which runs from 0 to 1 s, so its
        // subtitle should be on screen. Both pictures are taken at the same moment so that the
        // drawn text is the main difference.
        const QImage output = MediaProbe::thumbnail(QUrl::fromLocalFile(burned), 0.25, 320);
        ASSERT_EQ(source.size(), output.size());
        const int height = source.height();
        // With 180 rows, the lower band is rows 135 to 179 and the upper one rows 0 to 59.
        // Encoding again changes a picture a little everywhere, so the upper band is allowed up to
        // 4 instead of 0, while the drawn text has to lift the lower band above 8.
        EXPECT_GT(bandDifference(source, output, height * 3 / 4, height), 8.0);
        EXPECT_LT(bandDifference(source, output, 0, height / 3), 4.0);
    }
    EXPECT_TRUE(hiddenFiles(harness.outputFolder()).isEmpty()) << hiddenFiles(harness.outputFolder()).join(" ").toStdString();

    EXPECT_FALSE(manager.runRecord().isRunning());
    EXPECT_FALSE(manager.runRecord().isPreventingSleep());
    EXPECT_FALSE(manager.runRecord().runPlan());
    // The plan goes with the run, but the summary outlasts it and is what can still be read once
    // nothing is running.
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 3);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->failed, 0);
    EXPECT_FALSE(manager.runRecord().lastRunSummary()->wasStopped);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->outputFolderName, BatchOutputNaming::outputFolderName());
    // Three recognised subtitles beside the videos, three translations and
    // three videos in the output folder.
    EXPECT_EQ(manager.runRecord().lastRunSummary()->subtitleFilesWritten, 6);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->videosWritten, 3);
    // Each place is named once however many files went there: nine files give two entries, the
    // output folder and the folder of the source videos.
    EXPECT_EQ(placeTexts(*manager.runRecord().lastRunSummary()),
              QStringList({QDir::toNativeSeparators(harness.outputFolder()), QStringLiteral("原视频所在目录")}));
    EXPECT_FALSE(manager.runRecord().activeProgress());
    EXPECT_TRUE(harness.logged("开始跑批「批量字幕：生成字幕并压制视频」：计划 BatchRunPlan("));
    EXPECT_TRUE(harness.logged("跑批「批量字幕：生成字幕并压制视频」结束：BatchRunSummary(finished: 3"));
    ASSERT_EQ(harness.notices.size(), 1);
    EXPECT_EQ(harness.notices.first().succeeded, 3);
    EXPECT_EQ(harness.notices.first().failed, 0);
    EXPECT_EQ(harness.notices.first().outputFolderName, BatchOutputNaming::outputFolderName());
    EXPECT_FALSE(harness.notices.first().appIsActive);
    // The idle-sleep lock is let go with the run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return login1.isReleased(0); }, 20000));
}

// Holds two runs. In the first, rate limits pause the run twice and each resume asks again for the
// refused batch alone. In the second, with a harness of its own, a stop during the pause has to
// give back the item and remove the extracted subtitle.
TEST(BatchRun, QuotaPauseResumesWithoutPayingTwiceAndAStopReturnsTheItem)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    harness.addClips({QStringLiteral("talk.mp4")}, BatchSubtitleStage::Kind::srtReady);
    const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("talk.srt"));
    // The fake adapter takes at most two texts at a time, so four cues make two batches. The
    // refused text is cue 3, so the first batch succeeds and the second, cues 3 and 4, is the one
    // that is held up.
    testsupport::writeFile(original, "1\n00:00:00,000 --> 00:00:01,000\nGood morning everyone.\n\n"
                                     "2\n00:00:01,000 --> 00:00:02,000\nWelcome to the meeting.\n\n"
                                     "3\n00:00:02,000 --> 00:00:03,000\nLet us begin with the plan.\n\n"
                                     "4\n00:00:03,000 --> 00:00:04,000\nThat is all for today.\n");
    manager.setOriginalSRTURLs({{QStringLiteral("talk.mp4"), QUrl::fromLocalFile(original)}});
    harness.adapter->rateLimitedText = QStringLiteral("Let us begin with the plan.");
    harness.adapter->rateLimitsLeft = 2;
    // A translation of an earlier run is replaced, and kept in the Trash.
    const QString mainPath = translatedSubtitlePath(manager, "talk.mp4");
    QDir().mkpath(QFileInfo(mainPath).path());
    testsupport::writeFile(mainPath, "1\n00:00:00,000 --> 00:00:01,000\nan earlier translation\n");
    // Marked as placed, as a run's own output would be, so that the planted text passes for an
    // earlier translation.
    ASSERT_TRUE(BatchOutputMark::markPlaced(mainPath));
    const QString trashed = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QStringLiteral("Trash/files/") + QFileInfo(mainPath).fileName());
    // A leftover of the same name is cleared first. The newly trashed file could otherwise be
    // given another name, and the check at the end would read the old one.
    QFile::remove(trashed);

    const auto stop = manager.run().generateSubtitles();
    // One turn per refusal. The harness's translator tries a batch once, so each rate limit
    // becomes a pause instead of being retried out of sight.
    for (int pause = 1; pause <= 2; ++pause) {
        SCOPED_TRACE(pause);
        ASSERT_TRUE(batchtest::waitFor([&] { return manager.runRecord().quotaNote().has_value(); }));
        EXPECT_EQ(manager.runRecord().quotaNote()->badge.text(), "翻译额度/限流，已自动暂停");
        EXPECT_TRUE(manager.runRecord().quotaNote()->detail.text().contains("talk"));
        EXPECT_TRUE(manager.run().pauseGate().isPaused);
        // The video stays in hand through the pause: its stage is still translating, neither
        // failed nor put back.
        EXPECT_EQ(harness.stage("talk.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::translating));
        manager.run().togglePause(); // 继续
        // The note has to be gone as soon as togglePause returns. If it lingered, the next waitFor
        // would take it for the second pause and the loop would check the same pause twice.
        EXPECT_FALSE(manager.runRecord().quotaNote());
    }
    ASSERT_TRUE(harness.waitForEnd(stop));
    // Subtitles were all this run was asked for.
    EXPECT_EQ(harness.stage("talk.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done));

    // The first batch went once; only the limited one was asked again.
    const QStringList first{QStringLiteral("Good morning everyone."), QStringLiteral("Welcome to the meeting.")};
    EXPECT_EQ(harness.adapter->sentBatches.count(first), 1);
    // One sending of the first batch and three of the second: refused, refused, accepted.
    EXPECT_EQ(harness.adapter->sentBatches.size(), 4);
    const int characters = QStringLiteral("Good morning everyone.Welcome to the meeting.Let us begin with the plan."
                                          "That is all for today.")
                               .size();
    // Each text counts once, although the second batch was sent three times.
    EXPECT_EQ(manager.runRecord().runTranslatedCharacters(), characters);
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 1);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->translatedCharacters, characters);
    EXPECT_TRUE(harness.logged(QStringLiteral("translatedCharacters: %1,").arg(characters)));
    const TimedTexts cues =
        SRTCodec::read(QString::fromUtf8(testsupport::readFile(translatedSubtitlePath(manager, "talk.mp4")))).cues;
    ASSERT_EQ(cues.size(), 4);
    EXPECT_EQ(cues.at(2).text, "译文：Let us begin with the plan.");
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(trashed)).contains("an earlier translation"));
    EXPECT_TRUE(hiddenFiles(harness.outputFolder()).isEmpty());

    // A stop while paused: an embedded track's extracted copy is removed
    // and the item waits for translation again, so the list is not busy.
    QTemporaryDir scratch;
    const QString extracted = scratch.filePath(QStringLiteral("extracted.srt"));
    BatchSubtitleManager::Services services;
    // Plays the extraction of an embedded track: writes a file holding the text the adapter
    // refuses and hands over its path. From then on the run has charge of that file and has to
    // delete it.
    services.extractSubtitle = [extracted](const QUrl &, qint64) {
        testsupport::writeFile(extracted, "1\n00:00:00,000 --> 00:00:01,000\nLet us begin with the plan.\n");
        EmbeddedSubtitleExtraction extraction;
        extraction.srtPath = extracted;
        return QtFuture::makeReadyFuture(extraction);
    };
    RunHarness embedded(services);
    embedded.addClips({QStringLiteral("film.mp4")}, BatchSubtitleStage::Kind::srtReady);
    SubtitleTrackInfo track;
    track.id = 3;
    track.codec = QStringLiteral("SRT");
    embedded.manager->setEmbeddedSubtitleTracks({{QStringLiteral("film.mp4"), track}});
    embedded.adapter->rateLimitedText = QStringLiteral("Let us begin with the plan.");
    // Far more refusals than this run will meet, so it stays in its first pause until the test
    // stops it.
    embedded.adapter->rateLimitsLeft = 100;
    const auto stopEmbedded = embedded.manager->run().generateSubtitles();
    ASSERT_TRUE(batchtest::waitFor([&] { return embedded.manager->runRecord().quotaNote().has_value(); }));
    // The extracted copy is kept through the pause, since a resumed run could still need it. The
    // stop is what removes it, as checked below.
    EXPECT_TRUE(QFileInfo::exists(extracted));
    stopEmbedded->cancel();
    ASSERT_TRUE(embedded.waitForEnd(stopEmbedded));
    EXPECT_EQ(embedded.stage("film.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::srtReady));
    EXPECT_TRUE(embedded.logged("film.mp4：translating → srtReady"));
    EXPECT_FALSE(QFileInfo::exists(extracted));
    EXPECT_FALSE(embedded.manager->isBusy());
    EXPECT_FALSE(embedded.manager->runRecord().quotaNote());
    EXPECT_FALSE(embedded.manager->run().pauseGate().isPaused);
    // Nothing finished or failed, and the stop still ends with a summary
    // and its notice.
    ASSERT_TRUE(embedded.manager->runRecord().lastRunSummary());
    EXPECT_TRUE(embedded.manager->runRecord().lastRunSummary()->wasStopped);
    EXPECT_EQ(embedded.manager->runRecord().lastRunSummary()->finished, 0);
    EXPECT_EQ(embedded.manager->runRecord().lastRunSummary()->subtitleFilesWritten, 0);
    ASSERT_EQ(embedded.notices.size(), 1);
    EXPECT_TRUE(embedded.notices.first().wasStopped);
    EXPECT_TRUE(embedded.logged("wasStopped: true"));
}

// A credential store that counts its reads.
class CountingKeyStore final : public TranslationCredentialStoring {
public:
    void loadTranslationCredentials(TranslationProviderID, LoadCompletion completion) const override
    {
        // The method is const, so the count sits behind a pointer and can still be raised.
        ++*loads;
        // All the fields are filled in and the address is that of the local test server. A request
        // made by mistake would then get that far and be counted, instead of ending early for want
        // of a key.
        completion(TranslationCredentials{QStringLiteral("key"), QStringLiteral("app"), base, QStringLiteral("model")});
    }
    void saveTranslationCredentials(const TranslationCredentials &, TranslationProviderID,
                                    SaveCompletion completion) override
    {
        completion(std::nullopt);
    }
    // The address handed out with the key. It has to be set before a document loads credentials
    // from this store.
    QString base;
    std::shared_ptr<int> loads = std::make_shared<int>(0);
};

// 只转字形 into Chinese: whatever the subtitle holds (a bilingual one,
// English only, English with one Chinese name, Japanese), the batch makes no
// translation service, reads no key and sends nothing to the services on
// 127.0.0.1; Chinese lines are converted here, the rest is written as it
// is, and the item's note counts what had nothing to convert.
TEST(BatchRun, CharactersOnlyAsksNoServiceWhateverTheSubtitleHolds)
{
    // One subtitle to convert. `written` lists fragments that all have to appear in the output
    // file, and `note` is a fragment of the item's conversion note.
    struct Case {
        const char *name;
        QString target;
        QString srt;
        QStringList written;
        QString note;
    };
    // Builds one SRT block of one second: number 2 runs from 00:00:01 to 00:00:02. The seconds
    // have room for one digit, so numbers have to stay from 1 to 9. The text is filled in last, so
    // a percent sign in it is not taken for a place marker.
    const auto cue = [](int number, const QString &text) {
        return QStringLiteral("%1\n00:00:0%2,000 --> 00:00:0%3,000\n%4\n\n").arg(number).arg(number - 1).arg(number).arg(text);
    };
    // The note counts whole cues, not lines. In the bilingual case the first two cues each have a
    // Chinese line to convert, so their English lines do not count and the total is 1. Where no
    // cue changes at all, the note uses its other wording and names all of them.
    const QList<Case> cases{
        {"bilingual", QStringLiteral("繁體中文"),
         cue(1, QStringLiteral("我们明天去公园散步吧\nLet's go for a walk tomorrow"))
             + cue(2, QStringLiteral("后来发现头发变长了\nLater my hair had grown")) + cue(3, QStringLiteral("The end")),
         {QStringLiteral("我們明天去公園散步吧"), QStringLiteral("Let's go for a walk tomorrow"), QStringLiteral("The end")},
         QStringLiteral("1 条字幕没有需要转换的字形，保持原样")},
        {"English only", QStringLiteral("繁體中文"),
         cue(1, QStringLiteral("Let's go for a walk tomorrow")) + cue(2, QStringLiteral("Later my hair had grown")),
         {QStringLiteral("Let's go for a walk tomorrow"), QStringLiteral("Later my hair had grown")},
         QStringLiteral("没有需要转换的字形：2 条字幕都保持原样")},
        {"English with one Chinese name", QStringLiteral("繁體中文"),
         cue(1, QStringLiteral("We walked along 长安街 for an hour")) + cue(2, QStringLiteral("before the rain started")),
         {QStringLiteral("We walked along 長安街 for an hour"), QStringLiteral("before the rain started")},
         QStringLiteral("1 条字幕没有需要转换的字形，保持原样")},
        {"Japanese", QStringLiteral("简体中文"),
         cue(1, QStringLiteral("今日は東京の天気がとても良いですね。")) + cue(2, QStringLiteral("私は毎朝会社まで電車で通勤しています。")),
         {QStringLiteral("今日は東京の天気がとても良いですね。"), QStringLiteral("私は毎朝会社まで電車で通勤しています。")},
         QStringLiteral("没有需要转换的字形：2 条字幕都保持原样")},
    };
    // Both providers are tried because they can reach out in different ways: the documents made
    // below also carry a DeepL document service, which must stay silent as well.
    for (const TranslationProviderID provider : {TranslationProviderID::customOpenAICompatible, TranslationProviderID::deepL}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(rawValue(provider).toStdString() + ", " + c.name);
            // A request would be refused with 503, but the test does not rest on that: the server
            // counts requests, and the count has to stay 0.
            testsupport::LoopbackHttpServer service(
                [](const testsupport::HttpRequest &) { return testsupport::HttpResponse::text(503, "not here"); });
            TranslationHosts hosts;
            hosts.openAIBase = service.baseUrl() + QStringLiteral("/v1");
            // Each of these hosts is the loopback server, so a request sent by mistake stays on
            // this machine and is counted.
            hosts.gemini = hosts.baidu = hosts.deepLFree = hosts.deepLPaid = service.baseUrl();
            auto adaptersMade = std::make_shared<int>(0);
            auto store = std::make_shared<CountingKeyStore>();
            store->base = hosts.openAIBase;
            BatchSubtitleManager::Services services;
            // Uses the standard adapters instead of the harness's fake, wrapped so that each one
            // made is counted. The harness leaves makeDocument alone when a test supplies it.
            services.makeDocument = [hosts, adaptersMade, store] {
                auto http = std::make_shared<TranslationHttpClient>();
                TranslationAdapterFactory standard = makeTranslationAdapterFactory(hosts, http);
                auto factory = [standard, adaptersMade](TranslationProviderID id) {
                    ++*adaptersMade;
                    return standard(id);
                };
                return std::make_unique<SubtitleState>(
                    std::make_shared<BatchingSubtitleTranslator>(factory),
                    std::make_shared<DeepLDocumentService>(hosts, DeepLDocumentService::httpOperations(http, http)),
                    store);
            };
            RunHarness harness(services);
            BatchSubtitleManager &manager = *harness.manager;
            harness.addClips({QStringLiteral("talk.mp4")}, BatchSubtitleStage::Kind::srtReady);
            const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("talk.srt"));
            testsupport::writeFile(original, c.srt.toUtf8());
            manager.setOriginalSRTURLs({{QStringLiteral("talk.mp4"), QUrl::fromLocalFile(original)}});
            BatchSubtitleStyle style = manager.style();
            style.translationProviderID = provider;
            style.targetLanguageName = c.target;
            // The harness starts out with idiomatic conversion, which goes through a service, so
            // the mode under test has to be set here. With translatedOnly the file holds the
            // converted text without the original beside it.
            style.chineseScriptMode = ChineseScriptConversion::Mode::glyphOnly;
            style.subtitleMode = BilingualDisplayMode::translatedOnly;
            manager.setStyle(style);

            const auto stop = manager.run().generateSubtitles();
            ASSERT_TRUE(harness.waitForEnd(stop));
            EXPECT_EQ(harness.stage("talk.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
                << harness.stage("talk.mp4").message.text().toStdString();
            EXPECT_EQ(service.requestCount(), 0) << "a characters-only batch reached the service";
            EXPECT_EQ(*adaptersMade, 0) << "a translation service was made";
            EXPECT_EQ(*store->loads, 0) << "a key was read";
            EXPECT_EQ(manager.runRecord().runTranslatedCharacters(), 0);
            const BatchSubtitleItem *item = manager.item(QStringLiteral("talk.mp4"));
            // Both the item and its note are checked before use, since the next lines read through
            // them.
            ASSERT_TRUE(item && item->conversionNote);
            EXPECT_TRUE(item->conversionNote->detail.text().contains(c.note))
                << item->conversionNote->detail.text().toStdString();
            const QString written = QString::fromUtf8(testsupport::readFile(translatedSubtitlePath(manager, "talk.mp4")));
            for (const QString &text : c.written)
                EXPECT_TRUE(written.contains(text)) << written.toStdString();
        }
    }
}

// Subtitles saved beside the videos by other programs come in every
// encoding; the batch reads them as the single-file import does.
TEST(BatchRun, SubtitlesBesideTheVideosAreReadInTheEncodingTheyWereSavedIn)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    // `bytes` is what lies on disk and `text` is the line that has to come out of it once it has
    // been decoded.
    struct Sibling {
        QString video;
        QString text;
        QByteArray bytes;
    };
    const auto file = [](const QString &text) {
        return QStringLiteral("1\n00:00:00,000 --> 00:00:01,500\n%1\n").arg(text);
    };
    const QString gbk = QStringLiteral("我们明天再讨论这个问题");
    const QString big5 = QStringLiteral("謝謝你們今天來看我");
    const QString utf16 = QStringLiteral("字幕是 UTF-16 的");
    const QString latin1 = QStringLiteral("Ça va très bien, à demain à la gare.");
    // The UTF-16 file starts with FF FE, the byte order mark of its little-endian form. The other
    // three carry no mark, so their encoding has to be worked out from the bytes alone.
    const QList<Sibling> siblings{
        {QStringLiteral("gbk.mp4"), gbk, testsupport::encoded(file(gbk), "GBK")},
        {QStringLiteral("big5.mp4"), big5, testsupport::encoded(file(big5), "BIG5")},
        {QStringLiteral("utf16.mp4"), utf16, testsupport::encoded(file(utf16), "UTF-16LE").prepend("\xFF\xFE")},
        {QStringLiteral("latin1.mp4"), latin1, testsupport::encoded(file(latin1), "ISO-8859-1")},
    };
    QDir().mkpath(harness.videoFolder());
    const QDir folder(harness.videoFolder());
    for (const Sibling &sibling : siblings) {
        // The files are laid out by hand and not with addClips, because here the scan itself has
        // to list the videos and pair each with the subtitle of the same base name.
        ASSERT_TRUE(QFile::copy(clipTemplate(), folder.filePath(sibling.video)));
        testsupport::writeFile(folder.filePath(QFileInfo(sibling.video).completeBaseName() + QStringLiteral(".srt")),
                               sibling.bytes);
    }
    // Scanning goes on after the call returns, so the stages can be read only once the list is
    // idle.
    manager.intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(manager));
    QSet<QString> all;
    for (const Sibling &sibling : siblings) {
        EXPECT_EQ(harness.stage(sibling.video), BatchSubtitleStage(BatchSubtitleStage::Kind::srtReady));
        all.insert(sibling.video);
    }
    manager.setSelectedIDs(all);
    // Into English, so every text goes through the service: into Chinese
    // with glyphs only, the Chinese ones would be converted here instead.
    BatchSubtitleStyle style = manager.style();
    style.targetLanguageName = QStringLiteral("English");
    manager.setStyle(style);

    const auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    for (const Sibling &sibling : siblings) {
        SCOPED_TRACE(sibling.video.toStdString());
        // Burning is off in this harness: the written subtitles finish the video.
        EXPECT_EQ(harness.stage(sibling.video), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage(sibling.video).message.text().toStdString();
        // Whatever encoding the source had, the written subtitle is read as UTF-8.
        const QByteArray written = testsupport::readFile(translatedSubtitlePath(manager, sibling.video));
        ASSERT_FALSE(written.isEmpty());
        const TimedTexts cues = SRTCodec::read(QString::fromUtf8(written)).cues;
        ASSERT_EQ(cues.size(), 1);
        EXPECT_TRUE(cues[0].text.contains(QStringLiteral("译文：") + sibling.text)) << cues[0].text.toStdString();
    }
}

// The processing order decides which video a phase takes first: the list's
// order, or the shortest first with unknown durations last.
TEST(BatchRun, EachPhaseTakesTheVideosInTheChosenOrder)
{
    struct Case {
        BatchProcessingOrder order;
        QStringList expected;
    };
    for (const Case &c : {Case{BatchProcessingOrder::listed, {"long.mp4", "unknown.mp4", "short.mp4", "mid.mp4"}},
                          Case{BatchProcessingOrder::durationAscending,
                               {"short.mp4", "mid.mp4", "long.mp4", "unknown.mp4"}}}) {
        SCOPED_TRACE(int(c.order));
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        harness.addClips({QStringLiteral("long.mp4"), QStringLiteral("unknown.mp4"), QStringLiteral("short.mp4"),
                          QStringLiteral("mid.mp4")});
        // addClips lists each clip as 2 s long, so the lengths are replaced. In ascending order 4,
        // 20 and 90 come first, and the 0 goes last although it is the smallest number, because it
        // means the length is unknown.
        const QMap<QString, double> durations{{QStringLiteral("long.mp4"), 90}, {QStringLiteral("unknown.mp4"), 0},
                                              {QStringLiteral("short.mp4"), 4}, {QStringLiteral("mid.mp4"), 20}};
        manager.updateItems([](const BatchSubtitleItem &) { return true; },
                            [&](BatchSubtitleItem &item) { item.durationSeconds = durations.value(item.relativePath); });
        BatchSubtitleStyle style = manager.style();
        style.processingOrder = c.order;
        manager.setStyle(style);
        QStringList taken;
        // Called once per recognition, while its video is at generatingSRT. With one video in hand
        // at a time each call adds one name; two at once would add extra names and fail the
        // comparison.
        harness.recognition->whileRunning = [&] {
            for (const BatchSubtitleItem &item : manager.items()) {
                if (item.stage.kind == BatchSubtitleStage::Kind::generatingSRT)
                    taken << item.relativePath;
            }
        };

        const auto stop = manager.run().recognizeSubtitles();
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(taken, c.expected);
    }
}

// Held recognitions let the test decide when each job ends. A pause keeps the next video from
// starting, a stop lets the one in hand finish, and a job cancelled from outside leaves its video
// waiting, not failed.
TEST(BatchRun, StopWaitsForTheRecognitionInHandAndPauseHoldsTheNext)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    harness.addClips({QStringLiteral("1.mp4"), QStringLiteral("2.mp4"), QStringLiteral("3.mp4")});
    // FakeRecognizer looks at this as a job starts, so it has to be set before the run. After that
    // a job ends only when the test calls `release` or `cancel`.
    harness.recognition->hold = true;

    // Pause while the first item is recognised: it finishes, the second
    // waits for 继续.
    auto stop = manager.run().recognizeSubtitles();
    ASSERT_TRUE(batchtest::waitFor([&] { return harness.recognition->started == 1; }));
    EXPECT_EQ(harness.stage("1.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::generatingSRT));
    manager.run().togglePause();
    harness.recognition->release();
    ASSERT_TRUE(batchtest::waitFor([&] { return harness.stage("1.mp4").kind == BatchSubtitleStage::Kind::srtReady; }));
    // Paused between videos, none is in hand: the finished one's progress
    // is not shown as if it went on.
    EXPECT_TRUE(batchtest::waitFor([&] { return !manager.runRecord().activeProgress(); }, 20000))
        << manager.runRecord().activeProgress()->label.text().toStdString();
    EXPECT_TRUE(manager.run().isPaused());
    QTest::qWait(600); // several gate polls
    EXPECT_EQ(harness.recognition->started, 1);
    EXPECT_EQ(harness.stage("2.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::pendingSRT));
    manager.run().togglePause();
    ASSERT_TRUE(batchtest::waitFor([&] { return harness.recognition->started == 2; }));

    // Stop while the second one is recognised: the recognition goes on and
    // the run ends once it has, with the third never started.
    stop->cancel();
    // Nothing signals that nothing happened, so the event loop is left to turn for a while before
    // the test checks that the run still waits for the held job.
    QTest::qWait(600);
    EXPECT_FALSE(stop->isFinished());
    EXPECT_EQ(harness.stage("2.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::generatingSRT));
    // The fake clears `release` whenever a job ends, so finding it set shows that the stop did not
    // end this one.
    ASSERT_TRUE(harness.recognition->release);
    harness.recognition->release();
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_EQ(harness.stage("2.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::srtReady));
    EXPECT_TRUE(QFileInfo::exists(QDir(harness.videoFolder()).filePath(QStringLiteral("2.srt"))));
    EXPECT_EQ(harness.stage("3.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::pendingSRT));
    EXPECT_EQ(harness.recognition->started, 2);
    EXPECT_TRUE(manager.failedItems().isEmpty());
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_TRUE(manager.runRecord().lastRunSummary()->wasStopped);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->failed, 0);
    // A run that only recognises counts a video as finished once its subtitle is written. That is
    // the case for the first two, though the second was completed after the stop.
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 2);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->subtitleFilesWritten, 2);
    ASSERT_EQ(harness.notices.size(), 1);
    EXPECT_TRUE(harness.notices.first().wasStopped);
    EXPECT_EQ(harness.notices.first().succeeded, 2);
    EXPECT_EQ(harness.notices.first().failed, 0);
    EXPECT_FALSE(manager.runRecord().isRunning());
    EXPECT_FALSE(manager.run().pauseGate().isPaused);
    // Nothing is in hand once the run has stopped: no row keeps a progress line.
    EXPECT_FALSE(manager.runRecord().activeProgress());
    // The default backend is the on-device one.
    EXPECT_EQ(harness.recognition->siblingFlags, QList<bool>({false, false}));

    // A job cancelled from outside the run is no failure either: the video
    // waits for its subtitle again.
    stop = manager.run().recognizeSubtitles();
    // The end of the previous job cleared `cancel`, so a function here means that a new job has
    // started and is being held.
    ASSERT_TRUE(batchtest::waitFor([&] { return harness.recognition->cancel != nullptr; }));
    harness.recognition->cancel();
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_EQ(harness.stage("3.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::pendingSRT));
    EXPECT_TRUE(manager.failedItems().isEmpty());
}

// With nothing to work on, these three entry points return a null handle and start no run. The
// empty log shows that not even a start line was written; a caller has to check the handle before
// it waits on it.
TEST(BatchRun, RetryWithNothingToDoStartsNoRun)
{
    RunHarness harness;
    EXPECT_EQ(harness.manager->run().retryFailed({}), nullptr);
    EXPECT_EQ(harness.manager->run().retryAllFailed(), nullptr);
    EXPECT_EQ(harness.manager->run().forceReprocessSelected(), nullptr);
    EXPECT_FALSE(harness.manager->runRecord().isRunning());
    EXPECT_TRUE(harness.logLines.isEmpty());
}

// Unlike the retry entry points, recognizeSubtitles gives a handle even when no listed video needs
// it. The plan then has no phases, and the run still ends with its log lines, a summary of zeros
// and one notice.
TEST(BatchRun, RecognizeOnlyOverItemsWithSubtitlesStillLogsAndSaysItWroteNothing)
{
    RunHarness harness;
    harness.addClips({QStringLiteral("x.mp4")}, BatchSubtitleStage::Kind::srtReady);
    const auto stop = harness.manager->run().recognizeSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_TRUE(harness.logged("开始跑批「批量字幕：识别字幕」：计划 BatchRunPlan(phases: []"));
    EXPECT_TRUE(harness.logged("跑批「批量字幕：识别字幕」结束：BatchRunSummary(finished: 0, failed: 0"));
    ASSERT_TRUE(harness.manager->runRecord().lastRunSummary());
    EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->finished, 0);
    EXPECT_EQ(harness.manager->runRecord().lastRunSummary()->subtitleFilesWritten, 0);
    EXPECT_TRUE(harness.manager->runRecord().lastRunSummary()->outputPlaces.isEmpty());
    ASSERT_EQ(harness.notices.size(), 1);
    EXPECT_EQ(harness.notices.first().succeeded, 0);
    EXPECT_FALSE(harness.manager->runRecord().isPreventingSleep());
    EXPECT_EQ(harness.recognition->started, 0);
}

namespace {

// Notes which sources a burn asks proxies for and which proxies it gives back, and leaves the work
// to a real PreviewProxyCache in a folder of the test's own.
class RecordingProxies final : public ExportProxyProviding {
public:
    explicit RecordingProxies(const QString &folder) : cache_(PreviewProxyCache::Environment{folder, {}, {}, {}, {}}) {}
    QFuture<QUrl> proxyForExport(const QUrl &source, const MediaMetadata &metadata,
                                 TranscodeEngine::HandleCallback onHandle) override
    {
        // The file the path leads to as asked: the run hands over paths
        // that go through the folder it pinned.
        requested << QUrl::fromLocalFile(QFileInfo(source.toLocalFile()).canonicalFilePath());
        return cache_.proxyForExport(source, metadata, std::move(onHandle));
    }
    void releaseExport(const QUrl &proxy) override
    {
        released << proxy;
        cache_.releaseExport(proxy);
    }
    // Exports that still hold the proxy. It has to be back at 0 after a run, or the cache would go
    // on counting the proxy as in use.
    int leases(const QUrl &proxy) const { return cache_.exportLeaseCount(proxy); }

    QList<QUrl> requested;
    QList<QUrl> released;

private:
    PreviewProxyCache cache_;
};

// Restores the decoder list however the test ends.
struct DecodableCodecs {
    // Replaces the list of codecs that count as decodable, so the result does not depend on the
    // machine. The source is shared by the whole process and would carry over into later tests if
    // the destructor did not undo it.
    explicit DecodableCodecs(QSet<QString> codecs)
    {
        // The set is captured by value, because the parameter is gone by the time the source is
        // asked.
        FFmpegDecoders::setSource([codecs] { return codecs; });
    }
    ~DecodableCodecs() { FFmpegDecoders::setSource({}); }
};

} // namespace

// Two .mkv videos go into the burn with their subtitles already on disk. The HEVC one is read
// through a proxy and finishes; the MPEG-4 one is refused with a message, and no output file is
// left for it.
TEST(BatchRun, BurnReadsProxiesForOtherContainersRefusesUndecodableCodecsAndTrashesOldOutputs)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    QTemporaryDir proxyFolder;
    RecordingProxies proxies(proxyFolder.filePath(QStringLiteral("PreviewProxy")));
    BatchSubtitleManager::Services services;
    services.proxies = &proxies;
    RunHarness harness(services);
    BatchSubtitleManager &manager = *harness.manager;
    // The two videos are made before addClips is called. That helper copies its H.264 template
    // only where no file exists yet, so these keep their own codecs.
    QDir().mkpath(harness.videoFolder());
    const QString hevc = QDir(harness.videoFolder()).filePath(QStringLiteral("hevc.mkv"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=15:duration=2", "-f", "lavfi",
                                   "-i", "sine=frequency=330:duration=2", "-c:v", "libx265", "-preset", "ultrafast",
                                   "-x265-params", "log-level=error", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                   "-shortest", hevc});
    const QString mpeg4 = QDir(harness.videoFolder()).filePath(QStringLiteral("old.mkv"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=15:duration=2", "-c:v", "mpeg4",
                                   mpeg4});
    harness.addClips({QStringLiteral("hevc.mkv"), QStringLiteral("old.mkv")}, BatchSubtitleStage::Kind::translated);
    // The videos are listed as translated, so this run does not make their subtitles, and the burn
    // has to find these files where it looks for them.
    for (const QString &name : {QStringLiteral("hevc.mkv"), QStringLiteral("old.mkv")}) {
        const QString subtitle = translatedSubtitlePath(manager, name);
        QDir().mkpath(QFileInfo(subtitle).path());
        testsupport::writeFile(subtitle, "1\n00:00:00,000 --> 00:00:02,000\n译文：第一行字幕\n");
    }
    // An output of an earlier run goes to the Trash, not away.
    const QString burned = burnedVideoPath(manager, QStringLiteral("hevc.mkv"));
    testsupport::writeFile(burned, "an earlier output");
    ASSERT_TRUE(BatchOutputMark::markPlaced(burned));
    const QString trashed = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QStringLiteral("Trash/files/") + QFileInfo(burned).fileName());
    // Clears a namesake from the Trash, so that what is read there after the run can only be the
    // file planted above.
    QFile::remove(trashed);

    // In force until the end of the test. MPEG-4, the codec of old.mkv, is not in the set, and
    // that is what gets the video refused whatever the machine could decode.
    DecodableCodecs decodable({QStringLiteral("H.264"), QStringLiteral("HEVC")});
    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));

    EXPECT_EQ(harness.stage("hevc.mkv"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
        << harness.stage("hevc.mkv").message.text().toStdString();
    // One request in all: the MPEG-4 video is turned down without a proxy being asked for. Paths
    // are compared in canonical form, as the run may reach the same file by another path.
    ASSERT_EQ(proxies.requested, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(hevc).canonicalFilePath())});
    ASSERT_EQ(proxies.released.size(), 1);
    EXPECT_EQ(proxies.leases(proxies.released.first()), 0);
    // The planted output was plain text, so a length above 1.5 s shows that a real video has taken
    // its place.
    EXPECT_EQ(MediaProbe::probe(QUrl::fromLocalFile(burned)).duration > 1.5, true);
    EXPECT_EQ(testsupport::readFile(trashed), "an earlier output");

    EXPECT_EQ(harness.stage("old.mkv"),
              BatchSubtitleStage::failed(verbatimMessage("生成视频失败：视频编码 MPEG-4 系统无法解码，暂不支持字幕预览与烧录（转换 Tab "
                                         "仍可正常转换该文件）")));
    EXPECT_FALSE(QFileInfo::exists(burnedVideoPath(manager, QStringLiteral("old.mkv"))));
    EXPECT_TRUE(hiddenFiles(harness.outputFolder()).isEmpty());
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->finished, 1);
    EXPECT_EQ(manager.runRecord().lastRunSummary()->failed, 1);
}

// Calls the rule directly, with no run: each row pairs a quality and a picture height with the
// video and audio bitrates expected for them.
TEST(BatchRun, BitratesFollowTheQualityChoiceAndThePictureHeight)
{
    using Option = SubtitleExportBitrateOption;
    struct Case {
        BatchVideoQuality quality;
        qint64 height;
        Option video;
        Option audio;
    };
    // For the small quality the steps go by height: 720 rows still get 1200, while 721 already get
    // 2500, so the boundary belongs to the lower step. A height of 0, as for a picture of unknown
    // size, gets 2500 and not the lowest step. High and balanced are each tried at one height.
    const QList<Case> cases{
        {BatchVideoQuality::high, 1080, Option::original(), Option::original()},
        {BatchVideoQuality::balanced, 1080, Option::encoderDefault(), Option::encoderDefault()},
        {BatchVideoQuality::small, 720, Option::custom(1200), Option::custom(128)},
        {BatchVideoQuality::small, 721, Option::custom(2500), Option::custom(128)},
        {BatchVideoQuality::small, 1440, Option::custom(5000), Option::custom(128)},
        {BatchVideoQuality::small, 1920, Option::custom(8000), Option::custom(128)},
        {BatchVideoQuality::small, 0, Option::custom(2500), Option::custom(128)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const auto [video, audio] = BatchBurnPhase::burnBitrates(c.quality, c.height);
        EXPECT_EQ(video, c.video);
        EXPECT_EQ(audio, c.audio);
    }
}

// Destroys the manager while a recognition is held open and then uses the run's handle, which the
// test still has.
TEST(BatchRun, AManagerGoneMidRunLeavesNothingBehindToCall)
{
    auto harness = std::make_unique<RunHarness>();
    harness->addClips({QStringLiteral("1.mp4")});
    harness->recognition->hold = true;
    const auto stop = harness->manager->run().recognizeSubtitles();
    ASSERT_TRUE(batchtest::waitFor([&] { return harness->recognition->started == 1; }));
    // Only the manager goes. The scripts, the log list and the notices belong to the harness and
    // live on, as does the handle in `stop`.
    harness->manager.reset();
    // The stop button of a run whose manager is gone does nothing.
    stop->cancel();
    // Gives timers and queued calls of the abandoned run time to come due. One that still reached
    // for the destroyed manager would do so here.
    QTest::qWait(300);
    // A run cut off this way never reports its end, so code that waited for isFinished on this
    // handle would wait in vain.
    EXPECT_FALSE(stop->isFinished());
}

// Each case scripts how one recognition ends and checks the stage and message that come of it.
// Whatever the ending, no `clip.srt` may be written.
TEST(BatchRun, RecognitionOutcomesBecomeStagesAndNeverOverwriteASubtitleBesideTheVideo)
{
    using Kind = BatchRecognizer::Outcome::Kind;
    // Four characters repeated 80 times make 320 in a single 30 s segment, like a recogniser stuck
    // on one phrase. The job reports success, so it is the run that has to look at the text and
    // refuse it.
    const QString loop = QStringLiteral("谢谢观看").repeated(80);
    struct Case {
        const char *name;
        bool sibling;
        Kind ending;
        QString failure;
        QList<TesselWhisperContract::Segment> segments;
        bool subtitleAppears;
        QString expected; // the failure text, or empty when adopted
    };
    const QList<Case> cases{
        {"on-device without result", false, Kind::noResult, {}, {}, false, QStringLiteral("识别没有返回结果")},
        {"sibling without result", true, Kind::noResult, {}, {}, false, QStringLiteral("TesselWhisper 未返回结果")},
        {"own failure", false, Kind::failed, QStringLiteral("模型文件损坏"), {}, false, QStringLiteral("模型文件损坏")},
        {"hallucination loop", false, Kind::succeeded, {}, {{0, 30, loop, {}, {}, {}}}, false,
         QStringLiteral("识别结果异常：")},
        {"subtitle put beside meanwhile", false, Kind::succeeded, {}, {}, true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunHarness harness;
        // The run takes its backend from this setting; the choice reaches makeRecognizer as the
        // flag compared below.
        harness.defaults->setBool(QStringLiteral("KlemvoUseTesselWhisperBackend"), c.sibling);
        harness.addClips({QStringLiteral("clip.mp4")});
        harness.recognition->ending = c.ending;
        harness.recognition->failureMessage = c.failure;
        // A case without segments keeps the two ordinary ones of the harness. The last case needs
        // them: its recognition must have good text to write and still leave the file alone.
        if (!c.segments.isEmpty())
            harness.recognition->segments = c.segments;
        // The extension is in capitals. Where file names are case-sensitive, `clip.SRT` and
        // `clip.srt` are two files, so looking for the lower-case name alone would overlook this
        // one.
        const QString beside = QDir(harness.videoFolder()).filePath(QStringLiteral("clip.SRT"));
        if (c.subtitleAppears) {
            // Runs just before the job reports success: the recognition has begun because there
            // was no subtitle, and its result is not yet written. That is the moment at which
            // another program could put one there.
            harness.recognition->whileRunning = [beside] {
                testsupport::writeFile(beside, "1\n00:00:00,000 --> 00:00:01,000\nThe user's own line\n");
            };
        }
        const auto stop = harness.manager->run().recognizeSubtitles();
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.recognition->siblingFlags, QList<bool>{c.sibling});
        const BatchSubtitleStage stage = harness.stage(QStringLiteral("clip.mp4"));
        const QString recognised = QDir(harness.videoFolder()).filePath(QStringLiteral("clip.srt"));
        // Holds for the adopted case too: the recognised text is dropped, not written next to the
        // subtitle that turned up.
        EXPECT_FALSE(QFileInfo::exists(recognised));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(stage, BatchSubtitleStage(BatchSubtitleStage::Kind::srtReady));
            const BatchSubtitleItem *item = harness.manager->item(QStringLiteral("clip.mp4"));
            ASSERT_TRUE(item->originalSRTNote);
            EXPECT_EQ(item->originalSRTNote->badge.text(), "已有同名字幕");
            EXPECT_TRUE(item->originalSRTNote->detail.text().contains("本次的识别结果**没有写入**"));
            EXPECT_EQ(harness.manager->originalSRTURLs().value(QStringLiteral("clip.mp4")), QUrl::fromLocalFile(beside));
            EXPECT_EQ(testsupport::readFile(beside), "1\n00:00:00,000 --> 00:00:01,000\nThe user's own line\n");
        } else {
            EXPECT_TRUE(stage.isFailed());
            EXPECT_TRUE(stage.message.text().startsWith(c.expected)) << stage.message.text().toStdString();
        }
    }
}

// Takes two videos through a forced rerun, a reburn and a retry. The steps build on each other:
// each relies on the stages and the burn setting that the one before it left.
TEST(BatchRun, EntryPointsSetUpTheirItemsAndWhetherRetriesBurn)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    harness.addClips({QStringLiteral("done.mp4"), QStringLiteral("ready.mp4")}, BatchSubtitleStage::Kind::done);
    const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("ready.srt"));
    testsupport::writeFile(original, "1\n00:00:00,000 --> 00:00:01,000\nHello again.\n");
    manager.setOriginalSRTURLs({{QStringLiteral("ready.mp4"), QUrl::fromLocalFile(original)}});
    // `done.mp4` stays at done with no subtitle on disk, and the reburn further down fails because
    // of that.
    manager.setStage(BatchSubtitleStage::Kind::translated, QStringLiteral("ready.mp4"));

    // Forcing only translated items: no burn, and the setting is kept.
    manager.setSelectedIDs({QStringLiteral("ready.mp4")});
    // Starts from false, so that a forced rerun which switched burning on would show.
    manager.runRecord().setLastRunIncludedBurn(false);
    auto stop = manager.run().forceReprocessSelected();
    ASSERT_TRUE(stop);
    // Read before the event loop turns: the plan is there when the entry point returns and is gone
    // once the run has ended.
    ASSERT_TRUE(manager.runRecord().runPlan());
    QList<BatchRunPhase> phases;
    for (const BatchRunPlan::Phase &phase : manager.runRecord().runPlan()->phases)
        phases << phase.phase;
    // A single phase: the item has its original subtitle, so nothing needs recognising, and no
    // burn is included.
    EXPECT_EQ(phases, QList<BatchRunPhase>({BatchRunPhase::prepare}));
    EXPECT_FALSE(manager.runRecord().lastRunIncludedBurn());
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_EQ(harness.stage("ready.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::translated));
    // The item ends at translated, where it began, so the log is the one place that shows it was
    // put back and done again.
    EXPECT_TRUE(harness.logged("ready.mp4：translated → srtReady"));

    // Nothing done selected: no run, but a retry burns from now on.
    EXPECT_EQ(manager.run().reburnSelected(), nullptr);
    EXPECT_TRUE(manager.runRecord().lastRunIncludedBurn());

    // A reburn puts done items back to translated first; with its subtitle
    // gone the burn fails that item, and a retry takes it through burn.
    manager.setSelectedIDs({QStringLiteral("done.mp4")});
    stop = manager.run().reburnSelected();
    ASSERT_TRUE(stop);
    // Already logged when the call returns: the items are put back as the run is set up, not when
    // the burn gets to them.
    EXPECT_TRUE(harness.logged("done.mp4：done → translated"));
    ASSERT_TRUE(harness.waitForEnd(stop));
    const BatchSubtitleStage failed = harness.stage("done.mp4");
    ASSERT_TRUE(failed.isFailed());
    EXPECT_TRUE(failed.message.text().startsWith("生成视频失败：")) << failed.message.text().toStdString();
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    EXPECT_EQ(manager.runRecord().lastRunSummary()->failed, 1);

    stop = manager.run().retryAllFailed();
    ASSERT_TRUE(stop);
    // Its stage comes from disk first: no subtitle, no original, so it
    // waits for recognition, and the plan reaches burn.
    ASSERT_TRUE(manager.runRecord().runPlan());
    // Three phases against the single one of the forced rerun: this video needs recognition first,
    // and the reburn left lastRunIncludedBurn true, so the retry goes on to the burn.
    EXPECT_EQ(manager.runRecord().runPlan()->phases.size(), 3);
    ASSERT_TRUE(harness.waitForEnd(stop));
    EXPECT_EQ(harness.stage("done.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
        << harness.stage("done.mp4").message.text().toStdString();
}

// Covers a run that ends with subtitles, first to its end and then stopped early. The two
// harnesses show that a finished video needs its translation written, while the files already
// written are counted either way.
TEST(BatchRun, ARunWithoutBurningFinishesItsVideosAndSaysWhatItWrote)
{
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    manager.setIncludesBurn(false);
    harness.addClips({QStringLiteral("a.mp4"), QStringLiteral("b.mp4")});
    // addClips lists the videos without a scan, so the state that a finished scan would leave is
    // set by hand.
    manager.intake().setScanState(BatchIntake::ScanState::Kind::ready);

    const auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    for (const QString &video : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}) {
        SCOPED_TRACE(video.toStdString());
        EXPECT_EQ(harness.stage(video), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << harness.stage(video).message.text().toStdString();
        EXPECT_EQ(manager.stageLabel(*manager.item(video)), QStringLiteral("已完成"));
        EXPECT_TRUE(QFileInfo::exists(translatedSubtitlePath(manager, video)));
        EXPECT_FALSE(QFileInfo::exists(burnedVideoPath(manager, video)));
    }
    EXPECT_EQ(manager.doneCount(), 2);
    ASSERT_TRUE(manager.runRecord().lastRunSummary());
    const BatchRunSummary summary = *manager.runRecord().lastRunSummary();
    EXPECT_EQ(summary.headline(), QStringLiteral("处理完成 · 成功 2 个"));
    // Two recognised subtitles beside the videos and two translations in the output folder.
    EXPECT_EQ(summary.subtitleFilesWritten, 4);
    EXPECT_EQ(summary.videosWritten, 0);
    EXPECT_EQ(placeTexts(summary),
              QStringList({QDir::toNativeSeparators(harness.outputFolder()), QStringLiteral("原视频所在目录")}));
    // The summary on screen follows a change of language.
    const QString outputFolder = QDir::toNativeSeparators(harness.outputFolder());
    // `summary` was copied before the switch and still follows it: its places are kept as messages
    // and put into words only when text() is called.
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(placeTexts(summary), QStringList({outputFolder, QStringLiteral("Beside the source videos")}));
    // The language belongs to the whole process, so it is put back here; later checks expect the
    // Chinese texts.
    AppLanguage::apply(AppLanguage::zhHans);
    ASSERT_EQ(harness.notices.size(), 1);
    EXPECT_EQ(harness.notices.first().succeeded, 2);
    EXPECT_FALSE(harness.notices.first().wasStopped);
    // The stages read back from disk agree for as long as nothing burns.
    manager.refreshStagesFromDisk();
    EXPECT_EQ(harness.stage("a.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::done));

    // A stop before any video was done: the item in hand is finished, the
    // next one is not started, and the run still ends with its summary.
    RunHarness stopped;
    stopped.manager->setIncludesBurn(false);
    stopped.addClips({QStringLiteral("c.mp4"), QStringLiteral("d.mp4")});
    stopped.recognition->hold = true;
    const auto stopping = stopped.manager->run().generateSubtitles();
    ASSERT_TRUE(batchtest::waitFor([&] { return stopped.recognition->started == 1; }));
    // The stop comes before the release, so the run already knows of it when the recognition
    // finishes. `c.mp4` keeps its new subtitle but is not taken on to translation.
    stopping->cancel();
    stopped.recognition->release();
    ASSERT_TRUE(stopped.waitForEnd(stopping));
    EXPECT_EQ(stopped.stage("c.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::srtReady));
    EXPECT_EQ(stopped.stage("d.mp4"), BatchSubtitleStage(BatchSubtitleStage::Kind::pendingSRT));
    ASSERT_TRUE(stopped.manager->runRecord().lastRunSummary());
    EXPECT_TRUE(stopped.manager->runRecord().lastRunSummary()->wasStopped);
    EXPECT_EQ(stopped.manager->runRecord().lastRunSummary()->finished, 0);
    EXPECT_EQ(stopped.manager->runRecord().lastRunSummary()->failed, 0);
    // The recognised subtitle of `c.mp4` counts as a file written even though no video was
    // finished: this run would have counted the video only once it was translated.
    EXPECT_EQ(stopped.manager->runRecord().lastRunSummary()->subtitleFilesWritten, 1);
    EXPECT_EQ(placeTexts(*stopped.manager->runRecord().lastRunSummary()), QStringList({QStringLiteral("原视频所在目录")}));
    ASSERT_EQ(stopped.notices.size(), 1);
    EXPECT_TRUE(stopped.notices.first().wasStopped);
}

// Puts an English and a Chinese cue through the portrait limit of 14 characters and checks the
// wording, length and screen time of the pieces.
TEST(BatchRun, ACharacterLimitIsKeptAndLeavesNoPieceTooShortToRead)
{
    // Cut into the fewest pieces that keep the limit, of near-equal length:
    // no stub too short to read, and no piece over the limit.
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    BatchSubtitleStyle style = manager.style();
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    // The texts expected below hold for a limit of 14. If the default changes, the test stops here
    // instead of failing on the texts.
    ASSERT_EQ(style.portrait.maxCharsPerCue, std::optional<int>(14));
    manager.setStyle(style);
    harness.addClips({QStringLiteral("portrait.mp4")}, BatchSubtitleStage::Kind::srtReady);
    QList<BatchSubtitleItem> items = manager.items();
    // addClips lists clips as 320×180. Swapping the sides makes the item portrait, so that the
    // style's portrait layout and its limit apply.
    items.first().pixelWidth = 180;
    items.first().pixelHeight = 320;
    manager.setItems(items);
    const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("portrait.srt"));
    testsupport::writeFile(original, "1\n00:00:00,000 --> 00:00:02,600\nSecond line for portrait C\n\n"
                                     "2\n00:00:03,000 --> 00:00:05,500\n我们今天一起去公园里散步然后回家吃饭吧\n");
    manager.setOriginalSRTURLs({{QStringLiteral("portrait.mp4"), QUrl::fromLocalFile(original)}});

    const auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    const QString written = translatedSubtitlePath(manager, QStringLiteral("portrait.mp4"));
    const TimedTexts cues = SRTCodec::read(QString::fromUtf8(testsupport::readFile(written))).cues;
    QStringList texts;
    for (const TimedText &cue : cues) {
        texts << cue.text;
        // The shortest source cue lasts 2.5 s. Filling the first piece to the limit would cut its
        // 19 characters into 14 and 5, and with time shared by length the stub would get about
        // 0.66 s. Near-equal pieces stay above 1 s.
        EXPECT_GE(cue.end - cue.start, 1.0) << cue.text.toStdString();
        EXPECT_LE(cue.text.size(), 14) << cue.text.toStdString();
    }
    // The English line has 26 characters and so needs two pieces; the cut at a space gives 11 and
    // 14. The Chinese line has 19 and no spaces, and becomes 10 and 9.
    EXPECT_EQ(texts, QStringList({QStringLiteral("Second line"), QStringLiteral("for portrait C"),
                                  QStringLiteral("我们今天一起去公园里"), QStringLiteral("散步然后回家吃饭吧")}));
    ASSERT_FALSE(cues.isEmpty());
    // Cutting must not move the outer edges: the first piece starts with the first cue and the
    // last ends with the second, at 5.5 s.
    EXPECT_DOUBLE_EQ(cues.first().start, 0.0);
    EXPECT_DOUBLE_EQ(cues.last().end, 5.5);
}

namespace {

// `characters` Chinese characters in no repeating pattern, without a space
// or a mark: what a subtitle written as one line gives.
QString longLine(int characters)
{
    QString text;
    text.reserve(characters);
    // A linear congruential generator with a fixed seed, so each call gives the same text and a
    // shorter one is the beginning of a longer one. The unsigned state wraps at 32 bits, which the
    // sequence relies on.
    quint32 state = 7;
    for (int i = 0; i < characters; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the upper 16 bits, as the low bits of such a generator repeat after short cycles.
        // The result lies from U+4E00 to U+6187, where each character is one UTF-16 unit, so the
        // text's size() equals `characters`.
        text += QChar(0x4E00 + int(state >> 16) % 5000);
    }
    return text;
}

} // namespace

// A run's documents cut a long subtitle into cues on the worker, recognised
// or read from beside the video, and what it writes is what the same cut
// gives at once.
TEST(BatchRun, ALongSubtitleIsCutIntoCuesOnTheWorker)
{
    // Counts the splits that went to the worker. It is shared because the run makes several
    // documents and each adds to the same number.
    auto workerSplits = std::make_shared<int>(0);
    BatchSubtitleManager::Services services;
    services.makeDocument = [workerSplits] {
        auto document = std::make_unique<SubtitleState>();
        SubtitleState *made = document.get();
        // The signal reports a change of state, so a split is counted only when the new state
        // reads as splitting, not when it ends. The document is also the context of the
        // connection, which therefore goes with it and never uses `made` after that.
        QObject::connect(&made->split(), &SubtitleSplit::isSplittingChanged, made, [workerSplits, made] {
            if (made->split().isSplitting())
                ++*workerSplits;
        });
        return document;
    };
    RunHarness harness(services);
    BatchSubtitleManager &manager = *harness.manager;
    manager.setIncludesBurn(false);
    BatchSubtitleStyle style = manager.style();
    // With originals only there is nothing to translate, so the plain documents made above do
    // without the fake adapter.
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    manager.setStyle(style);
    // Both texts have to be long enough for the cut to be handed to the worker. Much shorter ones
    // could be cut at once and leave the count below 3.
    const QString spoken = longLine(150'000);
    harness.recognition->segments = {{0.0, 2.0, spoken, {}, {}, {}}};
    harness.addClips({QStringLiteral("wide.mp4")});
    // A second call because addClips gives one stage to all its names: the first video still has
    // to be recognised, while this one has its subtitle.
    harness.addClips({QStringLiteral("portrait.mp4")}, BatchSubtitleStage::Kind::srtReady);
    QList<BatchSubtitleItem> items = manager.items();
    items.last().pixelWidth = 180;
    items.last().pixelHeight = 320;
    manager.setItems(items);
    const QString written = longLine(200'000);
    const QString original = QDir(harness.videoFolder()).filePath(QStringLiteral("portrait.srt"));
    // One cue of 600 s on a clip of 2 s. The times need not fit the video here, because nothing is
    // burned.
    testsupport::writeFile(original, SRTCodec::serializeUtf8({{0, 600, written}}));
    manager.setOriginalSRTURLs({{QStringLiteral("portrait.mp4"), QUrl::fromLocalFile(original)}});
    manager.intake().setScanState(BatchIntake::ScanState::Kind::ready);

    const auto stop = manager.run().generateSubtitles();
    ASSERT_TRUE(harness.waitForEnd(stop));
    for (const QString &video : {QStringLiteral("wide.mp4"), QStringLiteral("portrait.mp4")})
        EXPECT_EQ(harness.stage(video), BatchSubtitleStage(BatchSubtitleStage::Kind::done))
            << video.toStdString() << ": " << harness.stage(video).message.text().toStdString();
    // The recognised speech, then its subtitle and the one beside the
    // portrait video, each read into a document of the run.
    EXPECT_EQ(*workerSplits, 3);

    const TimedTexts cues =
        SRTCodec::read(QString::fromUtf8(testsupport::readFile(translatedSubtitlePath(manager, "portrait.mp4")))).cues;
    // The same splitter called directly, with the portrait limit of 14. Tier and limit have to
    // match the layout the run used, so a change to the style's defaults needs the same change
    // here.
    const TimedTexts atOnce = SentenceSplitter::split({{0, 600, written}}, SentenceSplitter::Tier::original, 14, false, false);
    // 200,000 characters at 14 or fewer each make at least 14,286 cues. Comparing the count and
    // the two end texts finds a shifted cut without going through them all.
    ASSERT_EQ(cues.size(), atOnce.size());
    EXPECT_EQ(cues.first().text, atOnce.first().text);
    EXPECT_EQ(cues.last().text, atOnce.last().text);
}
