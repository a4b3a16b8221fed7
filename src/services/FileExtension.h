#pragma once

#include <QString>

// The extension of a file name or path in lower case, without its dot:
// what follows the last dot of the last path component; empty when there
// is none. Decides which files are media, which muxer writes an output and
// how a file is labelled.
QString lowerExtension(const QString &pathOrName);
