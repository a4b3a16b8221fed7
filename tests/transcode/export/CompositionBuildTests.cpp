// Laying out kept ranges, the filter graph that plays them, the source
// probe's report and the bitrate rules of the burn export.
#include "transcode/export/CompositionBuildError.h"
#include "transcode/export/CompositionBuilder.h"
#include "transcode/export/CompositionExportRun.h"
#include "transcode/export/CompositionFilterGraph.h"
#include "transcode/common/FrameRate.h"
#include "transcode/engine/OutputCheck.h"
#include "transcode/export/ReaderWriterExporter.h"
#include "transcode/export/SourceTracks.h"
#include "media/TranscodeError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Range = EditExportPlan::Range;
using Segment = EditComposition::Segment;

// The source most tests start from: picture in stream 0, sound in stream 1, 20 s long. The length
// matters, because a range is compared with it to tell whether the whole source is kept.
SourceTracks audioVideoTracks()
{
    SourceTracks tracks;
    tracks.video = SourceVideoTrack{0, QSize(320, 240), 0, FrameRate{25, 1}, 500000};
    tracks.audio = SourceAudioTrack{1, 2, 48000, 128000};
    tracks.duration = 20;
    return tracks;
}

// Stands in for the probe of the file and ignores the path it is given. The tracks are captured by
// value; `calls`, when given, counts the reads and must outlive the loader.
CompositionBuilder::TrackLoader loaderOf(SourceTracks tracks, int *calls = nullptr)
{
    return [tracks, calls](const QString &) {
        if (calls)
            ++*calls;
        return tracks;
    };
}

// Goes through the real builder with one fixed path, which is why the expected graphs below name
// file:/media/clip.mp4.
EditComposition build(const QList<Range> &ranges, bool muted = false, double volume = 1.0,
                      SourceTracks tracks = audioVideoTracks())
{
    return CompositionBuilder::buildComposition(QUrl::fromLocalFile(QStringLiteral("/media/clip.mp4")), ranges, muted,
                                                volume, loaderOf(tracks));
}

TEST(CompositionBuilderTest, LaysOutRangesInTheGivenOrderOnTheSixHundredthGrid)
{
    // One second is 600 ticks: 10 to 12 s becomes 6000 to 7200, and 1.0001 s is 600.06 ticks,
    // rounded to 600. The empty range {3, 3} and the reversed {4, 2} are dropped. What stays is
    // 1200 + 3000 + 300 = 4500 ticks, or 7.5 s.
    const EditComposition composition = build({{10, 12}, {0, 5}, {3, 3}, {4, 2}, {1.0001, 1.5}});
    const QList<Segment> expected{{6000, 7200}, {0, 3000}, {600, 900}};
    EXPECT_EQ(composition.segments, expected);
    EXPECT_DOUBLE_EQ(composition.duration(), 7.5);
    EXPECT_EQ(composition.sourcePath, QStringLiteral("/media/clip.mp4"));
}

TEST(CompositionBuilderTest, EmptyResults)
{
    // One counter serves both halves: it must still be 0 after the empty list and reach 1 after
    // the list that holds only empty ranges.
    int calls = 0;
    try {
        CompositionBuilder::buildComposition(QUrl::fromLocalFile(QStringLiteral("/x.mp4")), {}, false, 1.0,
                                             loaderOf(audioVideoTracks(), &calls));
        FAIL() << "an empty list must be refused";
    } catch (const CompositionBuildError &error) {
        EXPECT_EQ(error.kind(), CompositionBuildError::Kind::emptyResult);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("剪辑后没有保留任何片段，无法导出"));
    }
    EXPECT_EQ(calls, 0) << "the file is not read for an empty list";

    try {
        CompositionBuilder::buildComposition(QUrl::fromLocalFile(QStringLiteral("/x.mp4")), {{5, 5}, {3, 1}},
                                             false, 1.0, loaderOf(audioVideoTracks(), &calls));
        FAIL() << "only empty ranges must be refused";
    } catch (const CompositionBuildError &error) {
        EXPECT_EQ(error.kind(), CompositionBuildError::Kind::emptyResult);
    }
    EXPECT_EQ(calls, 1) << "the tracks are read before the ranges are judged";
}

