#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the diagnostic report shows of the application at the moment of the
// export. The application model fills it on the main thread (the models it
// comes from live there); the report only formats it. Texts named "...Text"
// are the debug texts of values the report has no display form for.
struct DiagnosticAppFacts {
    struct ImportedItem {
        QString path;
        std::optional<QString> metadataText; // none while unread or when probing failed
    };

    struct QueueJob {
        QString statusText;
        int retryCount = 0;
        QString operationText;
        QString sourcePath;
        QString destinationPath;
    };

    struct BatchItem {
        QString stageText;
        QString path;
    };

    struct Batch {
        std::optional<QString> folderPath;
        std::optional<QString> outputFolderPath;
        QString scanStateText;
        bool running = false;
        bool paused = false;
        QString styleText;
        QList<BatchItem> items;
    };

    struct WatchActivity {
        bool failed = false;
        QDateTime time;
        QString fileName;
        QString message;
    };

    struct WatchFolder {
        bool configured = false; // a workspace folder is stored
        bool enabled = false;
        bool active = false;
        std::optional<QString> workspacePath;
        QString presetSummary;
        bool moveSourceAfterConversion = false;
        QString statusText;
        int waitingCount = 0;
        int handedToQueueCount = 0;
        int failedCount = 0;
        QList<WatchActivity> recentActivity;
    };

    QString mode; // the case name of the shown mode, e.g. "convert"
    std::optional<QString> updateFeed;
    std::optional<QString> updateConfigurationProblem;
    QList<ImportedItem> items;
    QList<QueueJob> queueJobs;
    Batch batch;
    WatchFolder watchFolder;
};
