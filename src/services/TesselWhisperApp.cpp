/*
 * Treats the companion app as installed when locate() finds a path for its desktop entry.
 */
#include "services/TesselWhisperApp.h"

#include <QStandardPaths>

namespace TesselWhisperApp {

bool isInstalled()
{
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QString::fromLatin1(desktopFileName))
                .isEmpty();
}

} // namespace TesselWhisperApp