TEST(CompositionBuilderTest, SourceWithoutTracksIsUnreadable)
{
    try {
        // The range itself is valid, so the refusal can only come from a source with neither
        // picture nor sound.
        build({{0, 1}}, false, 1.0, SourceTracks{});
        FAIL();
    } catch (const CompositionBuildError &error) {
        EXPECT_EQ(error.kind(), CompositionBuildError::Kind::sourceUnreadable);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("源文件无法读取音视频轨道"));
    }
}

// An error thrown by the loader must arrive with its own type and text. Wrapped in a
// CompositionBuildError it would miss the catch below and fail the test.
TEST(CompositionBuilderTest, ProbeErrorsPassUnchanged)
{
    const CompositionBuilder::TrackLoader failing = [](const QString &) -> SourceTracks {
        throw TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("moov atom not found")));
    };
    try {
        CompositionBuilder::buildComposition(QUrl::fromLocalFile(QStringLiteral("/x.mp4")), {{0, 1}}, false, 1.0,
                                             failing);
        FAIL();
    } catch (const TranscodeError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("moov atom not found"));
    }
}

TEST(CompositionBuilderTest, AudioMixOnlyWhenItChangesSomething)
{
    struct Case {
        bool muted;
        double volume;
        bool hasAudio;
        // nullopt means the sound needs no volume filter; 0.0 means it is filtered to silence.
        std::optional<double> expected;
    };
    // Muting wins over a volume, so muted at 0.7 gives 0.0. A volume of exactly 1.0 changes
    // nothing, and muting a source without sound has nothing to act on.
    const QList<Case> cases{
        {true, 0.7, true, 0.0},  {false, 1.0, true, std::nullopt}, {false, 1.5, true, 1.5},
        {true, 1.0, false, std::nullopt}, {false, 0.25, true, 0.25},
    };
    for (const Case &c : cases) {
        SourceTracks tracks = audioVideoTracks();
        if (!c.hasAudio)
            tracks.audio.reset();
        const EditComposition composition = build({{0, 1}}, c.muted, c.volume, tracks);
        EXPECT_EQ(composition.audioVolume, c.expected) << c.muted << " " << c.volume << " " << c.hasAudio;
    }
}

// runStarts gives the indexes of the segments at which the source is opened anew; segments in
// between read on from the same input.
TEST(CompositionFilterGraphTest, OrderedRangesShareOneInputAndEveryBackStepReopensTheSource)
{
    const auto seg = [](double s, double e) {
        return Segment{CompositionBuilder::ticks(s), CompositionBuilder::ticks(e)};
    };
    // The one-second gap between 2 and 3 s is short enough to decode through, and 4 s follows on
    // directly, so the first segment's input serves all three.
    EXPECT_EQ(CompositionFilterGraph::runStarts({seg(0, 2), seg(3, 4), seg(4, 6)}), (QList<qsizetype>{0}));
    // Out of order, overlapping, and a gap long enough to seek over.
    EXPECT_EQ(CompositionFilterGraph::runStarts({seg(10, 12), seg(0, 5), seg(3, 8), seg(100, 101)}),
              (QList<qsizetype>{0, 1, 2, 3}));
}

