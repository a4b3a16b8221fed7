/*
 * Exercises ConvertSettingsModel through two fixtures. The first feeds it files made with ffmpeg
 * and really probed, to check stream choice, container verdicts and keyframe snapping; the second
 * feeds it hand-written metadata and keyframe answers that are ready at once. In both, makeModel
 * passes in the settings and the lookup, sets the selection and calls appear; the test then
 * changes settings and reads the derived plan, status text or stored preset. Models made within
 * one test share its SettingsStore, so a later one starts from what an earlier one saved.
 */
#include "media/KeyframeProbe.h"
#include "media/MediaProbe.h"
#include "services/SettingsStore.h"
#include "convert/ConvertSettingsModel.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Real ffprobe over clips made once: a 20 s H.264 MKV with a keyframe
// every 2 s, an AAC and an MP3 track and an SRT track; and an Opus-only file.
class ConvertSettingsModelTest : public ::testing::Test {
protected:
    // Static, so the files are made once for the whole suite. An empty clip is the sign that
    // ffmpeg is missing, and SetUp skips each test on it.
    static inline QTemporaryDir *fixtures = nullptr;
    static inline std::optional<MediaItem> clip;
    static inline std::optional<MediaItem> opusOnly;

    static void SetUpTestSuite()
    {
        if (!testsupport::haveFFmpeg())
            return;
        fixtures = new QTemporaryDir;
        const QString srt = fixtures->filePath("cues.srt");
        testsupport::writeFile(srt, "1\n00:00:01,000 --> 00:00:02,000\nhello\n\n");
        const QString mkv = fixtures->filePath("clip.mkv");
        // The map order fixes the stream indices the tests rely on: video 0, AAC 1, MP3 2, SRT 3.
        // At 24 frames a second, a group of 48 frames puts a keyframe every 2 s, and a scene
        // threshold of 0 keeps the encoder from adding others at scene cuts.
        testsupport::makeMediaFixture(
            {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=24:duration=20", "-f", "lavfi", "-i",
             "sine=frequency=440:duration=20", "-f", "lavfi", "-i", "sine=frequency=660:duration=20", "-i", srt,
             "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-c:v", "libx264", "-preset", "ultrafast",
             "-g", "48", "-sc_threshold", "0", "-c:a:0", "aac", "-c:a:1", "libmp3lame", "-c:s", "srt",
             // Keep the video on whole seconds: no shift for the audio encoder's delay.
             "-avoid_negative_ts", "disabled", mkv});
        const QString opus = fixtures->filePath("voice.mka");
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "sine=frequency=300:duration=3", "-c:a", "libopus", opus});
        clip = item(mkv);
        opusOnly = item(opus);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir object also removes the generated files from disk.
        delete fixtures;
        fixtures = nullptr;
    }
    static MediaItem item(const QString &path)
    {
        MediaItem media = MediaItem::make(QUrl::fromLocalFile(path));
        media.metadata = MediaProbe::probe(media.url);
        return media;
    }

    void SetUp() override
    {
        if (!clip)
            GTEST_SKIP() << "ffmpeg is not available";
    }

    QTemporaryDir settings;
    SettingsStore defaults{settings.filePath("settings.json")};
    FFmpegTranscodeEngine engine{FFmpegTranscodeEngine::Tools{}};
    // Counts the calls that reach the lookup, which tells a start the model resolves by itself
    // from one that needs a probe.
    std::atomic_int lookups = 0;

    std::unique_ptr<ConvertSettingsModel> makeModel(const QList<MediaItem> &items)
    {
        // keyframeDebounceMs is left at its default here, since the typing test measures the real
        // pause. The lookup captures this fixture, so a model must not outlive the test that made
        // it.
        ConvertSettingsModel::Dependencies dependencies;
        dependencies.defaults = &defaults;
        dependencies.keyframeLookup = [this](const QUrl &url, double start) {
            ++lookups;
            return probeKeyframeRangeAsync(url, start);
        };
        auto model = std::make_unique<ConvertSettingsModel>(engine, dependencies);
        // The first item is the focused one; the whole list is the selection that batch results
        // are counted over.
        model->setSelection(items.first(), items);
        model->appear();
        return model;
    }
};

