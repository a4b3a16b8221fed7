/*
 * Makes each test clip on first request and returns its path. A maker hands cached a file name and
 * a recipe; cached returns a finished clip if there is one, and otherwise runs the recipe into a
 * partial file and renames it into place. Side inputs such as subtitle text go to the scratch
 * folder of the process, while finished clips outlive it beside the test program. A path comes
 * back even when the recipe failed, so a test has to check for failures before it uses the clip.
 */
#include "MediaFixtures.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <cstdio>

namespace mediatest {

namespace {

// %1 is the size and %2 the length in seconds. The red box covers a quarter of the width and
// height, so 80 by 60 pixels of a 320x240 picture, which lets a test tell how the picture was
// turned.
const QString markedPicture = QStringLiteral(
    "color=c=blue:size=%1:rate=25:duration=%2,drawbox=x=0:y=0:w=iw/4:h=ih/4:color=red:t=fill");

// Clips are kept beside the test program and shared by every test process
// of the build (each test runs in a process of its own). Bump this when a
// recipe changes so that old clips are not reused.
constexpr int recipeRevision = 1;

QString clipFolder()
{
    // Worked out on the first call, when the application object must already exist, because
    // applicationDirPath depends on it.
    static const QString folder = [] {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/media-fixtures");
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// Makes the clip once per build: written under a private name, then moved
// into place, so processes running side by side never see half a file.
QString cached(const QString &name, const std::function<void(const QString &)> &make)
{
    // The partial name holds only the process id, so two threads making one clip would write to
    // the same file. The mutex is not recursive: a recipe that called another maker would wait for
    // itself forever.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // The revision goes before the suffix, so plain.mp4 is kept as plain-r1.mp4.
    const QFileInfo info(name);
    const QString path = clipFolder() + QStringLiteral("/%1-r%2.%3")
                                            .arg(info.completeBaseName())
                                            .arg(recipeRevision)
                                            .arg(info.suffix());
    // Finding the file is enough, since a clip gets this name only after its recipe has finished.
    if (QFile::exists(path))
        return path;
    // The clip's own name stays at the end, as in partial-4321-plain.mp4, so ffmpeg can still
    // choose the container from the suffix.
    const QString partial = clipFolder() + QStringLiteral("/partial-%1-%2")
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(name);
    make(partial);
    // After a fatal failure nothing is moved, so a broken clip does not enter the shared folder
    // and a later request runs the recipe again. The returned path may then name no file.
    if (::testing::Test::HasFatalFailure() || !QFile::exists(partial))
        return path;
    // The C function replaces an existing target, where QFile::rename would refuse. If another
    // process finished the same clip first, its copy is simply replaced.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
        ADD_FAILURE() << "cannot move " << partial.toStdString() << " into place";
    return path;
}

} // namespace

QString scratchFolder()
{
    // Made on first use and deleted with its content when the process exits normally, so nothing
    // here is shared between test processes.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/klemvo-media-tests-XXXXXX"));
    return folder.path();
}

QString makeFolder(const QString &name)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    // A second call with the same name wipes what the first one held, so folders needed side by
    // side must have different names.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// The stored frames stay 320x240 and only the tag asks for a turn, so a reader that honours it
// reports 240x320.
QString rotatedMP4()
{
    return cached(QStringLiteral("rotated.mp4"), [](const QString &path) {
        const QString unrotated = scratchFolder() + QStringLiteral("/unrotated.mp4");
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", markedPicture.arg("320x240", "1"),
                                       "-c:v", "libx264", "-pix_fmt", "yuv420p", unrotated});
        // The rotation is stored by a stream copy, as a camera would tag it.
        testsupport::makeMediaFixture({"-i", unrotated, "-c", "copy", "-metadata:s:v:0", "rotate=90", path});
    });
}

QString plainMP4()
{
    return cached(QStringLiteral("plain.mp4"), [](const QString &path) {
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", markedPicture.arg("640x480", "3"),
                                       "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                       "-shortest", path});
    });
}

// The short colour source yields a single frame, and the attached_pic mark makes it a cover
// instead of a video track.
QString coverArtM4A()
{
    return cached(QStringLiteral("cover.m4a"), [](const QString &path) {
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "sine=duration=1",
                                       "-f", "lavfi", "-i", "color=c=red:size=64x64:duration=0.04",
                                       "-map", "0:a", "-map", "1:v", "-c:a", "aac", "-c:v", "mjpeg",
                                       "-disposition:v:0", "attached_pic", path});
    });
}

