#pragma once

#include "batch/common/BatchFileSystem.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "services/ImportDialogs.h"
#include "services/KlemvoLogger.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Where the batch's outputs go and what they are called: the output folder
// (chosen or derived from the list), the folder guard that asks for one,
// the names of every file a run writes and which item owns each, the
// burned videos already on disk and the leftovers of interrupted burns.
// Owns the two folders and the owners of the names; reads the list, the
// selection and the style through the list it is given.
//
// Main thread only; every observed field compares before it sets and
// announces a real change through its own signal.
class BatchOutputs final : public QObject {
    Q_OBJECT
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    // What the outputs read of the list, and the one setting they change
    // (a chosen folder takes outputs out of the videos' own folders).
    class ListAccess {
    public:
        virtual ~ListAccess() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        // The selected items in list order.
        virtual QList<BatchSubtitleItem> selectedItems() const = 0;
        // The scanned folder; empty when none.
        virtual const QUrl &folderURL() const = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
        virtual void setStyle(const BatchSubtitleStyle &value) = 0;
        // A run is going or some item is recognising, preparing or burning.
        virtual bool isBusy() const = 0;
    };

    struct Services {
        LogFunction log; // the "batch-subtitle" logger
        BatchFileSystem *fileSystem = nullptr;
        // Without them no panel shows (nothing is chosen) and no alert asks.
        OpenPanelPresenting *openPanel = nullptr;
        AlertPresenting *alerts = nullptr;
        // Shows a folder in the file manager (or opens it), calling
        // `failed` on the main thread when nothing could; without it the
        // output folder cannot be revealed.
        std::function<void(const QUrl &folder, std::function<void()> failed)> reveal;
    };

    // Where a recognised subtitle goes, and whether that is an output
    // folder rather than the video's own folder.
    struct SubtitleDestination {
        QUrl url;
        bool inOutputFolder = false;
        friend bool operator==(const SubtitleDestination &, const SubtitleDestination &) = default;
    };

    BatchOutputs(Services services, ListAccess &list, QObject *parent = nullptr);
    ~BatchOutputs() override;

    // --- observed state -----------------------------------------------------
    // The resolved output folder; empty when none.
    const QUrl &outputFolderURL() const { return outputFolderURL_; }
    void setOutputFolderURL(const QUrl &value);
    // The folder the user chose for outputs (already with the output
    // folder's name); empty when none. The folder chosen is pinned as the
    // directory it is when it is set (and when it is chosen again).
    const QUrl &customOutputFolderURL() const { return customOutputFolderURL_; }
    void setCustomOutputFolderURL(const QUrl &value);
    // The chosen folder (or the output folder in it) is no longer the
    // directory it was when chosen: nothing is written or probed there
    // until it is chosen again.
    bool chosenFolderReplaced() const;
    // Why the item's outputs have no place: they go into a chosen folder
    // swapped since it was chosen. None otherwise.
    std::optional<LocalizedMessage> chosenFolderReplacement(const BatchSubtitleItem &item) const;

    // --- output place -------------------------------------------------------
    // The chosen folder, else the scanned folder's output folder, else the
    // first item's folder's output folder, else none.
    void refreshOutputFolderURL();
    // Write-probes the place outputs go (creating missing folders).
    bool isOutputLocationWritable() const;
    // Beside the video when its folder is writable, else below a writable
    // output folder (keeping the item's subfolder); nothing otherwise.
    std::optional<SubtitleDestination> originalSubtitleDestination(const BatchSubtitleItem &item) const;
    // The folder that takes an item's subtitle files and burned video; by
    // the style's output location, or by the one given (a run's own copy of
    // the style).
    QString outputFolderPath(const BatchSubtitleItem &item) const;
    QString outputFolderPath(const BatchSubtitleItem &item, BatchOutputLocation location) const;
    QString outputDescription() const;
    QString namingExample() const;
    bool outputFolderExists() const;
    // Shows the output folder in the file manager when it exists; when
    // nothing on the desktop can show it, an alert says so and names it.
    void revealOutputFolder() const;

