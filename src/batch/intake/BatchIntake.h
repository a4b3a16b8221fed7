#pragma once

#include "batch/common/BatchFileSystem.h"
#include "batch/common/BatchSourcePins.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "batch/intake/BatchVideoCandidate.h"
#include "media/MediaCompatibility.h"
#include "media/SubtitleTrackInfo.h"
#include "services/ImportDialogs.h"
#include "services/KlemvoLogger.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class BatchDiskStages;
class BatchOutputs;
class BatchStylePreview;

// How videos come onto the batch list: files and folders added, folder
// scans with their probes, their progress and their outcome, and emptying
// the list. Owns the scan under way, its state and progress and the
// subfolder switch; reads and fills the list through the list it is given,
// and settles names and folders through the outputs part.
//
// Main thread only; every observed field compares before it sets and
// announces a real change through its own signal.
class BatchIntake final : public QObject {
    Q_OBJECT
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    struct ScanState {
        enum class Kind { idle, scanning, ready, failed };
        Kind kind = Kind::idle;
        // For failed the user-facing reason; for ready what the scan could
        // not read (empty when it read everything).
        // Written in the interface language whenever it is shown.
        LocalizedMessage message;

        ScanState(Kind kind = Kind::idle) : kind(kind) {} // NOLINT: a state is its kind
        static ScanState failed(const LocalizedMessage &message)
        {
            ScanState state(Kind::failed);
            state.message = message;
            return state;
        }
        static ScanState ready(const LocalizedMessage &notice)
        {
            ScanState state(Kind::ready);
            state.message = notice;
            return state;
        }
        friend bool operator==(const ScanState &left, const ScanState &right)
        {
            return left.kind == right.kind && left.message == right.message;
        }
    };

    struct ScanProgress {
        int probed = 0;
        int total = 0;
        friend bool operator==(const ScanProgress &, const ScanProgress &) = default;
    };

    // One probed file of a folder scan.
    struct ProbeResult {
        int index = 0;
        double duration = 0;
        qint64 width = 0;
        qint64 height = 0;
        MediaCompatibility::DecoderAccess access = MediaCompatibility::DecoderAccess::direct;
        std::optional<SubtitleTrackInfo> embeddedTrack;
        // Neither probe read it as a video (an empty or cut-off file): it is
        // named, never listed.
        bool unreadable = false;
        friend bool operator==(const ProbeResult &, const ProbeResult &) = default;
    };

    // Probes one file; blocking, called on worker threads, never throws.
    using ProbeFunction = std::function<ProbeResult(int index, const QUrl &url)>;

