#include "BatchRunTestSupport.h"

#include "batch/intake/BatchIntake.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"
#include "batch/style/BatchStylePreview.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMap>

#include <cstdio>

// The folder of the listed videos is the one the list took when it listed
// them (by a scan, a drop, or adding the files), not whatever the path leads
// to later. The user's folder is renamed away and a link to another folder
// with same-named videos and subtitles is put in its place at each moment:
// between listing and the start, during a run, before a second start after
// a run that refused it, and as the check before a burn renders its sample
// frame. The items from it fail with the reason and stay failed until the
// folder is listed again; nothing is read from the other folder and nothing
// is written into it.

using namespace batchruntest;
using Kind = BatchSubtitleStage::Kind;

namespace {

enum class Entry { scan, droppedFolder, addedFiles, droppedFiles };
enum class Moment { beforeStart, duringRun, secondStart, sampleFrame };

QByteArray subtitleText(const QByteArray &line)
{
    return "1\n00:00:00,000 --> 00:00:01,000\n" + line + "\n";
}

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

const char *entryName(Entry entry)
{
    switch (entry) {
    case Entry::scan:
        return "scan";
    case Entry::droppedFolder:
        return "dropped folder";
    case Entry::addedFiles:
        return "added files";
    case Entry::droppedFiles:
        return "dropped files";
    }
    return "";
}

const char *momentName(Moment moment)
{
    switch (moment) {
    case Moment::beforeStart:
        return "between listing and the start";
    case Moment::duringRun:
        return "while the first video is prepared";
    case Moment::secondStart:
        return "before a second start";
    case Moment::sampleFrame:
        return "as the check renders its sample";
    }
    return "";
}

void list(BatchSubtitleManager &manager, Entry entry, const QString &videos)
{
    const QList<QUrl> files{QUrl::fromLocalFile(QDir(videos).filePath("a.mp4")),
                            QUrl::fromLocalFile(QDir(videos).filePath("b.mp4"))};
    switch (entry) {
    case Entry::scan:
        manager.intake().scan(QUrl::fromLocalFile(videos));
        break;
    case Entry::droppedFolder:
        manager.intake().addExternalURLs({QUrl::fromLocalFile(videos)});
        break;
    case Entry::addedFiles:
        manager.intake().addFiles(files);
        break;
    case Entry::droppedFiles:
        manager.intake().addExternalURLs(files);
        break;
    }
}

} // namespace

