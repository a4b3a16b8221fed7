#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <QString>

#include <functional>

class BatchSubtitleManager;
class QDialog;
class QWidget;

// The sections the batch tab's frame places but does not build itself. Each
// makes a fresh widget over the tab's context, parented to `parent`; the
// frame decides where it goes and when it is shown. The rooms of the tab
// (list, run, style, outputs) fill them; `standard()` has all of them.
struct BatchTabSlots {
    using Section = std::function<QWidget *(BatchTabContext context, QWidget *parent)>;

    // Above the list in both arrangements: the counts, the arrangement
    // switch (BatchPanelLayoutPicker) and the staged progress of a run.
    Section statusSection;
    // The row above the list: filter, search, bulk selection, statistics
    // export, queue window.
    Section listHeader;
    // The rows, inside the list box (which scrolls and bounds the height).
    Section itemList;
    // Inside the last-run summary box, shown while the list has a summary.
    Section runSummary;
    // The action column's controls; the guided arrangement shows the
    // subtitle content and outputs choice in its step 2 instead.
    std::function<QWidget *(BatchTabContext context, bool guided, QWidget *parent)> runControls;
    // Guided step 2.
    Section subtitleModePicker;
    Section outputsChoice;
    Section extraSRTExport;
    // Guided step 3 (shown when the subtitles are translated).
    Section translationEngineRow;
    Section chineseScriptPicker;
    std::function<bool(const BatchSubtitleStyle &style)> showsChineseScriptPicker;
    // The classic page's translation and style section.
    Section translationAndStyleSection;
    // The contents of the layout and output cards, and the output card's summary.
    Section layoutSection;
    Section outputSection;
    std::function<QString(const BatchSubtitleManager &manager, const BatchOutputs &outputs)> outputSummary;
    // The processing order and minimum duration rows of the rules card.
    Section processingOrderRow;
    Section minimumDurationRow;
    // Shown between the rules and output cards while items failed.
    Section failedItemsBanner;
    // The pre-run check sheet, shown window-modal while a burn waits; it
    // reads the tab state and answers through the context's check.
    std::function<QDialog *(BatchTabContext context, QWidget *parent)> preRunCheckSheet;

    static BatchTabSlots standard();
};
