/*
 * Gathers log lines in memory so that a test can look them up by prefix. The recorder hands out a
 * function that appends under a mutex, and readers work on copies taken under the same mutex.
 */
#pragma once

#include "services/KlemvoLogger.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

namespace testsupport {

struct LogLine {
    KlemvoLogger::Level level;
    QString message;
};

// Collects the lines a model hands its injected log function, from any
// thread.
class LogRecorder {
public:
    std::function<void(KlemvoLogger::Level, const QString &)> function()
    {
        // The function holds a plain pointer to the recorder, so the recorder must outlive every
        // copy of it.
        return [this](KlemvoLogger::Level level, const QString &message) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, message});
        };
    }
    std::vector<LogLine> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    std::vector<LogLine> startingWith(const QString &prefix) const
    {
        std::vector<LogLine> result;
        // lines() locks and returns a copy, so this must not hold the mutex itself: std::mutex is
        // not recursive.
        for (const LogLine &line : lines()) {
            if (line.message.startsWith(prefix))
                result.push_back(line);
        }
        return result;
    }
    QStringList messagesStartingWith(const QString &prefix) const
    {
        QStringList found;
        for (const LogLine &line : startingWith(prefix))
            found << line.message;
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

} // namespace testsupport
