#pragma once

#include <QUrl>

// True when the file's first bytes carry the MPEG transport stream sync byte
// at the start of four consecutive 188-byte packets. Reads at most 1024
// bytes; a file that cannot be read, or is shorter than 565 bytes, is not
// a transport stream. Never throws.
bool looksLikeMPEGTransportStream(const QUrl &url);
