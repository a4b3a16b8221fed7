/*
 * Serves scripted HTTP answers from a separate thread. The public calls either run on that thread
 * and block until done, or touch the handler and request record under a mutex. Each connection
 * collects bytes until one request is complete, records it, asks the handler and writes the answer
 * in chunks, then turns to the next request in its buffer. The listener and its sockets belong to
 * the server thread, so they are stopped and deleted there before the thread ends.
 */
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace testsupport {

HttpResponse HttpResponse::json(int status, const QByteArray &body)
{
    return text(status, body, QByteArrayLiteral("application/json"));
}

HttpResponse HttpResponse::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return r;
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The server thread and the callers' threads both reach this, so the fields are used under the
// mutex once the server is running.
struct Shared {
    mutable QMutex mutex;
    LoopbackHttpServer::Handler handler;
    QList<HttpRequest> requests;
    int nextConnection = 1;
};

// One accepted connection: reads requests one after another (keep-alive)
// and writes each answer, streaming generated bodies as the socket drains.
class Connection : public QObject {
public:
    Connection(QTcpSocket *socket, Shared *shared, int number)
        : socket_(socket), shared_(shared), number_(number)
    {
        // The socket starts as a child of the QTcpServer; taking it over ties its lifetime to this
        // connection.
        socket_->setParent(this);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadable(); });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        // The signal can arrive from within this object's own abort() calls, so deletion waits for
        // the event loop.
        connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    }

    void abort() { socket_->abort(); }

private:
    void onReadable()
    {
        buffer_ += socket_->readAll();
        if (!answering_)
            parseNext();
    }

    // Takes at most one request from the buffer. An incomplete one is left untouched and parsed
    // again from its start when more bytes arrive.
    void parseNext()
    {
        if (silent_)
            return;
        const int headerEnd = buffer_.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes. "GET /a?b=1 HTTP/1.1" gives method GET, target /a?b=1, path /a and query b=1.
        const QList<QByteArray> lines = buffer_.left(headerEnd).split('\n');
        HttpRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        const int q = request.target.indexOf('?');
        request.path = q < 0 ? request.target : request.target.left(q);
        request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A missing Content-Length counts as 0. With headerEnd 50 and a length of 10, the request
        // is complete at 64 bytes, and anything beyond that stays buffered for the next one.
        const qint64 length = request.headers.value("content-length", "0").toLongLong();
        if (buffer_.size() < headerEnd + 4 + length)
            return; // the body is still arriving
        request.body = buffer_.mid(headerEnd + 4, length);
        buffer_.remove(0, headerEnd + 4 + length);
        request.connection = number_;
        closeRequested_ = request.header("connection").toLower() == "close";

        LoopbackHttpServer::Handler handler;
        {
            // The handler is copied here and called after the lock is released, so it may itself
            // call setHandler() or requests() without deadlock. The request is recorded first, so
            // a waiting test can see it before its answer exists.
            QMutexLocker lock(&shared_->mutex);
            request.index = shared_->requests.size();
            shared_->requests.append(request);
            handler = shared_->handler;
        }
        response_ = handler ? handler(request) : HttpResponse::text(404, "no handler");
        // Set before any delay, so that requests arriving meanwhile stay in the buffer and answers
        // keep their order.
        answering_ = true;
        if (response_.silent) {
            silent_ = true;
            return;
        }
        if (response_.firstByteDelayMs > 0)
            QTimer::singleShot(response_.firstByteDelayMs, this, [this] { writeHead(); });
        else
            writeHead();
    }

    void writeHead()
    {
        const bool generated = bool(response_.generator) && response_.generatedLength >= 0;
        bodyLength_ = generated ? response_.generatedLength : response_.body.size();
        // Only the header changes: a 100-byte body with declaredLength 150 is announced as 150,
        // yet 100 bytes are sent. A Content-Length among the response's own headers takes
        // precedence over both.
        const qint64 declared = response_.declaredLength >= 0 ? response_.declaredLength : bodyLength_;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response_.status) + ' '
            + (response_.reason.isEmpty() ? reasonPhrase(response_.status) : response_.reason) + "\r\n";
        bool hasLength = false;
        for (const auto &[name, value] : response_.headers) {
            if (name.toLower() == "content-length")
                hasLength = true;
            head += name + ": " + value + "\r\n";
        }
        if (!hasLength)
            head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        if (response_.closeAfter || closeRequested_)
            head += "Connection: close\r\n";
        head += "\r\n";
        socket_->write(head);
        // Moving from -1 to 0 opens pump(), which until now ignored calls, so no body byte can
        // precede the head.
        sent_ = 0;
        pump();
    }

    // Sends at most one chunk per call and relies on being called again, by bytesWritten or by a
    // timer. With the default chunk size of 65536 it holds back while more than 262144 bytes are
    // unsent.
    void pump()
    {
        if (!answering_ || silent_ || waitingChunk_ || sent_ < 0)
            return;
        // Keep the socket's own buffer small so large bodies stream.
        if (socket_->bytesToWrite() > 4 * response_.chunkSize)
            return;
        if (sent_ >= bodyLength_) {
            finish();
            return;
        }
        // For a 200000-byte body with dropAfterBytes 100000 and the default chunk size, the chunks
        // are 65536 and 34464 bytes, and then the connection is aborted.
        qint64 n = std::min(response_.chunkSize, bodyLength_ - sent_);
        if (response_.dropAfterBytes >= 0)
            n = std::min(n, response_.dropAfterBytes - sent_);
        // Reached with dropAfterBytes 0, where the client gets the head and no body.
        if (n <= 0) {
            socket_->flush();
            socket_->abort();
            return;
        }
        const QByteArray chunk = response_.generator ? response_.generator(sent_, n) : response_.body.mid(sent_, n);
        socket_->write(chunk);
        sent_ += chunk.size();
        if (response_.dropAfterBytes >= 0 && sent_ >= response_.dropAfterBytes) {
            socket_->flush();
            // abort() discards unsent data, so the last bytes get up to a second to leave first.
            socket_->waitForBytesWritten(1000);
            socket_->abort();
            return;
        }
        if (response_.chunkDelayMs > 0) {
            // Keeps bytesWritten from starting the next chunk before the pause is over.
            waitingChunk_ = true;
            QTimer::singleShot(response_.chunkDelayMs, this, [this] {
                waitingChunk_ = false;
                pump();
            });
        } else if (socket_->bytesToWrite() == 0) {
            // With nothing left to write, no further bytesWritten would come, so the next turn is
            // queued. Going through the event loop also avoids recursion.
            QTimer::singleShot(0, this, [this] { pump(); });
        }
    }

    void finish()
    {
        answering_ = false;
        sent_ = -1;
        if (response_.closeAfter || closeRequested_) {
            // Unlike abort(), this lets the socket write its pending data before it closes.
            socket_->disconnectFromHost();
            return;
        }
        response_ = HttpResponse();
        // A request that is already buffered brings no new readyRead, so it has to be picked up
        // here.
        parseNext();
    }

    QTcpSocket *socket_;
    Shared *shared_;
    int number_;
    QByteArray buffer_;
    HttpResponse response_;
    qint64 bodyLength_ = 0;
    qint64 sent_ = -1;
    bool answering_ = false;
    bool silent_ = false;
    bool waitingChunk_ = false;
    bool closeRequested_ = false;
};

