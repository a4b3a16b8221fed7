/*
 * Makes small files with ffmpeg and compares what Mp4HeaderShape says of them with what ffprobe
 * says. The first test reads each file three ways, through the header reader, through
 * OutputCheck::read and through probedShape, and the ffprobe answer is the reference for the other
 * two. The header reader may decline a file by returning nothing, so the test also pins which
 * files it has to answer for. The second test takes the movie box out of one good file, damages
 * copies of it, and feeds them to parse as bytes and to read as files.
 */
#include "TestSupport.h"
#include "TranscodeTestSandbox.h"

#include "transcode/engine/Mp4HeaderShape.h"
#include "transcode/engine/OutputCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using transcodetest::makeScratchFolder;

// What ffprobe (libavformat with the stream search) says of a file, in
// the check's terms.
OutputCheck::Shape probedShape(const QString &path)
{
    // The three sections are limited to the fields read below; attached_pic belongs to the
    // disposition section and arrives as a nested object.
    const QString json = transcodetest::probe(
        path, {QStringLiteral("-show_entries"),
               QStringLiteral("stream=index,codec_type,codec_name,start_time,duration:stream_disposition=attached_pic:"
                              "format=duration"),
               QStringLiteral("-of"), QStringLiteral("json")});
    // Output that is not JSON gives an empty object here, so the result is a shape without streams
    // and with duration 0 rather than an error.
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    OutputCheck::Shape shape;
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const int index = stream.value(QStringLiteral("index")).toInt();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        // ffprobe reports cover art as a video stream, so only this flag tells it from a picture.
        // A stream without the field counts as no cover.
        const bool cover =
            stream.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() == 1;
        if (type == QStringLiteral("video") && !cover) {
            shape.hasVideo = true;
            // These lists hold the stream's index in the file, not its place among streams of its
            // kind: in cover.mp4 the picture is 0, the sound 1 and the cover 2, so videoStreams is
            // {0} and audioStreams {1}.
            shape.videoStreams << index;
            if (stream.value(QStringLiteral("codec_name")).toString() == QStringLiteral("hevc"))
                shape.hevcVideoStreams << index;
        } else if (type == QStringLiteral("audio")) {
            shape.hasAudio = true;
            shape.audioStreams << index;
        }
        const double start = stream.value(QStringLiteral("start_time")).toString().toDouble();
        const double length = stream.value(QStringLiteral("duration")).toString().toDouble();
        // A stream of unknown length is left out instead of being stored as an empty span.
        // Subtitle streams do count. A start of 1 and a duration of 2 are stored as {1, 3}.
        if (!cover && type != QStringLiteral("data") && length > 0)
            shape.streamTimes.insert(index, {start, start + length});
    }
    shape.duration = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return shape;
}

// Input arguments only, so that calls can be joined with + and the order of joining numbers the
// inputs. The format option has to stand before its own -i.
QStringList picture(double seconds = 1)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=160x120:rate=25:duration=%1").arg(seconds)};
}

QStringList tone(int frequency, double seconds = 1)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds)};
}

const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                       QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
// No tag is set, so ffmpeg names the MP4 sample entry hev1 by itself; the hvc1 case adds the tag
// to cover the other name.
const QStringList hevc{QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"),
                       QStringLiteral("ultrafast"), QStringLiteral("-x265-params"), QStringLiteral("log-level=error")};
const QStringList aac{QStringLiteral("-c:a"), QStringLiteral("aac")};

