/*
 * Drives the convert workspace from added files to finished output: a fixture builds an
 * application model over scratch settings, a view on top of it, and scripted answers in place of
 * dialogs. A typical test adds files, makes the view, sets the view's model, rebuilds the panel
 * and exports. Tests of real output make small clips with ffmpeg, run the queue and read the
 * result back with ffprobe; tests of layout, texts and rules use hand-written metadata over stub
 * files. The view is built on the application model, so it is made after it and dropped before it.
 */
#include "app/AppState.h"
#include "app/Playback.h"
#include "media/MediaDisplayText.h"
#include "media/MediaProbe.h"
#include "ui/playback/PlayerControlsOverlay.h"
#include "ui/playback/PlayerSurface.h"
#include "ui/playback/VideoFrameWidget.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "services/AppLanguage.h"
#include "services/SettingsStore.h"
#include "convert/ConvertCompletionAction.h"
#include "ui/convert/panel/ConvertControls.h"
#include "ui/convert/panel/ConvertModeView.h"
#include "ui/convert/panel/ConvertSettingsView.h"
#include "convert/UniqueOutputURL.h"
#include "ui/convert/panel/MediaInfoBarView.h"
#include "transcode/queue/QueueManager.h"
#include "app/ThemePalette.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/ElidedLabel.h"

#include "FakeMediaPlayer.h"
#include "RecordingDesktopServices.h"
#include "ReadableText.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingDesktopServices;
using testsupport::ScriptedPrompts;

// Takes the place of playback where a test needs no player: loading an item and ending a
// composition preview do nothing.
class NoPlayback final : public PlaybackControlling {
public:
    void load(const std::optional<MediaItem> &) override {}
    void endCompositionPreview() override {}
};

// Describes an H.264 file with one default AAC track without touching the disk. The playable flag
// is not set here, so tests that want the player to take the file set it themselves. Callers pass
// a duration of 0 for a file of unknown length.
MediaMetadata fakeVideo(qint64 width, qint64 height, double duration, qint64 bytes = 50'000'000)
{
    MediaMetadata metadata;
    metadata.width = width;
    metadata.height = height;
    metadata.duration = duration;
    metadata.fileSize = bytes;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.videoStreamIndex = 0;
    metadata.sourceFileExtension = QStringLiteral("mp4");
    AudioTrackInfo track;
    track.id = 1;
    track.codec = QStringLiteral("AAC");
    track.isDefault = true;
    metadata.audioTracks = {track};
    return metadata;
}

// The application model over scratch settings with the real queue and
// engine; files whose metadata the test gives are not probed.
class ConvertWorkspaceTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the settings store, the application model and the view
    // are gone before the folder with their files is removed.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> defaults = std::make_unique<SettingsStore>(dir.filePath("settings.json"));
    std::shared_ptr<RecordingDesktopServices> desktop = std::make_shared<RecordingDesktopServices>();
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    // Local path to the metadata the probe returns for it. It is looked up when a file is probed,
    // so an entry must be in place before the file is added. makeApp leaves the entries alone, so
    // they also serve a second application model.
    QHash<QString, MediaMetadata> given;
    std::unique_ptr<AppState> app;
    std::unique_ptr<ConvertModeView> view;
    // Not owned: the fake is moved into the application model's dependencies, so this pointer must
    // not be used after the next makeApp or TearDown.
    FakeMediaPlayer *player = nullptr; // with a real playback controller only
    int settingsOpened = 0;

    void SetUp() override { makeApp(); }
    // The view goes first, because it was built with a reference to the application model.
    void TearDown() override
    {
        view.reset();
        app.reset();
    }

    // Replaces the application model while keeping the settings store, the folder and the given
    // metadata, which lets a test check what outlasts a restart. The old view is dropped as well,
    // so makeView has to be called again before panel or model is used. SetUp has already called
    // this once without a player.
    void makeApp(bool withPlayer = false)
    {
        // View, then model, then the new model: the old one is gone before another is built over
        // the same settings store.
        view.reset();
        app.reset();
        player = nullptr;
        AppState::Dependencies deps;
        deps.engine = FFmpegTranscodeEngine::shared();
        deps.defaults = defaults.get();
        deps.log = [](KlemvoLogger::Level, const QString &) {};
        DetailProbes probes = DetailProbes::standard();
        // Paths registered through givenFile are answered from the table; the others, such as
        // clips made with ffmpeg, go to the real probe.
        probes.probe = [this](const QUrl &url) {
            const auto found = given.constFind(url.toLocalFile());
            return found != given.constEnd() ? *found : MediaProbe::probe(url);
        };
        // Both thumbnail makers return nothing, an empty image here and no value below, so no
        // picture has to be decoded from the stub files.
        probes.thumbnail = [](const QUrl &, double, double) { return QImage(); };
        probes.ffmpegThumbnail = [](const QUrl &, double, double) -> std::optional<QImage> { return std::nullopt; };
        deps.probes = probes;
        if (withPlayer) {
            auto fake = std::make_unique<FakeMediaPlayer>();
            // The raw pointer is taken before the move, since fake is empty afterwards.
            player = fake.get();
            deps.player = std::move(fake);
        } else {
            deps.playback = std::make_unique<NoPlayback>();
        }
        app = std::make_unique<AppState>(std::move(deps));
        // The action gets the recording desktop services, so a test can read the files it reveals
        // from desktop->revealed.
        app->queue().setCompletionAction(std::make_shared<ConvertCompletionAction>(defaults.get(), desktop));
    }

    // Needs a live application model. The view is shown and pending events are run, so that checks
    // of size and visibility see a finished layout. Settings made on an earlier view's widgets
    // have to be looked up anew, because the earlier view is destroyed by the assignment.
    void makeView(int width = 1100, int height = 900)
    {
        ConvertModeView::Services services;
        services.prompts = prompts;
        services.defaults = defaults.get();
        // Only counts the requests, so a test can tell that one click asked for the settings once.
        services.openSettings = [this] { ++settingsOpened; };
        view = std::make_unique<ConvertModeView>(*app, services);
        view->resize(width, height);
        view->show();
        QCoreApplication::processEvents();
    }

    // Adds the files and waits until every one of them has been probed.
    QList<QUuid> add(const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        app->addFiles(urls);
        // Comparing counts of probed files alone would pass for an empty list, 0 of 0, hence the
        // second condition on the number of paths. Files that are already in the model are counted
        // too: with two items present and one path, 2 >= 1 holds. A timeout is recorded but the
        // function goes on, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                int probed = 0;
                for (const MediaItem &item : app->items())
                    probed += item.metadata ? 1 : 0;
                return probed == app->items().size() && app->items().size() >= paths.size();
            },
            30000));
        // The ids follow the order of the paths, not that of the model, so callers can index them
        // by the path they passed. A path the model does not hold adds no id.
        QList<QUuid> ids;
        for (const QString &path : paths)
            for (const MediaItem &item : app->items())
                if (item.url.toLocalFile() == path)
                    ids << item.id;
        // Tests rely on this selection to move between one file and a batch: add({hd}) followed by
        // add({unknown}) leaves unknown as the file to export, although both are in the model.
        app->selectItems(ids);
        QCoreApplication::processEvents();
        return ids;
    }

    // Writes a stub so that the path exists, and registers the metadata so that the probe does not
    // have to read the stub. Call it before add. The size on disk has nothing to do with
    // metadata.fileSize, which is what the estimates are checked against for such files.
    QString givenFile(const QString &name, const MediaMetadata &metadata)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, "not really a video");
        given.insert(path, metadata);
        return path;
    }

    // Neither accessor checks for null: makeView must have run and the view must have its settings
    // page, which is why the tests add a file before they use them.
    ConvertSettingsView &panel() { return *view->settingsView(); }
    ConvertSettingsModel &model() { return *view->settingsModel(); }
    QString resultLine()
    {
        // The line is read from a fresh panel, so that it shows the model's present message. The
        // rebuild replaces child widgets, so look up pointers to them again after calling this. A
        // missing label reads as an empty string.
        panel().rebuild();
        auto *label = panel().findChild<QLabel *>(QStringLiteral("enqueuedMessage"));
        return label ? label->text() : QString();
    }
    void waitForQueueToRunDry()
    {
        // Waits in two stages. First a job has to appear within 5 seconds, since an empty queue
        // would otherwise pass for one that has run dry. A timeout in either stage ends only this
        // function, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app->queue().jobs().isEmpty(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Finished jobs are not enough while the run loop is still active, so both are
                // required. Being finished is not taken as success either: callers check the
                // status or the output themselves.
                if (app->queue().isRunLoopActive())
                    return false;
                for (const auto &job : app->queue().jobs())
                    if (!job->status().isFinished())
                        return false;
                return true;
            },
            120000));
    }
};