// Both ranges read one input, and a filter graph may use a stream only once, hence split and
// asplit. Each piece is set back to time zero because concat expects its segments to start there.
// Only the sound is filtered after concat, so [vcut] is mapped as it is while [acut] becomes
// [aout].
TEST(CompositionFilterGraphTest, GraphOfTwoRangesWithVolume)
{
    const EditComposition composition = build({{0, 2}, {3, 4}}, false, 0.5);
    const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, {});
    EXPECT_EQ(graph.inputArguments, (QStringList{QStringLiteral("-i"), QStringLiteral("file:/media/clip.mp4")}));
    EXPECT_EQ(graph.filterGraph,
              QStringLiteral("[0:0]split=2[i0v0][i0v1];"
                             "[i0v0]trim=start=0.000000:end=2.000000,setpts=PTS-STARTPTS[s0v];"
                             "[i0v1]trim=start=3.000000:end=4.000000,setpts=PTS-STARTPTS[s1v];"
                             "[0:1]asplit=2[i0a0][i0a1];"
                             "[i0a0]atrim=start=0.000000:end=2.000000,asetpts=PTS-STARTPTS[s0a];"
                             "[i0a1]atrim=start=3.000000:end=4.000000,asetpts=PTS-STARTPTS[s1a];"
                             "[s0v][s0a][s1v][s1a]concat=n=2:v=1:a=1[vcut][acut];"
                             "[acut]volume=0.5[aout]"));
    EXPECT_EQ(graph.mapArguments, (QStringList{QStringLiteral("-map"), QStringLiteral("[vcut]"),
                                               QStringLiteral("-map"), QStringLiteral("[aout]")}));
}

TEST(CompositionFilterGraphTest, ReopenedInputsSeekAndTrimRelativeToTheSeek)
{
    SourceTracks videoOnly = audioVideoTracks();
    videoOnly.audio.reset();
    // The second range steps back from 10 to 0.5 s, so the source is opened twice, each time with
    // its own seek. After an input seek the timestamps count from the seek point: 10 to 12 s is
    // trimmed as 0 to 2, and 0.5 to 1 s as 0 to 0.5. Without a sound track the mute adds no filter
    // and no map.
    const EditComposition composition = build({{10, 12}, {0.5, 1}}, true, 1.0, videoOnly);
    CompositionFilterGraph::Options options;
    // The options take effect in a fixed order after concat: scale, overlay, then the final
    // filters. The cue stream comes after the two source inputs and so is input 2. Of the band
    // only its corner enters the overlay; eof_action=pass lets the picture go on once the cues
    // end.
    options.scaledSize = QSize(640, 360);
    options.overlayStreamPath = QStringLiteral("/private/cues.nut");
    options.overlayBand = QRect(32, 300, 500, 42);
    options.finalVideoFilters = {QStringLiteral("format=yuv420p")};
    const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, options);
    EXPECT_EQ(graph.inputArguments,
              (QStringList{"-ss", "10.000000", "-i", "file:/media/clip.mp4", "-ss", "0.500000", "-i",
                           "file:/media/clip.mp4", "-f", "nut", "-i", "file:/private/cues.nut"}));
    EXPECT_EQ(graph.filterGraph,
              QStringLiteral("[0:0]trim=start=0.000000:end=2.000000,setpts=PTS-STARTPTS[s0v];"
                             "[1:0]trim=start=0.000000:end=0.500000,setpts=PTS-STARTPTS[s1v];"
                             "[s0v][s1v]concat=n=2:v=1:a=0[vcut];"
                             "[vcut]scale=640:360[vscaled];"
                             "[vscaled][2:v:0]overlay=x=32:y=300:eof_action=pass[voverlay];"
                             "[voverlay]format=yuv420p[vout]"));
    EXPECT_EQ(graph.mapArguments, (QStringList{QStringLiteral("-map"), QStringLiteral("[vout]")}));
}

