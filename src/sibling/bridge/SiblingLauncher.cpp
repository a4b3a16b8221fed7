/*
 * Hands a job address to the desktop through its command line tools. open() asks xdg-mime for the
 * scheme's handler and goes on only if it is the expected desktop entry. It then starts gio, or
 * xdg-open when gio is not found, as a detached process.
 */
#include "sibling/bridge/SiblingLauncher.h"

#include "services/KlemvoLogger.h"
#include "services/ProcessRunner.h"
#include "services/TesselWhisperApp.h"

#include <QProcess>

namespace {

class DesktopLauncher : public SiblingLauncher {
public:
    bool open(const QUrl &address) override
    {
        const auto xdgMime = ProcessRunner::toolPath(QStringLiteral("xdg-mime"));
        if (!xdgMime)
            return false;
        ProcessResult handler;
        try {
            handler = ProcessRunner::run(*xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                                    QStringLiteral("x-scheme-handler/tesselwhisper")},
                                         KlemvoLogger::Level::note);
        } catch (const ProcessLaunchError &) {
            return false;
        }
        // The tool ends its output with a newline, which would make the comparison fail untrimmed.
        if (handler.exitCode != 0
            || QString::fromUtf8(handler.standardOutput).trimmed() != QLatin1String(TesselWhisperApp::desktopFileName))
            return false;
        // Once gio is found its start decides the answer; xdg-open is not tried after a failed
        // start.
        if (const auto gio = ProcessRunner::toolPath(QStringLiteral("gio")))
            return QProcess::startDetached(*gio, {QStringLiteral("open"), address.toString(QUrl::FullyEncoded)});
        if (const auto xdgOpen = ProcessRunner::toolPath(QStringLiteral("xdg-open")))
            return QProcess::startDetached(*xdgOpen, {address.toString(QUrl::FullyEncoded)});
        return false;
    }
};

} // namespace

std::shared_ptr<SiblingLauncher> SiblingLauncher::desktop()
{
    return std::make_shared<DesktopLauncher>();
}
