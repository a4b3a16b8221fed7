/*
 * Collects Qt's warnings and worse in a bounded list and renders them as report text. The
 * installed handler hands each message to record(), which filters it and appends it under the
 * mutex, then to the previous handler. Readers copy the state under the same mutex, so messages
 * may arrive from other threads meanwhile.
 */
#include "services/FrameworkErrorLog.h"

#include <QStringList>

#include <atomic>

namespace {

QtMessageHandler previousHandler = nullptr;

void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    FrameworkErrorLog::shared().record(
        type, QString::fromUtf8(context.category ? context.category : "default"), message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

FrameworkErrorLog &FrameworkErrorLog::shared()
{
    // Never deleted, so messages logged during static destruction still find a live object.
    static FrameworkErrorLog *const instance = new FrameworkErrorLog;
    return *instance;
}

void FrameworkErrorLog::installMessageHandler()
{
    static std::atomic<bool> installed{false};
    // exchange() returns the old value, so one caller proceeds; a second install would store this
    // handler as previousHandler and recurse endlessly.
    if (installed.exchange(true))
        return;
    shared(); // made before any message can arrive
    previousHandler = qInstallMessageHandler(handleQtMessage);
}

void FrameworkErrorLog::record(QtMsgType type, const QString &category, const QString &message,
                               const QDateTime &time)
{
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (category.startsWith(QLatin1String("klemvo"), Qt::CaseInsensitive))
        return;
    std::lock_guard lock(mutex_);
    // The earliest entries stay: with 3000 held, the next one just raises dropped_ to 1.
    if (entries_.size() >= capacity) {
        ++dropped_;
        return;
    }
    entries_.append(Entry{time.toUTC(), type == QtFatalMsg, category, message});
}

QList<FrameworkErrorLog::Entry> FrameworkErrorLog::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

QString FrameworkErrorLog::reportText() const
{
    QList<Entry> entries;
    qint64 dropped = 0;
    {
        // Copied so that formatting runs without the lock and recording threads don't wait.
        std::lock_guard lock(mutex_);
        entries = entries_;
        dropped = dropped_;
    }
    if (entries.isEmpty())
        return QStringLiteral("（没有）");
    QStringList lines;
    lines.reserve(entries.size() + 1);
    for (const Entry &entry : entries) {
        lines << entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000 [")
                + (entry.fault ? QStringLiteral("FAULT") : QStringLiteral("ERROR"))
                + QStringLiteral("] [Qt:") + entry.category + QStringLiteral("] ") + entry.message;
    }
    if (dropped > 0)
        lines << QStringLiteral("……另有 ") + QString::number(dropped) + QStringLiteral(" 条未列出");
    return lines.join(QLatin1Char('\n'));
}
