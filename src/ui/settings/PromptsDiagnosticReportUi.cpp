/*
 * Passes the log export's questions to the prompts and its reveal request to the desktop, keeping
 * shared ownership of both.
 */
#include "ui/settings/PromptsDiagnosticReportUi.h"

#include "app/DesktopServices.h"
#include "services/Prompts.h"

#include <QUrl>

PromptsDiagnosticReportUi::PromptsDiagnosticReportUi(std::shared_ptr<Prompts> prompts,
                                                     std::shared_ptr<DesktopServices> desktop)
    : prompts_(std::move(prompts))
    , desktop_(std::move(desktop))
{
}

std::optional<QString> PromptsDiagnosticReportUi::chooseSaveLocation(const QString &suggestedFileName,
                                                                    const QString &message)
{
    const std::optional<QUrl> chosen = prompts_->saveFile(message, suggestedFileName, std::nullopt);
    // A cancelled dialog and a location that is not a local file end alike, since the caller gets
    // a plain path.
    if (!chosen || !chosen->isLocalFile())
        return std::nullopt;
    return chosen->toLocalFile();
}

void PromptsDiagnosticReportUi::revealInFileManager(const QString &path)
{
    // The desktop may be null, and the reveal is then skipped.
    if (desktop_)
        desktop_->revealFiles({QUrl::fromLocalFile(path)});
}

void PromptsDiagnosticReportUi::showWarning(const QString &message, const QString &informativeText)
{
    prompts_->notice(message, informativeText);
}
