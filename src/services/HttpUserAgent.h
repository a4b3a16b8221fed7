#pragma once

#include <QString>

// The User-Agent of every outgoing HTTP request: "Klemvo/<version> (Linux)",
// the version being the application's, or "0" when it has none.
const QString &httpUserAgent();