TEST_F(ConvertSettingsModelTest, RemuxVerdictsForTheProbedClip)
{
    auto model = makeModel({*clip});
    // Its SRT track goes into the MP4 as MP4's own text track.
    EXPECT_EQ(model->focusedRemuxPlan().subtitleNotice, std::nullopt);
    ASSERT_FALSE(clip->metadata->subtitleTracks.isEmpty());
    // A track's id is its stream index in the file, so it can be looked up in the plan directly.
    EXPECT_TRUE(model->focusedRemuxPlan().streamIndices.contains(int(clip->metadata->subtitleTracks.first().id)));

    model->setContainer(QStringLiteral("mkv"));
    // The title marks the container that matches the source file, here an MKV; other containers
    // keep their plain name.
    EXPECT_EQ(model->containerTitle(QStringLiteral("mkv")), QStringLiteral("MKV（与源相同）"));
    EXPECT_EQ(model->containerTitle(QStringLiteral("mov")), QStringLiteral("MOV"));
    ASSERT_EQ(model->remuxSummary().size(), 1);
    EXPECT_EQ(model->remuxSummary().first().symbol, QStringLiteral("info.circle.fill"));
    EXPECT_FALSE(model->showsStreamingSection());

    model->setAudioPolicyChoice(ConvertAudioPolicyChoice::custom);
    const QList<AudioTrackInfo> tracks = model->focusedAudioTracks();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks.first().codec, QStringLiteral("AAC"));
    // Passing true takes the track out of the copy. The first audio track is stream 1, so video 0,
    // MP3 2 and SRT 3 remain.
    model->toggleTrack(tracks.first().id, true);
    EXPECT_EQ(model->focusedRemuxPlan().streamIndices, (QList<int>{0, 2, 3}));
}

TEST_F(ConvertSettingsModelTest, AnOpusOnlyFileCannotBeCopied)
{
    auto model = makeModel({*opusOnly});
    model->setContainer(QStringLiteral("mov"));
    EXPECT_EQ(model->remuxBlockedReason(), QStringLiteral("音频编码 Opus 与 MOV 封装不兼容，需要重新编码音频"));
    model->setMode(ConvertProcessingMode::audioOnly);
    model->setAudioFormatOption(ConvertAudioFormatOption::passthrough);
    // Passthrough is set on purpose although Opus cannot be extracted that way; this call then
    // moves the choice to AAC. The option itself stays listed, but disabled and with a note.
    model->ensureExtractableFormat();
    EXPECT_EQ(model->audioFormatOption(), ConvertAudioFormatOption::aac);
    EXPECT_TRUE(model->isAudioFormatDisabled(ConvertAudioFormatOption::passthrough));
    EXPECT_EQ(model->audioFormatNote(ConvertAudioFormatOption::passthrough), QStringLiteral("该音轨不支持"));

    // In a batch the file is counted incompatible.
    auto batch = makeModel({*opusOnly, *clip});
    batch->setContainer(QStringLiteral("mov"));
    EXPECT_EQ(batch->remuxSummary().first().text,
              QStringLiteral("1 个可直通 · 1 个与 MOV 不兼容，入队时跳过（列表里已标注）"));
    // Only the clip gets a plan. The Opus file is left out without blocking the rest of the batch.
    EXPECT_EQ(batch->convertibleRemuxPlans().size(), 1);
}

