// The engine's command lines against the documented examples. Beyond those
// examples every run here also carries "-nostdin" after "-y", reads and
// writes paths through the "file:" protocol, and names the output format
// ("-f") because it writes a partial file first.
#include "transcode/engine/EmbeddedSubtitleExtraction.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/common/PartialOutputFile.h"
#include "transcode/engine/VideoEncoderSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Engine = FFmpegTranscodeEngine;

// Joins with single spaces to make whole command lines easy to read and compare. The result cannot
// tell one argument containing a space from two arguments, so paths used with it have none.
std::string joined(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' ')).toStdString();
}

// Mirrors the three arguments that PartialOutputFile produces for a known format, but with the
// destination's plain path, so the expected lines contain no random part.
QStringList output(const QString &muxer, const QString &path)
{
    return {QStringLiteral("-f"), muxer, QStringLiteral("file:") + path};
}

// These profiles are built before main runs, so they cannot depend on anything a test sets up.
// They use the software encoders, whose arguments do not vary with the machine's hardware.
const VideoEncoderProfile x264 = SoftwareVideoEncoderSelector::softwareProfile(VideoEncoder::h264);
const VideoEncoderProfile x265 = SoftwareVideoEncoderSelector::softwareProfile(VideoEncoder::hevc);

TEST(RemuxCommandLine, HEVCSourceIntoMP4GetsTheHvc1TagOnItsOutputPosition)
{
    // An empty stream list becomes "-map 0", which takes every stream in source order. The HEVC
    // stream keeps its index, so source stream 0 is tagged as output 0.
    EXPECT_EQ(joined(Engine::remuxArguments(QStringLiteral("/m/a.mov"), output(QStringLiteral("mp4"), QStringLiteral("/m/a.mp4")),
                                            {}, std::nullopt, Engine::hvc1TagArguments({0}, {}), false)),
              "-y -nostdin -i file:/m/a.mov -progress pipe:1 -nostats -map 0 -c copy -tag:0 hvc1 -f mp4 file:/m/a.mp4");

    // The tag option counts output positions, not source indices. With the order 2, 0, 1 the HEVC
    // stream 0 lands in second place, hence "-tag:1"; writing "-tag:0" would tag source stream 2.
    const QList<int> streams{2, 0, 1};
    EXPECT_EQ(joined(Engine::remuxArguments(QStringLiteral("/m/a.mov"), output(QStringLiteral("mp4"), QStringLiteral("/m/a.mp4")),
                                            streams, std::nullopt, Engine::hvc1TagArguments({0}, streams), false)),
              "-y -nostdin -i file:/m/a.mov -progress pipe:1 -nostats -map 0:2 -map 0:0 -map 0:1 -c copy -tag:1 hvc1 "
              "-f mp4 file:/m/a.mp4");
}

TEST(RemuxCommandLine, TimeRangeGoesAroundTheInputAndTheStreamOptions)
{
    // The start is written before -i, so ffmpeg seeks in the input, and the length goes after the
    // stream options, so it limits the output. 12.3456789 is written as 12.345679, and 20 -
    // 12.3456789 = 7.6543211 as 7.654. The third value, 12.5, does not appear in the command at
    // all.
    const ConvertTimeRange range{12.3456789, 20, 12.5};
    EXPECT_EQ(joined(Engine::remuxArguments(QStringLiteral("/m/a.mkv"), output(QStringLiteral("matroska"), QStringLiteral("/m/b.mkv")),
                                            {}, range, {}, false)),
              "-y -nostdin -seek_timestamp 1 -ss 12.345679 -i file:/m/a.mkv -progress pipe:1 -nostats -map 0 -c copy "
              "-t 7.654 -avoid_negative_ts make_zero -f matroska file:/m/b.mkv");
}

TEST(RemuxCommandLine, FastStartComesAfterTheTagsJustBeforeTheOutput)
{
    // The extension is matched without regard to case, so "M4V" counts as part of the MP4 family
    // for both the tag and fast start.
    EXPECT_TRUE(Engine::wantsHEVCTags(QStringLiteral("/m/out.M4V")));
    EXPECT_TRUE(Engine::wantsFastStart(true, QStringLiteral("/m/out.M4V")));
    EXPECT_EQ(joined(Engine::remuxArguments(QStringLiteral("/m/a.mkv"), output(QStringLiteral("ipod"), QStringLiteral("/m/out.M4V")),
                                            {0, 1}, std::nullopt, Engine::hvc1TagArguments({0}, {0, 1}), true)),
              "-y -nostdin -i file:/m/a.mkv -progress pipe:1 -nostats -map 0:0 -map 0:1 -c copy -tag:0 hvc1 "
              "-movflags +faststart -f ipod file:/m/out.M4V");
}

