/*
 * Downloads one model file from one hub into that hub's partial file, resuming with a Range header
 * when there is an offset. run() starts the fetch and waits in a nested event loop. decide()
 * judges the headers before body bytes are stored: it follows a redirect with a new request, opens
 * the writer, or records an error and aborts. onReadyRead() then appends the body, and
 * onFinished() closes the file, settles the result and emits finished(). The first error recorded
 * is the one kept, and the result fields are guarded by mutex_.
 */
#include "models/LocalRangeFetch.h"

#include "models/LocalModelPartFiles.h"
#include "services/HttpUserAgent.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

NetworkFailure networkFailureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return NetworkFailure::cancelled;
    case QNetworkReply::ProtocolUnknownError:
        return NetworkFailure::unsupportedURL;
    case QNetworkReply::ProtocolInvalidOperationError:
        return NetworkFailure::badURL;
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return NetworkFailure::userAuthenticationRequired;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return NetworkFailure::insecureConnection;
    case QNetworkReply::RemoteHostClosedError:
        return NetworkFailure::networkConnectionLost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkFailure::timedOut;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return NetworkFailure::notConnected;
    default:
        return NetworkFailure::other;
    }
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

ModelLog localAILog()
{
    return [](KlemvoLogger::Level level, const QString &message) { KlemvoLogger::localAI().log(level, message); };
}

LocalRangeFetch::LocalRangeFetch(QNetworkAccessManager *manager, Setup setup, QObject *parent)
    : QObject(parent), manager_(manager), setup_(std::move(setup))
{
    clock_.start();
    idleTimer_.setSingleShot(true);
    resourceTimer_.setSingleShot(true);
    // The timeout is recorded before the abort, because the abort makes the reply finish with a
    // cancellation error and only the first error is kept.
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        record(DownloadError::networkFailure(NetworkFailure::timedOut));
        refuse();
    });
    connect(&resourceTimer_, &QTimer::timeout, this, [this] {
        record(DownloadError::networkFailure(NetworkFailure::timedOut));
        refuse();
    });
}

