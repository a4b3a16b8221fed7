// Files whose container states no length (Matroska and WebM written to a
// pipe, as recorders write them) still get their length from every probe:
// it is measured from the packets.
#include "MediaFixtures.h"
#include "PipedMediaClips.h"
#include "TestSupport.h"

#include "media/MediaProbe.h"
#include "media/ProbeHelperPool.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

using pipedclips::Shape;

struct Clip {
    const char *name;
    Shape shape;
    bool piped;
    double seconds;
    int videoKbps;
};

// Long clips pass the tail read (past a megabyte), the short one reads
// the whole file.
const std::vector<Clip> &clips()
{
    static const std::vector<Clip> list{
        {"matroska from a pipe", Shape::matroska, true, 7, 2500},
        {"short matroska from a pipe", Shape::matroska, true, 2, 150},
        {"webm from a pipe", Shape::webm, true, 7, 2500},
        {"mp4 from a pipe (fragmented)", Shape::mp4, true, 7, 2500},
        {"matroska written to its file", Shape::matroska, false, 7, 2500},
        {"webm written to its file", Shape::webm, false, 7, 2500},
        {"mp4 written to its file", Shape::mp4, false, 7, 2500},
    };
    return list;
}

QString makeClip(const QString &folder, const Clip &clip)
{
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(clip.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                         + QLatin1Char('.') + pipedclips::extension(clip.shape);
    if (clip.piped)
        pipedclips::makePiped(path, clip.shape, clip.seconds, clip.videoKbps);
    else
        pipedclips::makeStated(path, clip.shape, clip.seconds, clip.videoKbps);
    return path;
}

// ffprobe's own word on the container's length: empty when it states none.
QString statedLength(const QString &path)
{
    const ProcessResult result = ProcessRunner::run(
        *ProcessRunner::ffprobePath(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("format=duration"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), path});
    const QString text = QString::fromUtf8(result.standardOutput).trimmed();
    return text == QLatin1String("N/A") ? QString() : text;
}

} // namespace

TEST(UnstatedLength, EveryProbeMeasuresWhatTheContainerDoesNotState)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_TRUE(ProbeHelperPool::helperPath().has_value()) << "the probe helper was not built";
    ProbeHelperPool::Settings settings;
    settings.executable = *ProbeHelperPool::helperPath();
    settings.maxHelpers = 1;
    ProbeHelperPool helpers(settings);

    struct Probe {
        const char *name;
        std::function<MediaMetadata(const QUrl &)> run;
    };
    const std::vector<Probe> probes{
        {"probe helper", [&](const QUrl &url) { return MediaProbe::probeWithHelper(helpers, url); }},
        {"ffprobe", [](const QUrl &url) { return MediaProbe::probeWithFFprobe(url); }},
        {"in-process fallback", [](const QUrl &url) { return MediaProbe::probeWithLibav(url); }},
    };

    const QString folder = mediatest::makeFolder(QStringLiteral("unstated-length"));
    for (const Clip &clip : clips()) {
        SCOPED_TRACE(clip.name);
        const QString path = makeClip(folder, clip);
        // The fixture is what it claims: only Matroska and WebM from a pipe
        // leave their length out.
        const bool unstated = clip.piped && clip.shape != Shape::mp4;
        ASSERT_EQ(statedLength(path).isEmpty(), unstated);
        if (clip.videoKbps > 1000)
            ASSERT_GT(QFileInfo(path).size(), 1 << 20) << "too small to be read from its tail";

        for (const Probe &probe : probes) {
            SCOPED_TRACE(probe.name);
            const MediaMetadata metadata = probe.run(mediatest::fileUrl(path));
            EXPECT_NEAR(metadata.duration, clip.seconds, 0.15);
        }
        EXPECT_NEAR(MediaProbe::measuredDuration(mediatest::fileUrl(path)), clip.seconds, 0.15);
    }
}

// A file that holds no packet at all (cut off after its header) has no
// length to measure: 0, never a guess.
TEST(UnstatedLength, AFileWithoutPacketsMeasuresNothing)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString folder = mediatest::makeFolder(QStringLiteral("unstated-length-empty"));
    const QString piped = folder + QStringLiteral("/piped.mkv");
    pipedclips::makePiped(piped, Shape::matroska, 2, 300);
    QByteArray bytes = testsupport::readFile(piped);
    // Ends right after the first cluster's ID: the tracks are there, no packet.
    const qsizetype cluster = bytes.indexOf(QByteArray("\x1F\x43\xB6\x75", 4));
    ASSERT_GT(cluster, 0);
    bytes.truncate(cluster + 4);
    const QString headerOnly = folder + QStringLiteral("/header-only.mkv");
    testsupport::writeFile(headerOnly, bytes);

    EXPECT_EQ(MediaProbe::measuredDuration(mediatest::fileUrl(headerOnly)), 0);
    EXPECT_EQ(MediaProbe::probeWithLibav(mediatest::fileUrl(headerOnly)).duration, 0);
}
