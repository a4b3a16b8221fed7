/*
 * Decides once, in the constructor, whether this build can check for updates. The build's feed and
 * key are trimmed and tested; a failed test sets problem_ and leaves controller_ empty, a passed
 * one creates the controller. The report's feed text uses the same trimming but skips the tests.
 */
#include "app/update/AppUpdater.h"

#include "app/update/UpdateBuildConfiguration.h"
#include "app/update/UpdateController.h"
#include "services/Localization.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

namespace {

QString trimmed(const std::optional<QString> &value)
{
    return value ? value->trimmed() : QString();
}

std::optional<QString> nonEmpty(const char *text)
{
    const QString value = QString::fromUtf8(text);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

UpdateConfiguration UpdateConfiguration::fromBuild()
{
    return UpdateConfiguration{nonEmpty(KLEMVO_UPDATE_FEED_URL_TEXT),
                               nonEmpty(KLEMVO_UPDATE_PUBLIC_KEY_TEXT)};
}

AppUpdater &AppUpdater::shared()
{
    // Never destroyed; the first reader (settings window or diagnostic
    // report) creates it.
    static AppUpdater *const instance = new AppUpdater(UpdateConfiguration::fromBuild());
    return *instance;
}

AppUpdater::AppUpdater(const UpdateConfiguration &configuration, const QString &currentVersion)
{
    const QString feed = trimmed(configuration.feed);
    const QString key = trimmed(configuration.publicKey);

    if (feed.isEmpty() || key.isEmpty()) {
        problem_ = Problem::notConfigured;
        return;
    }

    // Strict parsing rejects malformed addresses instead of repairing them. QUrl stores the scheme
    // in lower case, so "HTTPS" passes too. The controller tests scheme and host again before each
    // check.
    const QUrl url(feed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        problem_ = Problem::insecureFeed;
        insecureFeed_ = feed;
        return;
    }

    controller_ = std::make_unique<UpdateController>(url, key, currentVersion);
    // Whoever asked first, the controller answers the settings window's
    // button on the main thread.
    if (QCoreApplication *app = QCoreApplication::instance();
        app && controller_->thread() != app->thread())
        controller_->moveToThread(app->thread());
}

// Defined here because unique_ptr needs the complete UpdateController to delete it, and the header
// only declares that class.
AppUpdater::~AppUpdater() = default;

std::optional<QString> AppUpdater::configurationProblem() const
{
    switch (problem_) {
    case Problem::none:
        break;
    case Problem::notConfigured:
        return localized("这个版本没有内置更新源，无法在应用里检查更新。");
    case Problem::insecureFeed:
        return localizedFormat("更新源地址不是合法的 HTTPS 地址：%1$@", {insecureFeed_});
    }
    return std::nullopt;
}

std::optional<QString> AppUpdater::feedURLString(const UpdateConfiguration &configuration)
{
    const QString feed = trimmed(configuration.feed);
    if (feed.isEmpty())
        return std::nullopt;
    return feed;
}

std::optional<QString> AppUpdater::feedURLString()
{
    // Reads the build's values directly, so asking for the address does not create the shared
    // updater.
    return feedURLString(UpdateConfiguration::fromBuild());
}

QString AppUpdater::applicationVersion()
{
    // Empty until the program sets its version; the built-in one then stands in.
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(KLEMVO_VERSION) : version;
}
