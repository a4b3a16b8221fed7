#include "BatchRunTestSupport.h"

#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "media/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMap>

// A folder a run reads from or writes to (the videos' own folder, the
// folder of the subtitle files it reads, the output folder) renamed and a
// link to another folder put in its place, at each moment of a run: the
// run reads and writes nothing through the link. When it still needs the
// folder it stops and the video says whose folder went; what it read and
// wrote is the user's own (the user's clips are 3 s, the other folder's
// same-named clips 1 s).

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

namespace {

enum class Folder { source, subtitle, output };
enum class Setup { recognised, sidecars, embedded };
// When the folder is swapped: with the run started and waiting before its
// first video, or as the first video reaches a stage.
enum class Moment { runStart, recognising, preparing, burning, betweenTwoVideos };

const LocalizedMessage sourceGone = BatchItemMessages::sourceFolderReplaced();
const LocalizedMessage subtitleGone = BatchItemMessages::subtitleFolderReplaced();
const LocalizedMessage outputGone = BatchItemMessages::outputFolderReplaced();

// A clip of `seconds` at 160×90 in Matroska, with a subtitle track
// holding `line` (stream 2).
QString clipWithSubtitle(double seconds, const QString &line)
{
    static QTemporaryDir folder;
    static QMap<QString, QString> made;
    const QString key = QString::number(seconds) + line;
    if (!made.contains(key)) {
        const QString subtitle = folder.filePath(QStringLiteral("%1.srt").arg(made.size()));
        testsupport::writeFile(subtitle, ("1\n00:00:00,000 --> 00:00:01,000\n" + line + "\n").toUtf8());
        const QString path = folder.filePath(QStringLiteral("%1.mkv").arg(made.size()));
        const QString length = QString::number(seconds);
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=15:duration=" + length, "-f",
                                       "lavfi", "-i", "sine=frequency=440:duration=" + length, "-i", subtitle, "-map",
                                       "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt", path});
        made.insert(key, path);
    }
    return made.value(key);
}

double durationOf(const QString &path)
{
    try {
        return MediaProbe::probe(QUrl::fromLocalFile(path)).duration;
    } catch (...) {
        return 0;
    }
}

QString subtitleText(const QString &line)
{
    return QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\n") + line + QStringLiteral("\n");
}

// Every file below a folder (hidden ones too) with its content.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        files.insert(QDir(folder).relativeFilePath(path), testsupport::readFile(path));
    }
    return files;
}

struct Case {
    Setup setup;
    Moment moment;
    Folder folder;
    BatchSubtitleStage a;
    BatchSubtitleStage b;
    const char *name;
};

} // namespace

