#pragma once

#include "batch/common/BatchRunTask.h"
#include "batch/common/BatchSubtitleTypes.h"
#include "batch/run/BatchOutputSnapshot.h"
#include "batch/run/BatchPinnedFolder.h"
#include "batch/run/BatchRecognizer.h"
#include "batch/run/BatchRunFolders.h"
#include "batch/run/BatchRunList.h"
#include "batch/run/BatchRunServices.h"
#include "batch/run/BatchRunValues.h"
#include "services/LocalizedMessage.h"

#include <QString>

#include <memory>
#include <optional>

class BatchOutputs;
class BatchRunRecord;
class SubtitleState;

// The prepare phase of a run: each video's original subtitle read from
// beside it or taken out of the video, translated where the style asks for
// it, and written where the outputs place it, with the extra subtitle forms
// the style chooses. A provider's quota or rate limit pauses the run and
// the video waits at the gate. The run control walks the items and hands
// each one in turn; main thread only.
class BatchPreparePhase {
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
        // A document of the run, cutting large material on the worker.
        virtual std::unique_ptr<SubtitleState> makeDocument() const = 0;
        // The run's pause gate, and its closing for a provider's quota with
        // the reason shown.
        virtual bool isPaused() const = 0;
        virtual void pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &reason) = 0;
        // What the video's outputs are made with, as its prepare starts,
        // and the main subtitle file the prepare placed: its burn reads
        // these.
        virtual void keepOutputSnapshot(const QString &relativePath, const BatchOutputSnapshot &snapshot) = 0;
        virtual void notePreparedSubtitle(const QString &relativePath, const QString &path) = 0;
    };

    // The videos the phase takes are in this stage.
    static constexpr BatchSubtitleStage::Kind takes = BatchSubtitleStage::Kind::srtReady;

    // Everything is borrowed and outlives the phase; the services are
    // complete.
    BatchPreparePhase(const BatchRunServices &services, BatchRunList &list, BatchOutputs &outputs,
                      BatchRunRecord &record, Run &run);

    // One video of the walk, finished whatever a stop says meanwhile, but
    // for a stop while it waits out a quota: it goes back to waiting for
    // translation and `*stoppedInQuotaWait` is set.
    BatchTask prepareItem(BatchSubtitleItem item, BatchRunStop stop, bool *stoppedInQuotaWait);

    // The label and fraction of a document's translation progress.
    static std::optional<BatchRecognizer::ProgressLabel> translationProgressLabel(const SubtitleState &document);

private:
    BatchFileSystem &fileSystem() const { return *services_.fileSystem; }

    const BatchRunServices &services_;
    BatchRunList &list_;
    BatchOutputs &outputs_;
    BatchRunRecord &record_;
    Run &run_;
};
