#pragma once

#include <QString>

// Short size and bit-rate texts shared by lists, panels and the
// information bar.

// "999 kbps" below 1000, "15.5 Mbps" from 1000 on.
QString bitrateText(qint64 kbps);

// "—" below one byte; otherwise KB, MB or GB in decimal units (never bytes,
// nothing above GB).
QString fileSizeText(qint64 bytes);