// Lives on the server thread: owns the listening socket and the connections.
class Listener : public QObject {
public:
    // The listening socket is a child, so it moves to the server thread
    // with the listener and its notifiers live there.
    explicit Listener(Shared *shared) : shared_(shared), server_(this)
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                int number;
                {
                    QMutexLocker lock(&shared_->mutex);
                    number = shared_->nextConnection++;
                }
                connections_.append(new Connection(socket, shared_, number));
            }
        });
    }

    bool listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return server_.serverPort(); }
    bool isListening() const { return server_.isListening(); }

    void stopAll()
    {
        // The listening socket closes first so that no new connection joins during the loop.
        // Connections that have already deleted themselves show up as null pointers and are
        // skipped.
        server_.close();
        for (const QPointer<Connection> &c : std::as_const(connections_))
            if (c) {
                c->abort();
                delete c.data();
            }
        connections_.clear();
    }

private:
    Shared *shared_;
    QTcpServer server_;
    QList<QPointer<Connection>> connections_;
};

} // namespace

struct LoopbackHttpServer::Impl {
    Shared shared;
    QThread thread;
    Listener *listener = nullptr;
    quint16 port = 0;

    // Runs f on the listener's thread and waits for it, which is why capturing locals by reference
    // works. Calling it from the server thread, as a handler would, deadlocks; this covers
    // isListening(), stop() and restart().
    template <typename F>
    auto onThread(F f)
    {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(listener, f, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(listener, [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : d(std::make_unique<Impl>())
{
    d->shared.handler = std::move(handler);
    d->thread.setObjectName(QStringLiteral("LoopbackHttp"));
    d->thread.start();
    d->listener = new Listener(&d->shared);
    d->listener->moveToThread(&d->thread);
    // Port 0 lets the system choose a free port. If listening fails, the stored port is 0.
    d->port = d->onThread([this] { return d->listener->listen(0) ? d->listener->port() : quint16(0); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // This needs the thread's event loop, so it must come before quit().
    d->onThread([this] {
        d->listener->stopAll();
        delete d->listener;
    });
    d->thread.quit();
    d->thread.wait();
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    QMutexLocker lock(&d->shared.mutex);
    d->shared.handler = std::move(handler);
}

bool LoopbackHttpServer::isListening() const
{
    return d->onThread([this] { return d->listener->isListening(); });
}

quint16 LoopbackHttpServer::port() const { return d->port; }

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

QString LoopbackHttpServer::url(const QString &path) const { return baseUrl() + path; }

QList<HttpRequest> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&d->shared.mutex);
    return d->shared.requests;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker lock(&d->shared.mutex);
    return int(d->shared.requests.size());
}

void LoopbackHttpServer::clearRequests()
{
    QMutexLocker lock(&d->shared.mutex);
    // Indexes are taken from the list's size, so they start again at 0, while connection numbers
    // carry on.
    d->shared.requests.clear();
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The count is checked before the deadline, so requests that have already arrived succeed even
    // with a timeout of 0.
    while (requestCount() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void LoopbackHttpServer::stop()
{
    d->onThread([this] { d->listener->stopAll(); });
}

bool LoopbackHttpServer::restart()
{
    // The port outlives stop(), so URLs handed out earlier work again. The handler and the
    // recorded requests are kept too.
    const quint16 port = d->port;
    return d->onThread([this, port] { return d->listener->listen(port); });
}

} // namespace testsupport