// Returns the bare values, one line for each stream that has the entry, without keys or section
// marks: a file with picture and sound gives two lines for stream=codec_name. If ffprobe cannot be
// started the result is an empty string, so a comparison with a codec name fails.
QString ffprobeEntry(const QString &path, const QString &entry)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", entry, "-of", "default=nw=1:nk=1", path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// Two sources share the name x.mov in different folders and go into one output folder, so the
// export has to tell them apart as x.mp3 and x-2.mp3. The test follows them from the button title
// through the folder dialog and the queue to the reveal at the end.
TEST_F(ConvertWorkspaceTest, AnAudioBatchToMp3IsQueuedNamedAndRevealed)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    QStringList sources;
    for (const char *folder : {"one", "two"}) {
        QDir(dir.path()).mkpath(QString::fromLatin1(folder));
        const QString path = dir.filePath(QStringLiteral("%1/x.mov").arg(QString::fromLatin1(folder)));
        // Two seconds of a small picture at 10 frames per second keep the work short; the sine
        // supplies the sound that the MP3 is made from.
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2", "-f", "lavfi",
                                       "-i", "sine=duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                                       "aac", "-shortest", path});
        sources << path;
    }
    const QString output = dir.filePath("out");
    QDir().mkpath(output);
    add(sources);
    makeView();

    // The settings come after makeView, since the settings model is reached through the view.
    model().selectMode(ConvertProcessingMode::audioOnly);
    model().setAudioFormatOption(ConvertAudioFormatOption::mp3);
    model().setCompletionAction(ConvertCompletionAction::Kind::revealInFileManager);
    panel().rebuild();
    EXPECT_EQ(panel().exportButton()->text(), QStringLiteral("导出 2 个 MP3"));

    // The answer has to be waiting before the click, because the export asks for the folder while
    // the click is being handled; the prompts are checked right after it.
    prompts->folderAnswers << QUrl::fromLocalFile(output);
    QTest::mouseClick(panel().exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompts->kinds(), QStringList{QStringLiteral("chooseFolder")});
    EXPECT_EQ(prompts->asked.first().message, QStringLiteral("2 个文件的音频将输出到这个目录"));
    EXPECT_EQ(resultLine(), QStringLiteral("已加入队列（2 个）"));
    waitForQueueToRunDry();

    const QString first = QDir(output).filePath("x.mp3");
    const QString second = QDir(output).filePath("x-2.mp3");
    EXPECT_EQ(ffprobeEntry(first, "stream=codec_name"), QStringLiteral("mp3"));
    EXPECT_EQ(ffprobeEntry(second, "stream=codec_name"), QStringLiteral("mp3"));
    // The reveal gets its own wait, because it is not covered by waitForQueueToRunDry and may
    // follow the last job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->revealed.isEmpty(); }, 5000));
    // Both files must come in a single reveal, in the order in which their sources were added.
    EXPECT_EQ(desktop->revealed.first(), (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    // The folder is remembered for the next export.
    EXPECT_EQ(defaults->stringValue(QStringLiteral("convert.lastOutputDirectory")), output);
}

// A one-file export picked over an existing file in the save dialog (which
// asked first) replaces that file; two batches into one folder, the second
// queued before the first has written anything, never meet on a name.
TEST_F(ConvertWorkspaceTest, AnExportReplacesOnlyTheFileChosenAndBatchesNeverShareAName)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    QStringList sources;
    for (const char *folder : {"one", "two"}) {
        QDir(dir.path()).mkpath(QString::fromLatin1(folder));
        const QString path = dir.filePath(QStringLiteral("%1/x.mov").arg(QString::fromLatin1(folder)));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2", "-f", "lavfi",
                                       "-i", "sine=duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                                       "aac", "-shortest", path});
        sources << path;
    }
    const QString output = dir.filePath("out");
    QDir().mkpath(output);
    add(sources);
    makeView();
    model().selectMode(ConvertProcessingMode::audioOnly);
    model().setAudioFormatOption(ConvertAudioFormatOption::mp3);
    panel().rebuild();

    // One folder answer for each of the two exports. Nothing waits between them, so x.mp3 and
    // x-2.mp3 may be no more than planned names when the second export picks its own, and it must
    // still go on to x-3.mp3 and x-4.mp3.
    prompts->folderAnswers << QUrl::fromLocalFile(output) << QUrl::fromLocalFile(output);
    panel().exporter().performExport();
    panel().exporter().performExport();
    waitForQueueToRunDry();
    QStringList written;
    for (const auto &job : app->queue().jobs()) {
        // The log text is printed with a failure, as the status check alone would not tell why a
        // job failed.
        EXPECT_TRUE(job->status().is<TranscodeJobStatus::Succeeded>()) << job->status().logText().toStdString();
        written << job->destinationURL().fileName();
    }
    // The queue order is set aside by sorting. As text '-' comes before '.', so x.mp3 stands last
    // in the expected list.
    written.sort();
    EXPECT_EQ(written, (QStringList{"x-2.mp3", "x-3.mp3", "x-4.mp3", "x.mp3"}));

    // One file, over a file of the user's picked in the dialog.
    add({sources.first()});
    const QString picked = QDir(output).filePath("picked.mp3");
    testsupport::writeFile(picked, "the user's old file");
    prompts->saveAnswers << QUrl::fromLocalFile(picked);
    panel().exporter().performExport();
    // Four jobs from the two batches stay in the queue, so this export is the fifth and last. The
    // size is asserted before last() is used.
    ASSERT_EQ(app->queue().jobs().size(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->queue().jobs().last()->status().isFinished(); }, 120000));
    EXPECT_TRUE(app->queue().jobs().last()->status().is<TranscodeJobStatus::Succeeded>())
        << app->queue().jobs().last()->status().logText().toStdString();
    // The old content was plain text, so an mp3 stream here shows that the file was really
    // replaced and not just left alone.
    EXPECT_EQ(ffprobeEntry(picked, "stream=codec_name"), QStringLiteral("mp3"));
}

// Covers a real encode towards a size target, and before it the refusal to write over the source.
// The refused exports come first so that the queue can be checked while it is still empty.
TEST_F(ConvertWorkspaceTest, AOneFileReencodeAtHalfTheSizeAndTheRefusedCases)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const QString source = dir.filePath("clip.mov");
    // Noise does not compress, so the encoder meets the bitrate it is given.
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=24:duration=4", "-f", "lavfi",
                                   "-i", "anoisesrc=duration=4", "-vf", "noise=alls=60:allf=t", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-b:v", "3000k", "-c:a", "aac", "-shortest", source});
    add({source});
    makeView();
    model().selectMode(ConvertProcessingMode::reencode);
    model().setReencodeTargetMode(ConvertReencodeTargetMode::ratio);
    model().setRatioPercent(50);
    panel().rebuild();
    EXPECT_EQ(panel().exportButton()->text(), QStringLiteral("导出 MP4"));

    // The source itself, directly and through a link, is refused before anything is queued.
    const QString link = dir.filePath("link.mov");
    // Without the link the second refusal would have nothing to test, so a failure to create it
    // ends the test.
    ASSERT_TRUE(QFile::link(source, link));
    // One save answer for each export. Each is turned down after its dialog, so the prompts
    // alternate between saveFile and notice.
    prompts->saveAnswers << QUrl::fromLocalFile(source) << QUrl::fromLocalFile(link);
    panel().exporter().performExport();
    panel().exporter().performExport();
    EXPECT_EQ(prompts->kinds(), (QStringList{"saveFile", "notice", "saveFile", "notice"}));
    EXPECT_EQ(prompts->asked.first().proposedName, QStringLiteral("clip-reencoded.mp4"));
    EXPECT_TRUE(app->queue().jobs().isEmpty());
    // A refused target must not be remembered as the last output folder, or later dialogs would
    // start there.
    EXPECT_FALSE(defaults->contains(QStringLiteral("convert.lastOutputDirectory")));

    const QString destination = dir.filePath("clip-reencoded.mp4");
    // Cleared so that the kinds checked below belong to this export alone and not to the two
    // refused ones.
    prompts->asked.clear();
    prompts->saveAnswers << QUrl::fromLocalFile(destination);
    QTest::mouseClick(panel().exportButton(), Qt::LeftButton);
    EXPECT_EQ(prompts->kinds(), QStringList{QStringLiteral("saveFile")});
    EXPECT_EQ(resultLine(), QStringLiteral("已加入队列：clip-reencoded.mp4"));
    waitForQueueToRunDry();
    // A ratio of 50 asks for 0.5. An encoder does not hit a size exactly on a clip of four
    // seconds, so anything between 0.3 and 0.7 passes; a 1,000,000 byte source may give 300,001 to
    // 699,999 bytes.
    const double ratio = double(QFileInfo(destination).size()) / double(QFileInfo(source).size());
    EXPECT_GT(ratio, 0.3) << ratio;
    EXPECT_LT(ratio, 0.7) << ratio;
    // The entry has one line for each stream, and the picture is expected on the first.
    EXPECT_EQ(ffprobeEntry(destination, "stream=codec_name").split('\n').first(), QStringLiteral("h264"));
}

