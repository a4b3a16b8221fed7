// A file at one of the batch's output names is the user's until the batch
// knows it wrote it: every output a run writes (burned video, main
// subtitle, additional subtitle, the recognised subtitle in an output
// folder), in every place outputs go, replaces only the batch's own earlier
// output; a user's file or a link there stays as it is and its item says so
// and offers to replace it. The same mark keeps the batch's own videos out
// of every later scan, whatever the output settings are by then.
#include "BatchRunTestSupport.h"
#include "TrashContents.h"

#include "batch/common/BatchOutputMark.h"
#include "batch/intake/BatchIntake.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/run/BatchRunControl.h"
#include "services/MarkdownText.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace batchruntest;
using testsupport::trashedFrom;
using Kind = BatchSubtitleStage::Kind;

namespace {

enum class Place { besideSources, defaultSubfolder, chosenFolder, linkedChosenFolder };
enum class Holder { usersFile, linkToUsersFile, earlierOwnOutput };
enum class Output { burnedVideo, mainSubtitle, additionalSubtitle, recognisedSubtitle };

const char *placeName(Place place)
{
    switch (place) {
    case Place::besideSources:
        return "beside the sources";
    case Place::defaultSubfolder:
        return "default subfolder";
    case Place::chosenFolder:
        return "chosen folder";
    case Place::linkedChosenFolder:
        return "chosen folder through a link";
    }
    return "";
}

const char *holderName(Holder holder)
{
    switch (holder) {
    case Holder::usersFile:
        return "user's file";
    case Holder::linkToUsersFile:
        return "link to a user's file";
    case Holder::earlierOwnOutput:
        return "the batch's earlier output";
    }
    return "";
}

const char *outputName(Output output)
{
    switch (output) {
    case Output::burnedVideo:
        return "burned video";
    case Output::mainSubtitle:
        return "main subtitle";
    case Output::additionalSubtitle:
        return "additional subtitle";
    case Output::recognisedSubtitle:
        return "recognised subtitle";
    }
    return "";
}

// Temporary files a run left behind (the record of a file system without
// attributes is no temporary file).
QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression(QStringLiteral("^\\.(?!klemvo-batch-outputs$)")));
}

// A run of clip.mp4 (bilingual, with an additional original SRT) with its
// outputs in `place`, over a file system whose video folder takes no
// subtitle where `recognisesIntoOutputFolder`.
struct Scene {
    batchtest::RestrictedFileSystem fileSystem;
    std::unique_ptr<RunHarness> harness;
    QString elsewhere; // where the user's own files lie

    Scene(Place place, bool recognisesIntoOutputFolder, AlertPresenting *alerts = nullptr)
    {
        BatchSubtitleManager::Services services;
        services.fileSystem = &fileSystem;
        services.alerts = alerts;
        harness = std::make_unique<RunHarness>(services);
        BatchSubtitleManager &manager = *harness->manager;
        BatchSubtitleStyle style = manager.style();
        style.subtitleMode = BilingualDisplayMode::bilingual;
        style.additionalSRTModes = {BilingualDisplayMode::originalOnly};
        if (place == Place::besideSources)
            style.outputLocation = BatchOutputLocation::sourceFolder;
        manager.setStyle(style);
        harness->addClips({QStringLiteral("clip.mp4")});
        elsewhere = harness->folder.filePath(QStringLiteral("users"));
        QDir().mkpath(elsewhere);
        if (place == Place::chosenFolder || place == Place::linkedChosenFolder) {
            QString chosen = harness->folder.filePath(QStringLiteral("chosen"));
            QDir().mkpath(chosen);
            if (place == Place::linkedChosenFolder) {
                const QString link = harness->folder.filePath(QStringLiteral("chosen-link"));
                EXPECT_TRUE(QFile::link(chosen, link));
                chosen = link;
            }
            const QUrl out = QUrl::fromLocalFile(QDir(chosen).filePath(BatchOutputNaming::outputFolderName()));
            QDir().mkpath(out.toLocalFile());
            manager.outputs().setCustomOutputFolderURL(out);
            manager.outputs().setOutputFolderURL(out);
        }
        if (recognisesIntoOutputFolder)
            fileSystem.unwritableFolders = {QDir::cleanPath(harness->videoFolder())};
    }

