#pragma once

#include "services/DiagnosticAppFacts.h"
#include "services/KlemvoLogger.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class DiagnosticLog;
class DiagnosticReportUi;
class FrameworkErrorLog;
class SettingsStore;

// The plain-text report a user exports from the settings window and sends
// to support: a header and six numbered sections (environment, application
// state, settings with secret-like values shown only by length, the day log
// files, framework errors of this run, a short guide). It is written only
// where the user saves it.
class DiagnosticReportExporter {
public:
    // Where the report's parts come from; the standard ones are the
    // application's shared instances.
    struct Sources {
        DiagnosticLog *log = nullptr;
        SettingsStore *settings = nullptr;
        FrameworkErrorLog *frameworkErrors = nullptr;
        std::function<QString()> systemInfoLines;
        // The export's own log lines (category "export").
        std::function<void(KlemvoLogger::Level, const QString &)> exportLog;
    };
    static Sources standardSources();

    explicit DiagnosticReportExporter(Sources sources = standardSources());

    // Main thread. Asks `ui` where to save; builds the report off the main
    // thread once the log writer has flushed; writes it atomically, then
    // reveals it, or logs the failure and shows a warning. `facts` is called
    // on the main thread after the user chose the file. `finished` (optional)
    // runs on the main thread at the end with whether a file was written.
    void exportReport(const std::function<DiagnosticAppFacts()> &facts,
                      std::shared_ptr<DiagnosticReportUi> ui,
                      std::function<void(bool written)> finished = {}) const;

    QString appStateText(const DiagnosticAppFacts &facts) const;
    // Any thread.
    QString buildReport(const QString &appStateText,
                        const QDateTime &now = QDateTime::currentDateTime()) const;
    QString settingsText() const;
    QString logFilesText() const;
    QString systemLogText() const;

    // Matches keys that name a secret ("key", "token", "secret", "password",
    // "passwd", "credential", "auth"), in any letter case.
    static std::optional<QRegularExpression> secretKeyPattern();
    // One "key = value" line of the settings section; `values` is the whole
    // settings object.
    static QString settingLine(const QString &key, const nlohmann::json &values,
                               const std::optional<QRegularExpression> &secretPattern);
    // "yyyyMMdd-HHmmss" of local time, whatever the user's locale.
    static QString fileNameStamp(const QDateTime &now = QDateTime::currentDateTime());
    static QString suggestedFileName(const QDateTime &now = QDateTime::currentDateTime());

private:
    Sources sources_;
};