// Thirty sound tracks beside the picture: at their lowest rate they take
// more than the sound's usual share, and the size shown must be the size the
// run aims at, or the miss is told.
TEST_F(ConvertWorkspaceTest, ManySoundTracksCompressToTheSizeTheEstimateShows)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const QString source = dir.filePath("languages.mp4");
    const int tracks = 30;
    // Input 0 is a noisy picture. The loop adds one tone for each track, from 200 Hz up to 200 +
    // 37 * 29 = 1273 Hz.
    QStringList arguments{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=6,noise=alls=60:allf=t"};
    for (int track = 0; track < tracks; ++track)
        arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=%1:duration=6").arg(200 + 37 * track);
    // The limit is inclusive, because input 0 is the picture and inputs 1 to 30 are the tones.
    // Without a map for each input ffmpeg would pick a single sound stream by itself.
    for (int input = 0; input <= tracks; ++input)
        arguments << "-map" << QString::number(input);
    arguments << "-c:v" << "libx264" << "-preset" << "veryfast" << "-b:v" << "1000k" << "-maxrate" << "1000k"
              << "-bufsize" << "2000k" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << "-b:a" << "64k" << source;
    testsupport::makeMediaFixture(arguments);
    add({source});
    // If the clip did not keep its thirty tracks the rest would prove nothing, so the probe's
    // count is asserted first.
    ASSERT_EQ(app->items().first().metadata->audioTracks.size(), tracks);
    makeView();
    model().selectMode(ConvertProcessingMode::reencode);
    model().setReencodeTargetMode(ConvertReencodeTargetMode::ratio);
    model().setRatioPercent(30);
    panel().rebuild();

    const qint64 sourceBytes = QFileInfo(source).size();
    // Whole-number arithmetic rounds down: 1,000,001 source bytes would give a target of 300,000.
    // The estimate may then differ by 2 percent, here 6,000 bytes either way.
    const qint64 target = sourceBytes * 30 / 100;
    const CompressionEstimator::Estimate shown = model().reencodeEstimate();
    EXPECT_NEAR(double(shown.estimatedOutputBytes), double(target), double(target) * 0.02);

    const QString destination = dir.filePath("languages-small.mp4");
    // Both answers are queued before the export, which asks for the confirmation and the
    // destination in one go.
    prompts->confirmAnswers << true; // a small picture bitrate for its height
    prompts->saveAnswers << QUrl::fromLocalFile(destination);
    panel().exporter().performExport();
    waitForQueueToRunDry();
    ASSERT_EQ(app->queue().jobs().size(), 1);
    // The pointer is null for a job in another state, so the assertion also stops the test for a
    // failed job before the notice is read below.
    const auto *done = app->queue().jobs().first()->status().as<TranscodeJobStatus::Succeeded>();
    ASSERT_TRUE(done);
    const qint64 written = QFileInfo(destination).size();
    // The size must not be reached by leaving sound out: the output has to hold as many audio
    // streams as the source.
    EXPECT_EQ(ffprobeEntry(destination, "stream=codec_type").count(QStringLiteral("audio")), tracks);
    // On its target (the engine's own margin), or the miss is reported.
    const bool onTarget = !CompressionEstimator::isFarAbovePlan(written, target);
    EXPECT_TRUE(onTarget || !done->notice.isEmpty())
        << "asked for " << target << " bytes, wrote " << written << " (" << 100.0 * written / sourceBytes
        << " % of the source) without a word";
}

// A file already within its cap is kept at its own size: copied as it is,
// said so, and a batch of such files is planned at what it weighs.
TEST_F(ConvertWorkspaceTest, AFileWithinItsCapIsCopiedAndSaidToBeWithinIt)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    QStringList sources;
    // Lengths of 2 to 7 seconds give six files of different weight, so the batch total checked at
    // the end is a real sum and not a multiple of one size.
    for (int index = 0; index < 6; ++index) {
        const QString path = dir.filePath(QStringLiteral("small-%1.mp4").arg(index));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i",
                                       QStringLiteral("testsrc2=size=160x120:rate=10:duration=%1").arg(2 + index),
                                       "-f", "lavfi", "-i", QStringLiteral("sine=duration=%1").arg(2 + index), "-c:v",
                                       "libx264", "-preset", "ultrafast", "-b:v", "100k", "-c:a", "aac", "-b:a", "32k",
                                       "-shortest", path});
        sources << path;
    }
    const QString single = sources.first();
    const qint64 singleBytes = QFileInfo(single).size();
    // Only the first clip is added for now; the batch of six follows at the end of the test.
    add({single});
    makeView();
    model().selectMode(ConvertProcessingMode::reencode);
    model().setReencodeTargetMode(ConvertReencodeTargetMode::cap);
    // The clip asks for about 132 kbit/s over two seconds, in the region of 33 KB, so it lies far
    // below a cap of 10 MB.
    model().setCapMB(10);
    panel().rebuild();

    const CompressionEstimator::Estimate estimate = model().reencodeEstimate();
    EXPECT_FALSE(estimate.isRisky) << estimate.riskMessage.value_or(QString()).toStdString();
    // The cap is a ceiling and not a goal: the estimate has to be the file's own size, not 10 MB.
    EXPECT_EQ(estimate.estimatedOutputBytes, singleBytes);
    // The risk panel and the note exclude each other here: a file within its cap must bring up the
    // note and no warning.
    EXPECT_FALSE(panel().findChild<QWidget *>(QStringLiteral("reencodeRiskPanel")));
    QWidget *note = panel().findChild<QWidget *>(QStringLiteral("reencodeWithinCapNote"));
    ASSERT_TRUE(note);
    // The texts are gathered from the note's labels, and contains on the list asks for one label
    // that matches as a whole, not for a part of it.
    QStringList noteTexts;
    for (QLabel *label : note->findChildren<QLabel *>())
        noteTexts << label->text();
    EXPECT_TRUE(noteTexts.contains(QStringLiteral("原文件 %1 已经在 10 MB 的上限以内，不用压缩：音视频流原样复制，大小不变")
                                       .arg(fileSizeText(singleBytes))))
        << noteTexts.join(QLatin1Char('|')).toStdString();
    // Gives pending layout and paint work time to run before the picture is taken.
    QTest::qWait(50);
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-within-cap-single.png")));

    // Copied as it is.
    const QString destination = dir.filePath("small-kept.mp4");
    prompts->saveAnswers << QUrl::fromLocalFile(destination);
    panel().exporter().performExport();
    EXPECT_EQ(prompts->kinds(), QStringList{QStringLiteral("saveFile")}) << "nothing to confirm";
    waitForQueueToRunDry();
    ASSERT_EQ(app->queue().jobs().size(), 1);
    // Re-encode mode was chosen, yet the job has to be a remux, since only that copies the streams
    // as they are.
    EXPECT_TRUE(app->queue().jobs().first()->operation().as<TranscodeOperation::Remux>());
    EXPECT_TRUE(app->queue().jobs().first()->status().as<TranscodeJobStatus::Succeeded>());
    // The streams are copied into a newly written container, whose own size may differ a little;
    // 1024 bytes are allowed for it.
    EXPECT_LE(QFileInfo(destination).size(), singleBytes + 1024) << "a cap never makes a file bigger";
    EXPECT_EQ(ffprobeEntry(destination, "stream=codec_name"), ffprobeEntry(single, "stream=codec_name"));

    // With HEVC chosen an H.264 file within the cap is not what was asked
    // for: it is re-encoded into HEVC at its own bitrate, and said so.
    const QString h264 = givenFile(QStringLiteral("h264-within.mp4"), fakeVideo(1280, 720, 30, 5'000'000));
    add({h264});
    model().setVideoEncoder(VideoEncoder::hevc);
    panel().rebuild();
    QWidget *section = panel().findChild<QWidget *>(QStringLiteral("reencodeSection"));
    ASSERT_TRUE(section);
    // The summary may sit in a plain label or in an eliding one, so both types are tried under the
    // same object name.
    QString summary;
    if (auto *label = section->findChild<QLabel *>(QStringLiteral("mediaInfoSummary")))
        summary = label->text();
    else if (auto *elided = section->findChild<ElidedLabel *>(QStringLiteral("mediaInfoSummary")))
        summary = elided->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("→ 1280×720 HEVC"))) << summary.toStdString();
    // The list and the pointer still belong to the first file. The rebuild has made the panel's
    // widgets anew, so the note has to be looked up again before its labels are read.
    noteTexts.clear();
    note = panel().findChild<QWidget *>(QStringLiteral("reencodeWithinCapNote"));
    ASSERT_TRUE(note);
    for (QLabel *label : note->findChildren<QLabel *>())
        noteTexts << label->text();
    EXPECT_TRUE(noteTexts.contains(
        QStringLiteral("原文件 5 MB 已经在 10 MB 的上限以内，不用压缩：它不是 HEVC + AAC，按它原来的码率重新编码成 HEVC，不超过上限")))
        << noteTexts.join(QLatin1Char('|')).toStdString();
    QTest::qWait(50);
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-within-cap-other-codec.png")));
    // Back to H.264, or the clips below would be planned as re-encodes into HEVC instead of
    // copies.
    model().setVideoEncoder(VideoEncoder::h264);

    // Six of them: the plan weighs what they weigh.
    add(sources);
    // Adding the six paths has selected just them; the HEVC case above stays in the model but is
    // not part of the batch.
    ASSERT_TRUE(model().isBatch());
    qint64 total = 0;
    for (const QString &path : sources)
        total += QFileInfo(path).size();
    QStringList texts;
    for (const ConvertStatus &row : model().reencodeBatchSummary())
        texts << row.text;
    const QString all = texts.join(QLatin1Char('\n'));
    // The single argument fills both places of %1, so the planned total has to read the same as
    // the original one.
    EXPECT_TRUE(all.contains(QStringLiteral("原始合计 %1 → 预计 %1").arg(fileSizeText(total)))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("压不下去"))) << all.toStdString();
    QTest::qWait(50);
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-within-cap-batch.png")));
}

