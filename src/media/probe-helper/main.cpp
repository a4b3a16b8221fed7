// Klemvo's probe helper: one long-lived process answering probe requests,
// so probing a folder pays for one process start instead of one per file,
// and a demuxer that crashes takes down this process, never Klemvo.
//
// Reads requests on standard input and writes one reply per request on
// standard output (see media/ProbeHelperWire.h). Ends at end of input.

#include "ProbeReport.h"

#include "media/ProbeHelperWire.h"
#include "services/AllocatorTuning.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// No request takes this long; a demuxer stuck in a loop ends the helper
// even when no one is left to kill it.
constexpr unsigned requestAlarmSeconds = 120;
constexpr int idleTrimMilliseconds = 1000;

class Input {
public:
    // One byte at a time through a buffer; false at end of input or on error.
    bool next(char &c)
    {
        if (position_ == filled_) {
            // Idle for a moment: what the tuned allocator kept goes back to
            // the system while Klemvo has nothing more to ask.
            pollfd waiting{STDIN_FILENO, POLLIN, 0};
            if (::poll(&waiting, 1, idleTrimMilliseconds) == 0)
                malloc_trim(0);
            ssize_t n;
            do {
                n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return false;
            position_ = 0;
            filled_ = size_t(n);
        }
        c = buffer_[position_++];
        return true;
    }

private:
    char buffer_[65536];
    size_t position_ = 0;
    size_t filled_ = 0;
};

// The next request's path; nothing at end of input or on a malformed request
// (after which the stream cannot be trusted, so the helper ends).
std::optional<std::string> readRequest(Input &input)
{
    std::string header;
    char c = 0;
    while (true) {
        if (!input.next(c))
            return std::nullopt;
        if (c == '\n')
            break;
        header += c;
        if (header.size() > ProbeHelperWire::maxHeaderLength)
            return std::nullopt;
    }
    const std::optional<size_t> length = ProbeHelperWire::parseLength(header, ProbeHelperWire::maxPathLength);
    if (!length)
        return std::nullopt;
    std::string path;
    path.reserve(*length);
    while (path.size() < *length) {
        if (!input.next(c))
            return std::nullopt;
        path += c;
    }
    return path;
}

bool writeAll(const std::string &bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

#ifdef KLEMVO_PROBE_HELPER_FAULTS
// Only in the copy the tests build, for the tests of the caller's recovery:
// "abort:<path>" crashes on that path, "exit:<path>" ends without answering
// it, "stall:<path>" never answers it. The installed helper has no such
// switch, so nothing in a user's environment can make it fail on purpose.
void actOnFault(const std::string &path)
{
    const char *fault = std::getenv("KLEMVO_PROBE_HELPER_FAULT");
    if (!fault)
        return;
    const std::string spec(fault);
    if (spec == "abort:" + path)
        std::abort();
    if (spec == "exit:" + path)
        std::_Exit(EXIT_SUCCESS);
    if (spec == "stall:" + path) {
        while (true)
            ::pause();
    }
}
#endif

} // namespace

int main()
{
    // Kept between files instead of handed back after each, a folder takes
    // about 40 % fewer page faults. One thread probes: one arena is enough.
    AllocatorTuning::keepFreedMemoryForReuse();
    mallopt(M_ARENA_MAX, 1);

    av_log_set_level(AV_LOG_QUIET);
    std::signal(SIGPIPE, SIG_IGN);

    Input input;
    while (const std::optional<std::string> path = readRequest(input)) {
        ::alarm(requestAlarmSeconds);
#ifdef KLEMVO_PROBE_HELPER_FAULTS
        actOnFault(*path);
#endif
        const ProbeReport::Outcome outcome = ProbeReport::probeFile(*path);
        ::alarm(0);
        if (!writeAll(ProbeHelperWire::replyFrame(outcome.ok, outcome.text)))
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
