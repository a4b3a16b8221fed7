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