// Neither export reaches the queue: the first stops at a confirmation, for which no answer is
// scripted, and the second at a notice. The queue is checked once at the end and covers both.
TEST_F(ConvertWorkspaceTest, RiskyAndUnknownDurationReencodesQueueNothing)
{
    const QString hd = givenFile(QStringLiteral("hd.mp4"), fakeVideo(1280, 720, 60));
    // A duration of 0 is how the length counts as unknown here; the size target needs the length,
    // because a bitrate is the size divided by the time.
    MediaMetadata noDuration = fakeVideo(1280, 720, 0);
    const QString unknown = givenFile(QStringLiteral("unknown.mp4"), noDuration);
    add({hd});
    makeView();
    model().selectMode(ConvertProcessingMode::reencode);
    model().setReencodeTargetMode(ConvertReencodeTargetMode::manualKbps);
    // 100 kbit/s for a 1280x720 picture is low enough to be called a risk, so the export has to
    // ask first.
    model().setManualKbps(100);
    panel().exporter().performExport();
    ASSERT_EQ(prompts->kinds(), QStringList{QStringLiteral("confirm")});
    EXPECT_EQ(prompts->asked.first().title, QStringLiteral("这组参数有画质风险"));
    // Only the end of the message is fixed here; what comes before it is left open.
    EXPECT_TRUE(prompts->asked.first().message.endsWith(QStringLiteral("\n\n仍要按当前参数导出吗？")));

    // A size target on a file of unknown duration is refused with its reason.
    prompts->asked.clear();
    add({unknown});
    model().setReencodeTargetMode(ConvertReencodeTargetMode::ratio);
    panel().exporter().performExport();
    ASSERT_EQ(prompts->kinds(), QStringList{QStringLiteral("notice")});
    EXPECT_EQ(prompts->asked.first().title, QStringLiteral("现在还不能导出"));
    EXPECT_EQ(prompts->asked.first().message, QStringLiteral("时长未知，按体积反推不出目标码率。"));
    EXPECT_TRUE(app->queue().jobs().isEmpty());
}

// Asks the exporter for its title and its block reason without exporting, so stub files with given
// metadata are enough. The selection goes from three files to one, then to an incompatible one and
// last to one without metadata.
TEST_F(ConvertWorkspaceTest, ButtonTitlesAndBlockReasons)
{
    const QString a = givenFile(QStringLiteral("a.mp4"), fakeVideo(1920, 1080, 30));
    const QString b = givenFile(QStringLiteral("b.mkv"), fakeVideo(1920, 1080, 30));
    const QString c = givenFile(QStringLiteral("c.mp4"), fakeVideo(1920, 1080, 30));
    // VP9 with Opus makes the file that the MOV check further down must refuse.
    MediaMetadata opus = fakeVideo(1920, 1080, 30);
    opus.audioTracks.first().codec = QStringLiteral("Opus");
    opus.videoCodec = QStringLiteral("VP9");
    const QString d = givenFile(QStringLiteral("d.webm"), opus);
    add({a, b, c});
    makeView();
    ConvertExporter &exporter = panel().exporter();
    // One row for each title: setup runs after the mode has been chosen, and title is what the
    // button must then read for three files.
    struct Case {
        ConvertProcessingMode mode;
        std::function<void()> setup;
        const char *title;
    };
    // Copied sound in a batch is titled with the general word for audio, while ALAC shows its
    // container, M4A. A single file, checked further down, shows M4A for copied sound as well.
    const Case cases[] = {
        {ConvertProcessingMode::remux, [&] { model().setContainer("mov"); }, "导出 3 个 MOV"},
        {ConvertProcessingMode::reencode, [&] { model().setReencodeContainer("mkv"); }, "导出 3 个 MKV"},
        {ConvertProcessingMode::audioOnly, [&] { model().setAudioFormatOption(ConvertAudioFormatOption::mp3); },
         "导出 3 个 MP3"},
        {ConvertProcessingMode::audioOnly, [&] { model().setAudioFormatOption(ConvertAudioFormatOption::passthrough); },
         "导出 3 个音频"},
        {ConvertProcessingMode::audioOnly, [&] { model().setAudioFormatOption(ConvertAudioFormatOption::alac); },
         "导出 3 个 M4A"},
    };
    // Within the loop c is the case and hides the path of the same name above.
    for (const Case &c : cases) {
        model().selectMode(c.mode);
        c.setup();
        EXPECT_EQ(exporter.exportButtonTitle(), QString::fromUtf8(c.title));
        EXPECT_FALSE(exporter.exportBlockReason());
    }

    // One file.
    app->selectItem(app->selectedItems().first().id);
    model().selectMode(ConvertProcessingMode::audioOnly);
    model().setAudioFormatOption(ConvertAudioFormatOption::passthrough);
    // With one file the result of the copy is known: its sound is AAC, which goes into M4A.
    EXPECT_EQ(exporter.exportButtonTitle(), QStringLiteral("导出 M4A"));

    // Nothing copies into MOV: the notice names the count and the container.
    add({d});
    // add has left d as the selected file, so the reason below concerns that file alone.
    model().selectMode(ConvertProcessingMode::remux);
    model().setContainer(QStringLiteral("mov"));
    ASSERT_TRUE(exporter.exportBlockReason());
    EXPECT_TRUE(exporter.exportBlockReason()->contains(QStringLiteral("与 MOV 封装不兼容")))
        << exporter.exportBlockReason()->toStdString();
    EXPECT_TRUE(exporter.exportBlockReason()->contains(QStringLiteral("\n\n无损直通只换封装")))
        << exporter.exportBlockReason()->toStdString();
    MediaItem pending = MediaItem::make(QUrl::fromLocalFile(dir.filePath("pending.mp4")));
    // Put into the model directly and not through add, which would wait for metadata while this
    // check needs an item that has none.
    app->setItems(app->items() + QList<MediaItem>{pending});
    app->selectItem(pending.id);
    EXPECT_EQ(exporter.exportBlockReason(), QStringLiteral("媒体信息还在读取中，请稍候再点一次。"));
}

// Checks the rules as plain functions, without an application model or a view, so it needs no
// fixture.
TEST(ConvertExportRules, SnappedTrimBoundsAndBatchNaming)
{
    // start and end are the range a trim really gets, and requested is the start that was asked
    // for. The extra part at the beginning is requested - start.
    struct Bound {
        double start, end, requested;
        bool asks;
    };
    // It asks for 9 to 12 with 10 requested, 1 extra second on 2, and for 9.5 to 11, half a second
    // on 1. It does not for 9.6 to 20, 0.4 on 10, or for 7 to 30, 3 on 20. An end before the
    // requested start must not ask either.
    for (const Bound &bound : {Bound{9.0, 12.0, 10.0, true}, Bound{9.5, 11.0, 10.0, true}, Bound{9.6, 20.0, 10.0, false},
                               Bound{7.0, 30.0, 10.0, false}, Bound{10.0, 9.0, 10.0, false}})
        EXPECT_EQ(ConvertExporter::needsSnappedTrimConfirmation(bound.start, bound.end, bound.requested), bound.asks)
            << bound.start << " " << bound.end << " " << bound.requested;
    // The numbers follow from the arguments: 12 - 10 = 2 seconds chosen, 12 - 9 = 3 seconds
    // received, 10 - 9 = 1.0 second too much at the start.
    EXPECT_TRUE(ConvertExporter::snappedTrimMessage(9, 12, 10).startsWith(
        QStringLiteral("你选的是 2 秒，实际会得到 3 秒 —— 开头多出 1.0 秒。")));

    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("a.mp4"), "x");
    // a.mp4 is on the disk, so the first round gives a-2.mp4. No file is written under that name,
    // so only the reserved set makes the second round go on to a-3.mp4.
    QSet<QString> reserved;
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        const QUrl next = uniqueOutputURL(QUrl::fromLocalFile(dir.filePath("a.mp4")), reserved);
        reserved.insert(next.toLocalFile());
        names << next.fileName();
    }
    EXPECT_EQ(names, (QStringList{"a-2.mp4", "a-3.mp4"}));
}