TEST(RemuxCommandLine, MatroskaDestinationGetsNoTagsAndNoFastStart)
{
    EXPECT_FALSE(Engine::wantsHEVCTags(QStringLiteral("/m/out.MKV")));
    EXPECT_FALSE(Engine::wantsFastStart(true, QStringLiteral("/m/out.MKV")));
    // The first argument can switch fast start off even for an MP4 destination; the extension
    // alone does not decide.
    EXPECT_FALSE(Engine::wantsFastStart(false, QStringLiteral("/m/out.mp4")));
    EXPECT_TRUE(Engine::wantsFastStart(true, QStringLiteral("/m/out.mov")));
    // Here "mp4" is the file's whole name and not an extension, so a test on the end of the path
    // alone would give the wrong answer.
    EXPECT_FALSE(Engine::wantsFastStart(true, QStringLiteral("/m/mp4")));
}

TEST(RemuxCommandLine, TimeRangeArguments)
{
    struct Case {
        std::optional<ConvertTimeRange> range;
        std::string before;
        std::string after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An absent range, one that ends at or before its start, and one starting at NaN all give no
    // arguments, which means the whole input is used. Otherwise the length is end minus start with
    // three decimals: from 1.0000001 to 2 is 0.9999999, written as 1.000, and from -1.5 to 2 is
    // 3.500.
    const std::vector<Case> cases{
        {std::nullopt, "", ""},
        {ConvertTimeRange{5, 5, 5}, "", ""},
        {ConvertTimeRange{10, 7, 10}, "", ""},
        {ConvertTimeRange{nan, 7, 0}, "", ""},
        {ConvertTimeRange{12.3456789, 20, 0}, "-seek_timestamp 1 -ss 12.345679", "-t 7.654 -avoid_negative_ts make_zero"},
        // Rounded up to the next whole microsecond, never down.
        {ConvertTimeRange{1.0000001, 2, 0}, "-seek_timestamp 1 -ss 1.000001", "-t 1.000 -avoid_negative_ts make_zero"},
        {ConvertTimeRange{0, 61.5, 0}, "-seek_timestamp 1 -ss 0.000000", "-t 61.500 -avoid_negative_ts make_zero"},
        // A negative start is written as it is.
        {ConvertTimeRange{-1.5, 2, 0}, "-seek_timestamp 1 -ss -1.500000", "-t 3.500 -avoid_negative_ts make_zero"},
    };
    for (const Case &c : cases) {
        const Engine::TimeRangeArguments arguments = Engine::timeRangeArguments(c.range);
        EXPECT_EQ(joined(arguments.beforeInput), c.before);
        EXPECT_EQ(joined(arguments.afterStreams), c.after);
    }
}

TEST(RemuxCommandLine, HEVCProbeAndItsOutput)
{
    // "csv=p=0" leaves out the section name, so each line is just an index and a codec, the shape
    // that parseHEVCStreamIndices reads. The odd file name shows that the "file:" prefix is used
    // for ffprobe too.
    EXPECT_EQ(joined(Engine::hevcProbeArguments(QStringLiteral("/m/-a:b.mov"))),
              "-v error -select_streams v -show_entries stream=index,codec_name -of csv=p=0 file:/m/-a:b.mov");

    struct Case {
        QString text;
        QList<int> expected;
    };
    // The parser ignores case and surrounding white space and keeps the order of the lines, so 1
    // then 0 stays {1, 0}. It breaks lines at vertical tab, form feed, carriage return, U+0085,
    // U+2028 and U+2029 as well as at a newline. Empty fields are dropped, so ",,6,,hevc," gives
    // 6. A line is passed over when its index is not a whole number, as with "x", "1.0" or "- 1",
    // or when the index or the codec is missing.
    const std::vector<Case> cases{
        {QStringLiteral("0,hevc\n1,h264\n"), {0}},
        {QStringLiteral("3,h264\r\n1,HEVC\r\n0,hevc"), {1, 0}},
        {QStringLiteral(" 2 ,\thevc \n"), {2}},
        {QStringLiteral("+4,hevc\v5,hevc\f6,hevc\u20287,hevc\u20298,hevc\u00859,hevc\r10,hevc"), {4, 5, 6, 7, 8, 9, 10}},
        {QStringLiteral(",,6,,hevc,"), {6}},
        {QStringLiteral("x,hevc\n1.0,hevc\n4\n,hevc\n- 1,hevc\n"), {}},
        {QStringLiteral("-2,hevc"), {-2}},
        {QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Engine::parseHEVCStreamIndices(c.text), c.expected) << c.text.toStdString();
}

TEST(RemuxCommandLine, Hvc1OutputPositions)
{
    // The first list holds HEVC source indices, the second the streams picked for output; an empty
    // second list means all of them.
    EXPECT_EQ(Engine::hvc1TagArguments({0}, {}), (QList<int>{0}));
    // Without picked streams the indices are returned as positions, in ascending order whatever
    // order they came in.
    EXPECT_EQ(Engine::hvc1TagArguments({3, 1}, {}), (QList<int>{1, 3}));
    EXPECT_EQ(Engine::hvc1TagArguments({0}, {2, 0, 1}), (QList<int>{1}));
    // Source stream 2 is written first and stream 0 last, so they occupy positions 0 and 2. The
    // numbers match the input list here only by coincidence of the order chosen.
    EXPECT_EQ(Engine::hvc1TagArguments({0, 2}, {2, 1, 0}), (QList<int>{0, 2}));
    // An HEVC stream that is not among the picked ones has no output position and must not produce
    // a tag.
    EXPECT_EQ(Engine::hvc1TagArguments({5}, {0, 1}), (QList<int>{}));
    EXPECT_EQ(Engine::hvc1TagArguments({}, {}), (QList<int>{}));
}

TEST(FFmpegFailureMessage, NamesTheCauseAndNeverShowsARawLineAlone)
{
    struct Case {
        const char *name;
        QString standardError;
        QString expected;
    };
    // Known phrases anywhere in the output are turned into a cause the user can act on, even when
    // other lines follow them, as in the first case. "Conversion failed!" and "Last message
    // repeated" carry no cause: output with nothing else gets the same general message as no
    // output at all. A real line with an unknown cause gets a different message, which points to
    // the log.
    const QList<Case> cases{
        {"full disk", QStringLiteral("[mp4 @ 0x1] av_interleaved_write_frame(): No space left on device\n"
                                     "    Last message repeated 1 times\nConversion failed!\n"),
         QStringLiteral("磁盘空间不足")},
        {"permission", QStringLiteral("/x/out.mp4: Permission denied\n"),
         QStringLiteral("没有读取源文件或写入目标文件夹的权限")},
        {"codec the container refuses",
         QStringLiteral("[mov @ 0x1] Could not find tag for codec opus in stream #1, codec not currently supported in "
                        "container\nCould not write header for output file #0\n"),
         QStringLiteral("所选封装格式不支持这种编码")},
        {"unreadable input", QStringLiteral("file:/x/a.mp4: Invalid data found when processing input\n"),
         QStringLiteral("源文件无法读取或已损坏")},
        {"a muxer that cannot write the codec", QStringLiteral("[mov @ 0x55e310b97580] VP8 muxing is currently not supported.\n"),
         QStringLiteral("所选封装格式不支持这种编码")},
        {"a codec only MP4 takes", QStringLiteral("[mov @ 0x5560] opus only supported in MP4.\n"),
         QStringLiteral("所选封装格式不支持这种编码")},
        // ffmpeg's own line goes to the log, never to a row.
        {"an unknown cause is told in our words",
         QStringLiteral("frame=1\nError initializing filter 'x'\n    Last message repeated 2 times\nConversion failed!\n\n \t\n"),
         QStringLiteral("转换失败：ffmpeg 报了错，原话已写入日志")},
        {"only noise", QStringLiteral("Conversion failed!\n"), QStringLiteral("ffmpeg 执行失败")},
        {"nothing", QString(), QStringLiteral("ffmpeg 执行失败")},
        {"blank", QStringLiteral("\n \n\t"), QStringLiteral("ffmpeg 执行失败")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Engine::failureMessage(c.standardError).text(), c.expected) << c.name;
}

TEST(CompressCommandLine, BitrateFloorAndDerivedRates)
{
    // A request of 100 is below the floor and is raised to 150. The other two rates follow from
    // the raised value: 150 * 1.5 = 225 for the peak and 150 * 2 = 300 for the buffer.
    const std::string arguments = joined(Engine::compressArguments(
        QStringLiteral("/m/in.mov"), output(QStringLiteral("mp4"), QStringLiteral("/m/out.mp4")), 100, std::nullopt, x264, false));
    EXPECT_NE(arguments.find("-b:v 150k -maxrate 225k -bufsize 300k"), std::string::npos) << arguments;
}

TEST(CompressCommandLine, FullListsWithTheSoftwareEncoders)
{
    // An odd bitrate shows the rounding: 2501 * 1.5 = 3751.5 is cut to 3751, while the buffer is
    // exactly 5002. In the mapping, the capital V leaves out attached pictures such as cover art,
    // and the question mark lets a source without that kind of stream through instead of failing.
    EXPECT_EQ(joined(Engine::compressArguments(QStringLiteral("/m/in.mov"), output(QStringLiteral("mp4"), QStringLiteral("/m/out.mp4")),
                                               2501, std::nullopt, x265, true)),
              "-y -nostdin -i file:/m/in.mov -progress pipe:1 -nostats -map 0:V:0? -map 0:a? -c:v libx265 -preset veryfast -pix_fmt yuv420p "
              "-b:v 2501k -maxrate 3751k -bufsize 5002k -c:a aac -b:a 128k -movflags +faststart -f mp4 file:/m/out.mp4");
    // A target height adds the scale filter. The -2 lets ffmpeg work out the width from the aspect
    // ratio and keep it divisible by two, which yuv420p needs.
    EXPECT_EQ(joined(Engine::compressArguments(QStringLiteral("/m/in.mov"), output(QStringLiteral("matroska"), QStringLiteral("/m/out.mkv")),
                                               2501, 1080, x265, false)),
              "-y -nostdin -i file:/m/in.mov -progress pipe:1 -nostats -map 0:V:0? -map 0:a? -c:v libx265 -preset veryfast -pix_fmt yuv420p "
              "-b:v 2501k -maxrate 3751k -bufsize 5002k -vf scale=-2:1080 -c:a aac -b:a 128k -f matroska file:/m/out.mkv");
    EXPECT_EQ(joined(Engine::compressArguments(QStringLiteral("/m/in.mov"), output(QStringLiteral("mov"), QStringLiteral("/m/out.mov")),
                                               1000, 720, x264, false)),
              "-y -nostdin -i file:/m/in.mov -progress pipe:1 -nostats -map 0:V:0? -map 0:a? -c:v libx264 -preset veryfast -pix_fmt yuv420p "
              "-b:v 1000k -maxrate 1500k -bufsize 2000k -vf scale=-2:720 -c:a aac -b:a 128k -f mov file:/m/out.mov");
}

TEST(CompressCommandLine, HardwareEncodersOpenTheirDeviceAndUploadFrames)
{
    // Both lookups are replaced: the command runner returns nothing and the render device is a
    // fixed path. The candidates can thus be listed on a machine with neither a graphics card nor
    // ffmpeg.
    ProbingVideoEncoderSelector selector([](const QStringList &) { return std::optional<ProcessResult>(); },
                                         [] { return std::optional<QString>(QStringLiteral("/dev/dri/renderD128")); });
    const VideoEncoderProfile vaapi = selector.hardwareCandidates(VideoEncoder::hevc).first();
    // VAAPI needs its device named before the input is opened. The filter chain scales in ordinary
    // memory first, then converts to nv12 and uploads, so hwupload has to be last. No -pix_fmt is
    // given, since the encoder receives hardware frames.
    EXPECT_EQ(joined(Engine::compressArguments(QStringLiteral("/m/in.mov"), output(QStringLiteral("mp4"), QStringLiteral("/m/out.mp4")),
                                               2501, 1080, vaapi, true)),
              "-y -nostdin -vaapi_device /dev/dri/renderD128 -i file:/m/in.mov -progress pipe:1 -nostats -map 0:V:0? "
              "-map 0:a? -c:v hevc_vaapi -b:v 2501k -maxrate 3751k -bufsize 5002k -vf scale=-2:1080,format=nv12,hwupload "
              "-c:a aac -b:a 128k -movflags +faststart -f mp4 file:/m/out.mp4");
    // Taken by position, so this depends on the order of hardwareCandidates: VAAPI first, NVENC
    // second. NVENC accepts frames from ordinary memory, so its line has neither a device nor an
    // upload filter.
    const VideoEncoderProfile nvenc = selector.hardwareCandidates(VideoEncoder::h264).at(1);
    EXPECT_EQ(joined(Engine::compressArguments(QStringLiteral("/m/in.mov"), output(QStringLiteral("mp4"), QStringLiteral("/m/out.mp4")),
                                               2500, std::nullopt, nvenc, false)),
              "-y -nostdin -i file:/m/in.mov -progress pipe:1 -nostats -map 0:V:0? -map 0:a? -c:v h264_nvenc "
              "-b:v 2500k -maxrate 3750k -bufsize 5000k -c:a aac -b:a 128k -f mp4 file:/m/out.mp4");
}

TEST(AudioExtractionCommandLine, EachFormat)
{
    struct Case {
        AudioExportFormat format;
        QString muxer;
        QString destination;
        std::string codec;
    };
    // Three formats share the .m4a extension and the "ipod" muxer and differ in the codec alone,
    // so the extension cannot stand in for the format. Only the AAC and MP3 rows carry a bitrate.
    const std::vector<Case> cases{
        {AudioExportFormat::aac(192), QStringLiteral("ipod"), QStringLiteral("/m/a.m4a"), "-c:a aac -b:a 192k"},
        {AudioExportFormat::mp3(320), QStringLiteral("mp3"), QStringLiteral("/m/a.mp3"), "-c:a libmp3lame -b:a 320k"},
        {AudioExportFormat::passthrough(), QStringLiteral("ipod"), QStringLiteral("/m/a.m4a"), "-c:a copy"},
        {AudioExportFormat::wav(), QStringLiteral("wav"), QStringLiteral("/m/a.wav"), "-c:a pcm_s16le"},
        {AudioExportFormat::flac(), QStringLiteral("flac"), QStringLiteral("/m/a.flac"), "-c:a flac"},
        {AudioExportFormat::alac(), QStringLiteral("ipod"), QStringLiteral("/m/a.m4a"), "-c:a alac"},
        // Bitrates are written as given.
        {AudioExportFormat::aac(7), QStringLiteral("ipod"), QStringLiteral("/m/a.m4a"), "-c:a aac -b:a 7k"},
    };
    for (const Case &c : cases) {
        // The 3 is the stream's index in the source and goes into "-map 0:3" unchanged. The rest
        // of the expected line is put together from the row, so a new format needs just one more
        // row.
        EXPECT_EQ(joined(Engine::audioExtractionArguments(QStringLiteral("/m/in.mkv"), output(c.muxer, c.destination), 3, c.format)),
                  "-y -nostdin -i file:/m/in.mkv -progress pipe:1 -nostats -map 0:3 -vn " + c.codec + " -f "
                      + c.muxer.toStdString() + " file:" + c.destination.toStdString());
    }
}

TEST(SoftSubtitleCommandLine, CodecFollowsTheContainerAndFastStartTheDestination)
{
    const QString srt = QStringLiteral("/t/3F2504E0-4F89-41D3-9A0C-0305E82C3301.srt");
    // The subtitle file is the second input, so "-map 1" takes its track. The question marks let a
    // source without picture or without sound through. MP4 cannot carry SRT as it is, hence the
    // conversion to mov_text.
    EXPECT_EQ(joined(Engine::softSubtitleArguments(QStringLiteral("/m/in.mov"), srt, output(QStringLiteral("mp4"), QStringLiteral("/m/out.mp4")),
                                                   QStringLiteral("mp4"), Engine::wantsFastStart(true, QStringLiteral("/m/out.mp4")))),
              "-y -nostdin -i file:/m/in.mov -i file:/t/3F2504E0-4F89-41D3-9A0C-0305E82C3301.srt -progress pipe:1 -nostats "
              "-map 0:v? -map 0:a? -map 1 -c:v copy -c:a copy -c:s mov_text -movflags +faststart -f mp4 file:/m/out.mp4");
    // The container name is matched without regard to case. Matroska holds SRT directly, so the
    // track is copied.
    EXPECT_EQ(joined(Engine::softSubtitleArguments(QStringLiteral("/m/in.mov"), srt, output(QStringLiteral("matroska"), QStringLiteral("/m/out.mkv")),
                                                   QStringLiteral("MKV"), Engine::wantsFastStart(true, QStringLiteral("/m/out.mkv")))),
              "-y -nostdin -i file:/m/in.mov -i file:/t/3F2504E0-4F89-41D3-9A0C-0305E82C3301.srt -progress pipe:1 -nostats "
              "-map 0:v? -map 0:a? -map 1 -c:v copy -c:a copy -c:s copy -f matroska file:/m/out.mkv");
    // Container and destination disagree on purpose here: the subtitle codec follows the container
    // argument, while fast start follows the path. It shows that the two decisions are independent
    // of each other.
    EXPECT_EQ(joined(Engine::softSubtitleArguments(QStringLiteral("/m/in.mov"), srt, output(QStringLiteral("mp4"), QStringLiteral("/m/x.mp4")),
                                                   QStringLiteral("mkv"), Engine::wantsFastStart(true, QStringLiteral("/m/x.mp4")))),
              "-y -nostdin -i file:/m/in.mov -i file:/t/3F2504E0-4F89-41D3-9A0C-0305E82C3301.srt -progress pipe:1 -nostats "
              "-map 0:v? -map 0:a? -map 1 -c:v copy -c:a copy -c:s copy -movflags +faststart -f mp4 file:/m/x.mp4");
}

TEST(EmbeddedSubtitleCommandLine, ElevenArguments)
{
    const QStringList arguments =
        embeddedSubtitleExtractionArguments(QStringLiteral("/v/-clip:1.mkv"), 3, QStringLiteral("/t/KlemvoEmbeddedSubtitle-X.srt"));
    // The count catches what the joined line cannot show, such as two arguments that were merged
    // into one with a space between them.
    EXPECT_EQ(arguments.size(), 11);
    EXPECT_EQ(joined(arguments), "-v error -y -nostdin -i file:/v/-clip:1.mkv -map 0:3 -c:s subrip file:/t/KlemvoEmbeddedSubtitle-X.srt");
}

TEST(PartialOutput, HiddenBesideTheDestinationWithTheFormatNamed)
{
    // The space and the capital extension check two things: the name is kept as it is inside the
    // partial's name, and the muxer is still found as "mp4".
    const PartialOutputFile mp4(QStringLiteral("/m/Out Put.MP4"));
    EXPECT_TRUE(mp4.partialPath().startsWith(QStringLiteral("/m/.Out Put.MP4.")));
    EXPECT_TRUE(mp4.partialPath().endsWith(QStringLiteral(".partial")));
    // Compared as a list and not as a joined line, because the path contains a space.
    EXPECT_EQ(mp4.outputArguments(), (QStringList{QStringLiteral("-f"), QStringLiteral("mp4"), QStringLiteral("file:") + mp4.partialPath()}));
    // A second object for the same destination gets another partial path, so two runs aimed at one
    // file do not write into each other's partial.
    EXPECT_NE(PartialOutputFile(QStringLiteral("/m/Out Put.MP4")).partialPath(), mp4.partialPath());

    EXPECT_EQ(PartialOutputFile(QStringLiteral("/m/a.mkv")).muxer(), QStringLiteral("matroska"));
    // An .m4v file uses the "ipod" muxer, the same as .m4a in the audio cases.
    EXPECT_EQ(PartialOutputFile(QStringLiteral("/m/a.m4v")).muxer(), QStringLiteral("ipod"));
    EXPECT_EQ(PartialOutputFile(QStringLiteral("/m/a.mov")).muxer(), QStringLiteral("mov"));
    EXPECT_FALSE(PartialOutputFile(QStringLiteral("/m/a.xyz")).muxer().has_value());
    // With an unknown extension there is no format to name, so "-f" and its value are left out and
    // one argument remains.
    EXPECT_EQ(PartialOutputFile(QStringLiteral("/m/a.xyz")).outputArguments().size(), 1);

    // A very long name still leaves room for the partial's own parts.
    const PartialOutputFile longName(QStringLiteral("/m/") + QString(250, QLatin1Char('n')) + QStringLiteral(".mp4"));
    // The destination's name alone is 254 bytes, and the leading dot and the ".partial" ending
    // would take it past 255, the usual limit for one name on Linux file systems. The name has to
    // be shortened. mid(3) drops "/m/", and the size is taken in UTF-8 because the limit counts
    // bytes and not characters.
    EXPECT_LE(longName.partialPath().mid(3).toUtf8().size(), 255);
}

} // namespace
