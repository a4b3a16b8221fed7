#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/run/BatchRunValues.h"
#include "services/LocalizedMessage.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// What the batch list's runs leave for everyone to read: the item in hand
// and its progress text, the plan of the run under way and the per-phase
// counts worked out from it, the characters it translated, whether a run
// goes and holds sleep off, the note of a provider quota it paused on, the
// tally of what it has done so far, and the summary of the last run with
// whether it burned. The run control writes it; the views read it without
// knowing the runs. Reads the list's items for the counts and nothing else.
//
// Main thread only; every observed field compares before it sets and
// announces a real change through its own signal.
class BatchRunRecord final : public QObject {
    Q_OBJECT
public:
    // What the record reads of the list: its items, for the counts.
    class ListReading {
    public:
        virtual ~ListReading() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
    };

    // What the run under way has done, for its summary: whether it burns,
    // the items it gave an original subtitle, those it left untranslated for
    // already being in the target language, the files it wrote and the
    // folders they went to.
    struct Tally {
        bool burns = true;
        int subtitled = 0;
        int skippedByLanguage = 0;
        int subtitleFiles = 0;
        int videos = 0;
        QSet<QString> folders;
        // Items whose subtitles the run read with blocks left out.
        QSet<QString> unreadItems;
        // Items whose burn noted something of the video it wrote.
        QSet<QString> notedBurns;
    };

    explicit BatchRunRecord(const ListReading &list, QObject *parent = nullptr);
    ~BatchRunRecord() override;

    // --- observed state -------------------------------------------------
    const std::optional<BatchActiveProgress> &activeProgress() const { return activeProgress_; }
    void setActiveProgress(const std::optional<BatchActiveProgress> &value);
    // A new plan is counted afresh when next asked for.
    const std::optional<BatchRunPlan> &runPlan() const { return runPlan_; }
    void setRunPlan(const std::optional<BatchRunPlan> &value);
    int runTranslatedCharacters() const { return runTranslatedCharacters_; }
    void setRunTranslatedCharacters(int value);
    const std::optional<BatchRunSummary> &lastRunSummary() const { return lastRunSummary_; }
    void setLastRunSummary(const std::optional<BatchRunSummary> &value);
    bool isPreventingSleep() const { return isPreventingSleep_; }
    void setIsPreventingSleep(bool value);
    bool isRunning() const { return isRunning_; }
    void setIsRunning(bool value);
    const std::optional<BatchContainerNote> &quotaNote() const { return quotaNote_; }
    void setQuotaNote(const std::optional<BatchContainerNote> &value);
    bool lastRunIncludedBurn() const { return lastRunIncludedBurn_; }
    void setLastRunIncludedBurn(bool value);

    // Shows why the run paused on a provider quota. The note's detail is
    // Markdown, so both filled-in texts are escaped: a file name or a
    // server's message cannot add links or markup to it.
    void noteTranslationQuota(const QString &itemName, const LocalizedMessage &reason);

    // --- progress -----------------------------------------------------------
    // Per-phase counts of the plan from the items' current stages; nothing
    // without a plan. A member that left the list counts as done.
    std::optional<BatchRunProgress> runProgress() const;
    // The list told of its changes: the whole list was replaced, or one
    // item's stage moved (the first item with its path), which moves the
    // progress along without counting again.
    void forgetProgress() { runProgress_.reset(); }
    void moveProgressAlong(const QString &relativePath, const BatchSubtitleStage &from, const BatchSubtitleStage &to);

    // --- the tally of the run under way ---------------------------------------
    // Not observed: read once, for the summary at the run's end.
    Tally &tally() { return tally_; }
    const Tally &tally() const { return tally_; }

Q_SIGNALS:
    void activeProgressChanged();
    void runPlanChanged();
    void runTranslatedCharactersChanged();
    void lastRunSummaryChanged();
    void isPreventingSleepChanged();
    void isRunningChanged();
    void quotaNoteChanged();
    void lastRunIncludedBurnChanged();

private:
    const ListReading &list_;
    std::optional<BatchActiveProgress> activeProgress_;
    std::optional<BatchRunPlan> runPlan_;
    // Worked out when first asked for after the list or the plan changed,
    // and from then on moved along by each item update.
    mutable std::optional<BatchRunProgress> runProgress_;
    int runTranslatedCharacters_ = 0;
    std::optional<BatchRunSummary> lastRunSummary_;
    bool isPreventingSleep_ = false;
    bool isRunning_ = false;
    std::optional<BatchContainerNote> quotaNote_;
    bool lastRunIncludedBurn_ = true;
    Tally tally_;
};
