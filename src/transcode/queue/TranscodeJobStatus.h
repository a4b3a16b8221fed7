#pragma once

#include "services/LocalizedMessage.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// Where a job stands. Deliberately without equality: every assignment of a
// status is news to the views (a progress report of the same value too).
struct TranscodeJobStatus {
    struct Queued {};
    struct Running {
        double progress = 0;              // 0…1 of the job's progress base
        std::optional<double> speedFactor; // multiple of real time; absent right after a resume
    };
    struct Paused {
        double progress = 0;
    };
    struct Succeeded {
        QUrl destination;
        std::optional<qint64> fileSize;
        // What the user should know of the result; empty when nothing.
        // Kept to be written in the interface language when shown.
        LocalizedMessage notice;
    };
    struct Failed {
        // Why, kept to be written in the interface language when shown:
        // the queue outlives every change of language.
        LocalizedMessage message;
    };
    struct Cancelled {};

    std::variant<Queued, Running, Paused, Succeeded, Failed, Cancelled> value;

    static TranscodeJobStatus queued() { return {Queued{}}; }
    static TranscodeJobStatus running(double progress, std::optional<double> speedFactor = std::nullopt)
    {
        return {Running{progress, speedFactor}};
    }
    static TranscodeJobStatus paused(double progress) { return {Paused{progress}}; }
    static TranscodeJobStatus succeeded(QUrl destination, std::optional<qint64> fileSize, LocalizedMessage notice = {})
    {
        return {Succeeded{std::move(destination), fileSize, std::move(notice)}};
    }
    static TranscodeJobStatus failed(LocalizedMessage message) { return {Failed{std::move(message)}}; }
    static TranscodeJobStatus cancelled() { return {Cancelled{}}; }

    template <typename Case>
    const Case *as() const { return std::get_if<Case>(&value); }
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(value); }

    // succeeded, failed or cancelled.
    bool isFinished() const { return is<Succeeded>() || is<Failed>() || is<Cancelled>(); }
    // running or paused.
    bool isActive() const { return is<Running>() || is<Paused>(); }
    // The progress of an active job, 0 otherwise.
    double progress() const;

    // "running(progress: 0.5, speedFactor: 1.2)", for log lines only.
    QString logText() const;
};
