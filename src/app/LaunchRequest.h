#pragma once

#include "app/AppState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a launch asks for on its command line, as the desktop file writes
// it: `klemvo [--action=compress|remux] [--] FILES…`. Files may be paths
// (made absolute against the launch's working folder, so the running
// instance never has to guess it) or "file:" URIs.
struct LaunchParseResult;

struct LaunchRequest {
    AppState::ExternalRequest request = AppState::ExternalRequest::open;
    QList<QUrl> files;

    // The action's name for the bus: "" for open, "compress", "remux".
    QString actionName() const;
    // Absolute paths (or URI text for what is not a local file).
    QStringList filesForBus() const;

    // `arguments` includes the program name first, as QCoreApplication
    // gives it.
    static LaunchParseResult parse(const QStringList &arguments, const QString &workingFolder);
};

// What parsing a command line gave.
struct LaunchParseResult {
    std::optional<LaunchRequest> request;
    // Set when the command line is wrong, or asked for help or the
    // version: the text to print and the exit status.
    QString message;
    int exitStatus = 0;
};