// Follows a preset from the save button through the name prompt into the settings, and out again
// in a new application model over the same store.
TEST_F(ConvertWorkspaceTest, SavingAPresetAddsAChipThatStays)
{
    const QString a = givenFile(QStringLiteral("a.mp4"), fakeVideo(1920, 1080, 30));
    add({a});
    makeView();
    // Each call rebuilds the panel, so widget pointers taken before it are stale; that is why the
    // save button is looked up again after every use of it.
    auto chipTexts = [&] {
        panel().rebuild();
        QStringList texts;
        for (QPushButton *chip : panel().findChildren<QPushButton *>(QStringLiteral("presetChip")))
            texts << chip->text();
        return texts;
    };
    const QStringList builtIns{"微信 ≤10MB", "1080p 均衡", "只要音频 MP3"};
    EXPECT_EQ(chipTexts(), builtIns);
    // The built-in chips offer no context menu, in contrast to the user's own chip, which is
    // checked for a custom one below.
    for (QPushButton *chip : panel().findChildren<QPushButton *>(QStringLiteral("presetChip")))
        EXPECT_EQ(chip->contextMenuPolicy(), Qt::PreventContextMenu);

    // Answers for the three clicks in turn: a cancelled prompt, a name of blanks and a real name.
    // Only the last may add a chip.
    prompts->textAnswers << std::nullopt << QStringLiteral("   ") << QStringLiteral("我的设置");
    auto *save = panel().findChild<QPushButton *>(QStringLiteral("savePresetButton"));
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(chipTexts(), builtIns);
    save = panel().findChild<QPushButton *>(QStringLiteral("savePresetButton"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(chipTexts(), builtIns);
    // A value that can be recognised after the restart further down.
    model().setCapMB(33);
    save = panel().findChild<QPushButton *>(QStringLiteral("savePresetButton"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(chipTexts(), builtIns + QStringList{"我的设置"});
    EXPECT_EQ(panel().findChildren<QPushButton *>(QStringLiteral("presetChip")).last()->contextMenuPolicy(),
              Qt::CustomContextMenu);

    // A new application model and view over the same settings.
    makeApp();
    add({a});
    makeView();
    EXPECT_EQ(chipTexts(), builtIns + QStringList{"我的设置"});
    // No chip has been clicked in the new view, so the 33 must have come back from the settings by
    // itself.
    EXPECT_EQ(model().capMB(), 33);

    // A chip applies its preset and clears the result line.
    model().setEnqueuedMessage(verbatimMessage(QStringLiteral("已加入队列：a.mp4")));
    panel().rebuild();
    // Index 2 is the third built-in chip, the one for audio as MP3, hence the audio-only mode
    // expected next.
    QTest::mouseClick(panel().findChildren<QPushButton *>(QStringLiteral("presetChip")).at(2), Qt::LeftButton);
    EXPECT_EQ(model().mode(), ConvertProcessingMode::audioOnly);
    EXPECT_FALSE(model().enqueuedMessage());
}

// Checks the layout as plain calculations first, then the same numbers on a live view that is
// resized across the limit between one column and two. On the way the view goes from empty to a
// pending file, a probed one, empty again and a selection of two.
TEST_F(ConvertWorkspaceTest, WidthDecidesTheArrangementAndThePreview)
{
    // 736 is the first width with two columns; 735 still stacks them.
    EXPECT_TRUE(ConvertPanelLayout::forWidth(736).isTwoColumn);
    EXPECT_FALSE(ConvertPanelLayout::forWidth(735).isTwoColumn);
    // The settings column does not grow evenly: from 736 to 836 it gains 40 pixels, from 836 to
    // 1036 only 20 more.
    EXPECT_EQ(ConvertPanelLayout::forWidth(1036).settingsWidth, 340);
    EXPECT_EQ(ConvertPanelLayout::forWidth(736).settingsWidth, 280);
    EXPECT_EQ(ConvertPanelLayout::forWidth(836).settingsWidth, 320);
    ConvertPanelLayout stacked;
    stacked.contentWidth = 1000;
    stacked.isTwoColumn = false;
    // A portrait picture is bound by its height: at 420 high it is 420 * 1080 / 1920 = 236.25
    // wide.
    EXPECT_EQ(ConvertModeView::previewSize(fakeVideo(1080, 1920, 10), stacked), QSizeF(236.25, 420));
    // Without metadata the picture counts as 16:9. A page of 1036 leaves 1000 for content; less
    // 340 for the settings and 20 between the columns that makes 640, so the preview is 640 by
    // 360.
    EXPECT_EQ(ConvertModeView::previewSize(std::nullopt, ConvertPanelLayout::forWidth(1036)),
              QSizeF(1000 - 340 - 20, (1000 - 340 - 20) * 9.0 / 16.0));

    makeView(900, 700);
    EXPECT_TRUE(view->emptyState());
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-empty.png")));
    // Takes the first visible label and passes over hidden ones; an empty string means that no
    // summary is shown.
    auto shownSummary = [&]() -> QString {
        for (QLabel *label : view->findChildren<QLabel *>(QStringLiteral("mediaInfoSummary")))
            if (label->isVisible())
                return label->text();
        return {};
    };
    // A file still being probed: a 16:9 preview and no details until its metadata arrives.
    MediaItem pending = MediaItem::make(QUrl::fromLocalFile(dir.filePath("pending.mp4")));
    app->setItems({pending});
    app->selectItem(pending.id);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->previewStage());
    // The calculated size has fractions, while a widget has whole pixels, so it is rounded before
    // the comparison.
    EXPECT_EQ(view->previewStage()->size(), ConvertModeView::previewSize(std::nullopt, view->panelLayout()).toSize());
    EXPECT_EQ(shownSummary(), QString());
    // A copy of pending keeps its id, so the selection still fits after setItems and the view has
    // to fill in the details of the same file.
    MediaItem probed = pending;
    probed.metadata = fakeVideo(1280, 720, 30);
    app->setItems({probed});
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownSummary().contains(QStringLiteral("1280×720"))) << shownSummary().toStdString();
    // The detail level picked under the preview stays when a wider page makes the column anew.
    auto shownBar = [&]() -> MediaInfoBarView * {
        for (MediaInfoBarView *bar : view->findChildren<MediaInfoBarView *>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    };
    ASSERT_TRUE(shownBar());
    QTest::mouseClick(shownBar()->findChild<QToolButton *>(QStringLiteral("mediaInfoToggle")), Qt::LeftButton);
    const MediaInfoBar::DisplayState picked = shownBar()->state();
    EXPECT_NE(picked, MediaInfoBar::DisplayState::simple);
    // A QPointer becomes null when the old bar is deleted, so the comparison below does not rest
    // on a stale address. In both cases the bar after the resize has to be another object with the
    // same state.
    QPointer<MediaInfoBarView> before = shownBar();
    view->resize(1300, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shownBar());
    EXPECT_NE(shownBar(), before.data());
    EXPECT_EQ(shownBar()->state(), picked);
    app->setItems({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->emptyState());
    const QString portrait = givenFile(QStringLiteral("portrait.mp4"), fakeVideo(1080, 1920, 30));
    const QString wide = givenFile(QStringLiteral("wide.mkv"), fakeVideo(1920, 1080, 30));
    add({portrait, wide});
    ASSERT_TRUE(view->settingsView());
    EXPECT_FALSE(view->emptyState());

    // The exact limit between the arrangements: 736 must give two columns with the narrowest
    // settings column, and one pixel less must stack them.
    view->resize(736, 1400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->panelLayout().isTwoColumn);
    EXPECT_EQ(view->settingsView()->settingsColumn()->width(), 280);
    view->settingsView()->rebuild();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-two-columns.png")));

    view->resize(735, 1600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->panelLayout().isTwoColumn);
    // The selection starts with the portrait file, so this is the 236.25 by 420 calculated above,
    // rounded to whole pixels.
    EXPECT_EQ(view->previewStage()->size(), QSize(236, 420));
    view->settingsModel()->selectMode(ConvertProcessingMode::reencode);
    view->settingsView()->rebuild();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-stacked.png")));
}

TEST_F(ConvertWorkspaceTest, ThePreviewShowsTheSharedPlayerOrTheCompactNotice)
{
    // Replaces the model made in SetUp by one that has a player; the files are added after that,
    // so they belong to the new one.
    makeApp(true);
    MediaMetadata playable = fakeVideo(1920, 1080, 60);
    // fakeVideo leaves this unset; here the player is to take the file as it is.
    playable.isPlayable = true;
    const QString readable = givenFile(QStringLiteral("readable.mp4"), playable);
    // Neither playable as it is nor a container anything here reads.
    const QString unreadable = givenFile(QStringLiteral("unreadable.xyz"), fakeVideo(1280, 720, 60));
    add({readable});
    makeView(1100, 1000);

    QWidget *stage = view->previewStage();
    ASSERT_TRUE(stage);
    auto *surface = stage->findChild<PlayerSurface *>();
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->showsNativeControls());
    EXPECT_TRUE(surface->fullScreenButton());
    EXPECT_FALSE(surface->reactsToDoubleClicks());
    EXPECT_FALSE(stage->findChild<UnsupportedPreviewNotice *>());
    ASSERT_TRUE(player->item());
    EXPECT_EQ(player->item()->url, QUrl::fromLocalFile(readable));

    // "取当前" takes the shared player's time, clamped to the file.
    model().selectMode(ConvertProcessingMode::remux);
    model().setTrimEnabled(true);
    panel().rebuild();
    // 12.5 seconds lie inside the file of 60 seconds and are taken as they are. 75 seconds lie
    // past its end and become 60, which reads 01:00.000.
    for (const auto &[seconds, expected] : {std::pair{12.5, "00:12.500"}, std::pair{75.0, "01:00.000"}}) {
        player->seekExact(seconds);
        // The first button with this text is taken, and the check below shows that it fills the
        // start time. It is looked up in each round, because the rebuild at the end replaces the
        // buttons.
        QPushButton *fill = nullptr;
        for (QPushButton *button : panel().findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("取当前") && !fill)
                fill = button;
        ASSERT_TRUE(fill);
        QTest::mouseClick(fill, Qt::LeftButton);
        EXPECT_EQ(model().trimStartText(), QString::fromLatin1(expected));
        panel().rebuild();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-preview-player.png")));

    // A file the player cannot show gets the compact notice instead.
    add({unreadable});
    // The stage is fetched again, since the pointer from the first file may no longer be the one
    // in use.
    stage = view->previewStage();
    ASSERT_TRUE(stage);
    auto *notice = stage->findChild<UnsupportedPreviewNotice *>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->form(), UnsupportedPreviewNotice::Form::unsupported);
    EXPECT_FALSE(stage->findChild<PlayerSurface *>());
    // Changing the file may leave an old source column behind for a moment, so the count covers
    // the visible ones: exactly one may be shown.
    int shownColumns = 0;
    for (QWidget *column : view->findChildren<QWidget *>(QStringLiteral("convertSourceColumn")))
        shownColumns += column->isVisible() ? 1 : 0;
    EXPECT_EQ(shownColumns, 1);
    EXPECT_EQ(stage->size(), ConvertModeView::previewSize(fakeVideo(1280, 720, 60), view->panelLayout()).toSize());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-preview-notice.png")));
}

TEST_F(ConvertWorkspaceTest, AFileThatNeedsAPreviewCopyShowsTheNoticeUntilTheCopyIsReady)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    makeApp(true);
    // Not registered with givenFile, so the real probe reads the clip and decides from its
    // content.
    const QString source = dir.filePath("clip.mkv");
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10:duration=2", "-c:v", "libx264",
                                   "-preset", "ultrafast", source});
    makeView(1100, 900);
    add({source});
    ASSERT_TRUE(view->previewStage());
    // The copy is made in the background: the notice first (unless the copy is
    // already there), the player once the copy plays.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->previewStage() && view->previewStage()->findChild<PlayerSurface *>(); }, 60000));
    EXPECT_FALSE(view->previewStage()->findChild<UnsupportedPreviewNotice *>());
    ASSERT_TRUE(player->item());
    EXPECT_NE(player->item()->url, QUrl::fromLocalFile(source)); // the copy, not the file
}