// The order of the maps fixes the stream numbers: video 0, audio 1 and 2, subtitles 3. The probe
// tests rely on these as track ids.
QString h264MKV()
{
    return cached(QStringLiteral("h264.mkv"), [](const QString &path) {
        const QString subtitles = scratchFolder() + QStringLiteral("/cue.srt");
        testsupport::writeFile(subtitles, "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        testsupport::makeMediaFixture(
            {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
             "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
             "-f", "lavfi", "-i", "sine=frequency=880:duration=1",
             "-i", subtitles,
             "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
             "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt",
             "-ac:a:0", "2", "-ac:a:1", "1",
             "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=und",
             "-metadata:s:s:0", "language=chi", path});
    });
}

QString vp9MKV()
{
    return cached(QStringLiteral("vp9.mkv"), [](const QString &path) {
        // The realtime deadline and high cpu-used value trade picture quality for encoding speed.
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                                       "-f", "lavfi", "-i", "sine=duration=1",
                                       "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                                       "-b:v", "200k", "-c:a", "libopus", path});
    });
}

// Fifty frames at 25 fps make 2 s. The smallest and largest keyframe distance are equal and scene
// cuts are switched off, so keyframes fall on frames 0, 50, 100 and 150 only.
QString gop2MP4()
{
    return cached(QStringLiteral("gop2.mp4"), [](const QString &path) {
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=8",
                                       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "50",
                                       "-keyint_min", "50", "-sc_threshold", "0", path});
    });
}

QString hevcMP4()
{
    return cached(QStringLiteral("hevc.mp4"), [](const QString &path) {
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=1",
                                       "-f", "lavfi", "-i", "sine=duration=1",
                                       "-c:v", "libx265", "-x265-params", "log-level=none", "-preset", "ultrafast",
                                       "-tag:v", "hvc1", "-c:a", "aac", "-shortest", path});
    });
}

QString audioOnlyMP3()
{
    return cached(QStringLiteral("audio.mp3"), [](const QString &path) {
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-c:a", "libmp3lame",
                                       "-metadata", "title=Tone", path});
    });
}

QString multiTrackMKV()
{
    return cached(QStringLiteral("multitrack.mkv"), [](const QString &path) {
        const QString subtitles = scratchFolder() + QStringLiteral("/multi.srt");
        testsupport::writeFile(subtitles, "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        // Stream tags with bytes an argument cannot carry come from a
        // metadata file.
        const QString tags = scratchFolder() + QStringLiteral("/multi-tags.txt");
        // Each hex escape ends at the next letter because n and g are not hex digits; a letter
        // from a to f there would be swallowed. The language is thus the five bytes e, 0x01, n,
        // 0xff, g.
        testsupport::writeFile(tags, ";FFMETADATA1\n[STREAM]\nlanguage=e\x01n\xffg\ntitle=tab\there\n");
        // Input 1 is mapped three times and input 2 twice, so one tone and one cue feed all five
        // tracks. Input 3 brings only tags, copied to the third audio track. The default mark is
        // cleared on the first audio track and set on the second, so a reader cannot pass by
        // taking the first.
        testsupport::makeMediaFixture(
            {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=24000/1001:duration=1",
             "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
             "-i", subtitles, "-f", "ffmetadata", "-i", tags,
             "-map", "0:v", "-map", "1:a", "-map", "1:a", "-map", "1:a", "-map", "2:s", "-map", "2:s",
             "-c:v", "libx264", "-pix_fmt", "yuv420p",
             "-c:a:0", "aac", "-c:a:1", "ac3", "-ac:a:1", "6", "-c:a:2", "flac",
             "-c:s:0", "srt", "-c:s:1", "ass",
             "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=jpn",
             "-metadata:s:s:0", "language=chi", "-map_metadata:s:a:2", "3:s:0",
             "-disposition:a:0", "0", "-disposition:a:1", "default", "-disposition:s:1", "forced", path});
    });
}

QString transportStreamTS()
{
    return cached(QStringLiteral("stream.ts"), [](const QString &path) {
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                                       "-f", "lavfi", "-i", "sine=duration=1",
                                       "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts", path});
    });
}

QString corruptMP4()
{
    // The bytes come from a fixed formula and start 7, 138, 18, so the file is the same in each
    // build and needs no ffmpeg.
    return cached(QStringLiteral("corrupt.mp4"), [](const QString &path) {
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 131 + 7) % 251));
        testsupport::writeFile(path, bytes);
    });
}

} // namespace mediatest
