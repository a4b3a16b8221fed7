/*
 * Turns hand-written ffprobe reports into MediaMetadata and compares the fields. Text goes through
 * FFprobeOutput::decode, which throws DecodingError when the shape is wrong, and then through
 * MediaProbe::metadata together with the file's URL, because extension, playability and the size
 * fallback depend on the file. The helpers report and mapped wrap that path, so a case spells out
 * just the JSON it is about. The playability test replaces the decoder source shared through
 * FFmpegDecoders and must clear it again. Frame rate and codec label functions are called
 * directly.
 */
#include "media/CodecDisplayName.h"
#include "media/FFmpegDecoders.h"
#include "media/DecodingError.h"
#include "media/MediaProbe.h"

#include "MediaFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A report with the given streams JSON and a format with a size.
QByteArray report(const QByteArray &streams, const QByteArray &format =
                  R"({"format_name":"matroska,webm","duration":"10.5","size":"2048"})")
{
    // Pure text joining with no checks, so a case can pass in broken streams. The caller puts the
    // commas between streams, and an empty argument gives "streams":[], a valid report without
    // streams.
    return R"({"streams":[)" + streams + R"(],"format":)" + format + "}";
}

// A DecodingError from decode passes straight through to the test. The default path need not exist
// while the report carries a readable size; without one, the size is looked up on disk.
MediaMetadata mapped(const QByteArray &json, const QString &name = QStringLiteral("/m/clip.mp4"))
{
    return MediaProbe::metadata(FFprobeOutput::decode(json), QUrl::fromLocalFile(name));
}

// Index 0 here and index 1 in aacAudio let the two be joined into one report. The bit rate 1999
// tells truncation from rounding: 1 kbit/s against 2.
const QByteArray h264Video = R"({"index":0,"codec_name":"h264","codec_type":"video","width":1920,"height":1080,
    "r_frame_rate":"30000/1001","bit_rate":"1999"})";
const QByteArray aacAudio = R"({"index":1,"codec_name":"aac","codec_type":"audio","channels":2,
    "bit_rate":"128000","tags":{"language":"jpn"},"disposition":{"default":1}})";

// A wrong type in one nested field is enough to reject everything. The entries made with report
// are otherwise well formed, so the throw comes from the fault named beside them.
TEST(FFprobeDecoding, StrictTypesFailTheWholeReport)
{
    const QByteArray bad[] = {
        R"({"streams":[]})",                                         // no format
        R"({"format":{}})",                                          // no streams
        R"({"streams":{},"format":{}})",                             // streams not an array
        report(R"({"codec_type":"video"})"),                         // stream without index
        report(R"({"index":0,"width":"1920"})"),                     // width as a string
        report(R"({"index":0.0})"),                                  // an integer is not a double
        report(R"({"index":0,"tags":{"language":5}})"),              // tag value as a number
        report(R"({"index":0,"disposition":{"default":"1"}})"),      // disposition value as text
        report(R"({"index":0,"side_data_list":[3]})"),               // side data not an object
        report("", R"({"size":2048})"),                              // size as a number
        "not json",
        "[]",
    };
    for (const QByteArray &json : bad)
        EXPECT_THROW(FFprobeOutput::decode(json), DecodingError) << json.toStdString();
}

// The counterpart to the strict cases: a null counts as absent, unknown keys are skipped, and
// inside side data a value of the wrong type empties that field alone. So type 7 is dropped while
// the text "-90" beside it is still read as -90.0.
TEST(FFprobeDecoding, NullsUnknownKeysAndLenientSideData)
{
    const FFprobeOutput output = FFprobeOutput::decode(report(
        R"({"index":4,"codec_name":null,"extra":{"x":[1,2]},
            "side_data_list":[{"side_data_type":7,"rotation":"-90"},{"side_data_type":"Display Matrix","rotation":"x"}]})"));
    // ASSERT rather than EXPECT, because the next line indexes the list.
    ASSERT_EQ(output.streams.size(), 1);
    const FFprobeOutput::Stream &stream = output.streams[0];
    EXPECT_EQ(stream.index, 4);
    EXPECT_FALSE(stream.codec_name.has_value());
    ASSERT_TRUE(stream.side_data_list.has_value());
    EXPECT_FALSE((*stream.side_data_list)[0].side_data_type.has_value());
    EXPECT_EQ((*stream.side_data_list)[0].rotation, -90.0);
    EXPECT_FALSE((*stream.side_data_list)[1].rotation.has_value());
    EXPECT_EQ(output.format.duration, QStringLiteral("10.5"));
}