    BatchSubtitleManager &manager() const { return *harness->manager; }
    const BatchSubtitleItem &item() const { return *manager().item(QStringLiteral("clip.mp4")); }

    QString path(Output output) const
    {
        switch (output) {
        case Output::burnedVideo:
            return burnedVideoPath(manager(), QStringLiteral("clip.mp4"));
        case Output::mainSubtitle:
            return manager().outputs().outputURL(item(), QString(), QStringLiteral("bilingual.srt")).toLocalFile();
        case Output::additionalSubtitle:
            return manager().outputs().outputURL(item(), QString(), QStringLiteral("original.srt")).toLocalFile();
        case Output::recognisedSubtitle:
            return manager().outputs().originalSubtitleDestination(item())->url.toLocalFile();
        }
        return {};
    }

    // Puts the holder at the output's name; the bytes the user's file (or
    // the batch's earlier output) holds.
    QByteArray hold(Output output, Holder holder) const
    {
        const QString at = path(output);
        QDir().mkpath(QFileInfo(at).path());
        const QByteArray bytes = QByteArray(holderName(holder)) + " at the " + outputName(output);
        switch (holder) {
        case Holder::usersFile:
            testsupport::writeFile(at, bytes);
            break;
        case Holder::linkToUsersFile: {
            const QString target = QDir(elsewhere).filePath(QFileInfo(at).fileName());
            testsupport::writeFile(target, bytes);
            EXPECT_TRUE(QFile::link(target, at));
            break;
        }
        case Holder::earlierOwnOutput:
            testsupport::writeFile(at, bytes);
            EXPECT_TRUE(BatchOutputMark::markPlaced(at));
            break;
        }
        return bytes;
    }

    BatchRunStop run(bool burns) const
    {
        manager().setIncludesBurn(burns);
        return burns ? manager().run().generateAndBurn() : manager().run().generateSubtitles();
    }
};

QList<Output> outputsIn(Place place)
{
    QList<Output> outputs{Output::burnedVideo, Output::mainSubtitle, Output::additionalSubtitle};
    // Beside the sources and below them nothing is written when the
    // sources' folder takes nothing.
    if (place == Place::chosenFolder || place == Place::linkedChosenFolder)
        outputs << Output::recognisedSubtitle;
    return outputs;
}

} // namespace

TEST(BatchOutputOwnership, AFileTheBatchDidNotWriteAtAnOutputNameStaysAndItsItemSaysSo)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    for (const Place place : {Place::besideSources, Place::defaultSubfolder, Place::chosenFolder,
                              Place::linkedChosenFolder}) {
        for (const Holder holder : {Holder::usersFile, Holder::linkToUsersFile}) {
            for (const Output output : outputsIn(place)) {
                SCOPED_TRACE(std::string(outputName(output)) + " / " + placeName(place) + " / " + holderName(holder));
                const Scene scene(place, output == Output::recognisedSubtitle);
                const QString at = scene.path(output);
                const QByteArray bytes = scene.hold(output, holder);
                const std::optional<BatchTakenName> taken = BatchTakenName::at(at);
                const QString linkTarget = QFileInfo(at).symLinkTarget();

                // Only the burned video's row needs a burn.
                const auto stop = scene.run(output == Output::burnedVideo);
                ASSERT_TRUE(scene.harness->waitForEnd(stop));

                // Left as it was: the same file (or link to the same file),
                // nothing of it in the Trash.
                EXPECT_EQ(BatchTakenName::at(at), taken);
                EXPECT_EQ(QFileInfo(at).symLinkTarget(), linkTarget);
                EXPECT_EQ(testsupport::readFile(at), bytes);
                EXPECT_TRUE(trashedFrom(at).isEmpty());
                EXPECT_FALSE(BatchOutputMark::isOwn(at));
                EXPECT_TRUE(temporaryFiles(QFileInfo(at).path()).isEmpty())
                    << temporaryFiles(QFileInfo(at).path()).join(' ').toStdString();

                const QString name = QFileInfo(at).fileName();
                const BatchSubtitleStage stage = scene.harness->stage(QStringLiteral("clip.mp4"));
                if (output == Output::additionalSubtitle) {
                    // The item's main outputs are made; the note names the one
                    // that is not.
                    EXPECT_EQ(stage, BatchSubtitleStage(Kind::done)) << stage.message.text().toStdString();
                    ASSERT_TRUE(scene.item().exportNote.has_value());
                    EXPECT_TRUE(scene.item().exportNote->detail.text().contains(escapedMarkdown(name)))
                        << scene.item().exportNote->detail.text().toStdString();
                } else {
                    EXPECT_EQ(stage, BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(name), taken))
                        << stage.message.text().toStdString();
                    EXPECT_TRUE(scene.harness->logged(name)) << "the log says why";
                }
            }
        }
    }
}

