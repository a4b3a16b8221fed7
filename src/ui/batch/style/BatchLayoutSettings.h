#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabTexts.h"

#include <QString>

#include <optional>

class BatchSubtitleManager;
class BatchTabState;

// What the layout card's controls write and show: the burn layout of the
// orientation being edited, font and emphasis, and the line-break settings.
// Every per-orientation write replaces the whole edited layout in one change
// of the batch style and leaves the other orientation's alone. Size, bottom
// distance, font and emphasis change only the picture; timing, tier and cap
// change which subtitle files a video needs, so those refresh the list's
// stages. Widget-free; main thread.
namespace BatchLayoutSettings {

// The slider ranges.
inline constexpr double minimumFontSize = 12;
inline constexpr double maximumFontSize = 60;
inline constexpr double maximumVerticalPosition = 0.3;
// The stepper of the length cap and the cap a fresh tick gives.
inline constexpr int minimumCueLength = 4;
inline constexpr int maximumCueLength = 60;
inline constexpr int tickedCueLength = 14;

// --- the edited layout ------------------------------------------------------
const BatchSubtitleLayout &editedLayout(const BatchSubtitleManager &manager, const BatchTabState &state);
void writeEditedLayout(BatchTabContext context, const BatchSubtitleLayout &layout);

// Switches the edited orientation and lets go of the previewed list item.
void chooseOrientation(BatchTabContext context, VideoOrientation orientation);
void setFontSize(BatchTabContext context, double fontSize);
void setVerticalPosition(BatchTabContext context, double verticalPosition);
void chooseFont(BatchTabContext context, SubtitleFontChoice choice);
void chooseEmphasis(BatchTabContext context, SubtitleEmphasisStyle emphasis);

// --- line breaks (each refreshes the stages) ----------------------------------
void chooseSplitTiming(BatchTabContext context, BatchSplitTiming timing);
void chooseSplitTier(BatchTabContext context, SentenceSplitter::Tier tier);
// On: the cap becomes 14, whatever it was before it was turned off.
void setLimitsCueLength(BatchTabContext context, bool limits);
void setMaxCharsPerCue(BatchTabContext context, int maxChars);

// --- texts ------------------------------------------------------------------
// The whole part of the size: 27.8 reads "27".
QString fontSizeReadout(double fontSize);
// In whole percent: 0.04 reads "4%".
QString bottomDistanceReadout(double verticalPosition);
// Under the font picker: a Korean target whose font lacks Hangul.
std::optional<QString> koreanFontNote(const BatchSubtitleStyle &style,
                                      const BatchTabTexts::KoreanGlyphTest &fallsBack =
                                          BatchTabTexts::fontFallsBackForKorean);
// Under the timing picker while the bilingual choice is produced as
// translated only.
std::optional<QString> downgradeNote(const BatchSubtitleStyle &style);
// What the cap counts under the current timing.
QString countingNote(BatchSplitTiming timing);

// What the live preview has to show: orientation, focused item, selection,
// timing, the edited tier and cap, and the produced subtitle mode. The
// preview is loaded again whenever it changes.
QString livePreviewKey(const BatchSubtitleManager &manager, const BatchTabState &state);

} // namespace BatchLayoutSettings
