#include "app/LaunchRequest.h"
#include "app/TerminationSignals.h"
#include "ui/shell/KlemvoApp.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Klemvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KLEMVO_VERSION));

    // The command line is read before any window system is touched, so
    // `--help` and `--version` work on a machine without a display.
    const LaunchParseResult parsed = [&] {
        const QCoreApplication commandLine(argc, argv);
        return LaunchRequest::parse(QCoreApplication::arguments(), QDir::currentPath());
    }();
    if (!parsed.request) {
        std::fputs(parsed.message.toLocal8Bit().constData(), parsed.exitStatus == 0 ? stdout : stderr);
        return parsed.exitStatus;
    }

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("klemvo"));

    KlemvoApp klemvo;
    switch (klemvo.claim(*parsed.request)) {
    case KlemvoApp::Role::forwarded:
        return 0;
    case KlemvoApp::Role::failed:
        std::fprintf(stderr, "klemvo: the running instance did not answer: %s\n",
                     klemvo.forwardError().toLocal8Bit().constData());
        return 1;
    case KlemvoApp::Role::primary:
        break;
    }

    // The theme's palettes need a style that draws with them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TerminationSignals::installQuitHandlers();
    klemvo.launch(*parsed.request);
    QApplication::exec();
    return 0;
}
