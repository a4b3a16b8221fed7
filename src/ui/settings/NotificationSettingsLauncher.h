#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Opens the running desktop's notification settings. Each known desktop's
// settings program is started with a fixed argument list (nothing from
// outside reaches it); a desktop without a known program gets nothing.
namespace NotificationSettingsLauncher {

struct Command {
    QString program; // a full path
    QStringList arguments;
    bool operator==(const Command &) const = default;
};

// `desktop` is XDG_CURRENT_DESKTOP; `find` resolves a program name on the PATH.
std::optional<Command> command(const QString &desktop, const std::function<QString(const QString &)> &find);
// Starts the command for this session; false when there is none.
bool open();

} // namespace NotificationSettingsLauncher
