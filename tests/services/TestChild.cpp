// A small child program for the process runner's tests: each mode produces
// one kind of behaviour (floods, exit codes, signals, split output) without a
// shell in between.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <dirent.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            std::exit(99);
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void writeText(int fd, const std::string &text)
{
    writeAll(fd, text.data(), text.size());
}

// "\n", "\r", "\\" and "\xNN" escapes, so tests can send any byte.
std::string unescape(const char *text)
{
    std::string out;
    for (const char *p = text; *p; ++p) {
        if (*p != '\\' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            const char hex[3] = {p[1], p[2], 0};
            out += static_cast<char>(std::strtol(hex, nullptr, 16));
            p += 2;
            break;
        }
        default: out += *p; break;
        }
    }
    return out;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 64;
    const std::string mode = argv[1];

    if (mode == "flood" && argc >= 3) {
        // Alternates between both pipes so a runner that drains only one of
        // them at a time deadlocks.
        const size_t total = std::strtoull(argv[2], nullptr, 10);
        char chunk[4096];
        size_t written = 0;
        while (written < total) {
            const size_t n = std::min(sizeof chunk, total - written);
            for (size_t i = 0; i < n; ++i)
                chunk[i] = static_cast<char>((written + i) % 251);
            writeAll(STDOUT_FILENO, chunk, n);
            writeAll(STDERR_FILENO, chunk, n);
            written += n;
        }
        return 0;
    }
    if (mode == "exit" && argc >= 3) {
        const int lines = argc >= 4 ? std::atoi(argv[3]) : 0;
        for (int i = 1; i <= lines; ++i)
            writeText(STDERR_FILENO, "error line " + std::to_string(i) + "\n");
        return std::atoi(argv[2]);
    }
    if (mode == "signal" && argc >= 3) {
        std::raise(std::atoi(argv[2]));
        sleepMs(5000);
        return 70;
    }
    if (mode == "chunks") {
        // Each argument is written to stdout on its own, a pause between them,
        // so the reader sees them in separate reads.
        for (int i = 2; i < argc; ++i) {
            if (std::strncmp(argv[i], "err:", 4) == 0) {
                writeText(STDERR_FILENO, unescape(argv[i] + 4));
            } else {
                writeText(STDOUT_FILENO, unescape(argv[i]));
            }
            sleepMs(60);
        }
        return 0;
    }
    if (mode == "ticks" && argc >= 3) {
        const bool ignoreTerm = argc >= 4 && std::string(argv[3]) == "ignore-term";
        if (ignoreTerm)
            std::signal(SIGTERM, SIG_IGN);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
        int tick = 0;
        while (std::chrono::steady_clock::now() < end) {
            // Each tick carries the monotonic time it was written at, so a
            // test can tell a line written after a pause from one still in
            // the pipe.
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
            writeText(STDOUT_FILENO,
                      "tick " + std::to_string(++tick) + " " + std::to_string(now.count()) + "\n");
            sleepMs(50);
        }
        return 0;
    }
    if (mode == "stdin") {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        writeText(STDOUT_FILENO, "stdin " + std::to_string(n) + "\n");
        return 0;
    }
    if (mode == "fds") {
        // Lists the descriptors beyond stdin/stdout/stderr that the child got.
        DIR *dir = ::opendir("/proc/self/fd");
        if (!dir)
            return 65;
        const int own = ::dirfd(dir);
        while (const dirent *entry = ::readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != own)
                writeText(STDOUT_FILENO, std::to_string(fd) + "\n");
        }
        ::closedir(dir);
        return 0;
    }
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            writeAll(STDOUT_FILENO, argv[i], std::strlen(argv[i]) + 1);
        return 0;
    }
    return 64;
}
