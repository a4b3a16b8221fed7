#pragma once

#include "batch/common/BatchSubtitleTypes.h"

#include <QString>

class SettingsStore;

// The batch choices kept in the settings store across launches: the
// subtitle content and the emphasis style of the burned subtitles.
namespace BatchStoredChoices {

extern const QString subtitleModeKey;
extern const QString emphasisKey;

// The style with the stored choices in place of its own; a value the store
// does not hold, or holds in a form no longer known, leaves the style's.
BatchSubtitleStyle withStoredChoices(const SettingsStore &store, BatchSubtitleStyle style);
// Writes the choices that differ between the two styles.
void storeChanges(SettingsStore &store, const BatchSubtitleStyle &before, const BatchSubtitleStyle &after);

} // namespace BatchStoredChoices