TEST(CompositionFilterGraphTest, AStreamStartingInsideARangeIsPaddedBackToItsSourceTime)
{
    // The picture starts at 1.0 s, the sound at 0.3 s.
    SourceTracks late = audioVideoTracks();
    late.video->startTime = 1.0;
    late.audio->startTime = 0.3;
    // From 0.5 s the picture is 0.5 s away, so black fills that time, while the sound has already
    // begun. The range from 0.2 to 0.7 s ends before the picture starts at 1.0 s, so the black is
    // held to the range's own 0.5 s instead of the 0.8 s to the start. Its sound begins 0.3 - 0.2
    // = 0.1 s in, hence the delay of 100 ms.
    const EditComposition composition = build({{0.5, 3}, {40, 42}, {0.2, 0.7}}, false, 1.0, late);
    const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, {});
    // Only the range past both starts seeks: a seek before the picture's
    // start would land the sound on it too.
    EXPECT_EQ(graph.inputArguments, (QStringList{"-i", "file:/media/clip.mp4", "-ss", "40.000000", "-i",
                                                 "file:/media/clip.mp4", "-i", "file:/media/clip.mp4"}));
    EXPECT_EQ(graph.filterGraph,
              QStringLiteral("[0:0]trim=start=0.500000:end=3.000000,setpts=PTS-STARTPTS,"
                             "tpad=start_duration=0.500000:color=black[s0v];"
                             "[0:1]atrim=start=0.500000:end=3.000000,asetpts=PTS-STARTPTS[s0a];"
                             "[1:0]trim=start=0.000000:end=2.000000,setpts=PTS-STARTPTS[s1v];"
                             "[1:1]atrim=start=0.000000:end=2.000000,asetpts=PTS-STARTPTS[s1a];"
                             // Wholly before the picture: black throughout.
                             "[2:0]trim=start=0.200000:end=0.700000,setpts=PTS-STARTPTS,"
                             "tpad=start_duration=0.500000:color=black[s2v];"
                             "[2:1]atrim=start=0.200000:end=0.700000,asetpts=PTS-STARTPTS,"
                             "adelay=delays=100.000:all=1[s2a];"
                             "[s0v][s0a][s1v][s1a][s2v][s2a]concat=n=3:v=1:a=1[vcut][acut]"));

    // A transport stream seeks a pre-roll early: its seek lands on any
    // frame, and the pictures before the next keyframe would be lost.
    SourceTracks stream = audioVideoTracks();
    // The range at 40 s seeks to 30 s, ten seconds early, and so is trimmed from 10 to 12. The
    // range at 5 s is read from the start of the file without a seek.
    stream.formatName = QStringLiteral("mpegts");
    const CompositionFilterGraph::Graph seeked =
        CompositionFilterGraph::build(build({{5, 6}, {40, 42}}, false, 1.0, stream), {});
    EXPECT_EQ(seeked.inputArguments, (QStringList{"-i", "file:/media/clip.mp4", "-ss", "30.000000", "-i",
                                                  "file:/media/clip.mp4"}));
    EXPECT_TRUE(seeked.filterGraph.startsWith(
        QStringLiteral("[0:0]trim=start=5.000000:end=6.000000,setpts=PTS-STARTPTS[s0v];"
                       "[0:1]atrim=start=5.000000:end=6.000000,asetpts=PTS-STARTPTS[s0a];"
                       "[1:0]trim=start=10.000000:end=12.000000,")))
        << seeked.filterGraph.toStdString();

    // A start a frame or two in (a coder's reordering delay) is left alone.
    late.video->startTime = 0.08;
    // The sound goes back to 0 too, since its 0.3 s start would still call for an adelay in a
    // range that begins at 0.
    late.audio->startTime = 0;
    // Two frames at 25 a second last 0.08 s. The range begins before that start, so only the
    // tolerance keeps the padding out.
    const CompositionFilterGraph::Graph slight = CompositionFilterGraph::build(build({{0, 3}}, false, 1.0, late), {});
    EXPECT_FALSE(slight.filterGraph.contains(QStringLiteral("tpad")));
    EXPECT_FALSE(slight.filterGraph.contains(QStringLiteral("adelay")));
}

