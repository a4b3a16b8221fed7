#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <mutex>

// The errors that Qt and the libraries under it reported in this process,
// kept in memory for the diagnostic report. Fed by a Qt message handler that
// passes every message on to the handler that was installed before it.
//
// Qt reports its own failures (a file it cannot open, a TLS or D-Bus
// problem) as warnings, so warnings and criticals count as errors here and
// fatal messages as faults; debug and info messages are not kept. Messages
// of the application's own "klemvo" categories are skipped: those lines are
// in the day files already. Only the first `capacity` entries are kept;
// later ones are counted.
class FrameworkErrorLog {
public:
    static constexpr int capacity = 3000;

    struct Entry {
        QDateTime time; // UTC
        bool fault = false;
        QString category;
        QString message;
    };

    static FrameworkErrorLog &shared();
    // Routes Qt's messages into `shared()`; a second call does nothing.
    static void installMessageHandler();

    void record(QtMsgType type, const QString &category, const QString &message,
                const QDateTime &time = QDateTime::currentDateTimeUtc());

    QList<Entry> entries() const;

    // "yyyy-MM-dd HH:mm:ss +0000 [ERROR] [Qt:category] message" per entry,
    // then "……另有 N 条未列出" when entries were dropped; "（没有）" when
    // there was none at all.
    QString reportText() const;

private:
    mutable std::mutex mutex_;
    QList<Entry> entries_;
    qint64 dropped_ = 0;
};
