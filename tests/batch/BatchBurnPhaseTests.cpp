// The burn phase on its own: one translated video handed in with its
// snapshot, the exporter and the run under way faked, the outputs and
// record real.

#include "BatchPhaseFixture.h"

#include "batch/outputs/BatchOutputNaming.h"
#include "batch/run/BatchBurnPhase.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

using namespace batchtest;
using Kind = BatchSubtitleStage::Kind;

namespace {

// The subtitle the prepare wrote: two cues, and one that ends before it
// starts.
const QByteArray preparedText = "1\n00:00:00,000 --> 00:00:01,000\n第一行\n\n"
                                "2\n00:00:01,500 --> 00:00:01,200\n倒过来的一行\n\n"
                                "3\n00:00:01,000 --> 00:00:02,000\n第二行\n";

struct ExportCall {
    QUrl source;
    QUrl destination;
    EditExportPlan plan;
    bool optimizeForStreaming = false;
};

struct BurnFixture : PhaseFixture {
    BatchBurnPhase phase{services, list, outputs, record, run};
    QList<ExportCall> exports;
    // The export's end: nothing writes the file and fails as ffmpeg would.
    bool exportFails = false;
    // What the export notes of the file it wrote.
    LocalizedMessage exportNotice;

    BurnFixture()
    {
        services.exportEditPlan = [this](const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                         bool optimizeForStreaming, EditExportHandleCallback,
                                         EditExportProgressCallback) -> QFuture<LocalizedMessage> {
            exports << ExportCall{source, destination, plan, optimizeForStreaming};
            if (exportFails)
                return QtConcurrent::run([]() -> LocalizedMessage { throw std::runtime_error("encoder gave up"); });
            testsupport::writeFile(destination.toLocalFile(), "burned");
            return QtFuture::makeReadyFuture(exportNotice);
        };
    }

    // A translated video with the subtitle its prepare wrote, and the
    // snapshot the run keeps of that prepare.
    std::pair<BatchSubtitleItem, BatchOutputSnapshot> addPreparedVideo(const QString &name)
    {
        const BatchSubtitleItem item = addVideo(name, Kind::translated);
        BatchOutputSnapshot snapshot = BatchOutputSnapshot::of(list.batchStyle);
        const QString folder = outputs.outputFolderPath(item);
        QDir().mkpath(folder);
        snapshot.subtitlePath = QDir(folder).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".中文.srt"));
        testsupport::writeFile(snapshot.subtitlePath, preparedText);
        return {item, snapshot};
    }

    QString burnedPath(const BatchSubtitleItem &item, const BatchOutputSnapshot &snapshot) const
    {
        const BatchSubtitleStyle &style = snapshot.style;
        return outputs
            .outputURL(item,
                       BatchOutputNaming::videoSuffix(snapshot.mode, style.namingStyle,
                                                      BatchOutputNaming::languageTag(style.targetLanguageName)),
                       BatchOutputNaming::outputExtension(item.relativePath, style.outputContainer),
                       style.outputLocation)
            .toLocalFile();
    }

    void burn(const BatchSubtitleItem &item, const BatchOutputSnapshot &snapshot, bool optimizeForStreaming = false)
    {
        BatchTask task = phase.burnItem(item, snapshot, optimizeForStreaming);
        EXPECT_TRUE(waitFor([&] { return task.isDone(); }));
    }
};

TEST(BatchBurnPhase, AVideoIsBurnedFromItsSnapshotAndPutInPlace)
{
    BurnFixture fixture;
    auto [item, snapshot] = fixture.addPreparedVideo(QStringLiteral("a.mp4"));
    // The settings changed after the prepare reach no part of this burn.
    snapshot.style.videoQuality = BatchVideoQuality::small;
    fixture.list.batchStyle.videoQuality = BatchVideoQuality::high;
    fixture.list.batchStyle.landscape.fontSize = 60;

    fixture.burn(item, snapshot, true);

    ASSERT_EQ(fixture.exports.size(), 1);
    const ExportCall &call = fixture.exports.first();
    EXPECT_TRUE(call.optimizeForStreaming);
    EXPECT_EQ(QFileInfo(call.source.toLocalFile()).fileName(), QStringLiteral("a.mp4"));
    ASSERT_EQ(call.plan.keptRanges.size(), 1);
    EXPECT_EQ(call.plan.keptRanges.first().end, 2.0);
    ASSERT_TRUE(call.plan.subtitleBurn);
    const SubtitleBurnPlan &burn = *call.plan.subtitleBurn;
    // The cue that ends before it starts is counted, never drawn.
    QStringList drawn;
    for (const TimedText &cue : burn.cues)
        drawn << cue.text;
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("第一行"), QStringLiteral("第二行")}));
    ASSERT_EQ(fixture.run.unread.size(), 1);
    EXPECT_EQ(fixture.run.unread.first().endsBeforeStart, 1);
    EXPECT_TRUE(fixture.run.unread.first().burned);
    EXPECT_EQ(burn.fontSize, snapshot.style.landscape.fontSize);
    const auto [video, audio] = BatchBurnPhase::burnBitrates(BatchVideoQuality::small, item.pixelHeight);
    EXPECT_EQ(burn.videoBitrate, video);
    EXPECT_EQ(burn.audioBitrate, audio);

    const QString burned = fixture.burnedPath(item, snapshot);
    EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")), BatchSubtitleStage(Kind::done));
    EXPECT_EQ(testsupport::readFile(burned), QByteArray("burned"));
    EXPECT_FALSE(QFileInfo::exists(call.destination.toLocalFile())) << "the partial is left behind";
    EXPECT_EQ(fixture.run.videosWritten, QStringList{burned});
}