TEST(CompositionExportRunTest, HeldLengthIsEachRangeWholeUpToTheEndOfTheKeptStreams)
{
    SourceTracks late = audioVideoTracks();
    late.video->startTime = 1.0;
    // The first range counts as its whole 3 s although the picture starts only at 1.0 s, because
    // the missing part is filled with black. The second asks for more than the source holds and is
    // cut at the source's end.
    const EditComposition composition = build({{0, 3}, {18, 25}}, false, 1.0, late);
    OutputCheck::Shape source;
    source.duration = 20;
    // A transport stream's clock: the sound from 1.4 s to 20.4 s, the
    // picture from 2.4 s to 19.4 s of its timeline.
    source.startTime = 1.4;
    source.streamTimes.insert(0, {2.4, 19.4});
    source.streamTimes.insert(1, {1.4, 20.4});
    // Stream times are taken relative to the file's start: the picture ends at 19.4 - 1.4 = 18 s,
    // the sound at 20.4 - 1.4 = 19 s. The later end counts, so 18 to 25 s holds 1 s.
    EXPECT_NEAR(CompositionExportRun::heldLength(composition, source), 3 + 1.0, 1e-9);
    // A track whose end the file does not tell (a Matroska file without
    // tags) lasts as long as the file.
    source.streamTimes.clear();
    EXPECT_NEAR(CompositionExportRun::heldLength(composition, source), 3 + 2.0, 1e-9);
    // With no report on the source at all, the range is still cut at 20 s and holds 2 s.
    EXPECT_NEAR(CompositionExportRun::heldLength(composition, std::nullopt), 3 + 2.0, 1e-9);
}

// When nothing is cut away, streams are filtered directly or, with nothing to filter, mapped
// straight from the input. No output rate is set either, so the pictures keep their own timing.
TEST(CompositionFilterGraphTest, TheWholeSourceIsPlayedAsTheFileIsWithoutTrimOrConcat)
{
    struct Case {
        const char *name;
        QList<Range> ranges;
        double volume;
        QStringList finalFilters;
        QString graph; // empty: no graph at all
        QStringList maps;
    };
    // 19.999 s is 11999.4 ticks, rounded to 11999, one short of the source's 12000, and still
    // counts as the end. An end at 25 s lies past the source and also keeps all of it.
    const QList<Case> cases{
        {"picture filtered, sound mapped straight", {{0, 20}}, 1.0, {"format=yuv420p"},
         "[0:0]format=yuv420p[vout]", {"-map", "[vout]", "-map", "0:1"}},
        {"volume on the sound", {{0, 20}}, 0.5, {"format=yuv420p"},
         "[0:0]format=yuv420p[vout];[0:1]volume=0.5[aout]", {"-map", "[vout]", "-map", "[aout]"}},
        {"nothing filtered", {{0, 20}}, 1.0, {}, "", {"-map", "0:0", "-map", "0:1"}},
        {"an end within a tick of the source's", {{0, 19.999}}, 1.0, {}, "", {"-map", "0:0", "-map", "0:1"}},
        {"an end past the source's", {{0, 25}}, 1.0, {}, "", {"-map", "0:0", "-map", "0:1"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const EditComposition composition = build(test.ranges, false, test.volume);
        // Stops here if the composition is not seen as whole, since the expectations below hold
        // only for that route.
        ASSERT_TRUE(CompositionFilterGraph::keepsWholeSource(composition));
        CompositionFilterGraph::Options options;
        options.finalVideoFilters = test.finalFilters;
        const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, options);
        EXPECT_EQ(graph.inputArguments, (QStringList{"-i", "file:/media/clip.mp4"}));
        EXPECT_EQ(graph.filterGraph, test.graph);
        EXPECT_EQ(graph.mapArguments, test.maps);
        EXPECT_EQ(CompositionReaderWriterExporter::outputFrameRate(composition, FrameRate{25, 1}), std::nullopt);

        VideoEncoderProfile encoder;
        encoder.encoderName = QStringLiteral("libx264");
        // An empty graph must leave -filter_complex off the command line, not pass it with an
        // empty value.
        const QStringList arguments = CompositionExportRun::graphArguments(encoder, graph);
        EXPECT_EQ(arguments.contains(QStringLiteral("-filter_complex")), !test.graph.isEmpty());
    }
}

// The source is opened once, so the cue stream is input 1 here and not 2 as with a reopened
// source. Scaling reads [0:0] directly, and the sound is mapped from the input untouched.
TEST(CompositionFilterGraphTest, TheWholeSourceWithCuesOverlaysTheUntrimmedPicture)
{
    const EditComposition composition = build({{0, 20}});
    CompositionFilterGraph::Options options;
    options.scaledSize = QSize(640, 480);
    options.overlayStreamPath = QStringLiteral("/private/cues.nut");
    options.overlayBand = QRect(32, 400, 500, 42);
    options.finalVideoFilters = {QStringLiteral("format=yuv420p")};
    const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, options);
    EXPECT_EQ(graph.inputArguments,
              (QStringList{"-i", "file:/media/clip.mp4", "-f", "nut", "-i", "file:/private/cues.nut"}));
    EXPECT_EQ(graph.filterGraph, QStringLiteral("[0:0]scale=640:480[vscaled];"
                                                "[vscaled][1:v:0]overlay=x=32:y=400:eof_action=pass[voverlay];"
                                                "[voverlay]format=yuv420p[vout]"));
    EXPECT_EQ(graph.mapArguments, (QStringList{"-map", "[vout]", "-map", "0:1"}));
}

