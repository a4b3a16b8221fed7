/*
 * Supplies the log collector and the fake runner for tests of the preview proxy cache. Lines
 * gathers log lines under a lock so they can be filtered later. HeldRun blocks its calling thread
 * inside a run until the test releases it or a handle cancels it; runner, handles and test share
 * one mutex and one condition variable.
 */
#pragma once

#include "playback/PreviewProxyCache.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace proxytest {

// Log lines a cache hands its injected log function, from any thread.
class Lines {
public:
    // The returned function captures this, so the Lines object must outlive whatever holds the
    // function.
    std::function<void(const QString &)> function()
    {
        return [this](const QString &line) {
            std::lock_guard lock(mutex_);
            lines_ << line;
        };
    }
    QStringList startingWith(const QString &prefix) const
    {
        std::lock_guard lock(mutex_);
        QStringList found;
        for (const QString &line : lines_) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

// An ffmpeg stand-in the test finishes by hand: it "launches" at once, then
// waits until cancelled or released; released, it writes the output file
// named by its last argument and exits 0.
class HeldRun {
public:
    class Handle final : public TranscodeControlHandle {
    public:
        explicit Handle(HeldRun &run) : run_(run) {}
        void pause() override {}
        void resume() override {}
        void cancel() override
        {
            std::lock_guard lock(run_.mutex_);
            run_.cancelled_ = true;
            run_.changed_.notify_all();
        }

    private:
        HeldRun &run_;
    };

    ProcessResult operator()(const QString &, const QStringList &arguments,
                             const std::function<void(std::shared_ptr<TranscodeControlHandle>)> &onLaunch,
                             const std::function<void(const QString &)> &)
    {
        {
            std::lock_guard lock(mutex_);
            ++launches_;
            changed_.notify_all();
        }
        // Called with the mutex free, because the callback may cancel at once and cancel takes the
        // same non-recursive mutex.
        onLaunch(std::make_shared<Handle>(*this));
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a cancel made during onLaunch is not lost.
        changed_.wait(lock, [&] { return cancelled_ || released_; });
        // Cancel wins when both flags are set. It is cleared here, whereas released_ stays set and
        // lets later runs finish at once.
        if (cancelled_) {
            cancelled_ = false; // the next run starts fresh
            return ProcessResult{15, true, {}, {}};
        }
        QString output = arguments.last();
        output.remove(0, 5); // "file:"
        QFile file(output);
        file.open(QIODevice::WriteOnly);
        file.write("proxy");
        return ProcessResult{0, false, {}, {}};
    }

    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Counts launches since construction and gives up with false after 30 seconds. The count rises
    // before onLaunch, so true does not mean the handle has been delivered yet.
    bool waitForLaunches(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return launches_ >= count; });
    }
    int launches() const
    {
        std::lock_guard lock(mutex_);
        return launches_;
    }

private:
    // A mutex cannot be copied, so neither can HeldRun; a std::function has to refer to it through
    // a lambda or std::ref.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int launches_ = 0;
    bool cancelled_ = false;
    bool released_ = false;
};

} // namespace proxytest