LocalRangeFetch::~LocalRangeFetch()
{
    if (reply_) {
        // Disconnected first, since abort() emits finished() and onFinished() must not run on an
        // object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void LocalRangeFetch::applyRequestHeaders(QNetworkRequest &request, qint64 offset)
{
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("User-Agent", httpUserAgent().toUtf8());
    // Set by hand: otherwise the client asks for gzip and inflates the
    // body, and no byte count would match the file any more.
    request.setRawHeader("Accept-Encoding", "identity");
    // An offset of 400 asks for "bytes=400-", from the 401st byte to the end; a fresh download
    // sends no Range at all.
    if (offset >= 1)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + "-");
}

std::optional<std::pair<qint64, qint64>> LocalRangeFetch::parseContentRange(const QByteArray &value)
{
    if (value.isNull())
        return std::nullopt;
    QList<QByteArray> pieces;
    for (const QByteArray &piece : value.split('/')) {
        if (!piece.isEmpty())
            pieces << piece;
    }
    if (pieces.size() != 2)
        return std::nullopt;
    bool totalOk = false;
    const QByteArray totalText = pieces[1].trimmed();
    const qint64 total = totalText.startsWith('+') ? totalText.mid(1).toLongLong(&totalOk) : totalText.toLongLong(&totalOk);
    if (!totalOk)
        return std::nullopt;
    QList<QByteArray> words;
    for (const QByteArray &word : pieces[0].split(' ')) {
        if (!word.isEmpty())
            words << word;
    }
    if (words.isEmpty())
        return std::nullopt;
    const QByteArray startText = words.last().split('-').first();
    bool startOk = false;
    const qint64 start = startText.toLongLong(&startOk);
    if (startText.isEmpty() || !startOk)
        return std::nullopt;
    return std::pair{start, total};
}

// Gives the wait in seconds, not below zero: "120" gives 120, "-5" gives 0, and a date 30 seconds
// after `now` gives 30.
std::optional<double> LocalRangeFetch::parseRetryAfter(const QByteArray &value, const QDateTime &now)
{
    if (value.isNull())
        return std::nullopt;
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text.constData(), &end);
    if (end == text.constData() + text.size() && std::isfinite(seconds))
        return std::max(0.0, seconds);
    // An HTTP date: "Wed, 21 Oct 2015 07:28:00 GMT", read in GMT.
    QString dateText = QString::fromLatin1(text);
    const qsizetype lastSpace = dateText.lastIndexOf(QLatin1Char(' '));
    if (lastSpace < 0)
        return std::nullopt;
    dateText.truncate(lastSpace);
    QDateTime date = QLocale::c().toDateTime(dateText, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    // The zone word was cut off, so the text was parsed as local time; this keeps the clock
    // reading and declares it UTC, so 07:28:00 is not shifted.
    date.setTimeZone(QTimeZone::utc());
    return std::max(0.0, static_cast<double>(now.msecsTo(date)) / 1000.0);
}

LocalRangeFetch::Setup LocalRangeFetch::setupFor(const LocalModelFile &file, LocalModelSource source,
                                                 const QString &destination, qint64 offset,
                                                 LocalDownloadProgress &progress, const LocalModelDownloadTuning &tuning)
{
    Setup setup;
    setup.source = source;
    setup.offset = offset;
    setup.url = file.source.downloadURL(file.remotePathFor(source), source);
    setup.partPath = LocalModelPartFiles::partFilePath(destination, source);
    setup.expectedSize = file.size;
    // Holds `progress` by reference, so it must outlive the fetch; run() keeps the fetch as a
    // local and meets this.
    setup.onBytes = [&progress](qint64 bytes) { progress.setCurrent(bytes); };
    setup.session = tuning.makeSession();
    setup.log = tuning.log;
    return setup;
}

std::optional<DownloadAttemptFailure> LocalRangeFetch::run(QNetworkAccessManager *manager, const LocalModelFile &file,
                                                           LocalModelSource source, const QString &destination,
                                                           qint64 offset, LocalDownloadProgress &progress,
                                                           const LocalModelDownloadTuning &tuning,
                                                           const DownloadCancellation &cancellation)
{
    LocalRangeFetch fetch(manager, setupFor(file, source, destination, offset, progress, tuning));
    fetch.start();
    fetch.waitUntilFinished(cancellation);
    // Cancellation gives nothing, just as success does, so the caller has to ask the cancellation
    // itself before taking the file as complete.
    if (cancellation.isCancelled())
        return std::nullopt;
    tuning.log(KlemvoLogger::Level::note,
               QStringLiteral("[models] ") + file.relativePath + QStringLiteral(" 单源 ") + fetch.summary());
    if (const std::optional<DownloadError> error = fetch.error())
        return DownloadAttemptFailure{source, *error, offset, fetch.written()};
    return std::nullopt;
}

void LocalRangeFetch::start()
{
    // A refused address finishes within start(), before a wait can begin, which is why
    // waitUntilFinished() tests for that first.
    if (!setup_.url || !ModelHubSettings::isAcceptedAddress(*setup_.url)) {
        record(DownloadError::networkFailure(NetworkFailure::badURL));
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        Q_EMIT finished();
        return;
    }
    // Bounds the whole fetch across redirects, as it is started only here. The cap keeps the
    // milliseconds inside an int: 30 days would be 2,592,000,000 ms, more than 2,147,483,647, and
    // becomes 2,000,000,000.
    resourceTimer_.start(static_cast<int>(std::min(setup_.session.resourceTimeout * 1000.0, 2.0e9)));
    issue(*setup_.url);
}

void LocalRangeFetch::issue(const QUrl &url)
{
    QNetworkRequest request(url);
    applyRequestHeaders(request, setup_.offset);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are left to decide(), so each target can be checked before a request goes there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    decided_ = false;
    QNetworkReply *reply = manager_->get(request);
    // Bounded read-ahead: the body goes to disk as it arrives, and a server
    // that dies mid-body is noticed where the file stands.
    reply->setReadBufferSize(1 << 20);
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply == reply_ && !decided_)
            decide();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == reply_)
            onReadyRead();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    restartIdleTimer();
}

void LocalRangeFetch::restartIdleTimer()
{
    // Restarted by each request, set of headers and body chunk, so it measures silence, not total
    // time.
    idleTimer_.start(static_cast<int>(std::min(setup_.session.requestTimeout * 1000.0, 2.0e9)));
}

void LocalRangeFetch::record(const DownloadError &error)
{
    std::lock_guard lock(mutex_);
    if (!error_)
        error_ = error;
}

void LocalRangeFetch::refuse()
{
    // A reply that has ended is left alone: onFinished() may be reading its last bytes when a
    // refusal comes, and it goes on to settle the fetch itself.
    if (reply_ && reply_->isRunning())
        reply_->abort();
}

