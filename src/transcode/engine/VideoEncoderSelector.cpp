/*
 * Picks the ffmpeg encoder for a codec, either a fixed software one or the first hardware one that
 * passes a trial run. The probing profile() looks in a per-codec slot under the mutex and calls
 * choose() when it is empty. choose() fetches ffmpeg's encoder list once, drops the candidates not
 * in it, test-encodes the rest in order and falls back to softwareProfile(). What it learns of the
 * machine comes through run_ and renderNode_, so replacing these two functions replaces the
 * machine.
 */
#include "transcode/engine/VideoEncoderSelector.h"

#include "services/KlemvoLogger.h"

#include <QDir>
#include <QRegularExpression>

namespace {

std::optional<ProcessResult> runApplicationFFmpeg(const QStringList &arguments)
{
    const std::optional<QString> ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg)
        return std::nullopt;
    // A launch failure gives the same empty result as a missing ffmpeg, so choose() moves on to
    // the next candidate or the software encoder instead of throwing.
    try {
        // Hardware encoders fail their test on most machines: no ERROR block.
        return ProcessRunner::run(*ffmpeg, arguments, KlemvoLogger::Level::info);
    } catch (const ProcessLaunchError &) {
        return std::nullopt;
    }
}

std::optional<QString> firstRenderNode()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // Render nodes are device files, which QDir lists only with the System filter. Sorting by name
    // makes the pick repeatable: renderD128 comes before renderD129.
    const QStringList nodes = dri.entryList({QStringLiteral("renderD*")}, QDir::System, QDir::Name);
    if (nodes.isEmpty())
        return std::nullopt;
    return dri.absoluteFilePath(nodes.first());
}

QString codecPrefix(VideoEncoder encoder)
{
    return encoder == VideoEncoder::h264 ? QStringLiteral("h264") : QStringLiteral("hevc");
}

} // namespace

VideoEncoderProfile SoftwareVideoEncoderSelector::softwareProfile(VideoEncoder encoder)
{
    // The default presets are several times slower than the hardware path
    // these conversions were sized for; veryfast keeps them comparable.
    // 8-bit 4:2:0 like the hardware encoders write: a 10-bit or 4:4:4
    // source would otherwise give a profile few players can decode.
    VideoEncoderProfile profile;
    profile.encoderName = encoder == VideoEncoder::h264 ? QStringLiteral("libx264") : QStringLiteral("libx265");
    profile.encoderOptions = {QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("yuv420p")};
    return profile;
}

VideoEncoderProfile SoftwareVideoEncoderSelector::profile(VideoEncoder encoder)
{
    return softwareProfile(encoder);
}

ProbingVideoEncoderSelector::ProbingVideoEncoderSelector()
    : ProbingVideoEncoderSelector(runApplicationFFmpeg, firstRenderNode)
{
}

ProbingVideoEncoderSelector::ProbingVideoEncoderSelector(FFmpegRun run, RenderNodeLookup renderNode)
    : run_(std::move(run)), renderNode_(std::move(renderNode))
{
}

QStringList ProbingVideoEncoderSelector::parseEncoderList(const QString &text)
{
    // Lines look like " V....D h264_vaapi   H.264/AVC (VAAPI) (codec h264)".
    static const QRegularExpression line(QStringLiteral(R"(^\s*[VAS][A-Z.]{5}\s+(\S+))"));
    QStringList names;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        // The legend above the list has lines such as " V..... = Video", which fit the pattern too
        // and capture "=" as the name; the check below drops them.
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && match.captured(1) != u"=")
            names.append(match.captured(1));
    }
    return names;
}