    // What the intake reads of the list and hands back to it.
    class ListAccess {
    public:
        virtual ~ListAccess() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        virtual void setItems(const QList<BatchSubtitleItem> &value) = 0;
        virtual const QSet<QString> &selectedIDs() const = 0;
        virtual void setSelectedIDs(const QSet<QString> &value) = 0;
        // The scanned folder; empty when none.
        virtual const QUrl &folderURL() const = 0;
        virtual void setFolderURL(const QUrl &value) = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
        // A run is going or some item is recognising, preparing or burning.
        virtual bool isBusy() const = 0;
        // The found and probed subtitles of every item, or of those no
        // longer listed.
        virtual void forgetSubtitleSources() = 0;
        virtual void forgetSubtitleSourcesOfUnlisted() = 0;
        // The readable same-name subtitle beside an item's video.
        virtual std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &item) const = 0;
        virtual void recordProbedSubtitleSources(const QString &relativePath, const std::optional<QUrl> &siblingURL,
                                                 const std::optional<SubtitleTrackInfo> &embeddedTrack) = 0;
        // A same-name subtitle beside an item's video that cannot be read.
        virtual std::optional<QString> unreadableSiblingSubtitle(const BatchSubtitleItem &item) const = 0;
        virtual void applyMinimumDuration() = 0;
    };

    struct Services {
        LogFunction log; // the "batch-subtitle" logger
        BatchFileSystem *fileSystem = nullptr;
        ProbeFunction probe; // probeVideo when empty
        // Without it no panel shows and nothing is chosen.
        OpenPanelPresenting *openPanel = nullptr;
    };

    BatchIntake(Services services, ListAccess &list, BatchOutputs &outputs, BatchDiskStages &stages,
                BatchStylePreview &stylePreview, QObject *parent = nullptr);
    // Cancels a scan and waits for the probes still running.
    ~BatchIntake() override;

    // --- observed state -----------------------------------------------------
    const ScanState &scanState() const { return scanState_; }
    void setScanState(const ScanState &value);
    const std::optional<ScanProgress> &scanProgress() const { return scanProgress_; }
    void setScanProgress(const std::optional<ScanProgress> &value);
    bool includeSubfolders() const { return includeSubfolders_; }
    void setIncludeSubfoldersValue(bool value);

    // --- what a batch takes ---------------------------------------------------
    // The 13 video extensions a batch takes (lower case).
    static const QSet<QString> &mediaExtensions();
    // A burned output beside its source: its name less one of the suffixes
    // names another video in the same folder.
    static bool isGeneratedOutput(const QUrl &file, const QStringList &suffixes,
                                  BatchFileSystem &fileSystem = BatchFileSystem::standard());
    // The videos below a folder, sorted by path, leaving out the output
    // folder (`excludedPrefix`, a path ending in "/") and, when suffixes are
    // given, burned outputs beside their sources. Nothing when the folder
    // cannot be read or `isCancelled` answers true. Blocking.
    // Subfolders that cannot be read go to `unreadableFolders`; files under
    // a video's name that cannot be one (BatchVideoCandidate) go to
    // `leftOutFiles` with the reason.
    static std::optional<QList<QUrl>>
    collectMediaFiles(const QUrl &folder, const QString &excludedPrefix, const QStringList &outputSuffixes,
                      bool includeSubfolders, const std::function<bool()> &isCancelled = {},
                      QStringList *unreadableFolders = nullptr,
                      QList<std::pair<QString, BatchVideoCandidate::Verdict>> *leftOutFiles = nullptr,
                      BatchFileSystem &fileSystem = BatchFileSystem::standard());
    // Duration, displayed size, decodability and embedded text track; a file
    // neither probe reads gives zeros and direct access. Blocking.
    static ProbeResult probeVideo(int index, const QUrl &url);

    // --- intake -----------------------------------------------------------------
    // Open panel for video files, then adds them.
    void addVideos();
    // Open panel for one folder, then scans it.
    void chooseFolder();
    void rescan();
    // Changes the switch and rescans, unless the list is busy.
    void setIncludeSubfolders(bool value);
    // Dropped or handed-over files and folders: the first folder is scanned,
    // then the files are added.
    void addExternalURLs(const QList<QUrl> &urls);
    // Scans a folder: a scan already running is cancelled and its results
    // dropped; another folder than the listed one is announced with
    // scanOfAnotherFolderStarted(). Finishes on the main thread later (scanState ready or failed).
    void scan(const QUrl &folder);
    // Adds single files; finishes on the main thread later (scanState ready).
    void addFiles(const QList<QUrl> &urls);
    // The scan's cancel button: stops a folder scan under way and goes back
    // to the list without a folder (idle, no progress, no items, selection,
    // found subtitles or folders). Nothing happens when no scan runs.
    void stopScan();
    // Cancels a scan and empties the list, selection, folders and maps;
    // announced with listCleared().
    void clearList();
    void logListSummary(const QString &prefix) const;

Q_SIGNALS:
    void scanStateChanged();
    void scanProgressChanged();
    void includeSubfoldersChanged();
    // A scan of another folder than the listed one started: what the last
    // run did was done to videos no longer listed.
    void scanOfAnotherFolderStarted();
    // The list was emptied with its choices: nothing listed is being worked
    // on any more.
    void listCleared();

private:
    struct ScanRun;
    void startNextProbe(const std::shared_ptr<ScanRun> &run);
    void finishScan(const std::shared_ptr<ScanRun> &run);
    void cancelScan();
    // What emptying the list leaves: a stopped scan keeps the chosen output
    // folder, the preview frames and the progress line; clearing drops them.
    enum class ListReset { keepChoices, everything };
    void resetList(ListReset reset);
    // `refusedSubtitles`: the subtitles handed in with the videos that
    // cannot be read, with why.
    void finishAddingFiles(quint64 listGeneration, const QList<QUrl> &videos, const QMap<QString, QUrl> &subtitles,
                           const QList<std::pair<QString, BatchVideoCandidate::SubtitleVerdict>> &refusedSubtitles,
                           const QList<ProbeResult> &results, const LocalizedMessage &leftOutNotice,
                           const QHash<QString, BatchSourcePins::Pins> &pins);
    void deriveItem(BatchSubtitleItem &item) const;
    bool sameStemVideoBeside(const QUrl &video) const;
    void log(KlemvoLogger::Level level, const QString &message) const;
    BatchFileSystem &fileSystem() const { return *fileSystem_; }

    LogFunction log_;
    BatchFileSystem *fileSystem_;
    ProbeFunction probe_;
    OpenPanelPresenting *openPanel_;
    ListAccess &list_;
    BatchOutputs &outputs_;
    BatchDiskStages &stages_;
    BatchStylePreview &stylePreview_;
    QThreadPool probePool_;
    std::shared_ptr<ScanRun> scanRun_; // the scan under way
    quint64 listGeneration_ = 0;       // bumped when the list is cleared
    ScanState scanState_;
    std::optional<ScanProgress> scanProgress_;
    bool includeSubfolders_ = true;
    // What the last folder scan left out and why (the ready state's notice).
    LocalizedMessage scanNotice_;
};