// Runs once per hop. metaDataChanged normally gets here first; onReadyRead() and onFinished() call
// it when it has not.
void LocalRangeFetch::decide()
{
    decided_ = true;
    restartIdleTimer();
    QNetworkReply *reply = reply_;
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 200;
    const QByteArray location = reply->rawHeader("Location");
    // Location may be relative, so it is resolved against the address that answered. A 3xx without
    // one is not followed and ends as an HTTP error below.
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty()) {
        followRedirect(reply->url().resolved(QUrl::fromEncoded(location)));
        return;
    }
    const QString userAgent = QString::fromUtf8(reply->request().rawHeader("User-Agent"));
    {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    const QString label = sourceLabel(setup_.source);
    const qint64 offset = setup_.offset;
    if (status == 200) {
        if (offset > 0)
            setup_.log(KlemvoLogger::Level::note,
                       QStringLiteral("[models] ") + label + QStringLiteral(" 不理 Range（HTTP 200），从头写"));
        // A 200 carries the whole file whatever offset was asked for; keeping the offset would put
        // the file's start after the old bytes.
        acceptFrom(0);
        return;
    }
    if (status == 206) {
        // With 1000 bytes expected and an offset of 400: 400-999/1000 continues at 400, 0-999/1000
        // starts again at 0, and 200-999/1000 is recorded as 416. A range with another total, say
        // 900, is a size mismatch, whatever its start.
        const auto range = parseContentRange(reply->rawHeader("Content-Range"));
        if (!range) {
            record(DownloadError::http(416));
        } else if (range->second != setup_.expectedSize) {
            record(DownloadError::model(LocalDownloadIssue::sizeMismatch(QFileInfo(setup_.partPath).fileName())));
        } else if (range->first == offset) {
            acceptFrom(offset);
            return;
        } else if (range->first == 0) {
            setup_.log(KlemvoLogger::Level::note, QStringLiteral("[models] ") + label
                           + QStringLiteral(" 续传回了从 0 开始的 206，清空临时文件从头写"));
            acceptFrom(0);
            return;
        } else {
            record(DownloadError::http(416));
        }
        refuse();
        return;
    }
    if (status >= 200 && status < 300) {
        record(DownloadError::http(status));
        refuse();
        return;
    }
    const std::optional<double> retryAfter = parseRetryAfter(reply->rawHeader("Retry-After"),
                                                             QDateTime::currentDateTimeUtc());
    if (status >= 400) {
        QString host = reply->url().host();
        if (host.isEmpty())
            host = setup_.url->host();
        QString line = QStringLiteral("[models] ") + (status < 500 ? QStringLiteral("服务器拒绝") : QStringLiteral("服务器出错"))
            + QLatin1Char(' ') + label + QStringLiteral(" HTTP ") + QString::number(status) + QStringLiteral("：") + host;
        if (status == 403)
            line += QStringLiteral("（CDN 对不带 User-Agent 的请求会这样，UA=")
                + (userAgent.isEmpty() ? QStringLiteral("无") : userAgent) + QStringLiteral("）");
        setup_.log(KlemvoLogger::Level::error, line);
    }
    record(DownloadError::http(status, retryAfter));
    refuse();
}

void LocalRangeFetch::followRedirect(const QUrl &target)
{
    // Each hop is checked like the first address: https only (http only to
    // this machine), and a bounded chain, so a hub cannot send the request
    // anywhere else.
    if (++hops_ > maximumRedirects || !ModelHubSettings::isAcceptedAddress(target)) {
        record(DownloadError::networkFailure(NetworkFailure::insecureConnection, target.toString()));
        refuse();
        return;
    }
    QNetworkReply *old = reply_;
    // reply_ still points at the old reply, so the identity test in onFinished() would let its
    // finished signal through and end the fetch; disconnecting prevents that.
    old->disconnect(this);
    old->abort();
    old->deleteLater();
    issue(target);
}

void LocalRangeFetch::acceptFrom(qint64 position)
{
    const int error = writer_.open(setup_.partPath, position);
    if (error != 0) {
        record(DownloadError::fileSystem(error, setup_.partPath));
        refuse();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        written_ = position;
    }
    if (setup_.onBytes)
        setup_.onBytes(position);
}

void LocalRangeFetch::onReadyRead()
{
    if (!decided_)
        decide();
    restartIdleTimer();
    // Read again after decide(): a redirect has put another reply here, and a refusal may have
    // finished the fetch and cleared it.
    QNetworkReply *reply = reply_;
    if (!reply)
        return;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    bool refused = false;
    qint64 written = 0;
    {
        std::lock_guard lock(mutex_);
        if (!writer_.isOpen() || error_) {
            refused = true;
        } else if (written_ + data.size() > setup_.expectedSize) {
            // Tested before writing, so an oversized chunk is refused whole: with 1000 expected
            // and 900 written, 200 more bytes leave the count at 900.
            error_ = DownloadError::model(LocalDownloadIssue::sizeMismatch(QFileInfo(setup_.partPath).fileName()));
            refused = true;
        } else if (const int writeError = writer_.write(data); writeError != 0) {
            error_ = DownloadError::fileSystem(writeError, setup_.partPath);
            refused = true;
        } else {
            // written_ includes the bytes resumed from, received_ does not: a resume at 400 that
            // gets 100 bytes has 500 and 100.
            written_ += data.size();
            received_ += data.size();
            if (!firstByteAtMs_)
                firstByteAtMs_ = nowMs();
            written = written_;
        }
    }
    if (refused) {
        refuse();
        return;
    }
    if (setup_.onBytes)
        setup_.onBytes(written);
}

