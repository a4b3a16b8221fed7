#pragma once

#include "recognition/TranscribeChoice.h"
#include "sibling/contract/TesselWhisperContract.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One speech recognition of one batch video, whichever backend runs it.
// A started job runs to its end (a run's stop waits for it); destroying the
// recogniser ends it. Main thread only.
class BatchRecognizer {
public:
    struct Outcome {
        enum class Kind { succeeded, failed, cancelled, noResult };
        Kind kind = Kind::noResult;
        QList<TesselWhisperContract::Segment> segments; // succeeded
        LocalizedMessage message;                       // failed
    };
    struct ProgressLabel {
        LocalizedMessage label;
        std::optional<double> fraction;
    };

    virtual ~BatchRecognizer() = default;
    // Starts the job once; `finished` is called on the main thread when it
    // has ended.
    virtual void start(const QUrl &video, const std::optional<TranscribeChoice> &choice,
                       std::function<void()> finished) = 0;
    // What the batch row shows for the job's current step; nothing keeps
    // the last text.
    virtual std::optional<ProgressLabel> progressLabel() const = 0;
    virtual Outcome outcome() const = 0;
};

namespace BatchRecognizers {
// The on-device recogniser (choice nothing: the menu's first choice).
std::unique_ptr<BatchRecognizer> local();
// The sibling application.
std::unique_ptr<BatchRecognizer> sibling();
} // namespace BatchRecognizers
