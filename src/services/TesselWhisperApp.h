#pragma once

#include <QString>

// The companion recognition app, TesselWhisper, as far as Klemvo needs to
// know of it: whether this user can start it.
namespace TesselWhisperApp {

// The settings switch that sends recognition and offline translation to
// it. Nothing in Klemvo writes it; it is set from outside.
inline const QString backendSettingKey = QStringLiteral("KlemvoUseTesselWhisperBackend");

// The name of the desktop entry its package installs.
inline constexpr const char *desktopFileName = "com.tesselwhisper.app.desktop";

// Whether its desktop entry is in one of the XDG applications folders
// ($XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS).
bool isInstalled();

} // namespace TesselWhisperApp
