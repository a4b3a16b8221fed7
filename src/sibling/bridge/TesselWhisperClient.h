#pragma once

#include "recognition/TranscribeChoice.h"
#include "recognition/TranscribeOptions.h"
#include "sibling/contract/TesselWhisperContract.h"
#include "sibling/bridge/TesselWhisperDetector.h"
#include "services/LocalizedMessage.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class SiblingClock;
class SiblingLauncher;

// Where a sibling job stands, with what the sibling last said.
struct TesselWhisperPhase {
    enum class Kind {
        idle,
        checkingCapability,
        extractingAudio,
        waitingForLaunch,
        running,
        succeeded,
        failed,
        cancelled,
    };
    Kind kind = Kind::idle;
    QString step;                   // running: the sibling's word for the step
    double fraction = 0;            // running
    // running: the sibling's text; failed: the user message. Written in the
    // interface language when shown.
    std::optional<LocalizedMessage> message;

    bool operator==(const TesselWhisperPhase &) const = default;

    static TesselWhisperPhase of(Kind kind)
    {
        TesselWhisperPhase phase;
        phase.kind = kind;
        return phase;
    }
    static TesselWhisperPhase failed(const LocalizedMessage &message) { return {Kind::failed, {}, 0, message}; }
};

// The seams a sibling job reaches the world through.
struct SiblingEnvironment {
    std::shared_ptr<SiblingClock> clock;
    std::shared_ptr<SiblingLauncher> launcher;
    std::function<TesselWhisperDetector::InstallStatus()> installStatus;

    // Fills what is unset with the real clock, launcher and detector.
    SiblingEnvironment completed() const;
};

// Drives the sibling for speech recognition: asks what it can do, hands it
// one media file, follows the job and publishes the outcome. Lives on the
// main thread; each job runs on a thread of its own and hands every change
// back to the main thread in order.
class TesselWhisperClient : public QObject {
    Q_OBJECT

public:
    enum class CapabilityOutcome { ok, notInstalled, unreachable };
    Q_ENUM(CapabilityOutcome)

    explicit TesselWhisperClient(SiblingEnvironment environment = {}, QObject *parent = nullptr);
    // Waits for a running job's thread after telling it to stop waiting.
    ~TesselWhisperClient() override;

    const TesselWhisperPhase &phase() const { return phase_; }
    const QList<TesselWhisperContract::Segment> &segments() const { return segments_; }
    const std::optional<TranscribeOptions> &transcribeOptions() const { return transcribeOptions_; }
    const std::optional<QString> &usedModel() const { return usedModel_; }
    const std::optional<QString> &detectedLanguage() const { return detectedLanguage_; }
    const std::optional<QString> &jobDir() const { return jobDir_; }
    std::optional<QString> resultSummary() const;

    static constexpr double launchTimeout = 20;
    static constexpr double stallTimeout = 150;
    static constexpr double pollInterval = 0.4;

    // Ends with capabilityChecked.
    void checkCapability();
    // Ends with transcriptionEnded: the outcome is in phase().
    void transcribe(const QString &mediaPath, const std::optional<TranscribeChoice> &choice = std::nullopt);
    // Asks the sibling to stop the running transcription; the job still
    // ends by the sibling's answer or the time limits.
    void cancel();
    // Stops waiting at the next look at the folder, changing nothing and
    // leaving the folder in place; transcriptionEnded follows.
    void abandonWait();

Q_SIGNALS:
    void phaseChanged();
    void segmentsChanged();
    void transcribeOptionsChanged();
    void usedEngineChanged();
    void usedModelChanged();
    void detectedLanguageChanged();
    void jobDirChanged();
    void capabilityChecked(TesselWhisperClient::CapabilityOutcome outcome);
    void transcriptionEnded();

private:
    void setPhase(const TesselWhisperPhase &phase);
    void setJobDir(const std::optional<QString> &jobDir);
    void setTranscribeOptions(const std::optional<TranscribeOptions> &options);
    // The segments end by `mediaSeconds`, the length of the audio handed over.
    void takeSuccess(const TesselWhisperContract::Result &result, double mediaSeconds);
    void start(std::function<void()> work);
    void post(std::function<void()> change);

    CapabilityOutcome runCapability();
    void runTranscription(const QString &mediaPath, const std::optional<TranscribeChoice> &choice);

    SiblingEnvironment environment_;
    TesselWhisperPhase phase_;
    QList<TesselWhisperContract::Segment> segments_;
    std::optional<TranscribeOptions> transcribeOptions_;
    std::optional<QString> usedEngine_;
    std::optional<QString> usedModel_;
    std::optional<QString> detectedLanguage_;
    std::optional<QString> jobDir_;
    std::atomic<bool> abandoned_{false};
    std::thread worker_;
};

// Prepares a media file's audio for the sibling: 16 kHz mono 16-bit PCM WAV
// at `destination`. Returns its duration in seconds (0 when it cannot be
// measured), or the user-readable reason it failed.
namespace SiblingAudio {
struct Prepared {
    std::optional<double> durationSeconds;
    LocalizedMessage error;
};
Prepared prepare(const QString &source, const QString &destination);
double probeDuration(const QString &file);
} // namespace SiblingAudio
