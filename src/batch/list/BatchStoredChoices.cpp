/*
 * Carries two choices of the batch style between the settings store and BatchSubtitleStyle, as raw
 * values under fixed keys. The batch manager lays the stored choices over a default style when it
 * is made, and later passes the styles before and after each change to be compared.
 */
#include "batch/list/BatchStoredChoices.h"

#include "services/SettingsStore.h"

namespace BatchStoredChoices {

const QString subtitleModeKey = QStringLiteral("batchSubtitle.subtitleMode");
const QString emphasisKey = QStringLiteral("batchSubtitle.emphasis");

BatchSubtitleStyle withStoredChoices(const SettingsStore &store, BatchSubtitleStyle style)
{
    if (const std::optional<QString> stored = store.stringValue(subtitleModeKey)) {
        if (const std::optional<BilingualDisplayMode> mode = bilingualDisplayModeFromRawValue(*stored))
            style.subtitleMode = *mode;
    }
    if (const std::optional<QString> stored = store.stringValue(emphasisKey)) {
        if (const std::optional<SubtitleEmphasisStyle> emphasis = subtitleEmphasisStyleFromRawValue(*stored))
            style.emphasis = *emphasis;
    }
    return style;
}

void storeChanges(SettingsStore &store, const BatchSubtitleStyle &before, const BatchSubtitleStyle &after)
{
    // Each choice is compared by itself, so changing the emphasis leaves the stored subtitle mode
    // as it was, or still absent.
    if (before.subtitleMode != after.subtitleMode)
        store.setString(subtitleModeKey, rawValue(after.subtitleMode));
    if (before.emphasis != after.emphasis)
        store.setString(emphasisKey, rawValue(after.emphasis));
}

} // namespace BatchStoredChoices
