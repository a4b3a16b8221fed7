/*
 * Creates a temporary folder that lasts as long as the object and points the XDG variables into
 * it, aborting when that folder cannot be made.
 */
#include "ScratchHome.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

ScratchHome::ScratchHome()
{
    if (qEnvironmentVariableIsSet("KLEMVO_TEST_SANDBOX"))
        return;
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/klemvo-tests-XXXXXX"));
    if (!folder_->isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder for the tests\n");
        std::abort();
    }
    // For example, XDG_DATA_HOME becomes the subfolder xdg_data_home.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = folder_->path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
}