// Each way the video ends without its burned copy: its stage, whether the
// export ran and whether the run stopped at it.
TEST(BatchBurnPhase, AVideoItCannotBurnIsLeftAsItSays)
{
    struct Case {
        const char *what;
        std::function<void(BurnFixture &, const BatchSubtitleItem &, const BatchOutputSnapshot &)> arrange;
        Kind kind;
        QString failure; // part of the failure's text
        bool exported;
        bool stopped;
    };
    const Case cases[] = {
        {"its subtitle is gone",
         [](BurnFixture &, const BatchSubtitleItem &, const BatchOutputSnapshot &snapshot) {
             QFile::remove(snapshot.subtitlePath);
         },
         Kind::failed, QStringLiteral("a.中文.srt"), false, false},
        {"its output folder was swapped since the run found it",
         [](BurnFixture &f, const BatchSubtitleItem &item, const BatchOutputSnapshot &) {
             f.run.swapped.insert(QDir::cleanPath(f.outputs.outputFolderPath(item)));
         },
         Kind::translated, {}, false, true},
        {"a file the batch did not write holds the video's name",
         [](BurnFixture &f, const BatchSubtitleItem &item, const BatchOutputSnapshot &snapshot) {
             testsupport::writeFile(f.burnedPath(item, snapshot), "the user's own");
         },
         Kind::failed, {}, false, false},
        {"the export failed",
         [](BurnFixture &f, const BatchSubtitleItem &, const BatchOutputSnapshot &) { f.exportFails = true; },
         Kind::failed, QStringLiteral("生成视频失败"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BurnFixture fixture;
        const auto [item, snapshot] = fixture.addPreparedVideo(QStringLiteral("a.mp4"));
        c.arrange(fixture, item, snapshot);
        const QByteArray before = testsupport::readFile(fixture.burnedPath(item, snapshot));

        fixture.burn(item, snapshot);

        const BatchSubtitleStage stage = fixture.stage(QStringLiteral("a.mp4"));
        EXPECT_EQ(stage.kind, c.kind) << stage.debugText().toStdString();
        EXPECT_TRUE(stage.message.text().contains(c.failure)) << stage.debugText().toStdString();
        EXPECT_EQ(fixture.exports.size(), c.exported ? 1 : 0);
        EXPECT_TRUE(fixture.run.videosWritten.isEmpty());
        EXPECT_EQ(testsupport::readFile(fixture.burnedPath(item, snapshot)), before);
        EXPECT_EQ(fixture.run.stoppedAt, c.stopped ? QStringList{QStringLiteral("a.mp4")} : QStringList{});
    }
}

} // namespace

// What the export notes of a video it wrote is on that video's row until its
// next burn, and the run counts the video for its summary.
TEST(BatchBurnPhase, WhatTheExportNotesOfTheVideoStaysOnItsRowUntilTheNextBurn)
{
    const LocalizedMessage unchecked = localizedMessage("读不出源文件或输出文件的时长，无法核对输出是否完整，请自行检查");
    BurnFixture fixture;
    auto [item, snapshot] = fixture.addPreparedVideo(QStringLiteral("a.mp4"));
    const auto note = [&] { return fixture.list.find(QStringLiteral("a.mp4"))->burnNote; };

    fixture.exportNotice = unchecked;
    fixture.burn(item, snapshot);
    EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")), BatchSubtitleStage(Kind::done));
    ASSERT_TRUE(note());
    EXPECT_EQ(note()->detail.text(), unchecked.text());
    EXPECT_TRUE(fixture.record.tally().notedBurns.contains(QStringLiteral("a.mp4")));

    // A failed burn again: the note spoke of a video that is no longer the
    // item's last burn.
    fixture.exportFails = true;
    fixture.burn(*fixture.list.find(QStringLiteral("a.mp4")), snapshot);
    EXPECT_TRUE(fixture.stage(QStringLiteral("a.mp4")).isFailed());
    EXPECT_FALSE(note());

    // A burn that notes nothing leaves no note.
    fixture.exportFails = false;
    fixture.exportNotice = LocalizedMessage();
    fixture.burn(*fixture.list.find(QStringLiteral("a.mp4")), snapshot);
    EXPECT_EQ(fixture.stage(QStringLiteral("a.mp4")), BatchSubtitleStage(Kind::done));
    EXPECT_FALSE(note());
}
