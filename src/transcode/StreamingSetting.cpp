/*
 * Reads the optimize-for-streaming preference, treating it as on when no stored value is found.
 */
#include "transcode/StreamingSetting.h"

#include "services/UserDefaults.h"

bool optimizeForStreamingSetting(const UserDefaults &defaults)
{
    return defaults.boolValue(optimizeForStreamingKey).value_or(true);
}

bool optimizeForStreamingSetting()
{
    return optimizeForStreamingSetting(UserDefaults::standard());
}
