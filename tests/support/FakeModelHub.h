#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>

namespace testsupport {

// A model hub on 127.0.0.1: serves files of any size whose byte i is
// i mod 251 (computed, never stored), honours "Range: bytes=N-", and
// answers the next requests with scripted faults, one per request.
class FakeModelHub {
public:
    struct Fault {
        enum class Kind {
            normal,
            status,         // `status`, with `retryAfter` when set
            rangeStart,     // 206 announcing start `value`
            rangeTotal,     // 206 announcing total `value`
            noContentRange, // 206 without Content-Range
            ignoreRange,    // 200 with the whole file
            shortBody,      // only `value` body bytes, announced as such
            longBody,       // `value` bytes more than the rest of the file
            drop,           // the connection dies after `value` body bytes
            slowFirstByte,  // the answer starts after `value` ms
            redirect,       // `status` (302 when 0) to `location`
            silent,         // never answers
        };
        Kind kind = Kind::normal;
        int status = 0;
        qint64 value = 0;
        QByteArray retryAfter;
        QByteArray location;

        static Fault ofStatus(int status, const QByteArray &retryAfter = {})
        {
            return Fault{Kind::status, status, 0, retryAfter, {}};
        }
        static Fault of(Kind kind, qint64 value = 0) { return Fault{kind, 0, value, {}, {}}; }
        static Fault redirectTo(const QByteArray &location, int status = 302)
        {
            return Fault{Kind::redirect, status, 0, {}, location};
        }
    };

    FakeModelHub();

    LoopbackHttpServer &server() { return server_; }
    QString baseUrl() const { return server_.baseUrl(); }

    // Serves `size` pattern bytes at `path` (as the request line sends it).
    void addFile(const QByteArray &path, qint64 size);
    // Serves the bytes of the local file `source` at `path`; false when it
    // cannot be read.
    bool addFileFrom(const QByteArray &path, const QString &source);
    // Faults for the next requests, in order; a request after them is normal.
    void script(const QList<Fault> &faults);
    // Pause between 64 KiB body chunks, to make this hub the slower one.
    void setChunkDelay(int milliseconds);
    void setChunkSize(qint64 bytes);

    static QByteArray pattern(qint64 offset, qint64 length);
    // True when the file at `path` holds exactly `size` pattern bytes.
    static bool holdsPattern(const QString &path, qint64 size);

private:
    HttpResponse answer(const HttpRequest &request);

    LoopbackHttpServer server_;
    mutable QMutex mutex_;
    struct Source;
    QMap<QByteArray, qint64> files_;
    QMap<QByteArray, std::shared_ptr<Source>> sources_;
    QList<Fault> faults_;
    int chunkDelayMs_ = 0;
    qint64 chunkSize_ = 64 * 1024;
};

} // namespace testsupport