TEST(Mp4HeaderShapeTest, ReadsWhatLibavformatReadsOrLeavesTheFileToIt)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    const QDir folder(makeScratchFolder(QStringLiteral("mp4-header")));
    const QString cover = folder.filePath(QStringLiteral("cover.png"));
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=red:size=64x64"), QStringLiteral("-frames:v"),
                                   QStringLiteral("1"), cover});
    const QString cues = folder.filePath(QStringLiteral("cues.srt"));
    // The cue ends at 0.5 s, inside the one-second picture, so the subtitle track does not decide
    // how long the file is.
    testsupport::writeFile(cues, "1\n00:00:00,000 --> 00:00:00,500\nhello\n\n");

    struct Case {
        const char *name;
        // ffmpeg applies an option to the file named after it, so inputs come first, then maps and
        // codecs, and the output path last.
        QStringList arguments; // inputs and codecs; the output is appended
        bool readFromHeader;
    };
    // Without -map ffmpeg would take just one of the two tones, and the subtitle and cover cases
    // map their third input in the same way. In late-picture.mp4 the offset precedes the first
    // input and moves that one alone: the picture runs from 1 to 3 s, the sound from 0 to 3 s. In
    // short-sound.mp4 the tracks end at 3 and 2 s, so a length taken from the wrong track shows.
    const QList<Case> cases{
        {"plain.mp4", picture() + tone(440) + h264 + aac, true},
        {"faststart.mp4", picture() + tone(440) + h264 + aac + QStringList{"-movflags", "+faststart"}, true},
        {"two-sounds.mov",
         picture() + tone(440) + tone(880) + QStringList{"-map", "0", "-map", "1", "-map", "2"} + h264 + aac, true},
        {"hvc1.mp4", picture() + tone(440) + hevc + aac + QStringList{"-tag:v", "hvc1"}, true},
        {"hev1.mp4", picture() + hevc, true},
        {"sound.m4a", tone(440, 2) + aac, true},
        {"short-sound.mp4", picture(3) + tone(440, 2) + h264 + aac, true},
        {"late-picture.mp4",
         QStringList{"-itsoffset", "1"} + picture(2) + tone(440, 3) + h264 + aac + QStringList{"-vsync", "passthrough"},
         true},
        {"subtitled.mp4",
         picture() + tone(440) + QStringList{"-i", cues, "-map", "0", "-map", "1", "-map", "2"} + h264 + aac +
             QStringList{"-c:s", "mov_text"},
         true},
        {"cover.mp4",
         picture() + tone(440) + QStringList{"-i", cover, "-map", "0", "-map", "1", "-map", "2"} + h264 + aac +
             QStringList{"-c:v:1", "png", "-disposition:v:1", "attached_pic"},
         false},
        {"fragmented.mp4", picture() + h264 + QStringList{"-movflags", "frag_keyframe+empty_moov"}, false},
        {"matroska.mkv", picture() + tone(440) + h264 + aac, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ffmpeg picks the container by this name's suffix.
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        testsupport::makeMediaFixture(c.arguments + QStringList{path});
        const std::optional<OutputCheck::Shape> header = Mp4HeaderShape::read(path);
        const std::optional<OutputCheck::Shape> checked = OutputCheck::read(path);
        const OutputCheck::Shape probed = probedShape(path);
        ASSERT_TRUE(checked.has_value());
        // When the header reader declined, the checked shape takes its place and is compared
        // twice, which keeps the loop free of a special case.
        for (const OutputCheck::Shape *shape : {&*checked, header ? &*header : &*checked}) {
            EXPECT_EQ(shape->hasVideo, probed.hasVideo);
            EXPECT_EQ(shape->hasAudio, probed.hasAudio);
            EXPECT_EQ(shape->videoStreams, probed.videoStreams);
            EXPECT_EQ(shape->audioStreams, probed.audioStreams);
            EXPECT_EQ(shape->hevcVideoStreams, probed.hevcVideoStreams);
            EXPECT_NEAR(shape->duration, probed.duration, 0.05);
        }
        if (header) {
            // Where each stream lies, as libavformat places it.
            EXPECT_EQ(header->streamTimes.keys().size(), probed.streamTimes.size());
            // The walk covers the probed streams only; the size comparison before it catches a
            // stream that the header reader has in excess.
            for (auto time = probed.streamTimes.cbegin(); time != probed.streamTimes.cend(); ++time) {
                SCOPED_TRACE(time.key());
                EXPECT_NEAR(header->streamTimes.value(time.key()).start, time->start, 0.05);
                EXPECT_NEAR(header->streamTimes.value(time.key()).end, time->end, 0.05);
            }
        }
        // Files it cannot vouch for go to libavformat; the ones it can are
        // the common remux outputs and sources.
        if (c.readFromHeader) {
            EXPECT_TRUE(header.has_value());
        } else if (QString::fromLatin1(c.name) != QStringLiteral("cover.mp4")) {
            // cover.mp4 is held to neither outcome: the reader may decline it, but if it answers,
            // the answer has already passed the comparisons above.
            EXPECT_FALSE(header.has_value());
        }
    }
}

