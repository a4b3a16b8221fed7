#pragma once

#include "ui/batch/run/BatchRunRules.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <QColor>

class QWidget;

// What a batch run makes: the subtitle content picker, the subtitle file
// and burn switches, the extra subtitle files row and the run plan box.
// Each widget follows the batch settings in place.
namespace BatchContentSettings {

QColor toneColor(BatchRunRules::Tone tone);

// Picks the subtitle content: stores it, drops the last translation check's
// message, then lets the list stages follow what exists on disk.
void chooseSubtitleMode(BatchTabContext context, BilingualDisplayMode mode);

// The caption "字幕内容" and its picker.
QWidget *subtitleContentBlock(BatchTabContext context, QWidget *parent);
// The picker alone (the guided step shows its own caption).
QWidget *subtitleModePicker(BatchTabContext context, QWidget *parent);
// "字幕文件（SRT）" (always on) and the burn switch.
QWidget *outputBlock(BatchTabContext context, QWidget *parent);
// "导出 SRT" and one checkbox per subtitle form.
QWidget *additionalSRTRow(BatchTabContext context, QWidget *parent);
// The lines of the run plan on a rounded field.
QWidget *runPlanBox(BatchTabContext context, QWidget *parent);

} // namespace BatchContentSettings