TEST_F(ConvertSettingsModelTest, TypingATrimStartRunsOneKeyframeLookupAfterThePause)
{
    auto model = makeModel({*clip});
    model->setTrimEnabled(true);
    // Turning the trim on fills the end with the clip's length, 20 s.
    EXPECT_EQ(model->trimEndText(), QStringLiteral("00:20.000"));
    // The start of 0:00 resolves without ffprobe.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->snappedStart().has_value(); }, 5000));
    EXPECT_EQ(*model->snappedStart(), 0.0);
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(model->trimStatus()->text, QStringLiteral("起点正好落在关键帧上 · 成品约 00:20"));

    QElapsedTimer sinceLastKey;
    // No events are processed between these edits, so they stand for fast typing: the pause starts
    // again each time and only the last text, 0:05, leads to a lookup. The timer restarts with
    // each edit and so measures from the last one.
    for (const char *text : {"", "0", "0:", "0:0", "0:05"}) {
        model->setTrimStartText(QString::fromLatin1(text));
        sinceLastKey.start();
    }
    EXPECT_EQ(model->trimStatus()->text, QStringLiteral("正在找最近的关键帧…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->snappedStart().has_value(); }, 15000));
    // A lower bound only: the time covers the pause and the ffprobe run, so a slow probe can only
    // make it larger.
    EXPECT_GE(sinceLastKey.elapsed(), 340);
    EXPECT_EQ(lookups, 1);
    // Keyframes lie at 0, 2, 4 and 6 s, so a start of 5 s falls back to 4 s. That is 1.0 s early,
    // and the result runs from 4 to 20, which is 16 s.
    EXPECT_NEAR(*model->snappedStart(), 4.0, 0.01);
    const auto status = model->trimStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text.startsWith(QStringLiteral("实际起点 00:04.0"))) << status->text.toStdString();
    EXPECT_TRUE(status->text.contains(QStringLiteral("（比所选早 1.0 秒）· 成品约 00:16")));
    // The range keeps the start the user typed; the snapped start is held apart from it.
    EXPECT_EQ(model->effectiveTrimRange()->requestedStart, 5.0);

    // A second file: the trim, the exclusions and the result line reset; the preset fields stay.
    model->setAudioPolicyChoice(ConvertAudioPolicyChoice::custom);
    model->toggleTrack(1, true);
    model->setEnqueuedMessage(verbatimMessage(QStringLiteral("已加入队列：x")));
    model->setCapMB(12);
    model->setSelection(*clip, {*clip, *opusOnly});
    EXPECT_FALSE(model->trimEnabled());
    EXPECT_FALSE(model->showsTrimSection());
    EXPECT_TRUE(model->excludedAudioIndices().isEmpty());
    EXPECT_FALSE(model->enqueuedMessage());
    EXPECT_FALSE(model->effectiveTrimRange());
    EXPECT_EQ(model->capMB(), 12);
    EXPECT_EQ(model->audioPolicyChoice(), ConvertAudioPolicyChoice::custom);
    // Picking single tracks is not offered for two files, yet the chosen policy above is still
    // custom: a change of selection must not overwrite a preset field.
    EXPECT_FALSE(model->audioPolicyChoices().contains(ConvertAudioPolicyChoice::custom));

    // The same settings for a new panel over the same store.
    auto next = makeModel({*clip});
    EXPECT_EQ(next->currentPreset(), model->currentPreset());
}

// Models over files with given metadata; no process runs.
class ConvertSettingsModelRulesTest : public ::testing::Test {
protected:
    QTemporaryDir settings;
    SettingsStore defaults{settings.filePath("settings.json")};
    FFmpegTranscodeEngine engine{FFmpegTranscodeEngine::Tools{}};

    // The path need not exist, because the metadata is given and nothing opens the file. It has no
    // audio tracks unless a test adds them.
    static MediaItem file(double duration, qint64 height = 1080)
    {
        MediaItem media = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/videos/clip.mkv")));
        MediaMetadata metadata;
        metadata.width = 1920;
        metadata.height = height;
        metadata.duration = duration;
        metadata.fileSize = 100'000'000;
        metadata.videoCodec = QStringLiteral("H.264");
        metadata.videoStreamIndex = 0;
        media.metadata = metadata;
        return media;
    }

    // The function supplies the keyframe time whatever start is asked for; without one the answer
    // is 0.
    std::unique_ptr<ConvertSettingsModel> makeModel(const MediaItem &media, std::function<double()> keyframe = {})
    {
        ConvertSettingsModel::Dependencies dependencies;
        dependencies.defaults = &defaults;
        // Short, to keep the tests quick, but the lookup still waits for the event loop. Tests
        // that need the snapped start therefore use qWaitFor, even though the future is ready at
        // once.
        dependencies.keyframeDebounceMs = 10;
        dependencies.keyframeLookup = [keyframe](const QUrl &, double) {
            return QtFuture::makeReadyFuture(keyframe ? keyframe() : 0.0);
        };
        auto model = std::make_unique<ConvertSettingsModel>(engine, dependencies);
        model->setSelection(media, {media});
        model->appear();
        return model;
    }
};

TEST_F(ConvertSettingsModelRulesTest, ApplyFallsBackOnTextsThatMatchNoChoice)
{
    auto model = makeModel(file(60));
    struct Case {
        const char *name;
        std::function<void(ConvertPreset &)> edit;
        std::function<bool(const ConvertSettingsModel &)> check;
    };
    // Each case edits a default preset. Texts must match exactly, so MOV and HEVC in capitals fall
    // back just as unknown words do, and a height outside the option list becomes unset. Plain
    // numbers are taken as they are: a ratio of 500 and a cap of -3 are not clamped.
    const Case cases[] = {
        {"avi", [](ConvertPreset &p) { p.container = "avi"; },
         [](const ConvertSettingsModel &m) { return m.container() == "mp4"; }},
        {"MOV", [](ConvertPreset &p) { p.reencodeContainer = "MOV"; },
         [](const ConvertSettingsModel &m) { return m.reencodeContainer() == "mp4"; }},
        {"height 900", [](ConvertPreset &p) { p.reencodeTargetHeight = 900; },
         [](const ConvertSettingsModel &m) { return !m.reencodeTargetHeight(); }},
        {"height 720", [](ConvertPreset &p) { p.reencodeTargetHeight = 720; },
         [](const ConvertSettingsModel &m) { return m.reencodeTargetHeight() == 720; }},
        {"unknown mode", [](ConvertPreset &p) { p.mode = "转码"; },
         [](const ConvertSettingsModel &m) { return m.mode() == ConvertProcessingMode::remux; }},
        {"HEVC", [](ConvertPreset &p) { p.videoEncoder = "HEVC"; },
         [](const ConvertSettingsModel &m) { return m.videoEncoder() == VideoEncoder::h264; }},
        {"ratio 500", [](ConvertPreset &p) { p.ratioPercent = 500; p.capMB = -3; },
         [](const ConvertSettingsModel &m) { return m.ratioPercent() == 500 && m.capMB() == -3; }},
        {"half-width format", [](ConvertPreset &p) { p.audioFormat = "M4A(AAC)"; },
         [](const ConvertSettingsModel &m) { return m.audioFormatOption() == ConvertAudioFormatOption::passthrough; }},
    };
    for (const Case &c : cases) {
        // A fresh preset for each case keeps one edit out of the next. The model is reused, so
        // apply has to overwrite what the case before left behind.
        ConvertPreset preset;
        c.edit(preset);
        model->apply(preset);
        EXPECT_TRUE(c.check(*model)) << c.name;
    }
    // Applying stored the applied settings as the last used.
    EXPECT_EQ(ConvertPresetStore(&defaults).loadLastUsed(), model->currentPreset());

    // An outside compress request wins over the stored mode and is stored in turn.
    model->setInitialMode(ConvertProcessingMode::reencode);
    model->reloadLastUsedPreset();
    EXPECT_EQ(model->mode(), ConvertProcessingMode::reencode);
    EXPECT_EQ(ConvertPresetStore(&defaults).loadLastUsed().mode, QStringLiteral("重新编码"));
}

TEST_F(ConvertSettingsModelRulesTest, TrimValidationAndStatusCases)
{
    auto model = makeModel(file(600));
    model->setTrimEnabled(true);
    struct Validation {
        const char *start;
        const char *end;
        std::optional<QString> message;
    };
    // The clip is 600 s long, which is 10:00. The start is judged first, so the first row reports
    // the start although its end is bad too. An end slightly past the clip is let through: 0.4 s
    // over passes, 0.6 s over does not.
    const Validation validations[] = {
        {"1:30.5:00", "x", QStringLiteral("起点时间看不懂，试试 1:30 或 0:01:30.500")},
        {"", "1:00", QStringLiteral("起点时间看不懂，试试 1:30 或 0:01:30.500")},
        {"1:00", "abc", QStringLiteral("终点时间看不懂，试试 1:30 或 0:01:30.500")},
        {"1:00", "1:00", QStringLiteral("终点必须晚于起点")},
        {"1:00", "10:00.4", std::nullopt},
        {"1:00", "10:00.6", QStringLiteral("终点超过了视频长度")},
    };
    for (const Validation &v : validations) {
        // Both texts are set before the message is read, so a mix of one row's start and the
        // previous row's end is not judged.
        model->setTrimStartText(QString::fromUtf8(v.start));
        model->setTrimEndText(QString::fromUtf8(v.end));
        EXPECT_EQ(model->trimValidationMessage(), v.message) << v.start << " " << v.end;
    }

    // A keyframe 2 s before 1:30.
    auto snapped = makeModel(file(600), [] { return 88.0; });
    snapped->setTrimEnabled(true);
    snapped->setTrimStartText(QStringLiteral("1:30"));
    snapped->setTrimEndText(QStringLiteral("10:00"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapped->snappedStart().has_value(); }, 5000));
    // The start asked for is 90 s and the keyframe is at 88 s, so the result runs to 600 s and
    // lasts 512 s, or 08:32.
    EXPECT_EQ(snapped->trimStatus()->text, QStringLiteral("实际起点 01:28.000（比所选早 2.0 秒）· 成品约 08:32"));
    EXPECT_EQ(snapped->trimStatus()->tint, &ThemePalette::warning);
    // Only the end changes, so the snapped start still holds and no new wait is needed. The choice
    // is 95 - 90 = 5 s but the result is 95 - 88 = 7 s; with so short a cut the same 2 s turn the
    // warning into danger.
    snapped->setTrimEndText(QStringLiteral("1:35"));
    // Lengths read as lengths, not as points in the clip.
    EXPECT_EQ(snapped->trimStatus()->text, QStringLiteral("你选的是 5 秒，但实际会得到 7 秒 —— 开头多 2.0 秒"));
    EXPECT_EQ(snapped->trimStatus()->tint, &ThemePalette::danger);
    EXPECT_TRUE(snapped->trimStatus()->note->contains(QStringLiteral("01:28.000")));
}

