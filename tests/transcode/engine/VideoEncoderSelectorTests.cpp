/*
 * Checks how a video encoder is picked, hardware or software, without launching ffmpeg. A fake
 * process runner answers the encoder listing with fixed text and lets a test encode succeed only
 * for chosen names, while a second callback supplies or withholds a render node. The selector
 * under test is built from these two callbacks, so a test steers the choice through the fake and
 * then reads the recorded calls to see what was asked. The selector refers to the fake, so the
 * fake has to be declared first and outlive it.
 */
#include "transcode/engine/VideoEncoderSelector.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Has the shape of ffmpeg's own listing: a legend, a dashed separator, then one row per encoder.
// Three hardware H.264 encoders are listed but no hardware HEVC one, so an HEVC request has to end
// at libx265.
const char *encoderListing =
    "Encoders:\n"
    " V..... = Video\n"
    " ------\n"
    " V....D libx264              libx264 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 (codec h264)\n"
    " V....D h264_nvenc           NVIDIA NVENC H.264 encoder (codec h264)\n"
    " V..... h264_qsv             H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 (Intel Quick Sync Video acceleration) (codec h264)\n"
    " V....D h264_vaapi           H.264/AVC (VAAPI) (codec h264)\n"
    " V....D libx265              libx265 H.265 / HEVC (codec hevc)\n"
    " A..... aac                  AAC (Advanced Audio Coding)\n";

// A stand-in for ffmpeg: answers the listing, and a test encode succeeds
// only for the encoders named in `working`.
struct FakeFFmpeg {
    QStringList working;
    // Argument lists in the order they arrived, the listing request included.
    QList<QStringList> calls;
    std::mutex mutex;

    std::optional<ProcessResult> operator()(const QStringList &arguments)
    {
        std::lock_guard lock(mutex);
        calls.append(arguments);
        ProcessResult result;
        // The listing is answered whatever `working` holds, so being listed and being able to
        // encode stay separate conditions.
        if (arguments.contains(QStringLiteral("-encoders"))) {
            result.standardOutput = encoderListing;
            return result;
        }
        // The encoder name is the argument after -c:v, so a call that is not the listing request
        // must carry that option.
        const QString encoder = arguments.at(arguments.indexOf(QStringLiteral("-c:v")) + 1);
        result.exitCode = working.contains(encoder) ? 0 : 1;
        return result;
    }
};

// The runner callback keeps a reference to `fake`. The render node is given as a path or as
// nullopt, which stands for a machine without one.
ProbingVideoEncoderSelector makeSelector(FakeFFmpeg &fake, bool withRenderNode)
{
    return ProbingVideoEncoderSelector(
        [&fake](const QStringList &arguments) { return fake(arguments); },
        [withRenderNode]() -> std::optional<QString> {
            if (withRenderNode)
                return QStringLiteral("/dev/dri/renderD128");
            return std::nullopt;
        });
}

// The legend row " V..... = Video" looks like an encoder row and must not give a name. Audio
// encoders are kept, and the order is that of the listing.
TEST(VideoEncoderSelector, ParsesTheEncoderListing)
{
    EXPECT_EQ(ProbingVideoEncoderSelector::parseEncoderList(QString::fromLatin1(encoderListing)),
              (QStringList{QStringLiteral("libx264"), QStringLiteral("h264_nvenc"), QStringLiteral("h264_qsv"),
                           QStringLiteral("h264_vaapi"), QStringLiteral("libx265"), QStringLiteral("aac")}));
}