TEST(BatchOutputOwnership, TheBatchsOwnEarlierOutputsGoToTheTrashWholeInEveryPlace)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    for (const Place place : {Place::besideSources, Place::defaultSubfolder, Place::chosenFolder,
                              Place::linkedChosenFolder}) {
        const bool recognisesIntoOutputFolder = outputsIn(place).contains(Output::recognisedSubtitle);
        SCOPED_TRACE(placeName(place));
        const Scene scene(place, recognisesIntoOutputFolder);
        QMap<Output, QByteArray> earlier;
        for (const Output output : outputsIn(place))
            earlier.insert(output, scene.hold(output, Holder::earlierOwnOutput));
        const auto stop = scene.run(true);
        ASSERT_TRUE(scene.harness->waitForEnd(stop));
        EXPECT_EQ(scene.harness->stage(QStringLiteral("clip.mp4")), BatchSubtitleStage(Kind::done))
            << scene.harness->stage(QStringLiteral("clip.mp4")).message.text().toStdString();
        for (const Output output : outputsIn(place)) {
            SCOPED_TRACE(outputName(output));
            const QString at = scene.path(output);
            EXPECT_EQ(trashedFrom(at), earlier.value(output));
            EXPECT_NE(testsupport::readFile(at), earlier.value(output));
            EXPECT_TRUE(BatchOutputMark::isOwn(at)) << "the new output is the batch's own in turn";
        }
    }
}

// The row's offer: the user says to replace, the very file found goes to
// the Trash and the item's retry writes its output there; a file put under
// the name since the question was asked is not the one agreed to.
TEST(BatchOutputOwnership, ReplacingTheUsersFileTakesOnlyTheFileThatWasFound)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    for (const bool swappedMeanwhile : {false, true}) {
        SCOPED_TRACE(swappedMeanwhile ? "another file put there since" : "the file found");
        batchtest::ScriptedAlerts alerts;
        const Scene scene(Place::defaultSubfolder, false, &alerts);
        BatchSubtitleManager &manager = scene.manager();
        const QString at = scene.path(Output::burnedVideo);
        const QByteArray bytes = scene.hold(Output::burnedVideo, Holder::usersFile);
        ASSERT_TRUE(scene.harness->waitForEnd(scene.run(true)));
        const std::optional<BatchTakenName> taken = scene.item().stage.takenName;
        ASSERT_TRUE(taken.has_value());

        // Declined: nothing moves.
        alerts.answer = false;
        EXPECT_FALSE(manager.outputs().replaceTakenName(*taken));
        EXPECT_EQ(alerts.asked.size(), 1);
        EXPECT_EQ(testsupport::readFile(at), bytes);

        if (swappedMeanwhile) {
            const QString another = at + QStringLiteral(".another");
            testsupport::writeFile(another, "another file");
            ASSERT_TRUE(::rename(QFile::encodeName(another).constData(), QFile::encodeName(at).constData()) == 0);
        }
        alerts.answer = true;
        const bool replaced = manager.outputs().replaceTakenName(*taken);
        if (swappedMeanwhile) {
            EXPECT_FALSE(replaced);
            EXPECT_EQ(testsupport::readFile(at), QByteArray("another file"));
            EXPECT_TRUE(trashedFrom(at).isEmpty());
            EXPECT_EQ(alerts.warnings.size(), 1);
            continue;
        }
        EXPECT_TRUE(replaced);
        EXPECT_EQ(trashedFrom(at), bytes);
        const auto retry = manager.run().retryFailed({QStringLiteral("clip.mp4")});
        ASSERT_TRUE(scene.harness->waitForEnd(retry));
        EXPECT_EQ(scene.harness->stage(QStringLiteral("clip.mp4")), BatchSubtitleStage(Kind::done))
            << scene.harness->stage(QStringLiteral("clip.mp4")).message.text().toStdString();
        EXPECT_TRUE(BatchOutputMark::isOwn(at));
    }
}