TEST_F(ConvertWorkspaceTest, TheWatchFolderStripOpensTheSettingsUnderTheEmptyStateAndThePage)
{
    // Clicks the visible button of the strip. The return after the click skips the failure at the
    // end of the loop. A failed assertion leaves only the lambda, so the count checked after each
    // call is what shows the click went through.
    auto clickSettings = [&] {
        auto *strip = view->findChild<QWidget *>(QStringLiteral("watchFolderStrip"));
        ASSERT_TRUE(strip);
        for (QPushButton *button : strip->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("去设置…") && button->isVisible())
                return QTest::mouseClick(button, Qt::LeftButton);
        FAIL() << "no settings button";
    };
    makeView();
    ASSERT_TRUE(view->emptyState());
    clickSettings();
    EXPECT_EQ(settingsOpened, 1);
    add({givenFile(QStringLiteral("a.mp4"), fakeVideo(1920, 1080, 30))});
    ASSERT_TRUE(view->settingsView());
    QCoreApplication::processEvents();
    clickSettings();
    // The count goes on from the first click, so 2 means that each place opened the settings once.
    EXPECT_EQ(settingsOpened, 2);
}

TEST_F(ConvertWorkspaceTest, EachModeShowsItsSectionsForOneFileAndForTwo)
{
    // A second track of another codec gives the sound sections something to choose between.
    MediaMetadata twoTracks = fakeVideo(1920, 1080, 95);
    AudioTrackInfo second = twoTracks.audioTracks.first();
    second.id = 2;
    second.codec = QStringLiteral("MP3");
    second.isDefault = false;
    twoTracks.audioTracks << second;
    const QString first = givenFile(QStringLiteral("first.mp4"), twoTracks);
    const QString other = givenFile(QStringLiteral("other.mp4"), fakeVideo(1280, 720, 40));
    const QList<QUuid> ids = add({first});
    makeView(1100, 1300);
    auto has = [&](const char *name) { return panel().findChild<QWidget *>(QString::fromLatin1(name)) != nullptr; };
    struct Expect {
        ConvertProcessingMode mode;
        bool trim, audioTracks, streaming, reencode, audioOnly;
    };
    // Which sections must be present for each mode; the others must be absent. The trim column
    // holds for a single file only, and the check below narrows it.
    const Expect single[] = {{ConvertProcessingMode::remux, true, true, true, false, false},
                             {ConvertProcessingMode::reencode, false, false, true, true, false},
                             {ConvertProcessingMode::audioOnly, false, false, false, false, true}};
    for (int files : {1, 2}) {
        // The second round adds the other file. Passing first again selects both, and the model
        // already holds it.
        if (files == 2)
            add({first, other});
        for (const Expect &e : single) {
            model().selectMode(e.mode);
            panel().rebuild();
            QCoreApplication::processEvents();
            // A trim applies to one file, so in the batch round the section has to be gone even in
            // remux mode.
            EXPECT_EQ(has("trimSection"), e.trim && files == 1) << int(e.mode) << " " << files;
            EXPECT_EQ(has("audioTrackSection"), e.audioTracks) << int(e.mode) << " " << files;
            EXPECT_EQ(has("streamingSection"), e.streaming) << int(e.mode) << " " << files;
            EXPECT_EQ(has("reencodeSection"), e.reencode);
            EXPECT_EQ(has("audioOnlySection"), e.audioOnly);
            EXPECT_EQ(has("convertBatchFileList"), files == 2);
            if (e.audioOnly) {
                EXPECT_EQ(panel().findChildren<QWidget *>(QStringLiteral("formatCard")).size(), 6);
                EXPECT_EQ(has("audioPickPicker"), true);
            }
            // Mode number and file count both go into the name, so the six rounds do not overwrite
            // each other's pictures.
            const QString name = QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-mode-%1-%2files.png")
                                     .arg(int(e.mode))
                                     .arg(files);
            EXPECT_TRUE(view->grab().save(name));
        }
    }
    // The selected mode card clears the result line and keeps the mode.
    model().selectMode(ConvertProcessingMode::reencode);
    model().setEnqueuedMessage(verbatimMessage(QStringLiteral("已加入队列（2 个）")));
    panel().rebuild();
    auto cards = panel().findChildren<QAbstractButton *>(QStringLiteral("modeCard"));
    ASSERT_EQ(cards.size(), 3);
    // Index 1 is the re-encode card, the one already selected, so the click changes no mode and
    // has only the result line to clear.
    QTest::mouseClick(cards.at(1), Qt::LeftButton);
    EXPECT_EQ(model().mode(), ConvertProcessingMode::reencode);
    EXPECT_FALSE(model().enqueuedMessage());
    EXPECT_EQ(ids.size(), 1);
}

} // namespace

