#include "BatchRunTestSupport.h"

#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "media/MediaProbe.h"

#include <QProcess>

#include <gtest/gtest.h>

// The batch burn reads a video the player cannot open through a stand-in
// copy of its streams: the stand-in is written in a container that holds
// them (Matroska where MP4 cannot), so such videos burn like any other.

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

TEST(BatchBurnContainers, VideosWhoseStreamsMP4CannotHoldBurnLikeAnyOther)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    RunHarness harness;
    BatchSubtitleManager &manager = *harness.manager;
    struct Clip {
        const char *name;
        QStringList codecs;
    };
    const QList<Clip> clips{
        {"vp8.webm", {"-c:v", "libvpx", "-c:a", "libvorbis"}},
        {"theora.mkv", {"-c:v", "libtheora", "-c:a", "libvorbis"}},
        {"mpeg2-flac.mkv", {"-c:v", "mpeg2video", "-c:a", "flac"}},
        {"h264-pcm.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "pcm_s16le"}},
    };
    QDir().mkpath(harness.videoFolder());
    QStringList names;
    for (const Clip &clip : clips) {
        const QString path = QDir(harness.videoFolder()).filePath(QString::fromLatin1(clip.name));
        QStringList arguments{"-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=2", "-f", "lavfi", "-i",
                              "sine=duration=2"};
        testsupport::makeMediaFixture(arguments + clip.codecs + QStringList{"-shortest", path});
        names << QString::fromLatin1(clip.name);
    }
    manager.intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
    ASSERT_TRUE(batchtest::waitForIdleList(manager));
    ASSERT_EQ(manager.items().size(), names.size());

    const auto stop = manager.run().generateAndBurn();
    ASSERT_TRUE(harness.waitForEnd(stop));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const BatchSubtitleStage stage = harness.stage(name);
        EXPECT_EQ(stage, BatchSubtitleStage(Kind::done)) << stage.message.text().toStdString();
        // Whatever a row says is in the interface's words.
        EXPECT_FALSE(stage.message.text().contains(QStringLiteral(" @ 0x"))) << stage.message.text().toStdString();
        const QString burned = burnedVideoPath(manager, name);
        ASSERT_TRUE(QFileInfo::exists(burned)) << burned.toStdString();
        EXPECT_GT(MediaProbe::probe(QUrl::fromLocalFile(burned)).duration, 1.5);
    }
}
