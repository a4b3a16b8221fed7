#pragma once

#include "batch/run/BatchBurnPhase.h"
#include "batch/run/BatchPreparePhase.h"
#include "batch/run/BatchRecognizePhase.h"
#include "batch/run/BatchRunFolders.h"
#include "subtitles/document/SubtitleState.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace batchtest {

// The run under way as a phase sees it, with nothing behind it: folders are
// read through as they are unless a test marks one swapped, and what the
// phase hands back is recorded.
class FakePhaseRun final : public BatchRecognizePhase::Run,
                           public BatchPreparePhase::Run,
                           public BatchBurnPhase::Run {
public:
    struct Unread {
        QString relativePath;
        qsizetype count = 0;
        qsizetype endsBeforeStart = 0;
        bool burned = false;
    };

    // Folders (clean paths) the run finds swapped.
    QSet<QString> swapped;
    // Items the run stopped at for a swapped folder.
    QStringList stoppedAt;
    QStringList subtitlesWritten;
    QStringList videosWritten;
    QList<Unread> unread;
    bool paused = false;
    QStringList quotaPauses;
    // Called as the phase closes the gate for a quota.
    std::function<void()> onQuotaPause;
    QHash<QString, BatchOutputSnapshot> snapshots;
    std::function<std::unique_ptr<SubtitleState>()> documents = [] { return std::make_unique<SubtitleState>(); };

    bool stopForReplacedFolder(const QString &relativePath, const QString &folder, BatchRunFolders::Role) override
    {
        if (!swapped.contains(QDir::cleanPath(folder)))
            return false;
        stoppedAt << relativePath;
        return true;
    }
    std::optional<BatchPinnedFolder> pinnedForReading(const QString &relativePath, const QString &folder,
                                                      BatchRunFolders::Role role) override
    {
        if (stopForReplacedFolder(relativePath, folder, role))
            return std::nullopt;
        return folders_.openForReading(folder);
    }
    void countWritten(const QString &path, bool isVideo) override
    {
        (isVideo ? videosWritten : subtitlesWritten) << path;
    }
    void noteUnreadBlocks(const QString &relativePath, const LocalizedMessage &, qsizetype count,
                          qsizetype endsBeforeStart, bool burned) override
    {
        unread << Unread{relativePath, count, endsBeforeStart, burned};
    }
    std::unique_ptr<SubtitleState> makeDocument() const override { return documents(); }
    bool isPaused() const override { return paused; }
    void pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &) override
    {
        quotaPauses << itemName;
        paused = true;
        if (onQuotaPause)
            onQuotaPause();
    }
    void keepOutputSnapshot(const QString &relativePath, const BatchOutputSnapshot &snapshot) override
    {
        snapshots.insert(relativePath, snapshot);
    }
    void notePreparedSubtitle(const QString &relativePath, const QString &path) override
    {
        snapshots[relativePath].subtitlePath = path;
    }
    std::optional<PinnedOutputFolders::Identity> folderIdentity(const QString &folder) const override
    {
        return folders_.identity(folder);
    }

private:
    BatchRunFolders folders_;
};

} // namespace batchtest