void LocalRangeFetch::onFinished(QNetworkReply *reply)
{
    if (reply != reply_)
        return;
    if (!decided_ && reply->error() == QNetworkReply::NoError)
        decide();
    if (reply != reply_)
        return; // a redirect hop took over
    // Bytes can still sit in the reply's buffer when it ends; without this read the tail would be
    // lost and the size check below would fail.
    if (reply->bytesAvailable() > 0)
        onReadyRead();
    // Stopped only now, because the read above starts the idle timer again.
    idleTimer_.stop();
    resourceTimer_.stop();
    bool discard = false;
    {
        std::lock_guard lock(mutex_);
        writer_.close();
        // An error already recorded comes first, then the transport's, then the length: a body
        // that ends without an error at 700 of 1000 bytes counts as a lost connection, not as
        // complete.
        if (!error_) {
            if (reply->error() != QNetworkReply::NoError) {
                const NetworkFailure failure = cancelledByCaller_ ? NetworkFailure::cancelled : networkFailureOf(reply->error());
                error_ = DownloadError::networkFailure(failure, reply->errorString());
            } else if (written_ != setup_.expectedSize) {
                error_ = DownloadError::networkFailure(NetworkFailure::networkConnectionLost);
            }
        }
        finished_ = true;
        discard = discardOnFinish_;
    }
    reply_ = nullptr;
    reply->deleteLater();
    if (discard)
        QFile::remove(setup_.partPath);
    Q_EMIT finished();
}

// The nested event loop keeps the network and the timers running while the caller waits.
// Cancellation is polled every 20 ms, and cancel(false) keeps the partial file for a later resume.
void LocalRangeFetch::waitUntilFinished(const DownloadCancellation &cancellation)
{
    if (isFinished())
        return;
    QEventLoop loop;
    connect(this, &LocalRangeFetch::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &cancellation] {
        if (cancellation.isCancelled() && !cancelledByCaller_)
            cancel(false);
    });
    poll.start(20);
    while (!isFinished())
        loop.exec();
}

// While the reply runs, a discard is left to onFinished(), which removes the file after the writer
// has closed; once finished, it happens here. A later cancel(false) does not take back an earlier
// discard.
void LocalRangeFetch::cancel(bool discard)
{
    bool finished = false;
    {
        std::lock_guard lock(mutex_);
        if (discard)
            discardOnFinish_ = true;
        finished = finished_;
    }
    if (finished) {
        if (discard)
            QFile::remove(setup_.partPath);
        return;
    }
    // Set before the abort, which leads to onFinished(), where it turns the error into a
    // cancellation.
    cancelledByCaller_ = true;
    if (reply_)
        reply_->abort();
}

bool LocalRangeFetch::isFinished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

std::optional<DownloadError> LocalRangeFetch::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

qint64 LocalRangeFetch::written() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

qint64 LocalRangeFetch::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

int LocalRangeFetch::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

// Builds one log line; after the source's label it may read "HTTP 206 首字节 0.35s 12.50 MB/s 从 400
// 续传 完成".
QString LocalRangeFetch::summary() const
{
    std::lock_guard lock(mutex_);
    QStringList items{sourceLabel(setup_.source)};
    items << (status_ > 0 ? QStringLiteral("HTTP ") + QString::number(status_) : QStringLiteral("无响应"));
    if (!firstByteAtMs_) {
        items << QStringLiteral("未收到数据");
    } else {
        const double firstByte = static_cast<double>(*firstByteAtMs_ - startedAt_.toMSecsSinceEpoch()) / 1000.0;
        // The speed counts only this fetch's bytes, from the first one on: 50,000,000 bytes in 4 s
        // give 12.50 MB/s. The floor of 1 ms avoids a division by zero when the first byte has
        // only just come.
        const double seconds = std::max(0.001, static_cast<double>(nowMs() - *firstByteAtMs_) / 1000.0);
        items << QString::asprintf("首字节 %.2fs", firstByte)
              << QString::asprintf("%.2f MB/s", static_cast<double>(received_) / seconds / 1000000.0);
    }
    if (setup_.offset > 0)
        items << QStringLiteral("从 ") + QString::number(setup_.offset) + QStringLiteral(" 续传");
    if (finished_) {
        if (error_)
            items << QStringLiteral("失败 ") + classifyDownloadError(*error_, setup_.offset > 0).first.logCode();
        else
            items << QStringLiteral("完成");
    }
    return items.join(QLatin1Char(' '));
}
