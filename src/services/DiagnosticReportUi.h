#pragma once

#include <QString>

#include <optional>

// The dialogs the report export needs, kept behind an interface so the
// export itself stays free of widgets. The settings window provides the
// real one; tests provide a headless fake. Called on the main thread.
class DiagnosticReportUi {
public:
    virtual ~DiagnosticReportUi() = default;

    // A modal save dialog for a plain-text file, offering `suggestedFileName`
    // and showing `message`; folders may be created in it. Nothing when the
    // user cancels.
    virtual std::optional<QString> chooseSaveLocation(const QString &suggestedFileName,
                                                      const QString &message) = 0;

    // Shows the written file in the file manager.
    virtual void revealInFileManager(const QString &path) = 0;

    // A modal warning with one button.
    virtual void showWarning(const QString &message, const QString &informativeText) = 0;
};