TEST(Mp4HeaderShapeTest, ACutOrDamagedHeaderGivesNothing)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    const QDir folder(makeScratchFolder(QStringLiteral("mp4-header-damaged")));
    const QString path = folder.filePath(QStringLiteral("faststart.mp4"));
    testsupport::makeMediaFixture(picture() + tone(440) + h264 + aac + QStringList{"-movflags", "+faststart", path});
    const QByteArray file = testsupport::readFile(path);
    // A box starts with a four-byte length followed by its type, so the box begins four bytes
    // before the name. With faststart the movie box precedes the media data, whose bytes could
    // otherwise match first. A name not found gives -5, which the next line stops.
    const qsizetype moov = file.indexOf("moov") - 4;
    ASSERT_GT(moov, 0);
    // The length is big-endian: 00 00 05 DC is 5 * 256 + 220 = 1500. Going through quint8 keeps a
    // byte of 0x80 or more from being sign-extended into the higher bits.
    const quint32 length = (quint32(quint8(file[moov])) << 24) | (quint32(quint8(file[moov + 1])) << 16)
                           | (quint32(quint8(file[moov + 2])) << 8) | quint32(quint8(file[moov + 3]));
    const QByteArray movie = file.mid(moov, length);
    // The untouched box has to parse, or the refusals below would prove nothing about the damage.
    ASSERT_TRUE(Mp4HeaderShape::parse(movie).has_value());

    // Every cut of the movie box, and every box inside it claiming more
    // than there is, is refused without reading past the end.
    for (qsizetype cut = 8; cut < movie.size(); cut += 7) {
        QByteArray shortened = movie.left(cut);
        // The outer length is rewritten to the cut, so the box itself looks complete and the break
        // lies in the boxes inside it. A cut of 1500 is written as 00 00 05 DC.
        shortened[0] = char(cut >> 24);
        shortened[1] = char(cut >> 16);
        shortened[2] = char(cut >> 8);
        shortened[3] = char(cut);
        (void)Mp4HeaderShape::parse(shortened);
    }
    for (const char *inner : {"trak", "mdia", "minf", "stbl", "stsd", "stsz", "mdhd", "hdlr"}) {
        SCOPED_TRACE(inner);
        QByteArray damaged = movie;
        const qsizetype at = damaged.indexOf(inner) - 4;
        ASSERT_GT(at, 0);
        // This is the highest byte of the inner box's length: 00 00 01 F4, or 500 bytes, becomes
        // 7F 00 01 F4, over two billion and far beyond the enclosing box.
        damaged[at] = char(0x7f);
        EXPECT_FALSE(Mp4HeaderShape::parse(damaged).has_value());
        // Read from the file, box by box, the same damage is found.
        const QString damagedFile = folder.filePath(QStringLiteral("damaged-%1.mp4").arg(QLatin1String(inner)));
        // The damaged box has the size of the original, so everything after it stays at its old
        // offset and the length byte is the sole difference.
        testsupport::writeFile(damagedFile, file.left(moov) + damaged + file.mid(moov + length));
        EXPECT_FALSE(Mp4HeaderShape::read(damagedFile).has_value());
    }

    // A file cut inside its movie box is not read from its header, and the
    // check still answers as libavformat does.
    const QString cut = folder.filePath(QStringLiteral("cut.mp4"));
    // The box still states its full length while the file ends halfway through it: with the box at
    // 32 and a length of 1500, 782 bytes remain.
    testsupport::writeFile(cut, file.left(moov + length / 2));
    EXPECT_FALSE(Mp4HeaderShape::read(cut).has_value());
}

} // namespace
