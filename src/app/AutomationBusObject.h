#pragma once

#include "app/AutomationActions.h"

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

// The automation actions as methods of the running application on the
// session bus. Each call answers when its conversion has finished: with the
// output file's path, or with an error named after the failure's case
// ("com.klemvo.Klemvo.Error.incompatible", ...) whose message is the text
// a user reads. Only callers of this user are heard. Calls run side by
// side, each in a run folder of its own.
class AutomationBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.klemvo.Klemvo.Automation")
public:
    explicit AutomationBusObject(std::function<AutomationActions::Environment()> environment,
                                 QObject *parent = nullptr);

    // How many calls are still converting.
    int runningCalls() const { return running_; }

public Q_SLOTS:
    // `file`: an absolute path or a "file:" URI; `container`: "mp4", "mov"
    // or "mkv". Returns the output path.
    Q_SCRIPTABLE QString Remux(const QString &file, const QString &container);
    // `percent`: 10 to 90 (the action's default is 50). Returns the output path.
    Q_SCRIPTABLE QString Compress(const QString &file, int percent);

private:
    void answerWhenDone(QFuture<AutomationActions::Outcome> future);

    std::function<AutomationActions::Environment()> environment_;
    int running_ = 0;
};
