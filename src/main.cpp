#include "app/DesktopServices.h"
#include "app/LaunchRequest.h"
#include "assembly/AssembledApplication.h"
#include "services/AllocatorTuning.h"

#include <QApplication>
#include <QMessageLogContext>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Qt aborts (and leaves a core dump) when no window system can be reached.
// While the application object is made, Qt's messages wait: a fatal one ends
// the program with one line saying why and a plain error status; otherwise
// they go on to the handler that was there.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void holdOrExit(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, QByteArray(context.category ? context.category : "default"), message});
        return;
    }
    const bool named = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    std::fputs(named ? "klemvo: the display could not be reached; Klemvo needs a graphical session to open its window\n"
                     : "klemvo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                       "Klemvo needs a graphical session to open its window\n",
               stderr);
    std::_Exit(1);
}

std::unique_ptr<QApplication> makeApplicationOrExit(int &argc, char **argv)
{
    const QtMessageHandler before = qInstallMessageHandler(holdOrExit);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(before);
    for (const HeldMessage &held : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (before)
            before(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s\n", held.text.toLocal8Bit().constData());
    }
    return application;
}

} // namespace

int main(int argc, char **argv)
{
    AllocatorTuning::keepFreedMemoryForReuse();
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

    const std::unique_ptr<QApplication> application = makeApplicationOrExit(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("klemvo"));

    AssembledApplication klemvo(DesktopServices::standard());
    if (const std::optional<int> exitStatus = klemvo.claim(*parsed.request))
        return *exitStatus;
    klemvo.show(*parsed.request);
    QApplication::exec();
    return 0;
}