// Four near misses of the whole-source route. An end at 19.9 s is 60 ticks short, and a start at
// 0.1 s loses the beginning. Two ranges that meet at 10 s keep everything but are still joined by
// concat. With an unknown length of 0, nothing shows that 20 s is the end.
TEST(CompositionFilterGraphTest, APartOfTheSourceIsStillCutAndLaidOnOneRate)
{
    SourceTracks unknownLength = audioVideoTracks();
    unknownLength.duration = 0;
    const QList<EditComposition> cuts{build({{0, 19.9}}), build({{0.1, 20}}), build({{0, 10}, {10, 20}}),
                                      build({{0, 20}}, false, 1.0, unknownLength)};
    for (const EditComposition &composition : cuts) {
        EXPECT_FALSE(CompositionFilterGraph::keepsWholeSource(composition));
        EXPECT_TRUE(CompositionFilterGraph::build(composition, {}).filterGraph.contains(QStringLiteral("concat=")));
        // Joined pieces are laid on one constant rate, the source's own, unlike the whole source,
        // which gets none.
        EXPECT_EQ(CompositionReaderWriterExporter::outputFrameRate(composition, FrameRate{25, 1}),
                  (FrameRate{25, 1}));
    }
}

// Chroma in yuv420p is halved in both directions, so both sides must be even. Odd sides go down by
// one, but 1 goes up to 2, as 0 would be no picture.
TEST(CompositionFilterGraphTest, EncodableSizeIsEven)
{
    EXPECT_EQ(CompositionFilterGraph::encodableSize(QSize(1920, 1080)), QSize(1920, 1080));
    EXPECT_EQ(CompositionFilterGraph::encodableSize(QSize(1917, 1081)), QSize(1916, 1080));
    EXPECT_EQ(CompositionFilterGraph::encodableSize(QSize(1, 1)), QSize(2, 2));
}

