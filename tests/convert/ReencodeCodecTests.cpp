// Re-encoding with a size cap writes the codec that was chosen: a file
// already within the cap is copied as it is only when its streams already
// are that codec (and AAC) in a container that takes them; any other file
// is re-encoded into the chosen codec, within the cap and at no more than
// its own bitrate. Real clips through the convert panel's export and the
// queue's real engine, the outputs read back with ffprobe.
#include "LogRecorder.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "convert/ConvertExporter.h"
#include "convert/ConvertSettingsModel.h"
#include "media/MediaProbe.h"
#include "services/ProcessRunner.h"
#include "services/SettingsStore.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/VideoEncoderSelector.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Synthetic clips, three codec families in a size under the cap and one over it, are encoded into
// a temporary folder, probed once, and then exported again for each target. One model, queue and
// exporter serve every pass, so each pass sets the model's choices afresh and finds its own jobs
// by their offset in the growing queue. The checks then pair job and source by index, which relies
// on the export queueing one job per item in item order.
struct Source {
    // Doubles as the file's base name and as test data: its start must be the video codec as
    // ffprobe spells it, because the copy check compares that prefix with the target's codec.
    const char *name;
    QString video; // ffmpeg encoder
    QString audio;
    QString extension;
    bool big; // above the cap
};

void makeClip(const QString &path, const Source &source)
{
    // The two sizes are meant to land well on either side of the cap: 3000k over 3 s aims at about
    // 1,125,000 bytes of video, 250k over 2 s at about 62,500.
    const QString size = source.big ? QStringLiteral("640x360") : QStringLiteral("320x240");
    const QString seconds = source.big ? QStringLiteral("3") : QStringLiteral("2");
    const QString bitrate = source.big ? QStringLiteral("3000k") : QStringLiteral("250k");
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size, seconds),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                          QStringLiteral("-c:v"), source.video, QStringLiteral("-b:v"), bitrate};
    // The VP9 encoder takes its speed from -deadline and -cpu-used, while the x264 and x265
    // encoders take a -preset.
    if (source.video == QLatin1String("libvpx-vp9"))
        arguments << QStringLiteral("-deadline") << QStringLiteral("realtime") << QStringLiteral("-cpu-used")
                  << QStringLiteral("8");
    else
        arguments << QStringLiteral("-preset") << QStringLiteral("ultrafast");
    // x265 has a logger of its own, which is quietened through its own parameters.
    if (source.video == QLatin1String("libx265"))
        arguments << QStringLiteral("-x265-params") << QStringLiteral("log-level=error");
    // One pixel format for all the encoders keeps the clips alike but for codec and size. The
    // output path comes last, and its file: prefix stops ffmpeg from reading a colon in the path
    // as a protocol.
    arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-c:a") << source.audio
              << QStringLiteral("file:") + path;
    testsupport::makeMediaFixture(arguments);
}

// The selector is ffprobe's, such as v:0 for the first video stream. A missing stream or a failed
// probe leaves the output empty, so the caller's comparison fails instead of passing unnoticed.
QString codecOf(const QString &path, const QString &selector)
{
    const ProcessResult result = ProcessRunner::run(
        *ProcessRunner::ffprobePath(),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), selector,
         QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
         QStringLiteral("csv=p=0"), path});
    return QString::fromUtf8(result.standardOutput).trimmed();
}

} // namespace