TEST(VideoEncoderSelector, HardwareOnlyWhenListedAndTheTestEncodeWorks)
{
    struct Case {
        QStringList working;
        bool renderNode;
        QString h264;
        QString hevc;
    };
    const std::vector<Case> cases{
        // Listed and working: the first in VAAPI, NVENC, QSV order.
        {{QStringLiteral("h264_vaapi"), QStringLiteral("h264_nvenc")}, true, QStringLiteral("h264_vaapi"), QStringLiteral("libx265")},
        // VAAPI needs a render node to open.
        {{QStringLiteral("h264_vaapi"), QStringLiteral("h264_nvenc")}, false, QStringLiteral("h264_nvenc"), QStringLiteral("libx265")},
        // Listed but the test encode fails: software.
        {{}, true, QStringLiteral("libx264"), QStringLiteral("libx265")},
        // Working but not listed (hevc_nvenc): never tried.
        {{QStringLiteral("hevc_nvenc"), QStringLiteral("h264_qsv")}, true, QStringLiteral("h264_qsv"), QStringLiteral("libx265")},
    };
    for (const Case &c : cases) {
        // A fresh fake and selector for each case, since a selector remembers its decisions.
        FakeFFmpeg fake;
        fake.working = c.working;
        ProbingVideoEncoderSelector selector = makeSelector(fake, c.renderNode);
        EXPECT_EQ(selector.profile(VideoEncoder::h264).encoderName, c.h264);
        EXPECT_EQ(selector.profile(VideoEncoder::hevc).encoderName, c.hevc);
        // Looks at what was tried, not only at what was chosen: probing an unlisted encoder that
        // then fails would leave the right result and go unnoticed above.
        for (const QStringList &call : fake.calls) {
            if (call.contains(QStringLiteral("-encoders")))
                continue;
            const QString tried = call.at(call.indexOf(QStringLiteral("-c:v")) + 1);
            EXPECT_TRUE(ProbingVideoEncoderSelector::parseEncoderList(QString::fromLatin1(encoderListing)).contains(tried))
                << tried.toStdString();
        }
    }
}

TEST(VideoEncoderSelector, DecidesOncePerRun)
{
    FakeFFmpeg fake;
    fake.working = {QStringLiteral("h264_nvenc")};
    ProbingVideoEncoderSelector selector = makeSelector(fake, false);
    const VideoEncoderProfile first = selector.profile(VideoEncoder::h264);
    // The count is compared with itself later instead of with a fixed number, so the test does not
    // depend on how many candidates the first decision tried.
    const qsizetype callsAfterFirst = fake.calls.size();
    EXPECT_EQ(selector.profile(VideoEncoder::h264), first);
    selector.profile(VideoEncoder::hevc);
    selector.profile(VideoEncoder::hevc);
    // The listing is read once; hevc has nothing listed to try.
    EXPECT_EQ(fake.calls.size(), callsAfterFirst);
    EXPECT_TRUE(first.isHardware);
}

TEST(VideoEncoderSelector, SoftwareFallbackUsesAFastPreset)
{
    // `working` stays empty, so no test encode could succeed and the software profile is the only
    // one left.
    FakeFFmpeg fake;
    ProbingVideoEncoderSelector selector = makeSelector(fake, true);
    const VideoEncoderProfile profile = selector.profile(VideoEncoder::hevc);
    EXPECT_EQ(profile, SoftwareVideoEncoderSelector::softwareProfile(VideoEncoder::hevc));
    EXPECT_EQ(profile.encoderOptions, (QStringList{QStringLiteral("-preset"), QStringLiteral("veryfast"),
                                                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    EXPECT_FALSE(profile.isHardware);
}

TEST(VideoEncoderSelector, TestEncodeIsOneSecondIntoNothing)
{
    // Only the argument list is built here, so the runner has nothing to answer. With a render
    // node present the first H.264 candidate is VAAPI, whose frames must be converted to nv12 and
    // uploaded to the device before encoding.
    ProbingVideoEncoderSelector selector([](const QStringList &) { return std::optional<ProcessResult>(); },
                                         [] { return std::optional<QString>(QStringLiteral("/dev/dri/renderD128")); });
    const QStringList arguments = ProbingVideoEncoderSelector::testEncodeArguments(selector.hardwareCandidates(VideoEncoder::h264).first());
    EXPECT_EQ(arguments.join(QLatin1Char(' ')),
              QStringLiteral("-nostdin -hide_banner -loglevel error -vaapi_device /dev/dri/renderD128 -f lavfi -i "
                             "testsrc2=size=640x360:rate=30:duration=1 -vf format=nv12,hwupload -c:v h264_vaapi "
                             "-b:v 1000k -f null -"));
}

} // namespace
