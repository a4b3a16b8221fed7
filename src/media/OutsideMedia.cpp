#include "media/OutsideMedia.h"

#include "media/ListReadingDemuxers.h"
#include "services/Localization.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace OutsideMedia {

namespace {

struct FileReader {
    int fd = -1;
};

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    auto *reader = static_cast<FileReader *>(opaque);
    for (;;) {
        const ssize_t n = ::read(reader->fd, buffer, static_cast<size_t>(size));
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t seekPacket(void *opaque, int64_t offset, int whence)
{
    auto *reader = static_cast<FileReader *>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(reader->fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(reader->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : static_cast<int64_t>(position);
}

// The demuxer the libraries would pick for these bytes, found the way an
// open finds it (same probe, same sizes), without opening anything else.
std::optional<QString> probedDemuxer(int fd, const QString &absolutePath)
{
    constexpr int bufferSize = 32768;
    auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
    if (!buffer)
        return std::nullopt;
    FileReader reader{fd};
    AVIOContext *io = avio_alloc_context(buffer, bufferSize, 0, &reader, &readPacket, nullptr, &seekPacket);
    if (!io) {
        av_free(buffer);
        return std::nullopt;
    }
    const AVInputFormat *format = nullptr;
    const QByteArray url = "file:" + QFile::encodeName(absolutePath);
    const int status = av_probe_input_buffer2(io, &format, url.constData(), nullptr, 0, 0);
    std::optional<QString> name;
    if (status >= 0 && format)
        name = QString::fromLatin1(format->name);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return name;
}

} // namespace

LocalizedMessage notRegularFileMessage()
{
    return localizedMessage("不是普通文件");
}

LocalizedMessage listFileMessage()
{
    return localizedMessage("这个文件是播放列表或文件清单，不是媒体文件");
}

bool isRegularFile(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readsOtherFiles(const QString &formatName)
{
    const QStringList names = formatName.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (isListReadingDemuxer(name.trimmed().toStdString()))
            return true;
    }
    return false;
}

const QByteArray &allowedDemuxers()
{
    static const QByteArray list = QByteArray::fromStdString(joinedAllowedDemuxers());
    return list;
}

void InputCloser::operator()(AVFormatContext *context) const
{
    avformat_close_input(&context);
}

OpenedInput openQuietInput(const QString &absolutePath)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    return OpenedInput(openRestrictedInput(absolutePath));
}

AVFormatContext *openRestrictedInput(const QString &absolutePath, int *status)
{
    // "file:" keeps a name such as "a:b.mkv" from being read as a protocol.
    const QByteArray location = "file:" + QFile::encodeName(absolutePath);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedDemuxers().constData(), 0);
    AVFormatContext *context = nullptr;
    const int result = avformat_open_input(&context, location.constData(), nullptr, &options);
    av_dict_free(&options);
    if (status)
        *status = result;
    return result < 0 ? nullptr : context;
}

std::optional<LocalizedMessage> refusal(const QString &absolutePath)
{
    const QByteArray encoded = QFile::encodeName(absolutePath);
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return notRegularFileMessage();
    // Non-blocking, and checked again on the open descriptor: a FIFO swapped
    // in after the first look must not block the open or the reads.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    std::optional<LocalizedMessage> reason;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        reason = notRegularFileMessage();
    } else if (const std::optional<QString> demuxer = probedDemuxer(fd, absolutePath);
               demuxer && readsOtherFiles(*demuxer)) {
        reason = listFileMessage();
    }
    ::close(fd);
    return reason;
}

} // namespace OutsideMedia
