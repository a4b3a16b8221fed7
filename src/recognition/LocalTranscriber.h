#pragma once

#include "models/LocalModelCatalogue.h"
#include "models/LocalModelDownloadTuning.h"
#include "recognition/LocalAIAudioExtraction.h"
#include "recognition/LocalSpeechEngine.h"
#include "recognition/TranscribeChoice.h"
#include "sibling/contract/TesselWhisperContract.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class LocalAIJobGate;

// The engines' throttle: forwards 0, values of 1 or more, and values at least
// 0.005 above the last forwarded one, clamped to 0...1. Reports come from
// engine threads; `deliver` is always called outside the lock.
class LocalProgressSink {
public:
    explicit LocalProgressSink(std::function<void(double)> deliver);
    void report(double value);
    // The model is ready: the next reports count from 0 again.
    void restart();

private:
    std::mutex mutex_;
    double last_ = -1.0;
    std::function<void(double)> deliver_;
};

// One on-device recognition of one media file. A main-thread model: views
// read `phase`, and on success `segments`, `usedModel` and
// `detectedLanguage`. Only one job runs an engine at a time, through the
// one-job gate held from the moment it is obtained to the job's end.
class LocalTranscriber : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { idle, waitingForOtherJob, extractingAudio, loadingModel, transcribing, succeeded, failed, cancelled };
        Kind kind = Kind::idle;
        double fraction = 0; // transcribing
        LocalizedMessage message; // failed: written in the interface language when shown

        static Phase of(Kind kind);
        static Phase transcribing(double fraction);
        static Phase failed(const LocalizedMessage &message);
        bool isTerminal() const;
        // The case name, as log lines show it: transcribing(fraction: 0.42).
        QString plainText() const;
        bool operator==(const Phase &other) const;
    };

    using Extraction = std::function<LocalAIAudio(const QString &path, const std::function<bool()> &isCancelled)>;
    struct Dependencies {
        LocalSpeechEngines engines;
        LocalAIJobGate *gate = nullptr;
        Extraction extract;
        ModelLog log;
        static Dependencies standard();
    };

    explicit LocalTranscriber(QObject *parent = nullptr);
    explicit LocalTranscriber(Dependencies dependencies, QObject *parent = nullptr);
    ~LocalTranscriber() override;

    // Runs the job on `path` once; `finished` is emitted when the phase is
    // terminal. Call once per transcriber.
    void start(const QString &path, const TranscribeChoice &choice);
    // The job notices and ends cancelled; nothing after it has ended.
    void cancel();

    Phase phase() const { return phase_; }
    const QList<TesselWhisperContract::Segment> &segments() const { return segments_; }
    std::optional<LocalModelID> usedModel() const { return usedModel_; }
    std::optional<QString> detectedLanguage() const { return detectedLanguage_; }

    // The language with the most characters of text; on equal totals the one
    // met first in segment order. Nothing when no segment has a language.
    static std::optional<QString> dominantLanguage(const std::vector<LocalSegment> &segments);

Q_SIGNALS:
    void phaseChanged();
    void segmentsChanged();
    void usedModelChanged();
    void detectedLanguageChanged();
    void finished();

private:
    struct Run;
    void setPhase(const Phase &phase);
    void acquired();
    void extracted(LocalAIAudio audio);
    void engineEnded(LocalSpeechResult result);
    void fail(const LocalizedMessage &message);
    void endCancelled();
    void end();

    Dependencies dependencies_;
    std::shared_ptr<Run> run_;
    Phase phase_;
    QList<TesselWhisperContract::Segment> segments_;
    std::optional<LocalModelID> usedModel_;
    std::optional<QString> detectedLanguage_;
};
