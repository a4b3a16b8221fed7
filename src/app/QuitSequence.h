#pragma once

#include <QList>
#include <QString>

#include <functional>

// What runs, in order, while the application quits: a log line written to
// disk before anything else, then every running child (conversions, cut
// exports, automation jobs) is cancelled and waited for, so none outlives
// the app and their partial outputs are deleted, then the output names
// reserved for jobs that never wrote them (a job still waiting in the
// queue) are removed while still empty, then each loaded engine is
// released (waiting for work already on its queue), and last the
// diagnostic session ends, so the next launch finds no unclean-exit marker.
// Runs once; main thread.
class QuitSequence {
public:
    struct Release {
        QString name; // for the log
        std::function<void()> run;
    };

    // `endSession` and `logSynchronously` default to the shared diagnostic
    // session and log.
    QuitSequence();

    void addRelease(const QString &name, std::function<void()> run);
    const QList<Release> &releases() const { return releases_; }

    // Seams for tests.
    std::function<void(const QString &category, const QString &message)> logSynchronously;
    std::function<void()> endSession;
    std::function<void()> stopRunningWork;
    std::function<void()> removeEmptyReservations;

    // The whole sequence; later calls do nothing.
    void run();
    bool hasRun() const { return hasRun_; }

    inline static const QString lastLineCategory = QStringLiteral("session");
    static QString lastLineText();

private:
    QList<Release> releases_;
    bool hasRun_ = false;
};
