#pragma once

#include "services/SleepInhibitor.h"

#include <QDBusConnection>
#include <QString>

namespace testsupport {

// A sleep inhibitor whose bus never connects: the work it would hold awake
// runs as usual and no session's power manager is asked.
inline SleepInhibitor &noBusInhibitor()
{
    static SleepInhibitor inhibitor([] { return QDBusConnection(QStringLiteral("klemvo-no-bus")); });
    return inhibitor;
}

} // namespace testsupport
