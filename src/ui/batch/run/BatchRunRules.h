#pragma once

#include "batch/readiness/BatchReadiness.h"

#include <QList>
#include <QString>

#include <optional>

class BatchSubtitleManager;

// What the run column decides from the batch list's counts and settings:
// whether the start can be pressed, what the further actions offer, the
// run plan lines and the extra subtitle file rows. Widget-free.
namespace BatchRunRules {

// The counts and flags the start button and the further actions look at.
struct Selection {
    bool busy = false;
    int actionable = 0;        // selected, waiting for subtitles, ready or translated
    int unprepared = 0;        // selected, waiting for subtitles or ready
    int missingSubtitles = 0;  // selected, waiting for subtitles
    int done = 0;              // selected, finished
    int burnable = 0;          // selected, translated or finished
    std::optional<SiblingCapabilityOutcome> capability;
    bool chosenModelReady = false;
    bool includeBurn = true;

    static Selection of(const BatchReadiness &readiness, bool busy, bool includeBurn);
};

// The number on the start button: what a start would work on.
int startCount(const Selection &selection);
bool startDisabled(const Selection &selection);

// The three runs of the further actions menu.
enum class MoreAction { reburn, forceReprocess, recognizeOnly };
struct MoreActionItem {
    MoreAction action;
    QString title;
    bool enabled = false;
};
QList<MoreActionItem> moreActions(const Selection &selection);

// A line of text and the theme role it is drawn in.
enum class Tone { secondary, tertiary, quaternary, success, warning, danger };
struct Line {
    QString text;
    Tone tone = Tone::secondary;
    friend bool operator==(const Line &, const Line &) = default;
};

// The burn switch's label.
QString burnToggleLabel(const BatchSubtitleStyle &style, bool includeBurn);
// Two to four lines summing up what a start makes.
QList<Line> runPlanLines(const BatchSubtitleStyle &style, bool includeBurn, int missingSubtitles);

// One checkbox of the extra subtitle files row.
struct ExtraSRTToggle {
    BilingualDisplayMode mode;
    QString label;
    bool checked = false;
    bool enabled = false;
};
QList<ExtraSRTToggle> extraSRTToggles(const BatchSubtitleStyle &style);
QString extraSRTHelp(const BatchSubtitleStyle &style);
// Ticks or unticks an extra form; the form of the effective mode is never stored.
BatchSubtitleStyle withExtraSRT(BatchSubtitleStyle style, BilingualDisplayMode mode, bool on);

// The subtitle content picker's entries that cannot be chosen now.
bool subtitleModeSelectable(const BatchSubtitleStyle &style, BilingualDisplayMode mode);

// The Chinese script conversion.
bool isChineseTarget(const BatchSubtitleStyle &style);
bool scriptModeFallsBack(const BatchSubtitleStyle &style);
QString chineseScriptCaption(const BatchSubtitleStyle &style);

// The not-downloaded note of a chosen on-device model; nothing when its
// files are complete or the choice names no catalogue model.
std::optional<QString> modelDownloadNote(const TranscribeChoice &choice);

} // namespace BatchRunRules