TEST(BatchListedFolderPins, AFolderSwappedSinceTheListTookItIsNeitherReadNorWrittenThrough)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    const BatchSubtitleStage stale = BatchSubtitleStage::failed(BatchItemMessages::sourceFolderReplacedSinceListed());
    const BatchSubtitleStage goneDuringRun = BatchSubtitleStage::failed(BatchItemMessages::sourceFolderReplaced());
    for (const Entry entry : {Entry::scan, Entry::droppedFolder, Entry::addedFiles, Entry::droppedFiles}) {
        for (const Moment moment : {Moment::beforeStart, Moment::duringRun, Moment::secondStart, Moment::sampleFrame}) {
            SCOPED_TRACE(std::string(entryName(entry)) + ", " + momentName(moment));
            RunHarness harness;
            BatchSubtitleManager &manager = *harness.manager;
            const QString videos = harness.videoFolder();
            const QString other = harness.folder.filePath(QStringLiteral("other"));
            ASSERT_TRUE(QDir().mkpath(videos));
            ASSERT_TRUE(QDir().mkpath(other));
            for (const char *stem : {"a", "b"}) {
                const QString name = QString::fromLatin1(stem);
                ASSERT_TRUE(QFile::copy(clip(3), QDir(videos).filePath(name + ".mp4")));
                testsupport::writeFile(QDir(videos).filePath(name + ".srt"), subtitleText("Spoken in " + QByteArray(stem)));
                ASSERT_TRUE(QFile::copy(clip(1), QDir(other).filePath(name + ".mp4")));
                testsupport::writeFile(QDir(other).filePath(name + ".srt"), subtitleText("foreign"));
            }
            // The other folder already holds a file where the run would put
            // its burned video.
            const QString otherOutputs = QDir(other).filePath(BatchOutputNaming::outputFolderName());
            ASSERT_TRUE(QDir().mkpath(otherOutputs));
            testsupport::writeFile(QDir(otherOutputs).filePath("a_字幕烧录.mp4"), "foreign video");

            list(manager, entry, videos);
            ASSERT_TRUE(batchtest::waitFor([&] {
                return manager.items().size() == 2 && harness.stage("a.mp4").kind == Kind::srtReady
                    && harness.stage("b.mp4").kind == Kind::srtReady
                    && manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready;
            })) << "listed";
            ASSERT_EQ(manager.selectedIDs(), (QSet<QString>{"a.mp4", "b.mp4"}));

            const QString moved = videos + ".moved";
            QMap<QString, QByteArray> planted;
            bool swapped = false;
            const auto swap = [&] {
                swapped = true;
                planted = filesBelow(other);
                ASSERT_TRUE(QDir().rename(videos, moved));
                ASSERT_TRUE(QFile::link(other, videos));
            };

            switch (moment) {
            case Moment::beforeStart: {
                swap();
                const auto stop = manager.run().generateAndBurn();
                ASSERT_TRUE(harness.waitForEnd(stop));
                EXPECT_EQ(harness.stage("a.mp4"), stale) << harness.stage("a.mp4").message.text().toStdString();
                EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").message.text().toStdString();
                break;
            }
            case Moment::duringRun:
            case Moment::secondStart: {
                QObject::connect(&manager, &BatchSubtitleManager::itemsChanged, &manager, [&] {
                    if (!swapped && harness.stage("a.mp4").kind == Kind::translating)
                        swap();
                });
                const auto stop = manager.run().generateAndBurn();
                ASSERT_TRUE(harness.waitForEnd(stop));
                ASSERT_TRUE(swapped);
                EXPECT_EQ(harness.stage("a.mp4"), goneDuringRun) << harness.stage("a.mp4").message.text().toStdString();
                EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").message.text().toStdString();
                if (moment == Moment::duringRun)
                    break;
                // Started again, from the failed banner's retry and from the
                // start button: still the other folder, still refused.
                const auto retried = manager.run().retryAllFailed();
                ASSERT_TRUE(harness.waitForEnd(retried));
                EXPECT_EQ(harness.stage("a.mp4"), stale) << harness.stage("a.mp4").message.text().toStdString();
                EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").message.text().toStdString();
                manager.setSelectedIDs({"a.mp4", "b.mp4"});
                const auto again = manager.run().generateAndBurn();
                ASSERT_TRUE(harness.waitForEnd(again));
                EXPECT_EQ(harness.stage("a.mp4"), stale);
                EXPECT_EQ(harness.stage("b.mp4"), stale);
                break;
            }
            case Moment::sampleFrame: {
                swap();
                std::optional<QList<BatchStylePreview::StylePreviewSample>> samples;
                manager.stylePreview().renderStylePreviewSamples(
                    [&samples](QList<BatchStylePreview::StylePreviewSample> made) { samples = made; });
                ASSERT_TRUE(batchtest::waitFor([&] { return samples.has_value(); }));
                ASSERT_EQ(samples->size(), 1);
                EXPECT_TRUE(samples->first().image.isNull()) << "no picture of the other folder";
                ASSERT_TRUE(samples->first().failureReason);
                EXPECT_EQ(samples->first().failureReason->text(), stale.message.text());
                EXPECT_EQ(harness.stage("a.mp4"), stale) << harness.stage("a.mp4").message.text().toStdString();
                EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").message.text().toStdString();
                // The start the check leads to burns nothing.
                manager.setSelectedIDs({"a.mp4", "b.mp4"});
                const auto burn = manager.run().generateAndBurn();
                ASSERT_TRUE(harness.waitForEnd(burn));
                EXPECT_EQ(harness.stage("a.mp4"), stale);
                break;
            }
            }
            // Nothing in the other folder changed, nothing came in.
            EXPECT_EQ(filesBelow(other), planted);
            // What the run made in the user's folder is the user's.
            const QMap<QString, QByteArray> made = filesBelow(moved);
            for (auto file = made.cbegin(); file != made.cend(); ++file)
                EXPECT_FALSE(file.value().contains("foreign")) << file.key().toStdString();

            // Listed again, the folder is the one there now: its videos are
            // the user's choice and run as any others. Its file at a burned
            // video's name is no output of the batch: that video says the
            // name is taken while the tab burns, and runs once it does not.
            if (entry == Entry::scan) {
                manager.intake().rescan();
                ASSERT_TRUE(batchtest::waitFor([&] {
                    return manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready
                        && manager.items().size() == 2;
                }));
                const QString foreignVideo = QDir(videos).filePath(BatchOutputNaming::outputFolderName() + "/a_字幕烧录.mp4");
                EXPECT_EQ(harness.stage("a.mp4"),
                          BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken("a_字幕烧录.mp4"),
                                                     BatchTakenName::at(foreignVideo)))
                    << harness.stage("a.mp4").debugText().toStdString();
                EXPECT_EQ(harness.stage("b.mp4").kind, Kind::srtReady);
                manager.setIncludesBurn(false);
                ASSERT_EQ(harness.stage("a.mp4").kind, Kind::srtReady) << harness.stage("a.mp4").debugText().toStdString();
                manager.setSelectedIDs({"a.mp4"});
                const auto stop = manager.run().generateSubtitles();
                ASSERT_TRUE(harness.waitForEnd(stop));
                EXPECT_EQ(harness.stage("a.mp4").kind, Kind::done) << harness.stage("a.mp4").message.text().toStdString();
            }
        }
    }
}