TEST(FFprobeMapping, VideoAndAudioFields)
{
    const MediaMetadata m = mapped(report(h264Video + "," + aacAudio));
    EXPECT_EQ(m.width, 1920);
    EXPECT_EQ(m.height, 1080);
    EXPECT_EQ(m.duration, 10.5);
    EXPECT_EQ(m.fileSize, 2048);
    EXPECT_EQ(m.videoCodec, QStringLiteral("H.264"));
    EXPECT_EQ(m.audioCodec, QStringLiteral("AAC"));
    // The container is ffprobe's whole format_name list, while the extension comes from the URL.
    // Here the two disagree, and neither is adjusted to the other.
    EXPECT_EQ(m.containerFormat, QStringLiteral("matroska,webm"));
    EXPECT_EQ(m.sourceFileExtension, QStringLiteral("mp4"));
    EXPECT_EQ(m.videoStreamIndex, 0);
    // 30000/1001 divided out. The optional is dereferenced because EXPECT_DOUBLE_EQ compares plain
    // doubles, with a small tolerance.
    EXPECT_DOUBLE_EQ(*m.frameRate, 29.97002997002997);
    EXPECT_EQ(m.videoBitrateKbps, 1); // 1999 bit/s, truncated
    ASSERT_EQ(m.audioTracks.size(), 1);
    const AudioTrackInfo &track = m.audioTracks[0];
    EXPECT_EQ(track.id, 1);
    EXPECT_EQ(track.language, QStringLiteral("jpn"));
    // The stream has no channel_layout, so the text is made from its channel count of 2.
    EXPECT_EQ(track.channelLayout, QStringLiteral("2ch"));
    EXPECT_EQ(track.bitrate, 128000); // audio stays in bit/s
    EXPECT_TRUE(track.isDefault);
    EXPECT_TRUE(m.isPlayable);
}

// Width and height trade places on a quarter turn: -90, 270 and the text "-90" swap them, while
// 180, -180 and 89.9 do not. A rotate tag that is no number counts as no rotation.
TEST(FFprobeMapping, Rotation)
{
    struct Case {
        QByteArray extra;
        bool swapped;
    };
    const Case cases[] = {
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":-90}])", true},
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":"-90"}])", true},
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":270}])", true},
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":180}])", false},
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":-180}])", false},
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":89.9}])", false},
        {R"("tags":{"rotate":"90"})", true},
        {R"("tags":{"rotate":"ninety"})", false},
        // A matrix without rotation falls back to the tag.
        {R"("side_data_list":[{"side_data_type":"Display Matrix"}],"tags":{"rotate":"270"})", true},
        // Only the first matrix counts, and it wins over the tag.
        {R"("side_data_list":[{"side_data_type":"Display Matrix","rotation":0},{"side_data_type":"Display Matrix","rotation":90}],"tags":{"rotate":"90"})", false},
    };
    for (const Case &c : cases) {
        // The template already ends in a comma, so extra must hold at least one JSON member or the
        // report would not parse. The sides differ in length, which makes a missed swap visible.
        const MediaMetadata m = mapped(report(R"({"index":0,"codec_type":"video","width":1920,"height":1080,)" + c.extra + "}"));
        EXPECT_EQ(m.width, c.swapped ? 1080 : 1920) << c.extra.toStdString();
        EXPECT_EQ(m.height, c.swapped ? 1920 : 1080) << c.extra.toStdString();
    }
}

// The attached_pic flag keeps a stream out of the video fields even though its codec_type is
// video. Size then reads 0 by 0, the optional fields stay empty, and the file still counts as
// playable through its audio.
TEST(FFprobeMapping, CoverArtIsNotVideo)
{
    const MediaMetadata m = mapped(
        report(R"({"index":0,"codec_name":"aac","codec_type":"audio"},
                  {"index":1,"codec_name":"mjpeg","codec_type":"video","width":600,"height":600,
                   "r_frame_rate":"90000/1","disposition":{"default":0,"attached_pic":1}})"),
        QStringLiteral("/m/song.m4a"));
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
    EXPECT_FALSE(m.videoCodec.has_value());
    EXPECT_FALSE(m.videoStreamIndex.has_value());
    EXPECT_FALSE(m.frameRate.has_value());
    EXPECT_TRUE(m.isPlayable);
}

