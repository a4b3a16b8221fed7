#pragma once

#include <QString>

// The label shown for an ffprobe codec name ("h264" → "H.264"). Any letter
// case gives the same label.
QString codecDisplayName(const QString &ffprobeCodecName);

// The label for a four-character media subtype code ("avc1" → "H.264"), as
// the in-process decoder reports it. The code is compared exactly.
QString codecDisplayNameForFourCC(const QString &fourCC);