TEST(BatchListedFolderPins, AVideoAddedByItselfAndReplacedSinceIsNotRead)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "added");
        RunHarness harness;
        BatchSubtitleManager &manager = *harness.manager;
        const QString videos = harness.videoFolder();
        ASSERT_TRUE(QDir().mkpath(videos));
        const QString video = QDir(videos).filePath("a.mp4");
        ASSERT_TRUE(QFile::copy(clip(3), video));
        testsupport::writeFile(QDir(videos).filePath("a.srt"), subtitleText("Spoken in a"));
        if (dropped)
            manager.intake().addExternalURLs({QUrl::fromLocalFile(video)});
        else
            manager.intake().addFiles({QUrl::fromLocalFile(video)});
        ASSERT_TRUE(batchtest::waitFor([&] { return harness.stage("a.mp4").kind == Kind::srtReady; }));
        // Another file put at its name, in the same folder.
        const QString replacement = QDir(videos).filePath("replacement.tmp");
        ASSERT_TRUE(QFile::copy(clip(1), replacement));
        ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(video).constData()), 0);

        const auto stop = manager.run().generateAndBurn();
        ASSERT_TRUE(harness.waitForEnd(stop));
        EXPECT_EQ(harness.stage("a.mp4"), BatchSubtitleStage::failed(BatchItemMessages::videoReplacedSinceListed()))
            << harness.stage("a.mp4").message.text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(burnedVideoPath(manager, "a.mp4")));
    }
}

