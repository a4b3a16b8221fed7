/*
 * Looks the setting up in the store given, or in the standard store when none is.
 */
#include "transcode/common/StreamingSetting.h"

#include "services/SettingsStore.h"

bool optimizeForStreamingSetting(const SettingsStore &defaults)
{
    return defaults.boolValue(optimizeForStreamingKey).value_or(true);
}

bool optimizeForStreamingSetting()
{
    return optimizeForStreamingSetting(SettingsStore::standard());
}