TEST(SourceTracksTest, ReadsRotationExactRatesAndTheFirstRealTracks)
{
    // Stream 0 is a cover image and must not be taken for the picture. Stream 1 is stored
    // landscape and turned by -90 degrees, and its two rates differ slightly. Stream 2 has no
    // bit_rate, only a BPS tag; streams 3 and 4 come too late to be chosen.
    const QByteArray report = R"({
      "streams": [
        {"index": 0, "codec_type": "video", "width": 600, "height": 600, "r_frame_rate": "90000/1",
         "disposition": {"attached_pic": 1}},
        {"index": 1, "codec_type": "video", "width": 1920, "height": 1080, "r_frame_rate": "30000/1001",
         "avg_frame_rate": "2997/100", "bit_rate": "8000000",
         "side_data_list": [{"side_data_type": "Display Matrix", "rotation": -90}]},
        {"index": 2, "codec_type": "audio", "channels": 2, "sample_rate": "48000", "tags": {"BPS-eng": "130000"}},
        {"index": 3, "codec_type": "audio", "channels": 6, "sample_rate": "44100"},
        {"index": 4, "codec_type": "video", "width": 10, "height": 10, "r_frame_rate": "0/0", "avg_frame_rate": "0/0"}
      ],
      "format": {"duration": "12.500000"}
    })";
    const std::optional<SourceTracks> tracks = SourceTracks::parse(report);
    ASSERT_TRUE(tracks);
    ASSERT_TRUE(tracks->video);
    EXPECT_EQ(tracks->video->streamIndex, 1);
    // A quarter turn swaps the sides of the stored 1920x1080.
    EXPECT_EQ(tracks->video->displaySize(), QSize(1080, 1920));
    // r_frame_rate is taken before avg_frame_rate: 2997/100 is only close to the exact 30000/1001.
    EXPECT_EQ(tracks->video->frameRate, (FrameRate{30000, 1001}));
    EXPECT_EQ(tracks->video->estimatedDataRate, 8000000.0);
    ASSERT_TRUE(tracks->audio);
    EXPECT_EQ(tracks->audio->streamIndex, 2);
    EXPECT_EQ(tracks->audio->sampleRate, 48000);
    EXPECT_EQ(tracks->audio->estimatedDataRate, 130000.0);
    EXPECT_DOUBLE_EQ(tracks->duration, 12.5);

    EXPECT_FALSE(SourceTracks::parse("not json"));
}

// A rate stays a fraction, so 30000/1001 survives reading and writing without rounding. Zero or
// negative values give no rate, and a denominator of 1 is left out of the text.
TEST(SourceTracksTest, FrameRateText)
{
    EXPECT_EQ(FrameRate::parse(QStringLiteral("30000/1001")), (FrameRate{30000, 1001}));
    EXPECT_EQ(FrameRate::parse(QStringLiteral("25")), (FrameRate{25, 1}));
    EXPECT_FALSE(FrameRate::parse(QStringLiteral("0/0")));
    EXPECT_FALSE(FrameRate::parse(QStringLiteral("25/0")));
    EXPECT_FALSE(FrameRate::parse(QStringLiteral("-25")));
    EXPECT_EQ((FrameRate{30000, 1001}).text(), QStringLiteral("30000/1001"));
    EXPECT_EQ((FrameRate{24, 1}).text(), QStringLiteral("24"));
}