namespace {

// The estimate's line of the re-encode section.
QString summaryText(QWidget &panel)
{
    QWidget *section = panel.findChild<QWidget *>(QStringLiteral("reencodeSection"));
    if (!section)
        return {};
    // Either label type may carry the line, so both are tried; an empty string means that the
    // section or its label is absent.
    if (auto *label = section->findChild<QLabel *>(QStringLiteral("mediaInfoSummary")))
        return label->text();
    if (auto *elided = section->findChild<ElidedLabel *>(QStringLiteral("mediaInfoSummary")))
        return elided->text();
    return {};
}

} // namespace

// The re-encode panel as it is drawn in each theme: the combo boxes and
// their open lists read against what they sit on, the chosen codec's half
// of the switch is the one filled with the accent, and the summary names the
// codec that will run.
TEST_F(ConvertWorkspaceTest, TheReencodeControlsReadInBothThemesAndNameTheChosenCodec)
{
    const QString clip = givenFile(QStringLiteral("first.mp4"), fakeVideo(1920, 1080, 95));
    add({clip});
    // The theme is set before the view is made, so each round builds its widgets under the theme
    // it checks.
    for (ThemeKind kind : {ThemeKind::softGray, ThemeKind::dark}) {
        app->setTheme(kind);
        makeView();
        // As the window that holds the workspace wears the theme.
        view->setStyleSheet(themepalette::styleSheet(ThemePalette::current()));
        view->setPalette(themepalette::toQPalette(ThemePalette::current()));
        model().selectMode(ConvertProcessingMode::reencode);
        panel().rebuild();
        // processEvents alone leaves deferred deletions waiting, so they are sent here. Otherwise
        // widgets replaced by the rebuild could still be found as children below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        for (const char *name : {"reencodeContainerPicker", "resolutionPicker", "targetModePicker"}) {
            auto *combo = panel().findChild<QComboBox *>(QString::fromLatin1(name));
            ASSERT_TRUE(combo) << name;
            QRect area;
            const QImage closed = readabletext::shownPicture(combo, &area);
            // The area leaves out 2 pixels at the edges and 22 at the right, so that the frame and
            // the arrow do not count as text. 4.5 : 1 is the usual minimum contrast for normal
            // text.
            EXPECT_GE(readabletext::textContrast(closed, area.adjusted(2, 2, -22, -2)), 4.5)
                << themekind::rawValue(kind).toStdString() << " " << name;
            combo->showPopup();
            QAbstractItemView *list = combo->view();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 10000));
            QCoreApplication::processEvents();
            // Takes a row other than the current one, which the list may draw highlighted: row 1
            // if row 0 is current, else row 0.
            const int row = combo->currentIndex() == 0 ? 1 : 0;
            const QRect item = list->visualRect(list->model()->index(row, 0));
            // The picture is that of the popup's whole window, so the row's rectangle is carried
            // over from the viewport to that window before it is used on the picture.
            const QImage open = list->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect itemArea(list->viewport()->mapTo(list->window(), item.topLeft()), item.size());
            // Cut to the picture, since a row's rectangle may reach beyond it.
            EXPECT_GE(readabletext::textContrast(open, itemArea.intersected(open.rect())), 4.5)
                << themekind::rawValue(kind).toStdString() << " open list of " << name;
            // The conversion to std::string compares the text; comparing the pointers would
            // compare addresses.
            if (std::string(name) == "reencodeContainerPicker")
                open.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-container-list-%1.png").arg(themekind::rawValue(kind)));
            // Closed before the next box is read, so an open list does not lie over it.
            combo->hidePopup();
            QCoreApplication::processEvents();
        }

        struct Case {
            VideoEncoder encoder;
            QString chosen;
            QString other;
        };
        // Both directions are tried, so a segment that is filled with the accent in either state
        // would fail one of them.
        for (const Case &c : {Case{VideoEncoder::h264, QStringLiteral("H.264"), QStringLiteral("HEVC")},
                              Case{VideoEncoder::hevc, QStringLiteral("HEVC"), QStringLiteral("H.264")}}) {
            model().setVideoEncoder(c.encoder);
            panel().rebuild();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            QPushButton *chosen = nullptr;
            QPushButton *other = nullptr;
            // The conditional yields the variable to assign: the segment with the chosen codec's
            // text goes to chosen, another one to other. Both start as null, so a missing segment
            // is caught by the assertion.
            for (QPushButton *segment : panel().findChildren<QPushButton *>(QStringLiteral("encoderSegment")))
                (segment->text() == c.chosen ? chosen : other) = segment;
            ASSERT_TRUE(chosen && other);
            EXPECT_TRUE(chosen->isChecked());
            QRect chosenArea;
            QRect otherArea;
            const QImage picture = readabletext::shownPicture(chosen, &chosenArea);
            // Only the area is kept from this call. It is applied to the picture taken for chosen,
            // which therefore has to cover both segments in the same coordinates.
            readabletext::shownPicture(other, &otherArea);
            EXPECT_EQ(readabletext::background(picture, chosenArea), ThemePalette::current().accent)
                << themekind::rawValue(kind).toStdString() << " " << c.chosen.toStdString();
            EXPECT_NE(readabletext::background(picture, otherArea), ThemePalette::current().accent);
            // White on the accent, as on every filled button: 3.6 : 1, enough
            // for short bold labels.
            EXPECT_GE(readabletext::textContrast(picture, chosenArea.adjusted(2, 2, -2, -2)), 3.0);
            EXPECT_GE(readabletext::textContrast(picture, otherArea.adjusted(2, 2, -2, -2)), 4.5);
            EXPECT_TRUE(summaryText(panel()).contains(QStringLiteral("→ 1920×1080 ") + c.chosen + QStringLiteral(" ·")))
                << summaryText(panel()).toStdString();
        }
        EXPECT_TRUE(view->grab().save(
            QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-reencode-%1.png").arg(themekind::rawValue(kind))));
        // Dropped before the next round sets another theme, so the old view does not live through
        // the change.
        view.reset();
    }
}