TEST(FFprobeMapping, Playability)
{
    // An ffmpeg without a VP9 decoder.
    FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
    const QByteArray video = R"({"index":0,"codec_name":"%1","codec_type":"video","width":320,"height":240})";
    struct Case {
        QString file;
        QByteArray streams;
        bool playable;
    };
    // replace edits the array in place, so it works on a copy and leaves the %1 template intact
    // for the next codec.
    const auto videoOf = [&video](const char *codec) { return QByteArray(video).replace("%1", codec); };
    // The report names the same container in every case, so the first two rows differ by file name
    // alone: .mkv is refused and .mp4 accepted. The extension's case is ignored, vp9 fails because
    // the fallback set lacks it, and subtitle and data streams give nothing to play.
    const Case cases[] = {
        {QStringLiteral("a.mkv"), videoOf("h264") + "," + aacAudio, false},
        {QStringLiteral("a.mp4"), videoOf("h264") + "," + aacAudio, true},
        {QStringLiteral("a.MP4"), videoOf("hevc"), true},
        {QStringLiteral("a.mp4"), videoOf("vp9"), false},
        {QStringLiteral("a.mov"), videoOf("prores"), true},
        {QStringLiteral("a.wav"), R"({"index":0,"codec_name":"pcm_s16le","codec_type":"audio"})", true},
        {QStringLiteral("a.mp4"), R"({"index":0,"codec_name":"mov_text","codec_type":"subtitle"},{"index":1,"codec_type":"data"})", false},
        {QStringLiteral("a.mp4"), R"({"index":0,"codec_type":"video"})", true}, // video without codec_name
    };
    // EXPECT lets the loop continue after a mismatch, so the source is still cleared below.
    for (const Case &c : cases) {
        EXPECT_EQ(mapped(report(c.streams), QStringLiteral("/m/") + c.file).isPlayable, c.playable)
            << c.file.toStdString() << " " << c.streams.toStdString();
    }
    // Drops the override, which would otherwise carry over into later tests in the same process.
    FFmpegDecoders::setSource({});
}

// The reported size is used when it reads as a whole number, so "+99" gives 99 although the file
// holds 7 bytes. "12.5", an empty text and a missing key go to the disk instead, and a file that
// is not there gives 0.
TEST(FFprobeMapping, FileSizeFallsBackToTheFileSystem)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("sizes"));
    const QString path = folder + QStringLiteral("/seven.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1234567");
    // QFile buffers writes, so the seven bytes must be flushed by closing before the size on disk
    // is read.
    file.close();

    EXPECT_EQ(mapped(report("", R"({"size":"12.5"})"), path).fileSize, 7);
    EXPECT_EQ(mapped(report("", R"({"size":""})"), path).fileSize, 7);
    EXPECT_EQ(mapped(report("", R"({})"), path).fileSize, 7);
    EXPECT_EQ(mapped(report("", R"({"size":"+99"})"), path).fileSize, 99);
    EXPECT_EQ(mapped(report("", R"({})"), folder + QStringLiteral("/gone.mp4")).fileSize, 0);
    // Unparsable durations give 0.
    EXPECT_EQ(mapped(report("", R"({"duration":" 3"})"), path).duration, 0);
}

