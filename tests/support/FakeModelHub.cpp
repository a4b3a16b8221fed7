/*
 * Answers HTTP requests from a table of paths, bending each answer by the next scripted fault if
 * there is one. The test fills the table, fault queue and pacing under a mutex, and the handler
 * takes what it needs under the same mutex before building the response. Bodies are not built up
 * front: the response carries a generator that yields bytes by offset, either from a mapped file
 * or from the computed pattern.
 */
#include "FakeModelHub.h"

#include <QFile>
#include <QMutexLocker>

namespace testsupport {

// A file mapped once and read by every request from the server's thread.
struct FakeModelHub::Source {
    QFile file;
    // Points into the mapping of the file above, which ends when that QFile is destroyed, so
    // whoever reads it must hold the Source.
    const uchar *bytes = nullptr;
};

FakeModelHub::FakeModelHub()
{
    server_.setHandler([this](const HttpRequest &request) { return answer(request); });
}

void FakeModelHub::addFile(const QByteArray &path, qint64 size)
{
    QMutexLocker lock(&mutex_);
    files_.insert(path, size);
}

bool FakeModelHub::addFileFrom(const QByteArray &path, const QString &sourcePath)
{
    auto source = std::make_shared<Source>();
    source->file.setFileName(sourcePath);
    // An empty file is refused here, as there would be nothing to map.
    if (!source->file.open(QIODevice::ReadOnly) || source->file.size() == 0)
        return false;
    source->bytes = source->file.map(0, source->file.size());
    if (!source->bytes)
        return false;
    QMutexLocker lock(&mutex_);
    files_.insert(path, source->file.size());
    sources_.insert(path, std::move(source));
    return true;
}

void FakeModelHub::script(const QList<Fault> &faults)
{
    QMutexLocker lock(&mutex_);
    faults_ = faults;
}

void FakeModelHub::setChunkDelay(int milliseconds)
{
    QMutexLocker lock(&mutex_);
    chunkDelayMs_ = milliseconds;
}

void FakeModelHub::setChunkSize(qint64 bytes)
{
    QMutexLocker lock(&mutex_);
    chunkSize_ = bytes;
}

QByteArray FakeModelHub::pattern(qint64 offset, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    // The value depends on the absolute offset, so a body resumed at the wrong place shows up:
    // offset 250 gives 250, 0, 1.
    for (qint64 i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((offset + i) % 251);
    return bytes;
}

bool FakeModelHub::holdsPattern(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    qint64 offset = 0;
    while (offset < size) {
        const QByteArray chunk = file.read(1 << 20);
        // Compares against the size actually read, since a read may return less than 1 MiB; an
        // empty chunk before the end means a failed read.
        if (chunk.isEmpty() || chunk != pattern(offset, chunk.size()))
            return false;
        offset += chunk.size();
    }
    return true;
}

HttpResponse FakeModelHub::answer(const HttpRequest &request)
{
    Fault fault;
    qint64 size = -1;
    int chunkDelay = 0;
    qint64 chunkSize = 0;
    std::shared_ptr<Source> source;
    {
        // The lock covers only this copying. A fault is used up by whichever request comes next,
        // even one for an unknown path.
        QMutexLocker lock(&mutex_);
        if (!faults_.isEmpty())
            fault = faults_.takeFirst();
        size = files_.value(request.path, -1);
        source = sources_.value(request.path);
        chunkDelay = chunkDelayMs_;
        chunkSize = chunkSize_;
    }
    using Kind = Fault::Kind;
    HttpResponse response;
    response.chunkDelayMs = chunkDelay;
    response.chunkSize = chunkSize;
    switch (fault.kind) {
    case Kind::status:
        // Replaces the whole response, so the chunk pacing set above does not apply to it.
        response = HttpResponse::text(fault.status, "scripted");
        if (!fault.retryAfter.isEmpty())
            response.headers.append({"Retry-After", fault.retryAfter});
        return response;
    case Kind::redirect:
        response = HttpResponse::text(fault.status ? fault.status : 302, "moved");
        response.headers.append({"Location", fault.location});
        return response;
    case Kind::silent:
        response.silent = true;
        return response;
    default:
        break;
    }
    if (size < 0)
        return HttpResponse::text(404, "no such file");

    qint64 start = 0;
    const QByteArray range = request.header("range");
    const bool ranged = range.startsWith("bytes=") && fault.kind != Kind::ignoreRange;
    // For "bytes=100-" this takes "100-", then "100". An end after the dash is ignored, and the
    // body runs to the end of the file.
    if (ranged)
        start = range.mid(6).split('-').first().toLongLong();
    if (start > size) {
        response = HttpResponse::text(416, "range not satisfiable");
        response.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return response;
    }
    qint64 length = size - start;
    response.status = ranged ? 206 : 200;
    qint64 announcedStart = start;
    qint64 announcedTotal = size;
    switch (fault.kind) {
    case Kind::rangeStart:
        // The body follows the announced start, as a server that got the
        // range wrong would send it.
        response.status = 206;
        // Capped at the size so that the length cannot go negative.
        announcedStart = start = std::min(fault.value, size);
        length = size - start;
        break;
    case Kind::rangeTotal:
        response.status = 206;
        // Only the header changes: 500 announces "bytes 0-499/500" for a request from 0, whatever
        // the body holds.
        announcedTotal = fault.value;
        break;
    case Kind::shortBody:
        length = std::min(length, fault.value);
        break;
    case Kind::longBody:
        length += fault.value;
        break;
    case Kind::drop:
        response.dropAfterBytes = fault.value;
        break;
    case Kind::slowFirstByte:
        response.firstByteDelayMs = static_cast<int>(fault.value);
        break;
    default:
        break;
    }
    if (response.status == 206 && fault.kind != Kind::noContentRange)
        response.headers.append({"Content-Range", "bytes " + QByteArray::number(announcedStart) + "-"
                                                      + QByteArray::number(announcedTotal - 1) + "/"
                                                      + QByteArray::number(announcedTotal)});
    if (fault.kind == Kind::noContentRange)
        response.status = 206;
    if (source) {
        // Capturing the shared pointer keeps the mapping alive while the body is being sent. Reads
        // are cut at the end of the file, so offsets beyond it give no bytes, whereas the pattern
        // below carries on past the size.
        response.generator = [source, start, size](qint64 offset, qint64 count) {
            const qint64 from = std::min(start + offset, size);
            return QByteArray(reinterpret_cast<const char *>(source->bytes) + from, std::min(count, size - from));
        };
    } else {
        response.generator = [start](qint64 offset, qint64 count) { return pattern(start + offset, count); };
    }
    response.generatedLength = length;
    return response;
}

} // namespace testsupport
