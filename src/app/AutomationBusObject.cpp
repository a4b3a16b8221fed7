/*
 * Turns bus calls into remux and compress jobs on worker threads and answers each call when its
 * job ends. Both slots take the same path: postpone the reply, check the caller, start the async
 * action, then pass its future to answerWhenDone, which keeps the connection and the call until
 * the result arrives. The empty string a slot returns never reaches a bus caller, because the
 * delayed reply takes its place.
 */
#include "app/AutomationBusObject.h"

#include "app/ApplicationBusObject.h"
#include "app/KlemvoBus.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFutureWatcher>

namespace {

// Text that names no local file gives nothing, and the job is still started with that, so the
// action decides the outcome.
std::optional<QUrl> fileFromOutside(const QString &text)
{
    const QUrl url = KlemvoBus::urlFromOutside(text);
    if (!url.isLocalFile())
        return std::nullopt;
    return url;
}

} // namespace

AutomationBusObject::AutomationBusObject(std::function<AutomationActions::Environment()> environment, QObject *parent)
    : QObject(parent)
    , environment_(std::move(environment))
{
}

QString AutomationBusObject::Remux(const QString &file, const QString &container)
{
    // Lower-cased first because the parser takes exact names only: "MP4" becomes "mp4" and is
    // accepted.
    const auto format = AutomationActions::containerFromRawValue(container.toLower());
    if (calledFromDBus()) {
        // Must precede every return below, or Qt would send the empty string as a successful
        // reply.
        setDelayedReply(true);
        if (!acceptCallerOfThisUser(connection(), message()))
            return {};
        if (!format) {
            connection().send(message().createErrorReply(
                QDBusError::InvalidArgs, localizedFormat("不支持的目标封装：%1$@（可选 mp4、mov、mkv）", {container})));
            return {};
        }
    }
    if (!format)
        return {};
    KlemvoLogger::app().log(KlemvoLogger::Level::note,
                            QStringLiteral("automation remux to ") + AutomationActions::rawValue(*format));
    answerWhenDone(AutomationActions::remuxAsync(environment_(), fileFromOutside(file), *format));
    return {};
}

QString AutomationBusObject::Compress(const QString &file, int percent)
{
    if (calledFromDBus()) {
        setDelayedReply(true);
        if (!acceptCallerOfThisUser(connection(), message()))
            return {};
    }
    KlemvoLogger::app().log(KlemvoLogger::Level::note,
                            QStringLiteral("automation compress to ") + QString::number(percent) + QStringLiteral("%"));
    answerWhenDone(AutomationActions::compressAsync(environment_(), fileFromOutside(file), percent));
    return {};
}

void AutomationBusObject::answerWhenDone(QFuture<AutomationActions::Outcome> future)
{
    // A direct call within the process has no one to answer, so its job runs uncounted.
    if (!calledFromDBus())
        return;
    // Copied now because the call's context is gone by the time the lambda runs.
    const QDBusConnection bus = connection();
    const QDBusMessage call = message();
    ++running_;
    auto *watcher = new QFutureWatcher<AutomationActions::Outcome>(this);
    // Connected before setFuture so that an already finished future is still reported. With this
    // object as context, the lambda runs on its thread, which lets running_ do without a lock.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, bus, call] {
        --running_;
        const AutomationActions::Outcome outcome = watcher->result();
        watcher->deleteLater();
        if (outcome.succeeded()) {
            KlemvoLogger::app().log(KlemvoLogger::Level::note,
                                    QStringLiteral("automation output ") + *outcome.outputPath);
            bus.send(call.createReply(*outcome.outputPath));
            return;
        }
        // Relies on an outcome without a path carrying an error.
        const AutomationActions::AutomationActionError &error = *outcome.error;
        KlemvoLogger::app().log(KlemvoLogger::Level::error, QStringLiteral("automation failed (") + error.name()
                                                                + QStringLiteral("): ") + error.localizedDescription());
        bus.send(call.createErrorReply(KlemvoBus::errorPrefix + error.name(), error.localizedDescription()));
    });
    watcher->setFuture(future);
}