// Without extended attributes (FAT drives, many network shares) the
// folder's record knows the file by name and identity: a file put under
// the name afterwards, or a link, is not the batch's.
TEST(BatchOutputMark, TheFolderRecordKnowsTheFileItWasWrittenFor)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString made = dir.filePath(QStringLiteral("clip_双语字幕.mp4"));
    const QString other = dir.filePath(QStringLiteral("clip.bilingual.srt"));
    testsupport::writeFile(made, "burned");
    testsupport::writeFile(other, "subtitle");
    EXPECT_FALSE(BatchOutputMark::isOwn(made));
    ASSERT_TRUE(BatchOutputMark::recordInFolder(made));
    ASSERT_TRUE(BatchOutputMark::recordInFolder(other));
    EXPECT_TRUE(BatchOutputMark::isOwn(made));
    EXPECT_TRUE(BatchOutputMark::isOwn(other));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(BatchOutputMark::recordName())));

    // The user puts a file of their own under the name.
    QFile::remove(made);
    testsupport::writeFile(dir.filePath(QStringLiteral("users.mp4")), "the user's video");
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("users.mp4")), made));
    EXPECT_FALSE(BatchOutputMark::isOwn(made));
    EXPECT_TRUE(BatchOutputMark::isOwn(other)) << "the other line stays";
    // A link to a file the batch wrote is not a file it wrote.
    const QString link = dir.filePath(QStringLiteral("link.srt"));
    ASSERT_TRUE(QFile::link(other, link));
    EXPECT_FALSE(BatchOutputMark::isOwn(link));
}

// The batch's own burned videos are never sources: not when a rescan
// follows a change of 产物位置 (the videos burned beside the sources are no
// longer told apart by their names), nor when another output folder is
// chosen (the old output folder is walked like any folder), nor when one is
// added or dropped by hand. A user's video that merely has an output's name
// is listed.
TEST(BatchOutputOwnership, ARescanNeverListsTheBatchsOwnBurnedVideos)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    struct Case {
        const char *name;
        BatchOutputLocation burnedIn;
        std::function<void(BatchSubtitleManager &, const QString &root)> change;
    };
    const QList<Case> cases{
        {"产物位置 changed to the subfolder", BatchOutputLocation::sourceFolder,
         [](BatchSubtitleManager &manager, const QString &) {
             BatchSubtitleStyle style = manager.style();
             style.outputLocation = BatchOutputLocation::subfolder;
             manager.setStyle(style);
         }},
        {"产物位置 changed to beside the sources", BatchOutputLocation::subfolder,
         [](BatchSubtitleManager &manager, const QString &) {
             BatchSubtitleStyle style = manager.style();
             style.outputLocation = BatchOutputLocation::sourceFolder;
             manager.setStyle(style);
         }},
        {"another output folder chosen", BatchOutputLocation::subfolder,
         [](BatchSubtitleManager &manager, const QString &root) {
             const QUrl other =
                 QUrl::fromLocalFile(QDir(root).filePath(QStringLiteral("other/") + BatchOutputNaming::outputFolderName()));
             manager.outputs().setCustomOutputFolderURL(other);
             manager.outputs().refreshOutputFolderURL();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunHarness harness;
        std::unique_ptr<BatchSubtitleManager> &manager = harness.manager;
        BatchSubtitleStyle style = manager->style();
        style.subtitleMode = BilingualDisplayMode::originalOnly;
        style.outputLocation = c.burnedIn;
        manager->setStyle(style);
        harness.addClips({QStringLiteral("clip.mp4")});
        // The user's own video under a burned video's name.
        const QString users = QDir(harness.videoFolder()).filePath(QStringLiteral("talk_原文字幕.mp4"));
        ASSERT_TRUE(QFile::copy(clipTemplate(), users));
        ASSERT_TRUE(harness.waitForEnd(manager->run().generateAndBurn()));
        const QString burned = burnedVideoPath(*manager, QStringLiteral("clip.mp4"));
        ASSERT_TRUE(QFileInfo::exists(burned));

        c.change(*manager, harness.folder.path());
        manager->intake().scan(QUrl::fromLocalFile(harness.videoFolder()));
        ASSERT_TRUE(batchtest::waitFor(
            [&] { return manager->intake().scanState().kind == BatchIntake::ScanState::Kind::ready; }));
        QStringList listed;
        for (const BatchSubtitleItem &item : manager->items())
            listed << item.relativePath;
        EXPECT_EQ(listed, (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("talk_原文字幕.mp4")}));

        // Handed in by hand: named, not listed.
        manager->intake().addFiles({QUrl::fromLocalFile(burned)});
        ASSERT_TRUE(batchtest::waitFor([&] {
            return manager->intake().scanState().message.text().contains(QFileInfo(burned).fileName());
        }));
        EXPECT_EQ(manager->items().size(), 2);
        EXPECT_TRUE(manager->intake().scanState().message.text().contains(QStringLiteral("批量字幕自己压制的成品")));
    }
}

