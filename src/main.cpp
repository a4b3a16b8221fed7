#include "app/DesktopServices.h"
#include "app/LaunchRequest.h"
#include "app/TerminationSignals.h"
#include "assembly/ApplicationViews.h"
#include "assembly/OfflineTranslation.h"
#include "recognition/InstalledSpeechEngines.h"
#include "sibling/TesselWhisperDetector.h"
#include "transcode/queue/QueueManager.h"
#include "ui/convert/ConvertCompletionAction.h"
#include "services/AllocatorTuning.h"
#include "services/Localization.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/shell/KlemvoApp.h"
#include "watch/WatchFolderManager.h"

#include <QApplication>
#include <QMessageLogContext>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

    // The workspaces of other areas, made where the whole application is put together.
    auto running = std::make_shared<KlemvoApp *>(nullptr);
    KlemvoApp::Options options = applicationOptions(DesktopServices::standard(), [running] { return *running; });
    KlemvoApp klemvo(options);
    *running = &klemvo;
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

    // Job folders of a run that quit mid-job, or whose wait was abandoned;
    // a day old, so none can belong to a job still being followed.
    TesselWhisperDetector::sweepStaleJobs();
    installOfflineTranslation();

    // The theme's palettes need a style that draws with them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TerminationSignals::installQuitHandlers();
    // The on-device recognition engines; their models go when the application quits.
    for (InstalledSpeechEngines::Release &release : InstalledSpeechEngines::install())
        klemvo.quitSequence().addRelease(release.name, std::move(release.run));
    klemvo.launch(*parsed.request);
    // The settings window's "选择…" asks for the watch-folder workspace here.
    klemvo.appState()->watchFolder().setFolderChooser([](const QString &message) -> std::optional<QString> {
        const std::optional<QUrl> chosen = DialogPrompts().chooseFolder(localized("选择"), message, std::nullopt);
        if (!chosen || !chosen->isLocalFile())
            return std::nullopt;
        return chosen->toLocalFile();
    });
    // What the convert workspace asked to happen once its queued batch has run dry.
    klemvo.appState()->queue().setCompletionAction(std::make_shared<ConvertCompletionAction>());
    QApplication::exec();
    return 0;
}