QList<VideoEncoderProfile> ProbingVideoEncoderSelector::hardwareCandidates(VideoEncoder encoder) const
{
    const QString prefix = codecPrefix(encoder);
    QList<VideoEncoderProfile> candidates;
    // An empty lookup function counts as no render node. Without a node there is no device to
    // name, so VAAPI is left out altogether.
    if (const std::optional<QString> node = renderNode_ ? renderNode_() : std::nullopt) {
        VideoEncoderProfile vaapi;
        vaapi.encoderName = prefix + QStringLiteral("_vaapi");
        vaapi.inputOptions = {QStringLiteral("-vaapi_device"), *node};
        // The VAAPI encoders take frames in GPU memory: the picture is first converted to nv12,
        // then uploaded to the device opened by the input option.
        vaapi.uploadFilter = QStringLiteral("format=nv12,hwupload");
        vaapi.isHardware = true;
        candidates.append(vaapi);
    }
    // NVENC and QSV are offered without looking for a device; the encoder list and the test encode
    // in choose() rule them out where they don't work.
    VideoEncoderProfile nvenc;
    nvenc.encoderName = prefix + QStringLiteral("_nvenc");
    nvenc.isHardware = true;
    candidates.append(nvenc);
    VideoEncoderProfile qsv;
    qsv.encoderName = prefix + QStringLiteral("_qsv");
    qsv.isHardware = true;
    candidates.append(qsv);
    return candidates;
}

QStringList ProbingVideoEncoderSelector::testEncodeArguments(const VideoEncoderProfile &profile)
{
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                          QStringLiteral("-loglevel"), QStringLiteral("error")};
    // The device option has to stand before "-i", and the filter, codec and encoder options after
    // it, because ffmpeg reads options by their position.
    arguments += profile.inputOptions;
    arguments += {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=640x360:rate=30:duration=1")};
    if (!profile.uploadFilter.isEmpty())
        arguments += {QStringLiteral("-vf"), profile.uploadFilter};
    arguments += {QStringLiteral("-c:v"), profile.encoderName};
    arguments += profile.encoderOptions;
    // The null muxer throws the encoded frames away, so the test leaves no file and only the exit
    // status counts.
    arguments += {QStringLiteral("-b:v"), QStringLiteral("1000k"), QStringLiteral("-f"),
                  QStringLiteral("null"), QStringLiteral("-")};
    return arguments;
}

VideoEncoderProfile ProbingVideoEncoderSelector::profile(VideoEncoder encoder)
{
    // The lock is held through the whole probe. A second thread asking meanwhile waits, for either
    // codec, rather than starting the same tests again.
    std::lock_guard lock(mutex_);
    auto &slot = chosen_[encoder == VideoEncoder::h264 ? 0 : 1];
    if (!slot)
        slot = choose(encoder);
    return *slot;
}

// Call with mutex_ held: it reads and fills listedEncoders_ without locking.
VideoEncoderProfile ProbingVideoEncoderSelector::choose(VideoEncoder encoder)
{
    // A failed listing is kept as an empty list, not retried. No candidate is then found in it, so
    // each codec asked for later also gets its software encoder.
    if (!listedEncoders_) {
        const std::optional<ProcessResult> listing =
            run_({QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
        listedEncoders_ = listing && listing->exitCode == 0
                              ? parseEncoderList(QString::fromUtf8(listing->standardOutput))
                              : QStringList{};
    }
    for (const VideoEncoderProfile &candidate : hardwareCandidates(encoder)) {
        if (!listedEncoders_->contains(candidate.encoderName))
            continue;
        // Being listed only means ffmpeg was built with the encoder; the driver or the hardware
        // may still be absent, which shows when it has to encode.
        const std::optional<ProcessResult> test = run_(testEncodeArguments(candidate));
        if (test && test->exitCode == 0 && !test->endedBySignal) {
            KlemvoLogger::app().log(KlemvoLogger::Level::note,
                                    QStringLiteral("视频编码器：%1 使用硬件编码器 %2")
                                        .arg(VideoEncoders::rawValue(encoder), candidate.encoderName));
            return candidate;
        }
    }
    const VideoEncoderProfile software = SoftwareVideoEncoderSelector::softwareProfile(encoder);
    KlemvoLogger::app().log(KlemvoLogger::Level::note,
                            QStringLiteral("视频编码器：%1 没有可用的硬件编码器，使用 %2")
                                .arg(VideoEncoders::rawValue(encoder), software.encoderName));
    return software;
}
