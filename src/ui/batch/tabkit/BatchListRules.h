#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "ui/batch/tabkit/ListFilter.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class BatchOutputs;
class BatchReadiness;
class BatchSubtitleManager;

// What the batch list, its rows and the counts above it show and do,
// worked out from the manager's state alone. Widget-free.
namespace BatchListRules {

// The items the filter accepts whose relative path holds the search text
// (spaces and tabs trimmed, letter case ignored), in list order.
QList<BatchSubtitleItem> filteredItems(const QList<BatchSubtitleItem> &items, ListFilter::Value filter,
                                       const QString &searchText);

// The selections the bulk buttons set (each is one setSelectedIDs).
// The visible items added to / taken from the current selection.
QSet<QString> withVisibleSelected(const QSet<QString> &selected, const QList<BatchSubtitleItem> &visible);
QSet<QString> withVisibleDeselected(const QSet<QString> &selected, const QList<BatchSubtitleItem> &visible);
// Every item the filter matches, visible or not; nothing else.
QSet<QString> onlyMatching(const QList<BatchSubtitleItem> &items, ListFilter::Value filter);
// Every item neither done nor failed.
QSet<QString> onlyUnfinished(const QList<BatchSubtitleItem> &items);

// "显示 3 / 10", only when not every item is visible.
std::optional<QString> countText(int visible, int total);

// A stage text's paragraphs are separated by an empty line: the first is
// the headline, the rest the detail (nothing when there is none).
QString stageHeadline(const QString &stageText);
std::optional<QString> failureDetail(const QString &stageText);

struct ColoredText {
    QString text;
    QColor color;
    friend bool operator==(const ColoredText &, const ColoredText &) = default;
};
// "横屏 1920×1080" (a square too), "竖屏 …", or "画幅未知".
ColoredText orientationLabel(const BatchSubtitleItem &item);
QColor stageColor(const BatchSubtitleStage &stage);

// A badge of the row's info line.
struct Badge {
    QString text;
    QColor color;
    QString tooltip;
    qreal fillOpacity = 0.12;
};
QList<Badge> badges(const BatchSubtitleItem &item);
// The folder of an external item, the relative path of one in a subfolder,
// nothing for one at the top of the scanned folder.
std::optional<QString> locationText(const BatchSubtitleItem &item);
// The failure names a missing write permission, so choosing an output
// folder mends it (in the current interface language).
bool offersOutputFolderChange(const BatchSubtitleStage &stage);

// "%.0f%%", not clamped; the bar beside it is.
QString percentText(double fraction);
double clampedFraction(double fraction);

// The staged progress of a run, from the per-phase counts.
struct StagedProgress {
    BatchRunProgress progress;

    int currentIndex() const;
    bool isCurrent(int row) const;
    bool isComplete(int row) const;
    // The connector before a later step is accented once that step began
    // or the run reached it.
    bool connectorAccented(int row) const;
    int doneSteps() const;
    int totalSteps() const;
    double overallFraction() const;
};

// The eight counts of the status strip, in order; missing, failed and
// unknown size are shown only when there are some. Dividers follow the
// fourth and the seventh.
struct StripEntry {
    QString text;
    QColor color;
    bool shown = true;
    QString tooltip;
    bool semibold = false;
};
QList<StripEntry> statusStrip(const BatchSubtitleManager &manager, const BatchReadiness &readiness);

// The run summary card.
QColor summaryHeadlineColor(const BatchRunSummary &summary);
QList<QPair<QString, QString>> summaryFigures(const BatchRunSummary &summary);
// Whether the run sent anything to a translation service or meant to (it
// skipped videos by their language): only then are characters counted.
bool summaryCountsTranslation(const BatchRunSummary &summary);
// With **bold** marks; empty when there is nothing to explain.
QString summaryNote(const BatchRunSummary &summary);

// The minimum-duration switch: on starts at 8 s, off forgets the value;
// every change unticks what is now too short.
void setMinimumDurationEnabled(BatchSubtitleManager &manager, bool enabled);
void setMinimumDurationSeconds(BatchSubtitleManager &manager, int seconds);
QString minimumDurationCaption(const BatchSubtitleManager &manager);

// Quality · container · naming · location · where the outputs go.
QString outputSummary(const BatchSubtitleManager &manager, const BatchOutputs &outputs);

// "<folder | 批量字幕>_字幕统计.csv".
QString statsFileName(const BatchSubtitleManager &manager);

} // namespace BatchListRules
