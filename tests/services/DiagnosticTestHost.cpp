// A tiny application that runs a diagnostic session and then misbehaves on
// request, so the tests can watch what a crash, a kill or a hang leaves in
// the day file. Usage: host <data-home> <mode> [argument]
//   clean            start and end a session normally
//   wait             start, print "ready", run until killed; SIGTERM
//                    quits cleanly, as a desktop session's logout does
//   block <ms>       start, block the main thread, then quit cleanly
//   fault            start, then dereference a null pointer
//   throw            start, then let a C++ exception escape
#include "services/DiagnosticLog.h"
#include "services/DiagnosticSession.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <csignal>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

namespace {

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: host <data-home> clean|wait|block <ms>|fault|throw\n");
    std::exit(2);
}

// The session's first lines are written asynchronously; wait for them so
// the day file (and with it the crash descriptor) is open.
void waitForDayFile()
{
    DiagnosticLog::shared().flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        usage();
    ::setenv("XDG_DATA_HOME", argv[1], 1);
    // A crash must not leave core files behind in the test's folder.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    // SIGTERM is taken by one thread that quits cleanly; blocked before any
    // other thread starts, so none of them gets it.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &terminate, nullptr);

    QCoreApplication app(argc, argv);
    std::thread([&app, terminate] {
        int received = 0;
        if (sigwait(&terminate, &received) == 0) {
            QMetaObject::invokeMethod(&app, [&app] {
                DiagnosticSession::endSession();
                app.quit();
            }, Qt::QueuedConnection);
        }
    }).detach();
    QCoreApplication::setApplicationName(QStringLiteral("Klemvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    const QString mode = QString::fromLocal8Bit(argv[2]);

    DiagnosticSession::startSession();
    waitForDayFile();

    if (mode == QLatin1String("clean")) {
        DiagnosticSession::endSession();
        return 0;
    }
    if (mode == QLatin1String("wait")) {
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (mode == QLatin1String("block")) {
        if (argc < 4)
            usage();
        const int milliseconds = std::atoi(argv[3]);
        // Let the watchdog see an answered ping first, then stop answering.
        QTimer::singleShot(1500, &app, [&app, milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            // The recovery note is posted right behind this; quit after it.
            QTimer::singleShot(300, &app, [&app] {
                DiagnosticSession::endSession();
                app.quit();
            });
        });
        return app.exec();
    }
    if (mode == QLatin1String("fault")) {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
        return 0;
    }
    if (mode == QLatin1String("throw")) {
        throw std::runtime_error("the test host threw on purpose");
    }
    usage();
}
