#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "subtitles/document/SubtitleStatsRow.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class BatchOutputs;

// What a run of the selection will cost before it starts: translation
// characters, burn time, output bytes against the free space where they
// go, and the per-video statistics rows. Keeps no state of its own; reads
// the list through the list it is given and the output place from the
// outputs.
//
// Main thread only, but for measureSubtitle().
class BatchRunEstimation final : public QObject {
    Q_OBJECT
public:
    // What the estimate reads of the list.
    class ListReading {
    public:
        virtual ~ListReading() = default;
        virtual const QList<BatchSubtitleItem> &items() const = 0;
        // The selected items in list order.
        virtual QList<BatchSubtitleItem> selectedItems() const = 0;
        virtual const QMap<QString, QUrl> &originalSRTURLs() const = 0;
        virtual const BatchSubtitleStyle &style() const = 0;
    };

    struct Services {
        // Whether burns encode in hardware, for the time of a burn.
        // Blocking (the first answer may test-encode), so asked off the
        // main thread; the export environment's encoder choice when empty.
        std::function<bool()> burnsInHardware;
    };

    BatchRunEstimation(Services services, const ListReading &list, const BatchOutputs &outputs,
                       QObject *parent = nullptr);
    ~BatchRunEstimation() override;

    // Which of the selected videos the run burns: those still to be made
    // (recognised and prepared as needed), or the finished ones burned
    // again from the subtitles they have.
    enum class Burns { videosToMake, finishedVideos };

    // What a run of the selection will cost. The subtitles are read off the
    // main thread; `done` is called on the main thread (never after this is
    // gone).
    void makeRunEstimate(std::function<void(const BatchRunEstimate &)> done)
    {
        makeRunEstimate(Burns::videosToMake, std::move(done));
    }
    void makeRunEstimate(Burns burns, std::function<void(const BatchRunEstimate &)> done);
    // One row per selected item, in list order. Reads the subtitle files.
    QList<SubtitleStatsRow> subtitleStatsRows() const;
    SubtitleStatsRow subtitleStatsRow(const BatchSubtitleItem &item, bool translates) const;
    qint64 estimatedOutputBytes(const BatchSubtitleItem &item) const;
    // Free space on the volume outputs go to (the nearest existing folder
    // of the output place); nothing without a place or a readable figure.
    std::optional<qint64> freeBytesAtOutput() const;
    // The cue texts of a subtitle file and their character total; nothing
    // when it is unreadable or holds no cue. Any thread.
    struct SubtitleMeasure {
        QStringList texts;
        // What a translation sends (the texts whole) and what viewers read
        // (formatting markup left out).
        int characters = 0;
        int shownCharacters = 0;
        // Blocks of the file that gave no cue, counted in none of the above.
        int unreadBlocks = 0;
        // Cues that end before they start, left out of all of the above.
        int endsBeforeStart = 0;
    };
    static std::optional<SubtitleMeasure> measureSubtitle(const QUrl &srt);

private:
    const ListReading &list_;
    const BatchOutputs &outputs_;
    std::function<bool()> burnsInHardware_;
};
