/*
 * Serves the two version texts, preferring an override held in a function-local static and falling
 * back to the trimmed compile-time macro.
 */
#include "app/AppInfo.h"

namespace {

std::optional<QString> &shortOverride()
{
    static std::optional<QString> value;
    return value;
}

std::optional<QString> &buildOverride()
{
    static std::optional<QString> value;
    return value;
}

} // namespace

namespace AppInfo {

QString shortVersion()
{
    // Tests the optional, not its text, so an overriding empty string is returned as it is.
    if (shortOverride())
        return *shortOverride();
    return QStringLiteral(KLEMVO_VERSION).trimmed();
}

QString buildNumber()
{
    if (buildOverride())
        return *buildOverride();
    return QStringLiteral(KLEMVO_BUILD_NUMBER).trimmed();
}

void overrideForTesting(std::optional<QString> shortVersion, std::optional<QString> buildNumber)
{
    shortOverride() = std::move(shortVersion);
    buildOverride() = std::move(buildNumber);
}

} // namespace AppInfo