    // --- output names -------------------------------------------------------
    // The name outputs of an item start with.
    static QString outputBaseName(const BatchSubtitleItem &item);
    // An output's file name: the item's output name, then `tail` (its
    // suffix and extension). The name part gives up whole characters from
    // its end where the whole would pass the file-name limit, and leaves
    // room for a burn's partial name when `roomForPartial`.
    static QString outputFileName(const BatchSubtitleItem &item, const QString &tail, bool roomForPartial = false);
    // The name of the subtitle recognition writes beside the video.
    static QString recognisedSubtitleName(const BatchSubtitleItem &item);
    QUrl outputURL(const BatchSubtitleItem &item, const QString &suffix, const QString &pathExtension) const;
    QUrl outputURL(const BatchSubtitleItem &item, const QString &suffix, const QString &pathExtension,
                   BatchOutputLocation location) const;
    // The language tag of the current target language (output names).
    QString languageTag() const;
    // The video suffixes an output of this mode may carry.
    QStringList outputNameSuffixCandidates(BilingualDisplayMode mode) const;
    QStringList allOutputNameSuffixes() const;
    QList<QUrl> outputVideoCandidates(const BatchSubtitleItem &item, BilingualDisplayMode mode) const;
    // The first candidate the batch wrote itself (BatchOutputMark); a file
    // of the user's at a candidate name is no output.
    std::optional<QUrl> existingOutputVideo(const BatchSubtitleItem &item, BilingualDisplayMode mode) const;
    // Where a burn with the current settings puts the item's video.
    QUrl burnedVideoURL(const BatchSubtitleItem &item, BilingualDisplayMode mode) const;
    // The file at `output` when one stands there that the batch did not write.
    std::optional<BatchTakenName> takenOutputName(const QUrl &output) const;
    std::optional<BatchContainerNote> containerNote(const BatchSubtitleItem &item, bool isDone) const;
    // Gives every item of `list` output names no earlier item (nor a listed
    // video) has: an item whose files would clash is named after its whole
    // file name, then numbered. Returns which item writes each file.
    QHash<QString, QString> assignDistinctOutputNames(QList<BatchSubtitleItem> &list) const;
    // The same, keeping which item writes each file as the owners of the
    // names from now on.
    void settleOutputNames(QList<BatchSubtitleItem> &list);
    // The item that writes the file at `cleanPath` as the names were last
    // settled; empty when none does.
    QString outputOwner(const QString &cleanPath) const { return outputOwners_.value(cleanPath); }
    // Moves partial videos of interrupted burns into the leftover folder;
    // never while work is under way (a running burn's partial is live).
    void quarantineLeftoverPartials();

    // --- output folder guard ------------------------------------------------
    // Before a run: asks for an output folder when outputs or a recognised
    // subtitle would have nowhere to go. Never stops the run.
    void ensureOutputFolder();
    // Asks for the folder outputs go to; once a chosen one is in place,
    // announces it with outputFolderChosen().
    void chooseOutputFolder();
    // Every selected video still waiting for its subtitle has somewhere to
    // put the one recognition writes.
    bool everyPendingItemHasASubtitlePlace() const;

    // --- a name held by the user's file -------------------------------------
    // Asks whether the file the batch did not write at an output name may be
    // replaced; on yes moves that very file to the Trash (a file put there
    // since stays, and an alert says so). True when the name is free for
    // the item's next try. Never while work is under way.
    bool replaceTakenName(const BatchTakenName &taken);

Q_SIGNALS:
    void outputFolderURLChanged();
    void customOutputFolderURLChanged();
    // The user chose an output folder and it is the place of outputs now:
    // what is on disk there may finish videos or mend their failures.
    void outputFolderChosen();

private:
    void log(KlemvoLogger::Level level, const QString &message) const;
    BatchFileSystem &fileSystem() const { return *fileSystem_; }

    ListAccess &list_;
    LogFunction log_;
    BatchFileSystem *fileSystem_;
    OpenPanelPresenting *openPanel_;
    AlertPresenting *alerts_;
    std::function<void(const QUrl &, std::function<void()>)> reveal_;
    // Gone with the outputs: a late answer of the file manager checks it.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);

    void pinChosenFolder();

    QUrl outputFolderURL_;
    QUrl customOutputFolderURL_;
    // The chosen folder and the output folder in it (when it was there), as
    // they were chosen.
    std::optional<BatchFolderPin> chosenFolderPin_;
    std::optional<BatchFolderPin> chosenOutputFolderPin_;
    // Which item writes each output file, as the names were last settled.
    QHash<QString, QString> outputOwners_;
};
