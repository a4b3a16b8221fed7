#pragma once

#include "services/DiagnosticReportUi.h"

#include <memory>

class DesktopServices;
class Prompts;

// The log export's dialogs: the save dialog and the warning through the
// prompts, the reveal through the desktop.
class PromptsDiagnosticReportUi final : public DiagnosticReportUi {
public:
    PromptsDiagnosticReportUi(std::shared_ptr<Prompts> prompts, std::shared_ptr<DesktopServices> desktop);

    std::optional<QString> chooseSaveLocation(const QString &suggestedFileName, const QString &message) override;
    void revealInFileManager(const QString &path) override;
    void showWarning(const QString &message, const QString &informativeText) override;

private:
    std::shared_ptr<Prompts> prompts_;
    std::shared_ptr<DesktopServices> desktop_;
};
