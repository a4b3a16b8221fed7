#pragma once

#include "TestSupport.h"

#include "batch/common/BatchFileSystem.h"
#include "batch/common/BatchOutputMark.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "recognition/TranscribeOptions.h"
#include "services/ImportDialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace batchtest {

// Runs the event loop until `condition` holds; false when the deadline
// passes first (which only ever means a hang).
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 120000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Makes the file at `path` one the batch wrote itself, through the same
// mark a run puts on its outputs: a test's stand-in for an earlier run's
// output. A file written by hand without it is the user's.
inline bool markAsBatchOutput(const QString &path)
{
    return BatchOutputMark::markPlaced(path);
}

// Writes `bytes` at `path` (making its folder) as an earlier run's output.
inline bool writeBatchOutput(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return markAsBatchOutput(path);
}

// An on-device menu whose one model ("fake" / "m") is ready and is no
// catalogue model, so no start asks for a download.
inline TranscribeOptions readyFakeRecognition()
{
    TranscribeOptions options;
    options.models << TesselWhisperContract::TranscribeModel{QStringLiteral("fake"), QStringLiteral("m"), true, true};
    options.defaultEngine = QStringLiteral("fake");
    options.defaultModel = QStringLiteral("m");
    return options;
}

// The ways a user hands the batch list videos: a folder scanned, files
// added through the dialog, files dropped on the tab.
enum class Way { scanFolder, addFiles, dropFiles };

// Hands the list `folder` (a scan) or `handed` (added or dropped) that way.
inline void intake(BatchSubtitleManager &manager, Way way, const QString &folder, const QList<QUrl> &handed)
{
    switch (way) {
    case Way::scanFolder:
        manager.intake().scan(QUrl::fromLocalFile(folder));
        break;
    case Way::addFiles:
        manager.intake().addFiles(handed);
        break;
    case Way::dropFiles:
        manager.intake().addExternalURLs(handed);
        break;
    }
}

inline bool waitForIdleList(const BatchSubtitleManager &manager)
{
    return waitFor([&] { return manager.intake().scanState().kind != BatchIntake::ScanState::Kind::scanning; });
}

// The real file system, with folders that cannot be written and files that
// cannot be read, as another user's files would be.
class RestrictedFileSystem : public BatchFileSystem {
public:
    QSet<QString> unwritableFolders; // the folder and everything below it
    QSet<QString> unreadableFiles;

    std::optional<QString> makeFolder(const QString &path) override
    {
        if (isBelowUnwritable(path) && !QFileInfo(path).isDir())
            return QStringLiteral("Permission denied");
        return BatchFileSystem::makeFolder(path);
    }
    std::optional<QString> writeEmptyFile(const QString &path) override
    {
        if (isBelowUnwritable(QFileInfo(path).path()))
            return QStringLiteral("Permission denied");
        return BatchFileSystem::writeEmptyFile(path);
    }
    bool opensForReading(const QString &path) override
    {
        return !unreadableFiles.contains(QDir::cleanPath(path)) && BatchFileSystem::opensForReading(path);
    }

private:
    bool isBelowUnwritable(const QString &path) const
    {
        const QString clean = QDir::cleanPath(path);
        for (const QString &folder : unwritableFolders) {
            if (clean == folder || clean.startsWith(folder + QLatin1Char('/')))
                return true;
        }
        return false;
    }
};

// A probe that reads sizes from names: "portrait" in a name gives 90×160,
// "vp9" an undecodable video, "embedded" an embedded text track, and
// "long"/"short" the durations 300 and 30 s; everything else 160×90, 60 s.
inline BatchIntake::ProbeResult probeByName(int index, const QUrl &url)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    BatchIntake::ProbeResult result;
    result.index = index;
    result.duration = name.contains(QStringLiteral("long")) ? 300 : name.contains(QStringLiteral("short")) ? 30 : 60;
    const bool portrait = name.contains(QStringLiteral("portrait"));
    result.width = portrait ? 90 : 160;
    result.height = portrait ? 160 : 90;
    if (name.contains(QStringLiteral("vp9")))
        result.access = MediaCompatibility::DecoderAccess::unsupported;
    if (name.contains(QStringLiteral("embedded"))) {
        SubtitleTrackInfo track;
        track.id = 2;
        track.codec = QStringLiteral("SRT");
        track.rawCodec = QStringLiteral("subrip");
        result.embeddedTrack = track;
    }
    return result;
}

// Answers open panels with prepared folders, counting what it was asked.
class ScriptedOpenPanel : public OpenPanelPresenting {
public:
    QList<std::optional<OpenPanelResult>> answers;
    QList<OpenPanelRequest> requests;
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) override
    {
        requests << request;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

class ScriptedAlerts : public AlertPresenting {
public:
    bool answer = false;
    QStringList asked;
    // The title and message of every warning shown.
    QList<std::pair<QString, QString>> warnings;
    void showWarning(const QString &title, const QString &message, const QString &) override
    {
        warnings.append({title, message});
    }
    bool askWarning(const QString &title, const QString &, const QString &, const QString &) override
    {
        asked << title;
        return answer;
    }
};

// Makes the file at `path` (and its folders) with `bytes` in it.
inline QString touch(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    testsupport::writeFile(path, bytes);
    return path;
}

// An output an earlier run of the batch made.
inline QString made(const QString &path)
{
    EXPECT_TRUE(writeBatchOutput(path, {})) << path.toStdString();
    return path;
}

inline QStringList relativePaths(const BatchSubtitleManager &manager)
{
    QStringList paths;
    for (const BatchSubtitleItem &item : manager.items())
        paths << item.relativePath;
    return paths;
}

inline const BatchSubtitleItem &itemAt(const BatchSubtitleManager &manager, const QString &path)
{
    const BatchSubtitleItem *found = manager.item(path);
    EXPECT_NE(found, nullptr) << path.toStdString();
    static const BatchSubtitleItem none;
    return found ? *found : none;
}

// A log that keeps nothing.
inline void quiet(KlemvoLogger::Level, const QString &) {}

// A listed video at `path` below the folder "/v", at `stage`.
inline BatchSubtitleItem listedItem(const QString &path, const BatchSubtitleStage &stage)
{
    BatchSubtitleItem made;
    made.url = QUrl::fromLocalFile(QStringLiteral("/v/") + path);
    made.relativePath = path;
    made.stage = stage;
    return made;
}

// Services that probe by file name (probeByName) and log nowhere.
inline BatchSubtitleManager::Services fakeServices(BatchFileSystem *fileSystem = nullptr)
{
    BatchSubtitleManager::Services services;
    services.probe = &probeByName;
    services.fileSystem = fileSystem;
    services.log = &quiet;
    return services;
}

} // namespace batchtest
