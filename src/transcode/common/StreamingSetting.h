#pragma once

#include <QString>

class SettingsStore;

// "convert.optimizeForStreaming": whether outputs whose container allows it
// get their index moved to the front. True unless the setting holds the
// Boolean false; read anew on every call, from any thread.
inline const QString optimizeForStreamingKey = QStringLiteral("convert.optimizeForStreaming");
bool optimizeForStreamingSetting(const SettingsStore &defaults);
bool optimizeForStreamingSetting();