// The list reads a video as finished from the files at its output names
// only when the batch wrote them: at a scan, at adding the video, after a
// setting change and after choosing the output folder (again), a user's
// file or a link at the burned video's name or at the subtitle's makes
// nothing done; the row says the name is taken and offers to replace it,
// before any work is spent on the video. A user's file at a name the burn
// would not write now (another naming style) is simply no output.
TEST(BatchOutputOwnership, OnlyTheBatchsOwnFilesFinishAVideoOnTheList)
{
    enum class Moment { rescan, addedFiles, settingChanged, outputFolderChosenAgain };
    enum class Holding { bothOwn, usersBurnedVideo, linkAtBurnedVideo, usersSubtitle, usersVideoUnderAnotherStyle };
    const QList<std::pair<Moment, const char *>> moments{{Moment::rescan, "rescan"},
                                                         {Moment::addedFiles, "added files"},
                                                         {Moment::settingChanged, "burn switch turned on"},
                                                         {Moment::outputFolderChosenAgain, "output folder chosen again"}};
    const QList<std::pair<Holding, const char *>> holdings{
        {Holding::bothOwn, "both the batch's own"},
        {Holding::usersBurnedVideo, "the user's video at the burned name"},
        {Holding::linkAtBurnedVideo, "a link at the burned name"},
        {Holding::usersSubtitle, "the user's file at the subtitle's name"},
        {Holding::usersVideoUnderAnotherStyle, "the user's video under another naming style's name"}};
    for (const auto &[moment, momentText] : moments) {
        for (const auto &[holding, holdingText] : holdings) {
            SCOPED_TRACE(std::string(momentText) + " / " + holdingText);
            batchtest::ScriptedOpenPanel panel;
            batchtest::ScriptedAlerts alerts;
            BatchSubtitleManager::Services services;
            services.openPanel = &panel;
            services.alerts = &alerts;
            RunHarness harness(services);
            BatchSubtitleManager &manager = *harness.manager;
            BatchSubtitleStyle style = manager.style();
            style.subtitleMode = BilingualDisplayMode::originalOnly;
            manager.setStyle(style);
            manager.setIncludesBurn(moment != Moment::settingChanged);
            const QString videos = harness.videoFolder();
            QDir().mkpath(videos);
            ASSERT_TRUE(QFile::copy(clipTemplate(), QDir(videos).filePath("clip.mp4")));
            testsupport::writeFile(QDir(videos).filePath("clip.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello.\n");
            const QList<QUrl> handed{QUrl::fromLocalFile(QDir(videos).filePath("clip.mp4"))};
            const auto listIt = [&] {
                if (moment == Moment::addedFiles)
                    manager.intake().addFiles(handed);
                else
                    manager.intake().scan(QUrl::fromLocalFile(videos));
                ASSERT_TRUE(batchtest::waitFor([&] {
                    return manager.items().size() == 1
                        && manager.intake().scanState().kind == BatchIntake::ScanState::Kind::ready;
                }));
            };
            const QString chosen = harness.folder.filePath("chosen");
            if (moment == Moment::outputFolderChosenAgain) {
                QDir().mkpath(chosen);
                OpenPanelResult answer;
                answer.urls << QUrl::fromLocalFile(chosen);
                panel.answers << answer;
                manager.outputs().chooseOutputFolder();
            }
            listIt();
            ASSERT_EQ(harness.stage("clip.mp4").kind, Kind::srtReady);

            const BatchSubtitleItem item = *manager.item("clip.mp4");
            const QString subtitle = manager.outputs().outputURL(item, QString(), "original.srt").toLocalFile();
            const QString burned = burnedVideoPath(manager, "clip.mp4");
            ASSERT_TRUE(batchtest::writeBatchOutput(subtitle, "1\n00:00:00,000 --> 00:00:01,000\nHello.\n"));
            QByteArray video = testsupport::readFile(clipTemplate());
            QString taken;
            switch (holding) {
            case Holding::bothOwn:
                ASSERT_TRUE(batchtest::writeBatchOutput(burned, video));
                break;
            case Holding::usersBurnedVideo:
                testsupport::writeFile(burned, video);
                taken = burned;
                break;
            case Holding::linkAtBurnedVideo: {
                const QString own = harness.folder.filePath("own-cut.mp4");
                testsupport::writeFile(own, video);
                ASSERT_TRUE(QFile::link(own, burned));
                taken = burned;
                break;
            }
            case Holding::usersSubtitle:
                QFile::remove(subtitle);
                testsupport::writeFile(subtitle, "1\n00:00:00,000 --> 00:00:01,000\nThe user's own.\n");
                taken = subtitle;
                break;
            case Holding::usersVideoUnderAnotherStyle: {
                const QString other = manager.outputs()
                                          .outputURL(item,
                                                     BatchOutputNaming::videoSuffix(BilingualDisplayMode::originalOnly,
                                                                                    BatchNamingStyle::languageTag,
                                                                                    manager.outputs().languageTag()),
                                                     "mp4")
                                          .toLocalFile();
                ASSERT_NE(other, burned);
                testsupport::writeFile(other, video);
                break;
            }
            }

            switch (moment) {
            case Moment::rescan:
            case Moment::addedFiles:
                manager.intake().clearList();
                listIt();
                break;
            case Moment::settingChanged:
                manager.setIncludesBurn(true);
                break;
            case Moment::outputFolderChosenAgain: {
                OpenPanelResult answer;
                answer.urls << QUrl::fromLocalFile(chosen);
                panel.answers << answer;
                manager.outputs().chooseOutputFolder();
                break;
            }
            }

            const BatchSubtitleStage stage = harness.stage("clip.mp4");
            if (taken.isEmpty()) {
                EXPECT_EQ(stage, BatchSubtitleStage(holding == Holding::bothOwn ? Kind::done : Kind::translated))
                    << stage.debugText().toStdString();
                continue;
            }
            EXPECT_EQ(stage, BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(QFileInfo(taken).fileName()),
                                                        BatchTakenName::at(taken)))
                << stage.debugText().toStdString();
            // A user's file at the burned name is in the way only while the
            // tab burns: without burning the subtitle finishes the video.
            if (taken == burned) {
                manager.setIncludesBurn(false);
                EXPECT_EQ(harness.stage("clip.mp4"), BatchSubtitleStage(Kind::done))
                    << harness.stage("clip.mp4").debugText().toStdString();
                manager.setIncludesBurn(true);
                EXPECT_EQ(harness.stage("clip.mp4"), stage) << harness.stage("clip.mp4").debugText().toStdString();
            }
            // The row's 替换…: only on yes the very file goes, and the video
            // is made in full.
            alerts.answer = true;
            ASSERT_TRUE(stage.takenName);
            ASSERT_TRUE(manager.outputs().replaceTakenName(*stage.takenName));
            EXPECT_FALSE(QFileInfo(taken).exists() || QFileInfo(taken).isSymLink());
            if (holding == Holding::linkAtBurnedVideo)
                EXPECT_TRUE(QFileInfo::exists(harness.folder.filePath("own-cut.mp4"))) << "the link went, not its file";
            else
                EXPECT_FALSE(trashedFrom(taken).isEmpty());
            manager.setSelectedIDs({"clip.mp4"});
            ASSERT_TRUE(harness.waitForEnd(manager.run().retryFailed({"clip.mp4"})));
            EXPECT_EQ(harness.stage("clip.mp4"), BatchSubtitleStage(Kind::done))
                << harness.stage("clip.mp4").debugText().toStdString();
            EXPECT_TRUE(BatchOutputMark::isOwn(taken));
        }
    }
}