TEST(ReencodeWithACap, EveryOutputIsInTheChosenCodecAndOnlyMatchingFilesAreCopied)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::vector<Source> sources{
        {"h264-aac-small", QStringLiteral("libx264"), QStringLiteral("aac"), QStringLiteral("mp4"), false},
        {"hevc-aac-small", QStringLiteral("libx265"), QStringLiteral("aac"), QStringLiteral("mp4"), false},
        {"vp9-opus-small", QStringLiteral("libvpx-vp9"), QStringLiteral("libopus"), QStringLiteral("webm"), false},
        {"h264-aac-big", QStringLiteral("libx264"), QStringLiteral("aac"), QStringLiteral("mp4"), true},
        {"hevc-aac-big", QStringLiteral("libx265"), QStringLiteral("aac"), QStringLiteral("mp4"), true},
        {"vp9-opus-big", QStringLiteral("libvpx-vp9"), QStringLiteral("libopus"), QStringLiteral("webm"), true},
    };
    constexpr double capMB = 0.5;
    // The same cap in bytes, counting a megabyte as 1,000,000; the two constants must be changed
    // together.
    constexpr qint64 capBytes = 500'000;
    QList<MediaItem> items;
    for (const Source &source : sources) {
        const QString path = root.filePath(QString::fromUtf8(source.name) + QLatin1Char('.') + source.extension);
        makeClip(path, source);
        // Encoders only aim at a bitrate, so the real size is checked here; a clip on the wrong
        // side of the cap would make the later copy check meaningless.
        ASSERT_EQ(QFileInfo(path).size() > capBytes, source.big) << source.name;
        MediaItem item = MediaItem::make(QUrl::fromLocalFile(path));
        item.metadata = MediaProbe::probe(item.url);
        items << item;
    }

    struct Target {
        VideoEncoder encoder;
        QString container;
        QString codec; // as ffprobe names it
    };
    // No target is VP9, so both webm sources must be re-encoded in every pass.
    const std::vector<Target> targets{
        {VideoEncoder::h264, QStringLiteral("mkv"), QStringLiteral("h264")},
        {VideoEncoder::h264, QStringLiteral("mp4"), QStringLiteral("h264")},
        {VideoEncoder::hevc, QStringLiteral("mp4"), QStringLiteral("hevc")},
    };
    SettingsStore defaults(root.filePath(QStringLiteral("settings.json")));
    FFmpegTranscodeEngine engine(FFmpegTranscodeEngine::Tools::application(),
                                 std::make_shared<SoftwareVideoEncoderSelector>());
    testsupport::LogRecorder logs;
    QueueManager::Services services;
    services.log = logs.function();
    QueueManager queue(engine, services);
    ConvertSettingsModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    // Answers at once with the requested start itself, so no file is searched for keyframes.
    dependencies.keyframeLookup = [](const QUrl &, double start) { return QtFuture::makeReadyFuture(start); };
    ConvertSettingsModel model(engine, dependencies);
    testsupport::ScriptedPrompts prompts;
    ConvertExporter exporter(model, queue, prompts, &defaults);

    for (const Target &target : targets) {
        // The passes export the same items, so a folder each keeps their outputs apart.
        const QString outputs = root.filePath(QStringLiteral("out-%1-%2").arg(target.codec, target.container));
        ASSERT_TRUE(QDir().mkpath(outputs));
        model.setSelection(items.first(), items);
        model.selectMode(ConvertProcessingMode::reencode);
        model.setReencodeContainer(target.container);
        model.setVideoEncoder(target.encoder);
        model.setReencodeTargetHeight(std::nullopt);
        model.setReencodeTargetMode(ConvertReencodeTargetMode::cap);
        model.setCapMB(capMB);
        // The prompts are answered from these lists, which are filled again before each export.
        prompts.folderAnswers = {QUrl::fromLocalFile(outputs)};
        prompts.confirmAnswers = {true};
        // Jobs of earlier passes stay in the queue, so with six sources this is 0, then 6, then
        // 12.
        const qsizetype before = queue.jobs().size();
        exporter.performExport();
        ASSERT_EQ(queue.jobs().size(), before + qsizetype(sources.size())) << prompts.kinds().join(u',').toStdString();
        // Waiting this way keeps the event loop turning while the jobs run, for ten minutes at
        // most.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.isRunLoopActive(); }, 600000));

        for (qsizetype i = 0; i < qsizetype(sources.size()); ++i) {
            const Source &source = sources[i];
            SCOPED_TRACE(std::string(source.name) + " → " + target.codec.toStdString() + " in "
                         + target.container.toStdString());
            const auto &job = queue.jobs().at(before + i);
            const auto *succeeded = job->status().as<TranscodeJobStatus::Succeeded>();
            ASSERT_TRUE(succeeded) << job->status().logText().toStdString();
            const QString output = job->destinationURL().toLocalFile();
            EXPECT_EQ(codecOf(output, QStringLiteral("v:0")), target.codec);
            EXPECT_EQ(codecOf(output, QStringLiteral("a:0")), QStringLiteral("aac"));
            // A re-encode may overshoot by a fifth, to 600,000 bytes; a small source gets no such
            // slack. Multiplying before dividing matters, as 12 / 10 alone is 1 in integers.
            EXPECT_LE(QFileInfo(output).size(), source.big ? capBytes * 12 / 10 : capBytes);
            // Copied exactly when it already is what was chosen and within the cap.
            const bool matches = !source.big && QString::fromUtf8(source.name).startsWith(target.codec);
            // Checked in both directions: for h264 only h264-aac-small may be a remux, and the
            // other five must not be.
            EXPECT_EQ(job->operation().as<TranscodeOperation::Remux>() != nullptr, matches);
        }
    }
}