TEST(BurnBitrateTest, ResolutionTable)
{
    using CompositionReaderWriterExporter::MediaType;
    using CompositionReaderWriterExporter::resolveBitrate;
    EditComposition source;
    // 150000 lies below the smallest video rate the table allows, so keeping the original still
    // raises it to 200000.
    source.video = SourceVideoTrack{0, QSize(320, 240), 0, std::nullopt, 150000};
    source.audio = SourceAudioTrack{1, 2, 48000, 129999.75};
    EditComposition withoutAudio = source;
    withoutAudio.audio.reset();
    // Unknown rates come in two forms, an unset value for the picture and 0 for the sound; both
    // must give no bitrate.
    EditComposition unknownRates = source;
    unknownRates.video->estimatedDataRate.reset();
    unknownRates.audio->estimatedDataRate = 0;

    struct Case {
        SubtitleExportBitrateOption option;
        // Points at one of the three compositions above, which outlive the table.
        const EditComposition *source;
        MediaType type;
        std::optional<qint64> expected;
    };
    // Custom values are in kilobits and results in bits a second. Video is held to 200000 at least
    // and 800000000 at most, audio to 64000 and 320000. The value 9300000000000000 times 1000
    // would overflow a 64-bit integer, so the limit must apply before the product can wrap. A
    // fractional original such as 129999.75 is cut to 129999.
    const QList<Case> cases{
        {SubtitleExportBitrateOption::custom(0), &source, MediaType::video, std::nullopt},
        {SubtitleExportBitrateOption::custom(150), &source, MediaType::video, 200000},
        {SubtitleExportBitrateOption::custom(8000), &source, MediaType::video, 8000000},
        {SubtitleExportBitrateOption::custom(32), &source, MediaType::audio, 64000},
        {SubtitleExportBitrateOption::custom(128), &source, MediaType::audio, 128000},
        {SubtitleExportBitrateOption::custom(500), &source, MediaType::audio, 320000},
        // Never past what the encoders take, and never wrapped around.
        {SubtitleExportBitrateOption::custom(900000), &source, MediaType::video, 800000000},
        {SubtitleExportBitrateOption::custom(9300000000000000), &source, MediaType::video, 800000000},
        {SubtitleExportBitrateOption::custom(std::numeric_limits<qint64>::max()), &source, MediaType::audio, 320000},
        {SubtitleExportBitrateOption::encoderDefault(), &source, MediaType::audio, std::nullopt},
        {SubtitleExportBitrateOption::original(), &source, MediaType::audio, 129999},
        {SubtitleExportBitrateOption::original(), &withoutAudio, MediaType::audio, std::nullopt},
        {SubtitleExportBitrateOption::original(), &source, MediaType::video, 200000},
        {SubtitleExportBitrateOption::original(), &unknownRates, MediaType::video, std::nullopt},
        {SubtitleExportBitrateOption::original(), &unknownRates, MediaType::audio, std::nullopt},
    };
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(resolveBitrate(cases[i].option, *cases[i].source, cases[i].type), cases[i].expected) << "case " << i;
}

TEST(BurnBitrateTest, AudioFormatDefaults)
{
    using CompositionReaderWriterExporter::AudioFormat;
    using CompositionReaderWriterExporter::audioFormat;
    // The braces hold stream index, channels, sample rate and data rate. Unknown channels and
    // rate, both 0, become stereo at 44100; six channels are kept as they are.
    EXPECT_EQ(audioFormat({1, 2, 48000, {}}), (AudioFormat{2, 48000}));
    EXPECT_EQ(audioFormat({1, 0, 0, {}}), (AudioFormat{2, 44100}));
    EXPECT_EQ(audioFormat({1, 6, 44100, {}}), (AudioFormat{6, 44100}));
    // A rate AAC cannot carry would fail the whole export.
    EXPECT_EQ(audioFormat({1, 2, 192000, {}}), (AudioFormat{2, 48000}));
}

TEST(BurnBitrateTest, CodecArgumentsKeepTheExactFrameRate)
{
    EditComposition composition;
    composition.video = SourceVideoTrack{};
    composition.audio = SourceAudioTrack{1, 2, 48000, {}};
    VideoEncoderProfile encoder;
    encoder.encoderName = QStringLiteral("libx264");
    // With no video bitrate given, no -b:v appears and the encoder decides. The sound gets 192000
    // when none is asked for. The rate is written as its fraction, since 29.97 would drift from
    // the source over time.
    const QStringList arguments = CompositionReaderWriterExporter::codecArguments(
        composition, encoder, std::nullopt, FrameRate{30000, 1001}, std::nullopt);
    EXPECT_EQ(arguments, (QStringList{"-c:v", "libx264", "-r", "30000/1001", "-c:a", "aac", "-b:a", "192000", "-ar",
                                      "48000", "-ac", "2", "-map_chapters", "-1"}));
}

} // namespace