// Every output a user's file kept from its name gets the row's offer, the
// additional subtitle as well as the burned video: asked first, the very
// file found goes to the Trash and the output is written, the batch's own
// from then on. The additional subtitle is written as the run made it,
// without translating again; a file put there since the run is not the one
// the user agreed to.
TEST(BatchOutputOwnership, TheRowOffersToReplaceTheUsersFileForEveryOutput)
{
    ASSERT_TRUE(testsupport::haveFFmpeg());
    for (const Place place : {Place::defaultSubfolder, Place::besideSources, Place::chosenFolder}) {
        for (const Output output : outputsIn(place)) {
            SCOPED_TRACE(std::string(outputName(output)) + " / " + placeName(place));
            batchtest::ScriptedAlerts alerts;
            const Scene scene(place, output == Output::recognisedSubtitle, &alerts);
            BatchSubtitleManager &manager = scene.manager();
            const QString at = scene.path(output);
            const QByteArray bytes = scene.hold(output, Holder::usersFile);
            ASSERT_TRUE(scene.harness->waitForEnd(scene.run(output == Output::burnedVideo)));
            const int sentBefore = int(scene.harness->adapter->sentBatches.size());

            const auto replace = [&] {
                if (output == Output::additionalSubtitle)
                    return manager.replaceRefusedExports(QStringLiteral("clip.mp4"));
                const std::optional<BatchTakenName> taken = scene.item().stage.takenName;
                return taken && manager.outputs().replaceTakenName(*taken);
            };
            if (output == Output::additionalSubtitle) {
                ASSERT_EQ(scene.item().refusedExports.size(), 1);
                EXPECT_EQ(scene.item().refusedExports.first().taken, BatchTakenName::at(at));
                EXPECT_TRUE(scene.item().exportNote->detail.text().contains(QStringLiteral("「替换…」")))
                    << scene.item().exportNote->detail.text().toStdString();
            } else {
                ASSERT_TRUE(scene.item().stage.takenName.has_value());
            }

            // Declined: nothing moves.
            alerts.answer = false;
            EXPECT_FALSE(replace());
            EXPECT_EQ(alerts.asked.size(), 1);
            EXPECT_EQ(testsupport::readFile(at), bytes);

            alerts.answer = true;
            ASSERT_TRUE(replace());
            EXPECT_EQ(trashedFrom(at), bytes);
            if (output != Output::additionalSubtitle) {
                ASSERT_TRUE(scene.harness->waitForEnd(manager.run().retryFailed({QStringLiteral("clip.mp4")})));
            } else {
                // Written from what the run made: no second translation.
                EXPECT_EQ(scene.harness->adapter->sentBatches.size(), sentBefore);
                EXPECT_TRUE(scene.item().refusedExports.isEmpty());
                EXPECT_FALSE(scene.item().exportNote.has_value());
                EXPECT_TRUE(testsupport::readFile(at).contains("Hello there, this is the first line."))
                    << testsupport::readFile(at).toStdString();
            }
            EXPECT_EQ(scene.harness->stage(QStringLiteral("clip.mp4")), BatchSubtitleStage(Kind::done))
                << scene.harness->stage(QStringLiteral("clip.mp4")).debugText().toStdString();
            EXPECT_TRUE(BatchOutputMark::isOwn(at));
        }
    }
    // A file put under the additional subtitle's name since the run is not
    // the one the offer is about.
    batchtest::ScriptedAlerts alerts;
    const Scene scene(Place::defaultSubfolder, false, &alerts);
    const QString at = scene.path(Output::additionalSubtitle);
    scene.hold(Output::additionalSubtitle, Holder::usersFile);
    ASSERT_TRUE(scene.harness->waitForEnd(scene.run(false)));
    const QString another = at + QStringLiteral(".another");
    testsupport::writeFile(another, "another file");
    ASSERT_EQ(::rename(QFile::encodeName(another).constData(), QFile::encodeName(at).constData()), 0);
    alerts.answer = true;
    EXPECT_FALSE(scene.manager().replaceRefusedExports(QStringLiteral("clip.mp4")));
    EXPECT_EQ(testsupport::readFile(at), QByteArray("another file"));
    EXPECT_TRUE(trashedFrom(at).isEmpty());
    EXPECT_EQ(scene.item().refusedExports.size(), 1);
}
