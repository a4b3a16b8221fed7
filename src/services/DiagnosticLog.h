#pragma once

#include "services/KlemvoLogger.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The daily diagnostic file writer. One instance (`shared()`) for the app;
// tests make their own over a scratch folder. All file state lives on one
// private serial worker thread, so callers never wait for the disk unless
// they ask to (appendSynchronously, flush, pruneOldLogs).
class DiagnosticLog {
public:
    static constexpr qint64 maxBytesPerDay = 41'943'040;   // 40 MiB
    static constexpr qint64 retentionSeconds = 1'209'600;  // 14 days
    static constexpr qint64 maxFolderBytes = 104'857'600;  // 100 MiB

    // The folder of the running application: $XDG_DATA_HOME/Klemvo/Logs, or a
    // private per-user folder when there is no data folder.
    static QString defaultDirectory();
    static DiagnosticLog &shared();

    explicit DiagnosticLog(QString directory);
    ~DiagnosticLog();
    DiagnosticLog(const DiagnosticLog &) = delete;
    DiagnosticLog &operator=(const DiagnosticLog &) = delete;

    QString directory() const { return directory_; }

    // Time stamp and thread label ("main"/"bg") are taken at the call.
    void append(KlemvoLogger::Level level, const QString &category, const QString &message);
    // Waits until the line is written and the file synced to disk.
    void appendSynchronously(KlemvoLogger::Level level, const QString &category, const QString &message);
    // Test seam: a line with an explicit time and thread label.
    void appendAt(const QDateTime &time, const QString &threadLabel, KlemvoLogger::Level level,
                  const QString &category, const QString &message, bool synchronously);

    void flush();
    // Day files ("Klemvo-*.log"), oldest first by name.
    QStringList logFiles() const;
    // Age and folder-size limits, relative to `now`; runs on the writer thread.
    void pruneOldLogs(const QDateTime &now = QDateTime::currentDateTime());

    // The descriptor of the open day file of the shared instance, or -1.
    // Read without a lock by the fatal-signal handler.
    static std::atomic<int> crashDescriptor;

    // The one line format of the day file and of stderr: local time to the
    // millisecond, tag, category, thread label, message (continuation lines
    // indented by four spaces), ended by a line feed.
    static QByteArray formatLine(qint64 epochMilliseconds, const QString &threadLabel, KlemvoLogger::Level level,
                                 const QString &category, const QString &message);
    // "yyyy-MM-dd HH:mm:ss.SSS" and "yyyy-MM-dd" in local time.
    static QByteArray formatTimestamp(qint64 epochMilliseconds);
    static QByteArray formatDay(qint64 epochMilliseconds);
    // "main" on the process's main thread, else "bg".
    static QString currentThreadLabel();
    // The path of the day file for a given day text.
    QString dayFilePath(const QString &day) const;

private:
    struct FileState;
    void runOnQueue(std::function<void()> work, bool wait);
    void workerLoop();
    // The following run on the worker thread only.
    void writeLine(qint64 epochMilliseconds, const QString &threadLabel, KlemvoLogger::Level level,
                   const QString &category, const QString &message);
    void openFile(qint64 epochMilliseconds);
    void closeFile();
    void writeBytes(const QByteArray &bytes);
    void syncFile();
    void prune(qint64 nowEpochMilliseconds);

    QString directory_;
    std::unique_ptr<FileState> file_;
    bool publishesCrashDescriptor_ = false;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};
