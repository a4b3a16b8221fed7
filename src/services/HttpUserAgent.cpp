#include "services/HttpUserAgent.h"

#include <QCoreApplication>

const QString &httpUserAgent()
{
    // Read once: the application version is set before any request is made.
    static const QString agent = []() -> QString {
        const QString version = QCoreApplication::applicationVersion();
        return QStringLiteral("Klemvo/") + (version.isEmpty() ? QStringLiteral("0") : version)
            + QStringLiteral(" (Linux)");
    }();
    return agent;
}