// The same for the two other folders the user hands the batch: the folder
// of a subtitle added with its video from elsewhere, pinned when the list
// takes it, and the output folder, pinned when the user chooses it. Each is
// swapped for a link to another folder (holding same-named subtitles and a
// file at the burned name) between the taking and the start, while the
// first video is prepared, and before a second start after a run that
// refused it: the items fail with the reason, nothing is read from the
// other folder or written into it, and once the folder is taken again
// (the files added again, the folder chosen again) it is the user's choice.
TEST(BatchListedFolderPins, ASubtitlesFolderAndAChosenOutputFolderSwappedSinceTakenAreNeitherReadNorWrittenThrough)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    // The subtitles' folder is taken with the videos added or dropped.
    enum class Pinned { subtitleFolder, droppedSubtitleFolder, outputFolder };
    for (const Pinned pinned : {Pinned::subtitleFolder, Pinned::droppedSubtitleFolder, Pinned::outputFolder}) {
        const bool subtitleFolder = pinned != Pinned::outputFolder;
        for (const Moment moment : {Moment::beforeStart, Moment::duringRun, Moment::secondStart}) {
            SCOPED_TRACE(std::string(pinned == Pinned::subtitleFolder          ? "subtitles' folder, added"
                                     : pinned == Pinned::droppedSubtitleFolder ? "subtitles' folder, dropped"
                                                                               : "chosen output folder")
                         + ", " + momentName(moment));
            batchtest::ScriptedOpenPanel panel;
            BatchSubtitleManager::Services services;
            services.openPanel = &panel;
            RunHarness harness(services);
            BatchSubtitleManager &manager = *harness.manager;
            const QString videos = harness.videoFolder();
            // The folder that is swapped: the subtitles' or the chosen one.
            const QString taken = harness.folder.filePath(subtitleFolder ? "subs" : "chosen");
            const QString other = harness.folder.filePath(QStringLiteral("other"));
            for (const QString &folder : {videos, taken, other})
                ASSERT_TRUE(QDir().mkpath(folder));
            const QString subtitles = subtitleFolder ? taken : videos;
            QList<QUrl> handed;
            for (const char *stem : {"a", "b"}) {
                const QString name = QString::fromLatin1(stem);
                ASSERT_TRUE(QFile::copy(clip(3), QDir(videos).filePath(name + ".mp4")));
                testsupport::writeFile(QDir(subtitles).filePath(name + ".srt"),
                                       subtitleText("Spoken in " + QByteArray(stem)));
                testsupport::writeFile(QDir(other).filePath(name + ".srt"), subtitleText("foreign"));
                handed << QUrl::fromLocalFile(QDir(videos).filePath(name + ".mp4"))
                       << QUrl::fromLocalFile(QDir(subtitles).filePath(name + ".srt"));
            }
            const QString otherOutputs = QDir(other).filePath(BatchOutputNaming::outputFolderName());
            ASSERT_TRUE(QDir().mkpath(otherOutputs));
            testsupport::writeFile(QDir(otherOutputs).filePath("a_字幕烧录.mp4"), "foreign video");

            const auto take = [&] {
                if (pinned == Pinned::subtitleFolder) {
                    manager.intake().addFiles(handed);
                } else if (pinned == Pinned::droppedSubtitleFolder) {
                    manager.intake().addExternalURLs(handed);
                } else {
                    OpenPanelResult answer;
                    answer.urls << QUrl::fromLocalFile(taken);
                    panel.answers << answer;
                    manager.outputs().chooseOutputFolder();
                }
            };
            if (pinned == Pinned::outputFolder)
                manager.intake().scan(QUrl::fromLocalFile(videos));
            take();
            ASSERT_TRUE(batchtest::waitFor([&] {
                return manager.items().size() == 2 && harness.stage("a.mp4").kind == Kind::srtReady
                    && harness.stage("b.mp4").kind == Kind::srtReady
                    && manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready;
            })) << "listed";
            manager.setSelectedIDs({"a.mp4", "b.mp4"});

            const BatchSubtitleStage stale = BatchSubtitleStage::failed(
                subtitleFolder ? BatchItemMessages::subtitleFolderReplacedSinceListed()
                               : BatchItemMessages::outputFolderReplacedSinceChosen());
            const BatchSubtitleStage goneDuringRun = BatchSubtitleStage::failed(
                subtitleFolder ? BatchItemMessages::subtitleFolderReplaced() : BatchItemMessages::outputFolderReplaced());
            const QString moved = taken + ".moved";
            QMap<QString, QByteArray> planted;
            bool swapped = false;
            const auto swap = [&] {
                swapped = true;
                planted = filesBelow(other);
                ASSERT_TRUE(QDir().rename(taken, moved));
                ASSERT_TRUE(QFile::link(other, taken));
            };
            if (moment == Moment::beforeStart) {
                swap();
                ASSERT_TRUE(harness.waitForEnd(manager.run().generateAndBurn()));
                EXPECT_EQ(harness.stage("a.mp4"), stale) << harness.stage("a.mp4").debugText().toStdString();
                EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").debugText().toStdString();
            } else {
                QObject::connect(&manager, &BatchSubtitleManager::itemsChanged, &manager, [&] {
                    if (!swapped && harness.stage("a.mp4").kind == Kind::translating)
                        swap();
                });
                ASSERT_TRUE(harness.waitForEnd(manager.run().generateAndBurn()));
                ASSERT_TRUE(swapped);
                EXPECT_EQ(harness.stage("a.mp4"), goneDuringRun) << harness.stage("a.mp4").debugText().toStdString();
                EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").debugText().toStdString();
                if (moment == Moment::secondStart) {
                    ASSERT_TRUE(harness.waitForEnd(manager.run().retryAllFailed()));
                    EXPECT_EQ(harness.stage("a.mp4"), stale) << harness.stage("a.mp4").debugText().toStdString();
                    EXPECT_EQ(harness.stage("b.mp4"), stale) << harness.stage("b.mp4").debugText().toStdString();
                    manager.setSelectedIDs({"a.mp4", "b.mp4"});
                    ASSERT_TRUE(harness.waitForEnd(manager.run().generateAndBurn()));
                    EXPECT_EQ(harness.stage("a.mp4"), stale);
                    EXPECT_EQ(harness.stage("b.mp4"), stale);
                }
            }
            EXPECT_EQ(filesBelow(other), planted);
            const QMap<QString, QByteArray> made = filesBelow(moved);
            for (auto file = made.cbegin(); file != made.cend(); ++file)
                EXPECT_FALSE(file.value().contains("foreign")) << file.key().toStdString();

            // Taken again: the folder there now is the user's choice.
            if (subtitleFolder)
                manager.intake().clearList();
            take();
            ASSERT_TRUE(batchtest::waitFor([&] {
                return manager.items().size() == 2 && !harness.stage("b.mp4").isFailed()
                    && manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready;
            })) << harness.stage("b.mp4").debugText().toStdString();
            manager.setSelectedIDs({"b.mp4"});
            ASSERT_TRUE(harness.waitForEnd(manager.run().generateSubtitles()));
            EXPECT_EQ(harness.stage("b.mp4").kind, Kind::done) << harness.stage("b.mp4").debugText().toStdString();
        }
    }
}
