#pragma once

#include <QString>

#include <optional>

// The one place the version texts come from: the short version is the
// build's project version, the build number a value fixed when the program
// is configured. Either may be empty (a build without a build number, or a
// test that asks for the "unknown version" texts).
namespace AppInfo {

QString shortVersion();
QString buildNumber();

// Tests replace the values; nothing puts the build's own values back but
// another call with std::nullopt.
void overrideForTesting(std::optional<QString> shortVersion, std::optional<QString> buildNumber);

} // namespace AppInfo