TEST(BatchRunFolderSwaps, NothingIsReadOrWrittenThroughAFolderSwappedDuringARun)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    using S = BatchSubtitleStage;
    const S done(Kind::done);
    // The output folder here is the one the user chose: a swap of it makes
    // every other video whose outputs go there stale until it is chosen
    // again, the finished ones too.
    const S outputStale = S::failed(BatchItemMessages::outputFolderReplacedSinceChosen());
    const QList<Case> cases{
        // Videos without subtitles: recognised, their subtitle written
        // beside them, translated into the output folder, burned.
        {Setup::recognised, Moment::runStart, Folder::source, S::failed(sourceGone), Kind::pendingSRT,
         "recognise: the video's folder before the first video"},
        {Setup::recognised, Moment::recognising, Folder::source, S::failed(sourceGone), Kind::pendingSRT,
         "recognise: the video's folder while it is recognised"},
        {Setup::recognised, Moment::recognising, Folder::output, S::failed(outputGone), outputStale,
         "recognise: the output folder while a video is recognised"},
        {Setup::recognised, Moment::burning, Folder::source, S::failed(sourceGone), Kind::translated,
         "recognise: the video's folder as its burn starts"},
        {Setup::recognised, Moment::burning, Folder::output, S::failed(outputGone), outputStale,
         "recognise: the output folder as a burn starts"},
        {Setup::recognised, Moment::betweenTwoVideos, Folder::source, done, S::failed(sourceGone),
         "recognise: the videos' folder between two burns"},
        {Setup::recognised, Moment::betweenTwoVideos, Folder::output, outputStale, S::failed(outputGone),
         "recognise: the output folder between two burns"},
        // Videos whose subtitles lie in a folder of their own.
        {Setup::sidecars, Moment::runStart, Folder::subtitle, S::failed(subtitleGone), Kind::srtReady,
         "sidecars: the subtitles' folder before the first video"},
        {Setup::sidecars, Moment::runStart, Folder::source, S::failed(sourceGone), Kind::translated,
         "sidecars: the videos' folder before the first video"},
        {Setup::sidecars, Moment::runStart, Folder::output, S::failed(outputGone), outputStale,
         "sidecars: the output folder before the first video"},
        {Setup::sidecars, Moment::preparing, Folder::subtitle, S::failed(subtitleGone), Kind::srtReady,
         "sidecars: the subtitles' folder as a video is prepared"},
        {Setup::sidecars, Moment::preparing, Folder::output, S::failed(outputGone), outputStale,
         "sidecars: the output folder as a video is prepared"},
        {Setup::sidecars, Moment::burning, Folder::subtitle, done, done,
         "sidecars: the subtitles' folder once they are read"},
        {Setup::sidecars, Moment::betweenTwoVideos, Folder::source, done, S::failed(sourceGone),
         "sidecars: the videos' folder between two burns"},
        // Videos whose subtitles are a track inside them.
        {Setup::embedded, Moment::preparing, Folder::source, S::failed(sourceGone), Kind::srtReady,
         "embedded: the videos' folder as a track is to be extracted"},
        {Setup::embedded, Moment::betweenTwoVideos, Folder::subtitle, done, done,
         "embedded: a folder the run does not read"},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        const QDir root(harness.folder.path());
        const QString videos = root.filePath("videos");
        const QString subtitles = root.filePath("subtitles");
        const QString output = root.filePath("out/Klemvo 批量字幕输出");
        const QString other = root.filePath("other");
        for (const QString &folder : {videos, subtitles, output, other})
            ASSERT_TRUE(QDir().mkpath(folder));
        const bool embedded = c.setup == Setup::embedded;
        const QString first = embedded ? QStringLiteral("a.mkv") : QStringLiteral("a.mp4");
        const QString second = embedded ? QStringLiteral("b.mkv") : QStringLiteral("b.mp4");
        // The other folder holds a file of every name the run reads, with
        // content of its own.
        for (const QString &name : {first, second}) {
            ASSERT_TRUE(QFile::copy(embedded ? clipWithSubtitle(3, "Spoken in " + name) : clip(3),
                                    QDir(videos).filePath(name)));
            ASSERT_TRUE(QFile::copy(embedded ? clipWithSubtitle(1, "foreign") : clip(1), QDir(other).filePath(name)));
        }
        for (const char *name : {"a.srt", "b.srt"})
            testsupport::writeFile(QDir(other).filePath(name), subtitleText("foreign").toUtf8());

        QList<BatchSubtitleItem> items;
        QMap<QString, QUrl> sidecars;
        QMap<QString, SubtitleTrackInfo> tracks;
        for (const QString &name : {first, second}) {
            BatchSubtitleItem item;
            item.url = QUrl::fromLocalFile(QDir(videos).filePath(name));
            item.relativePath = name;
            // The second one's length is not known: its burn probes it.
            item.durationSeconds = name == first ? 3 : 0;
            item.pixelWidth = 160;
            item.pixelHeight = 90;
            item.stage = c.setup == Setup::recognised ? Kind::pendingSRT : Kind::srtReady;
            items << item;
            if (c.setup == Setup::sidecars) {
                const QString sidecar = QDir(subtitles).filePath(QFileInfo(name).completeBaseName() + ".srt");
                testsupport::writeFile(sidecar, subtitleText("Spoken in " + name).toUtf8());
                sidecars.insert(name, QUrl::fromLocalFile(sidecar));
            }
            if (embedded) {
                SubtitleTrackInfo track;
                track.id = 2;
                track.codec = QStringLiteral("SRT");
                track.rawCodec = QStringLiteral("subrip");
                tracks.insert(name, track);
            }
        }
        manager.setFolderURL(QUrl::fromLocalFile(videos));
        manager.outputs().setCustomOutputFolderURL(QUrl::fromLocalFile(output));
        manager.outputs().refreshOutputFolderURL();
        manager.setItems(items);
        manager.setOriginalSRTURLs(sidecars);
        manager.setEmbeddedSubtitleTracks(tracks);
        manager.setSelectedIDs({first, second});
        // What each recognition was handed, as it was handed.
        QList<double> heard;
        harness.recognition->onStart = [&heard](const QUrl &video) { heard << durationOf(video.toLocalFile()); };

        const QString swappedPath = c.folder == Folder::source ? videos : c.folder == Folder::subtitle ? subtitles : output;
        const QString moved = swappedPath + ".moved";
        QMap<QString, QByteArray> planted;
        bool swapped = false;
        const auto swap = [&] {
            swapped = true;
            // Everything the output folder holds, and the videos the run
            // burns, are there under the same names too.
            QStringList names = QDir(output).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : {first, second})
                names << QFileInfo(burnedVideoPath(manager, name)).fileName();
            for (const QString &name : std::as_const(names)) {
                if (!QFileInfo::exists(QDir(other).filePath(name)))
                    testsupport::writeFile(QDir(other).filePath(name), "foreign " + name.toUtf8());
            }
            planted = filesBelow(other);
            ASSERT_TRUE(QDir().rename(swappedPath, moved));
            ASSERT_TRUE(QFile::link(other, swappedPath));
        };
        const auto trigger = [&]() -> std::optional<Kind> {
            switch (c.moment) {
            case Moment::runStart:
                return std::nullopt;
            case Moment::recognising:
                return Kind::generatingSRT;
            case Moment::preparing:
                return Kind::translating;
            case Moment::burning:
                return Kind::burning;
            case Moment::betweenTwoVideos:
                return Kind::done;
            }
            return std::nullopt;
        }();
        QObject::connect(&manager, &BatchSubtitleManager::itemsChanged, &manager, [&] {
            if (!swapped && trigger && harness.stage(first).kind == *trigger)
                swap();
        });

        if (c.moment == Moment::runStart)
            manager.run().pauseGate().isPaused = true;
        const auto stop = manager.run().generateAndBurn();
        if (c.moment == Moment::runStart) {
            swap();
            manager.run().togglePause();
        }
        ASSERT_TRUE(harness.waitForEnd(stop));
        ASSERT_TRUE(swapped);

        EXPECT_EQ(harness.stage(first), c.a) << harness.stage(first).message.text().toStdString();
        EXPECT_EQ(harness.stage(second), c.b) << harness.stage(second).message.text().toStdString();
        ASSERT_TRUE(manager.runRecord().lastRunSummary());
        EXPECT_EQ(manager.runRecord().lastRunSummary()->wasStopped, c.a.isFailed() || c.b.isFailed());
        // Nothing in the other folder changed, nothing new came in.
        EXPECT_EQ(filesBelow(other), planted);
        // Every recognition heard a user's clip.
        for (const double seconds : std::as_const(heard))
            EXPECT_NEAR(seconds, 3, 0.2);
        // What the run made, wherever the output folder went, is made from
        // the user's files.
        const QString outputs = c.folder == Folder::output ? moved : output;
        for (const QString &name : {first, second}) {
            if (harness.stage(name).kind != Kind::done)
                continue;
            const QString burned = QDir(outputs).filePath(QFileInfo(burnedVideoPath(manager, name)).fileName());
            EXPECT_NEAR(durationOf(burned), 3, 0.2) << burned.toStdString();
        }
        const QMap<QString, QByteArray> made = filesBelow(outputs);
        QByteArray subtitlesMade;
        for (auto file = made.cbegin(); file != made.cend(); ++file) {
            if (file.key().endsWith(".srt"))
                subtitlesMade += file.value();
        }
        EXPECT_FALSE(subtitlesMade.contains("foreign"));
        for (const QString &name : {first, second}) {
            if (c.setup != Setup::recognised && harness.stage(name).kind == Kind::done)
                EXPECT_TRUE(subtitlesMade.contains(("Spoken in " + name).toUtf8())) << name.toStdString();
        }
    }
}
