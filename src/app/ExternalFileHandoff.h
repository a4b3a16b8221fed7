#pragma once

#include "app/AppState.h"
#include "app/ExternalFileIntake.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// What the application does with files handed over from outside its
// windows: the usable ones are imported and selected, and a compress or
// remux request takes the user to the convert workspace with the request
// pending; an open request while the batch tab shows leaves a notice of
// where the files went; when nothing is usable, one alert says why. The
// application is brought to the front either way. Main thread only.
struct ExternalFileHandoff {
    // Raises and activates the main window; nothing when empty.
    std::function<void()> bringToFront;
    // The "external-entry" log when empty.
    std::function<void(KlemvoLogger::Level, const QString &)> log;

    ExternalFileIntake::Partition handle(AppState &app, const QList<QUrl> &urls,
                                         AppState::ExternalRequest request) const;

    // What the notice says about these imported files.
    static LocalizedMessage notice(const QList<QUrl> &accepted);

    // "compress", "remux", "open": the request's name in log lines.
    static QString requestName(AppState::ExternalRequest request);
};
