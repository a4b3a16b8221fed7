#pragma once

#include "batch/common/BatchRunTask.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchPinnedFolder.h"
#include "batch/run/BatchRunFolders.h"
#include "batch/run/BatchRunList.h"
#include "batch/run/BatchRunServices.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class BatchReadiness;
class BatchRunRecord;
class SubtitleState;

// The recognise phase of a run: each video without a subtitle recognised by
// the chosen backend and its subtitle written where the outputs place it,
// or a subtitle the sibling application wrote beside it taken over as the
// video's original. The run control walks the items and hands each one in
// turn; main thread only.
class BatchRecognizePhase {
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
        // A document of the run, cutting large material on the worker.
        virtual std::unique_ptr<SubtitleState> makeDocument() const = 0;
    };

    // The videos the phase takes are in this stage.
    static constexpr BatchSubtitleStage::Kind takes = BatchSubtitleStage::Kind::pendingSRT;

    // Everything is borrowed and outlives the phase; the services are
    // complete.
    BatchRecognizePhase(const BatchRunServices &services, BatchRunList &list, BatchOutputs &outputs,
                        const BatchReadiness &readiness, BatchRunRecord &record, Run &run);

    // One video of the walk, finished whatever a stop says meanwhile;
    // `*endsPhase` when its video folder was swapped and the run stops.
    BatchTask runItem(BatchSubtitleItem item, bool *endsPhase);

private:
    BatchTask recognizeItem(BatchSubtitleItem item, BatchOutputs::SubtitleDestination destination,
                            BatchPinnedFolder videoFolder);
    void adoptSiblingSubtitle(const QUrl &subtitle, const QString &relativePath, bool resultDiscarded);
    BatchFileSystem &fileSystem() const { return *services_.fileSystem; }

    const BatchRunServices &services_;
    BatchRunList &list_;
    BatchOutputs &outputs_;
    const BatchReadiness &readiness_;
    BatchRunRecord &record_;
    Run &run_;
};
