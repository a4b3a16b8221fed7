/*
 * Matches the session's desktop names against a fixed table, looks the program up and starts it
 * detached. Keeping the lookup in command(), with the finder passed in, lets the choice be made
 * without touching the environment or starting anything.
 */
#include "ui/settings/NotificationSettingsLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace NotificationSettingsLauncher {

std::optional<Command> command(const QString &desktop, const std::function<QString(const QString &)> &find)
{
    struct Known {
        const char *desktop;
        const char *program;
        QStringList arguments;
    };
    const Known known[] = {
        {"GNOME", "gnome-control-center", {QStringLiteral("notifications")}},
        {"KDE", "systemsettings", {QStringLiteral("kcm_notifications")}},
        {"XFCE", "xfce4-notifyd-config", {}},
        {"CINNAMON", "cinnamon-settings", {QStringLiteral("notifications")}},
    };
    // The variable may hold several names, tried in order: ubuntu:GNOME becomes UBUNTU, which
    // matches nothing, then GNOME.
    const QStringList desktops = desktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &name : desktops) {
        for (const Known &entry : known) {
            if (name != QLatin1String(entry.desktop))
                continue;
            const QString path = find(QString::fromLatin1(entry.program));
            // A known program that is not installed does not end the search; later names still get
            // their turn.
            if (!path.isEmpty())
                return Command{path, entry.arguments};
        }
    }
    return std::nullopt;
}

bool open()
{
    const std::optional<Command> found = command(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), [](const QString &name) {
        return QStandardPaths::findExecutable(name);
    });
    return found && QProcess::startDetached(found->program, found->arguments);
}

} // namespace NotificationSettingsLauncher
