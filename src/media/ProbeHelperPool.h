#pragma once

#include "media/TranscodeError.h"
#include "services/ProcessRunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// A helper that died or ran out of time on a file, with the reason in the
// user's words. The same libraries in Klemvo's own process would likely
// crash or hang on that file too, so no in-process probe is tried after it.
class ProbeHelperFailure final : public TranscodeError {
public:
    explicit ProbeHelperFailure(const LocalizedMessage &message) : TranscodeError(Kind::ffmpegFailed, message) {}
    void raise() const override { throw *this; }
    ProbeHelperFailure *clone() const override { return new ProbeHelperFailure(*this); }
};

// A few long-lived children of our probe helper program, each answering one
// file at a time with ffprobe's JSON report. Probing a folder then costs one
// process start per helper instead of one per file, and a file that crashes
// a demuxer still crashes a child, never Klemvo: the child's file fails and
// the next request starts a fresh helper.
//
// Thread-safe: any number of threads may ask at once; at most `maxHelpers`
// files are probed at the same time, the other callers wait for a helper.
class ProbeHelperPool {
public:
    struct Settings {
        QString executable;
        int maxHelpers = 4;
        // A file not answered within this time fails and its helper is killed.
        std::chrono::milliseconds timeLimit = ProcessRunner::probeTimeLimit;
        // "NAME=value" entries added to the helpers' environment.
        QStringList extraEnvironment;
    };

    explicit ProbeHelperPool(Settings settings);
    // Ends the helpers. No request may be running.
    ~ProbeHelperPool();
    ProbeHelperPool(const ProbeHelperPool &) = delete;
    ProbeHelperPool &operator=(const ProbeHelperPool &) = delete;

    // The report of the file at `absolutePath`. Blocking. Throws
    // TranscodeError::ffmpegFailed without a message (as a failed ffprobe run
    // does; the libraries' reason goes to the log) when the helper could not
    // read the file, with a message when its answer was empty or garbled;
    // ProbeHelperFailure when it died on the file or ran out of time;
    // ProcessLaunchError when no helper can be started at all.
    QByteArray report(const QString &absolutePath);

    // Quitting: kills every helper, idle or busy; a file being probed fails
    // at once instead of holding its caller up to the time limit. A later
    // request starts a fresh helper.
    void stopAll();

    // The helpers running now, idle or busy.
    QList<qint64> processIds() const;

    // The pool the media probe uses; null when the helper program is not
    // installed (the probe then runs ffprobe for each file).
    static ProbeHelperPool *shared();

    // `<application dir>/bin/<helper>` (beside the bundled tools), else the
    // installed private program folder, else the build tree's copy.
    static std::optional<QString> helperPath();

private:
    struct Helper;
    struct State;
    Helper start();
    Helper acquire();
    void release(Helper helper);
    int retire(Helper helper);
    Settings settings_;
    std::unique_ptr<State> state_;
};