// Where the save dialog opens: before any output, in the source's own
// folder (never where the program was started from); after one, in the
// folder that received it. The batch folder dialog follows the same rule.
TEST_F(ConvertWorkspaceTest, SaveDialogsStartInTheSourcesFolderThenInTheLastOutputFolder)
{
    // The stub files below lie in subfolders, which are created first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("videos")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    const QString videos = dir.filePath(QStringLiteral("videos"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString first = givenFile(QStringLiteral("videos/first.mkv"), fakeVideo(1280, 720, 30));
    const QString second = givenFile(QStringLiteral("videos/second.mkv"), fakeVideo(1280, 720, 30));
    add({first});
    makeView();
    model().selectMode(ConvertProcessingMode::remux);
    model().setContainer(QStringLiteral("mp4"));

    // One export each: an answer without a value cancels the dialog. expectedStart is the folder
    // offered before the answer counts, so the saving step still expects videos and only the one
    // after it expects out.
    struct Step {
        const char *name;
        std::optional<QUrl> answer;
        QString expectedStart;
    };
    const QList<Step> steps{
        {"nothing remembered yet", std::nullopt, videos},
        {"a save into another folder", QUrl::fromLocalFile(out + QStringLiteral("/first.mp4")), videos},
        {"after it", std::nullopt, out},
    };
    for (const Step &step : steps) {
        prompts->asked.clear();
        // Assigned and not appended, so an answer left over from an earlier step cannot shift the
        // later ones.
        prompts->saveAnswers = {step.answer};
        panel().exporter().performExport();
        ASSERT_FALSE(prompts->asked.isEmpty()) << step.name;
        EXPECT_EQ(prompts->asked.first().kind, QStringLiteral("saveFile")) << step.name;
        EXPECT_EQ(prompts->asked.first().startFolder, QUrl::fromLocalFile(step.expectedStart)) << step.name;
    }

    // With two files the export asks for a folder. No folder answer is scripted, as only the place
    // where the dialog starts is checked.
    add({first, second});
    prompts->asked.clear();
    panel().exporter().performExport();
    ASSERT_FALSE(prompts->asked.isEmpty());
    EXPECT_EQ(prompts->asked.first().kind, QStringLiteral("chooseFolder"));
    EXPECT_EQ(prompts->asked.first().startFolder, QUrl::fromLocalFile(out));

    // The dialogs themselves open in the home folder when given none.
    EXPECT_EQ(DialogPrompts::startDirectory(std::nullopt), QDir::homePath());
    EXPECT_EQ(DialogPrompts::startDirectory(QUrl::fromLocalFile(videos)), videos);
    // A folder that does not exist falls back to the home folder too, while an existing one, as
    // above, is kept.
    EXPECT_EQ(DialogPrompts::startDirectory(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone")))), QDir::homePath());
}

// Each note speaks of the mode and the trim in force.
TEST_F(ConvertWorkspaceTest, NotesFollowTheModeAndTheTrim)
{
    add({givenFile(QStringLiteral("same.mp4"), fakeVideo(1920, 1080, 95))});
    makeView();
    // Joins the texts of the labels shown in a freshly built panel. The deferred deletions are
    // sent first, or labels of the case before could still be found. isVisibleTo asks whether a
    // label is shown within the panel, whatever the state of the window around it.
    const auto shownTexts = [this] {
        panel().rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QStringList texts;
        for (QLabel *label : panel().findChildren<QLabel *>())
            if (label->isVisibleTo(&panel()))
                texts << label->text();
        return texts.join(QLatin1Char('\n'));
    };
    const QString sameContent = QStringLiteral("输出内容跟源文件一致");
    const QString noReencode = QStringLiteral("不重新编码画面");

    // A trim changes the content but not the way it is copied, so the trimmed remux must drop the
    // first sentence and keep the second. A re-encode may say neither.
    struct Case {
        const char *name;
        ConvertProcessingMode mode;
        bool trim;
        bool saysSameContent;
        bool saysNoReencode;
    };
    for (const Case &c : {Case{"remux, whole file", ConvertProcessingMode::remux, false, true, true},
                          Case{"remux, trimmed", ConvertProcessingMode::remux, true, false, true},
                          Case{"re-encode", ConvertProcessingMode::reencode, false, false, false}}) {
        model().selectMode(c.mode);
        model().setContainer(QStringLiteral("mp4"));
        // Both containers are set in every case, because each mode has its own; mp4 is also the
        // container of the source.
        model().setReencodeContainer(QStringLiteral("mp4"));
        model().setTrimEnabled(c.trim);
        const QString texts = shownTexts();
        EXPECT_EQ(texts.contains(sameContent), c.saysSameContent) << c.name;
        EXPECT_EQ(texts.contains(noReencode), c.saysNoReencode) << c.name << "\n" << texts.toStdString();
        EXPECT_TRUE(panel().findChild<QLabel *>(QStringLiteral("streamingNote"))) << c.name;
    }
}

// A sound file chosen after a video: the stage shows the sound placeholder,
// not the video's last frame, and the file's own length even while the
// player tells none.
TEST_F(ConvertWorkspaceTest, ASoundFileAfterAVideoShowsThePlaceholderAndItsLength)
{
    makeApp(true);
    MediaMetadata video = fakeVideo(1920, 1080, 60);
    video.isPlayable = true;
    // Filled in by hand and not by fakeVideo: width, height and the picture's codec and stream
    // stay unset, which is what makes it a sound file.
    MediaMetadata sound;
    sound.duration = 5;
    sound.fileSize = 45'000;
    sound.isPlayable = true;
    sound.audioCodec = QStringLiteral("AAC");
    sound.sourceFileExtension = QStringLiteral("m4a");
    AudioTrackInfo track;
    track.id = 0;
    track.codec = QStringLiteral("AAC");
    track.isDefault = true;
    sound.audioTracks = {track};
    const QString clip = givenFile(QStringLiteral("clip.mp4"), video);
    const QString song = givenFile(QStringLiteral("song.m4a"), sound);
    // The ids come in the order of the paths, so 0 is the clip and 1 the song.
    const QList<QUuid> ids = add({clip, song});
    makeView(1100, 1000);

    // The order matters: the song is selected while the surface has just shown the video, so a
    // picture that stays behind would be noticed.
    for (const auto &[id, soundOnly] : {std::pair{ids.at(0), false}, std::pair{ids.at(1), true}}) {
        app->selectItems({id});
        QCoreApplication::processEvents();
        auto *surface = view->previewStage() ? view->previewStage()->findChild<PlayerSurface *>() : nullptr;
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->isSoundOnly(), soundOnly);
        EXPECT_EQ(surface->picture()->isVisibleTo(surface), !soundOnly);
    }
    // From here on the player has no length to offer, so the 5 seconds awaited below can only come
    // from the metadata.
    player->setDuration(std::nullopt);
    auto *surface = view->previewStage()->findChild<PlayerSurface *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->controls()->duration() == 5; }, 10000));
    EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-sound-only.png")));
}

// In English the panel reads in English only, and no choice card cuts its
// words short.
TEST_F(ConvertWorkspaceTest, TheEnglishPanelShowsItsWordsWhole)
{
    const QString clip = givenFile(QStringLiteral("first.mp4"), fakeVideo(1920, 1080, 95));
    add({clip});
    // The language holds for the whole process, so it is put back at the end. The loop uses only
    // checks that let the test go on, which makes sure that the last line is reached.
    AppLanguage::apply(AppLanguage::en);
    for (ThemeKind kind : {ThemeKind::softGray, ThemeKind::dark}) {
        app->setTheme(kind);
        makeView();
        view->setStyleSheet(themepalette::styleSheet(ThemePalette::current()));
        view->setPalette(themepalette::toQPalette(ThemePalette::current()));
        for (ConvertProcessingMode mode :
             {ConvertProcessingMode::remux, ConvertProcessingMode::reencode, ConvertProcessingMode::audioOnly}) {
            model().selectMode(mode);
            panel().rebuild();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            // A card narrower than its size hint has less room than its words ask for, so the hint
            // must not exceed the real width. Hidden cards are left out.
            for (convertui::OptionCard *card : panel().findChildren<convertui::OptionCard *>()) {
                if (card->isVisibleTo(&panel()))
                    EXPECT_LE(card->sizeHint().width(), card->width()) << card->text().toStdString();
            }
            // Matches any Chinese character, so one left in a visible label is enough to report it
            // as untranslated.
            static const QRegularExpression han(QStringLiteral("\\p{Han}"));
            for (QLabel *label : panel().findChildren<QLabel *>())
                if (label->isVisibleTo(&panel()) && label->text().contains(han))
                    ADD_FAILURE() << "untranslated: " << label->text().toStdString();
            EXPECT_TRUE(view->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/convert-en-%1-%2.png")
                                              .arg(themekind::rawValue(kind))
                                              .arg(int(mode))));
        }
        view.reset();
    }
    // The other tests compare Chinese texts and would fail if English stayed in force.
    AppLanguage::apply(AppLanguage::zhHans);
}

// An MKV with a subtitle track, re-encoded with a size cap it is already
// within, into MP4: it is copied as it is, its track with it (as MP4's own
// text track), and nothing on the panel or the queue row says otherwise.
TEST_F(ConvertWorkspaceTest, ACopyWithinItsCapKeepsTheSubtitleTrack)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    const QString cues = dir.filePath(QStringLiteral("cues.srt"));
    // A single cue from 0.2 to 1.5 seconds lies inside the clip of two seconds, so cutting the
    // clip to its shortest stream has a track to keep.
    testsupport::writeFile(cues, "1\n00:00:00,200 --> 00:00:01,500\nhello\n\n");
    const QString source = dir.filePath(QStringLiteral("talk.mkv"));
    // The maps take the picture from input 0, the sound from input 1 and the cues from input 2, so
    // the source has its streams in that order.
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2", "-f", "lavfi", "-i",
                                   "sine=duration=2", "-i", cues, "-map", "0:v", "-map", "1:a", "-map", "2:s", "-c:v",
                                   "libx264", "-preset", "ultrafast", "-c:a", "aac", "-c:s", "srt", "-shortest", source});
    add({source});
    makeView();
    model().selectMode(ConvertProcessingMode::reencode);
    model().setReencodeContainer(QStringLiteral("mp4"));
    model().setReencodeTargetMode(ConvertReencodeTargetMode::cap);
    model().setCapMB(10);
    panel().rebuild();
    // The note shows that the file counts as within its cap; on that path no subtitle notice may
    // appear, because the track is kept.
    ASSERT_TRUE(panel().findChild<QWidget *>(QStringLiteral("reencodeWithinCapNote")));
    EXPECT_FALSE(panel().findChild<QWidget *>(QStringLiteral("reencodeSubtitleNotice")));

    const QString destination = dir.filePath(QStringLiteral("talk-kept.mp4"));
    prompts->saveAnswers << QUrl::fromLocalFile(destination);
    panel().exporter().performExport();
    waitForQueueToRunDry();
    ASSERT_EQ(app->queue().jobs().size(), 1);
    const auto job = app->queue().jobs().first();
    // As with the small clips above, the mode says re-encode but the job has to be a copy.
    ASSERT_TRUE(job->operation().as<TranscodeOperation::Remux>());
    ASSERT_TRUE(job->status().as<TranscodeJobStatus::Succeeded>()) << job->status().logText().toStdString();
    // One line for each stream in file order: the third line shows that the subtitle track has
    // come along, and a further stream would fail the comparison.
    EXPECT_EQ(ffprobeEntry(destination, "stream=codec_type"), QStringLiteral("video\naudio\nsubtitle"));
}