TEST(FFprobeMapping, TrackRecords)
{
    // The json delimiter is needed because "5.1(side)" contains a parenthesis followed by a quote,
    // which would end a plain raw string early.
    const MediaMetadata m = mapped(report(
        R"json({"index":0,"codec_type":"audio","channel_layout":"5.1(side)","bit_rate":"x"},
           {"index":1,"codec_name":"ac3","codec_type":"audio"},
           {"index":2,"codec_name":"MOV_TEXT","codec_type":"subtitle","disposition":{"default":1,"forced":1}},
           {"index":3,"codec_type":"subtitle","tags":{"language":"ger"}},
           {"index":4,"codec_name":"aac","codec_type":"Audio"})json"));
    ASSERT_EQ(m.audioTracks.size(), 2); // "Audio" is not "audio"
    EXPECT_EQ(m.audioTracks[0].codec, QStringLiteral("未知"));
    EXPECT_EQ(m.audioTracks[0].channelLayout, QStringLiteral("5.1(side)"));
    // The bit rate "x" is text, so decoding accepts it; the mapping then finds no number and
    // leaves the field empty.
    EXPECT_FALSE(m.audioTracks[0].bitrate.has_value());
    EXPECT_FALSE(m.audioTracks[1].channelLayout.has_value());
    EXPECT_FALSE(m.audioCodec.has_value()); // the first audio stream has no codec name

    ASSERT_EQ(m.subtitleTracks.size(), 2);
    // rawCodec is the probe's name in lower case, while codec is the label to show. Without a
    // codec name, the label becomes a placeholder and rawCodec stays empty.
    EXPECT_EQ(m.subtitleTracks[0].rawCodec, QStringLiteral("mov_text"));
    EXPECT_EQ(m.subtitleTracks[0].codec, QStringLiteral("内嵌文本"));
    EXPECT_TRUE(m.subtitleTracks[0].isDefault);
    EXPECT_TRUE(m.subtitleTracks[0].isForced);
    EXPECT_EQ(m.subtitleTracks[1].codec, QStringLiteral("未知"));
    EXPECT_FALSE(m.subtitleTracks[1].rawCodec.has_value());
    EXPECT_EQ(m.subtitleTracks[1].language, QStringLiteral("ger"));
}

// A doubled slash is tolerated, but a missing numerator, a zero denominator or a trailing space
// gives no value, so callers get neither infinity nor NaN.
TEST(FFprobeMapping, FrameRateText)
{
    EXPECT_DOUBLE_EQ(*MediaProbe::parseFrameRate(QStringLiteral("30000/1001")), 29.97002997002997);
    EXPECT_EQ(MediaProbe::parseFrameRate(QStringLiteral("30//1")), 30.0);
    EXPECT_EQ(MediaProbe::parseFrameRate(QStringLiteral("25")), 25.0);
    for (const char *none : {"0/0", "1/0", "/25", "abc", "", "25 "})
        EXPECT_FALSE(MediaProbe::parseFrameRate(QString::fromLatin1(none)).has_value()) << none;
}

TEST(CodecLabels, FromProbeNamesAndFourCC)
{
    // A name without a label of its own comes back in upper case, as h263 does.
    const std::pair<const char *, const char *> names[] = {
        {"h264", "H.264"}, {"HEVC", "HEVC"}, {"av1", "AV1"}, {"mpeg2video", "MPEG-2"},
        {"prores", "ProRes"}, {"eac3", "E-AC-3"}, {"truehd", "TrueHD"}, {"srt", "SRT"},
        {"ssa", "ASS"}, {"hdmv_pgs_subtitle", "PGS"}, {"pcm_s24le", "PCM"}, {"h263", "H263"},
    };
    for (const auto &[name, label] : names)
        EXPECT_EQ(codecDisplayName(QString::fromLatin1(name)), QString::fromUtf8(label)) << name;
    EXPECT_EQ(codecDisplayName(QStringLiteral("mov_text")), QStringLiteral("内嵌文本"));

    // Spaces used as padding are ignored, so "mp3 " gives MP3. Case matters: "Avc1" misses the
    // avc1 entry and is merely upper-cased to AVC1.
    const std::pair<const char *, const char *> codes[] = {
        {"avc1", "H.264"}, {"hev1", "HEVC"}, {"apco", "ProRes"}, {"mp4a", "AAC"}, {"ec-3", "E-AC-3"},
        {"lpcm", "PCM"}, {".mp3", "MP3"}, {"mp3 ", "MP3"}, {"alac", "ALAC"}, {"Avc1", "AVC1"}, {"tx3g ", "TX3G"},
    };
    for (const auto &[code, label] : codes)
        EXPECT_EQ(codecDisplayNameForFourCC(QString::fromLatin1(code)), QString::fromUtf8(label)) << code;
    // The highest byte is the first character: 0x61 is 'a' and 0x31 is '1'. A final 0x20 stays as
    // a space, which the label lookup above accepts.
    EXPECT_EQ(MediaProbe::fourCCText(0x61766331), QStringLiteral("avc1"));
    EXPECT_EQ(MediaProbe::fourCCText(0x6d703320), QStringLiteral("mp3 "));
}

} // namespace
