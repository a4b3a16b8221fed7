#pragma once

#include "batch/common/BatchRunTask.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "batch/run/BatchOutputSnapshot.h"
#include "batch/run/BatchPinnedFolder.h"
#include "batch/run/BatchRunFolders.h"
#include "batch/run/BatchRunList.h"
#include "batch/run/BatchRunServices.h"
#include "services/LocalizedMessage.h"
#include "subtitles/text/SubtitleExportBitrateOption.h"
#include "transcode/common/PinnedOutputFolders.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>

class BatchOutputs;
class BatchRunRecord;
class ExportProxyProviding;

// The burn phase of a run: each translated video burned with the subtitle
// its prepare wrote and the settings it was prepared with, at the bitrates
// its quality setting gives, through the exporter's proxies, and put in
// place of an earlier output of the batch. The run control walks the items
// and hands each one in turn with its snapshot; main thread only.
class BatchBurnPhase {
public:
    // What the phase asks of the run under way.
    class Run {
    public:
        virtual ~Run() = default;
        // Before an item's files are read or written in `folder`: true when
        // the folder was swapped, the item failed and the run stops.
        virtual bool stopForReplacedFolder(const QString &relativePath, const QString &folder,
                                           BatchRunFolders::Role role) = 0;
        // The folder as the run found it, held open to read through;
        // nothing when it was swapped (the item failed, the run stops).
        virtual std::optional<BatchPinnedFolder> pinnedForReading(const QString &relativePath, const QString &folder,
                                                                  BatchRunFolders::Role role) = 0;
        // A subtitle file or burned video the run placed at `path`.
        virtual void countWritten(const QString &path, bool isVideo) = 0;
        // What the reading of the item's subtitle left out, kept on the item
        // and in the tally.
        virtual void noteUnreadBlocks(const QString &relativePath, const LocalizedMessage &source, qsizetype count,
                                      qsizetype endsBeforeStart, bool burned) = 0;
        // The directory the run found at `folder`, when known: the export
        // writes into that one only.
        virtual std::optional<PinnedOutputFolders::Identity> folderIdentity(const QString &folder) const = 0;
    };

    // The videos the phase takes are in this stage.
    static constexpr BatchSubtitleStage::Kind takes = BatchSubtitleStage::Kind::translated;

    // Everything is borrowed and outlives the phase; the services are
    // complete.
    BatchBurnPhase(const BatchRunServices &services, BatchRunList &list, BatchOutputs &outputs,
                   BatchRunRecord &record, Run &run);

    // One video of the walk, burned from `snapshot` alone and finished
    // whatever a stop says meanwhile.
    BatchTask burnItem(BatchSubtitleItem item, BatchOutputSnapshot snapshot, bool optimizeForStreaming);

    // The export bitrates of a quality choice for a picture this high.
    static std::pair<SubtitleExportBitrateOption, SubtitleExportBitrateOption>
    burnBitrates(BatchVideoQuality quality, qint64 pixelHeight);

private:
    BatchFileSystem &fileSystem() const { return *services_.fileSystem; }
    ExportProxyProviding &proxies();

    const BatchRunServices &services_;
    BatchRunList &list_;
    BatchOutputs &outputs_;
    BatchRunRecord &record_;
    Run &run_;
    // The services' proxies, or the application's cache once first needed.
    ExportProxyProviding *proxies_ = nullptr;
    // Gone with the phase: late progress reports from the export check it.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};
