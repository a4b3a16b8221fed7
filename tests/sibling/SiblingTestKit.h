#pragma once

#include "sibling/bridge/SiblingClock.h"
#include "sibling/bridge/SiblingLauncher.h"
#include "sibling/bridge/TesselWhisperClient.h"
#include "sibling/bridge/TesselWhisperDetector.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

// Time that passes only when the job sleeps: each sleep moves it on by the
// requested pause and then lets the test act at the new moment.
class FakeClock : public SiblingClock {
public:
    // A whole second of the real time, so records stamped by the stand-in
    // read as fresh.
    const double startTime = double(QDateTime::currentSecsSinceEpoch());

    double now() const override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void sleep(double seconds) override
    {
        double moment;
        {
            std::lock_guard lock(mutex_);
            now_ += seconds;
            moment = now_;
        }
        if (onTick)
            onTick(moment);
    }
    double elapsed() const { return now() - startTime; }

    std::function<void(double now)> onTick;

private:
    mutable std::mutex mutex_;
    double now_ = startTime;
};

// Runs the stand-in sibling with the launch address. `waitForIt` lets it
// finish its scripted answer before the job starts looking, so a job on a
// fake clock sees it at once.
class StandInLauncher : public SiblingLauncher {
public:
    StandInLauncher(QByteArray scenario, bool waitForIt, std::shared_ptr<SiblingClock> clock)
        : scenario_(std::move(scenario)), wait_(waitForIt), clock_(std::move(clock))
    {
    }

    bool open(const QUrl &address) override
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KLEMVO_STANDIN_SCENARIO"), QString::fromLatin1(scenario_));
        // A stand-in run to completion stamps its records with the job's
        // own (fake) time.
        if (wait_)
            environment.insert(QStringLiteral("KLEMVO_STANDIN_NOW"), QString::number(clock_->now(), 'f', 3));
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(KLEMVO_STANDIN_PATH));
        process.setArguments({address.toString(QUrl::FullyEncoded)});
        if (!wait_)
            return process.startDetached();
        process.start();
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }

private:
    QByteArray scenario_;
    bool wait_;
    std::shared_ptr<SiblingClock> clock_;
};

inline SiblingEnvironment standInEnvironment(const QByteArray &scenario, std::shared_ptr<SiblingClock> clock,
                                             bool waitForIt = true)
{
    SiblingEnvironment environment;
    environment.launcher = std::make_shared<StandInLauncher>(scenario, waitForIt, clock);
    environment.clock = std::move(clock);
    environment.installStatus = [] { return TesselWhisperDetector::InstallStatus::installed; };
    return environment;
}

inline QStringList jobFolders()
{
    return QDir(TesselWhisperDetector::jobsRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The folder of the one running job, and that job's identifier; nothing
// when there is not exactly one.
inline std::optional<std::pair<QDir, std::string>> runningJob()
{
    const QStringList folders = jobFolders();
    if (folders.size() != 1)
        return std::nullopt;
    const QDir dir(QDir(TesselWhisperDetector::jobsRoot()).filePath(folders.first()));
    QFile request(dir.filePath(QStringLiteral("request.json")));
    if (!request.open(QIODevice::ReadOnly))
        return std::nullopt;
    return std::pair{dir, nlohmann::json::parse(request.readAll().toStdString())["jobID"].get<std::string>()};
}

// Puts `bytes` into the running job's folder under `name` at once, through
// a rename, as the sibling does.
inline void writeRunningJobFile(const char *name, const QByteArray &bytes)
{
    const auto job = runningJob();
    if (!job)
        return;
    const QDir &dir = job->first;
    QFile file(dir.filePath(QString::fromLatin1(name) + ".tmp"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    QFile::remove(dir.filePath(QString::fromLatin1(name)));
    file.rename(dir.filePath(QString::fromLatin1(name)));
}

// Writes a record into the one running job as the sibling would, with that
// job's identifier.
inline void answerRunningJob(const char *name, nlohmann::json record)
{
    const auto job = runningJob();
    if (!job)
        return;
    record["jobID"] = job->second;
    record["contractVersion"] = 1;
    writeRunningJobFile(name, QByteArray::fromStdString(record.dump()));
}
