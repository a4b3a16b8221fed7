#include "transcode/burn/CueStreamFeeder.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

CueStreamFeeder::CueStreamFeeder(std::shared_ptr<const CueImageStream> stream, QString pipePath)
    : stream_(std::move(stream)), pipePath_(std::move(pipePath))
{
    thread_ = std::thread([this] { run(); });
}

CueStreamFeeder::~CueStreamFeeder()
{
    finish();
}

void CueStreamFeeder::finish()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool CueStreamFeeder::failed() const
{
    return failed_;
}

void CueStreamFeeder::run()
{
    // A write into a pipe whose reader has gone raises SIGPIPE, which would
    // end the whole program; blocked here, the write fails with EPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    const QByteArray path = QFile::encodeName(pipePath_);
    int fd = -1;
    for (;;) {
        fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            break;
        if (errno != ENXIO && errno != EINTR) {
            failed_ = true;
            return;
        }
        // No reader yet: ffmpeg opens its inputs in its first moments.
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stop_.load(); }))
            return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Fewer, larger hand-overs; the system may refuse, which only costs speed.
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);

    bool readerGone = false;
    const bool complete = stream_->writeTo(
        [&](const uint8_t *data, int size) {
            while (size > 0) {
                const ssize_t done = ::write(fd, data, size_t(size));
                if (done < 0) {
                    if (errno == EINTR)
                        continue;
                    readerGone = errno == EPIPE;
                    return false;
                }
                data += done;
                size -= int(done);
            }
            return true;
        },
        stop_);
    // ffmpeg stops reading once the picture has ended; the pictures it did
    // not need are no failure. Anything else is, and must be known before
    // ffmpeg, seeing the pipe close, could finish without the cues.
    if (!complete && !readerGone && !stop_)
        failed_ = true;
    ::close(fd);
    const timespec none{};
    while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
    }
}