TEST_F(ConvertSettingsModelRulesTest, ModeCardsTracksAndStreaming)
{
    auto model = makeModel(file(60));
    model->setEnqueuedMessage(verbatimMessage(QStringLiteral("已加入队列：a.mp4")));
    // Attached after the message is set, so only the signals of the steps below are counted.
    QSignalSpy changed(model.get(), &ConvertSettingsModel::changed);
    model->selectMode(ConvertProcessingMode::remux);
    EXPECT_EQ(model->mode(), ConvertProcessingMode::remux);
    EXPECT_FALSE(model->enqueuedMessage());
    // The whole mode selection, including clearing the message, sends one signal. Setting the
    // container to the value it already has sends none.
    EXPECT_EQ(changed.size(), 1);
    model->setContainer(QStringLiteral("mp4"));
    EXPECT_EQ(changed.size(), 1);

    model->setOptimizeForStreaming(false);
    // The switch is written to the settings as soon as it changes, and the next model made over
    // them reads it back.
    EXPECT_EQ(defaults.boolValue(QStringLiteral("convert.optimizeForStreaming")), false);
    EXPECT_FALSE(makeModel(file(60))->optimizeForStreaming());

    // Metadata arriving with three tracks, the second default: it is chosen.
    MediaItem pending = file(60);
    // Stands for a file whose probe has not finished: with no metadata there are no tracks, so
    // none can be selected.
    pending.metadata.reset();
    auto tracks = makeModel(pending);
    EXPECT_FALSE(tracks->selectedAudioTrackID());
    MediaItem probed = file(60);
    // The same id makes this the pending item again, now with its metadata, and not a different
    // file.
    probed.id = pending.id;
    for (qint64 id : {1, 2, 3}) {
        AudioTrackInfo track;
        track.id = id;
        track.codec = QStringLiteral("AAC");
        // The default is not the first track, so choosing simply the first one would fail the
        // check.
        track.isDefault = id == 2;
        probed.metadata->audioTracks << track;
    }
    tracks->setSelection(probed, {probed});
    EXPECT_EQ(tracks->selectedAudioTrackID(), 2);
}

} // namespace
