#pragma once

#include "media/ConvertTimeRange.h"
#include "media/MediaItem.h"
#include "convert/ConvertCompletionAction.h"
#include "convert/ConvertOptions.h"
#include "convert/ConvertPlans.h"
#include "convert/ConvertPreset.h"
#include "convert/ConvertPresetStore.h"
#include "convert/ConvertStatus.h"
#include "services/LocalizedMessage.h"
#include "transcode/engine/VideoEncoder.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class TranscodeEngine;
class SettingsStore;

// One selected file with what converting it would do and how its row in the
// batch list reads.
struct ConvertBatchRow {
    MediaItem item;
    bool isSkipped = false;
    QList<ConvertRowBadge> badges;
};

// The state of the convert settings panel: the processing mode, the
// containers, the audio-track policy, the re-encode target, the extracted
// track and format, the lossless trim and the streaming flag, with the
// per-file plans derived from them. The thirteen preset fields are stored as
// the last-used preset on every change and applied again when the panel
// appears and whenever the list of selected files changes; the per-file
// fields (excluded tracks, chosen track, trim, result line) start afresh.
//
// Main thread. Every setter compares first and emits `changed` only on a
// real change; the views read the model again on `changed`.
class ConvertSettingsModel : public QObject {
    Q_OBJECT
public:
    // Looks up the last keyframe at or before a start; never fails (0).
    using KeyframeLookup = std::function<QFuture<double>(const QUrl &, double start)>;

    struct Dependencies {
        SettingsStore *defaults = nullptr; // SettingsStore::standard() when null
        KeyframeLookup keyframeLookup;    // probeKeyframeRangeAsync when empty
        int keyframeDebounceMs = 350;
    };

    static const QStringList &containers(); // "mp4", "mov", "mkv"

    ConvertSettingsModel(const TranscodeEngine &engine, Dependencies dependencies, QObject *parent = nullptr);
    explicit ConvertSettingsModel(const TranscodeEngine &engine, QObject *parent = nullptr);

    // --- inputs ------------------------------------------------------------------
    const MediaItem &item() const { return item_; }
    const QList<MediaItem> &items() const { return items_; }
    bool isBatch() const { return items_.size() >= 2; }
    // The focused file and the selection (the focused file alone when empty).
    // A new list of ids reloads the last-used preset; new tracks of the
    // focused file keep the chosen track valid.
    void setSelection(const MediaItem &item, const QList<MediaItem> &items);
    void setInitialMode(const std::optional<ConvertProcessingMode> &mode);
    // The panel is shown: applies the last-used preset and the initial mode.
    void appear();
    // A panel was shown over this model; one shown again keeps its choices.
    bool hasAppeared() const { return hasAppeared_; }

    // --- state ---------------------------------------------------------------------
    ConvertProcessingMode mode() const { return mode_; }
    void setMode(ConvertProcessingMode mode);
    // A mode card: the mode, and the result line goes (also for the current mode).
    void selectMode(ConvertProcessingMode mode);
    const QString &container() const { return container_; }
    void setContainer(const QString &container);
    ConvertAudioPolicyChoice audioPolicyChoice() const { return audioPolicyChoice_; }
    void setAudioPolicyChoice(ConvertAudioPolicyChoice choice);
    const QSet<qint64> &excludedAudioIndices() const { return excludedAudioIndices_; }
    void setExcludedAudioIndices(const QSet<qint64> &indices);
    // A track checkbox: `wasKept` is the state the row was drawn with.
    void toggleTrack(qint64 id, bool wasKept);
    // Written in the interface language whenever it is shown.
    const std::optional<LocalizedMessage> &enqueuedMessage() const { return enqueuedMessage_; }
    void setEnqueuedMessage(const std::optional<LocalizedMessage> &message);
    const QString &reencodeContainer() const { return reencodeContainer_; }
    void setReencodeContainer(const QString &container);
    VideoEncoder videoEncoder() const { return videoEncoder_; }
    void setVideoEncoder(VideoEncoder encoder);
    const std::optional<int> &reencodeTargetHeight() const { return reencodeTargetHeight_; }
    void setReencodeTargetHeight(const std::optional<int> &height);
    ConvertReencodeTargetMode reencodeTargetMode() const { return reencodeTargetMode_; }
    void setReencodeTargetMode(ConvertReencodeTargetMode mode);
    double ratioPercent() const { return ratioPercent_; }
    void setRatioPercent(double percent);
    double capMB() const { return capMB_; }
    void setCapMB(double megabytes);
    double manualKbps() const { return manualKbps_; }
    void setManualKbps(double kbps);
    ConvertAudioPickChoice audioPickChoice() const { return audioPickChoice_; }
    void setAudioPickChoice(ConvertAudioPickChoice choice);
    int audioOrdinal() const { return audioOrdinal_; }
    void setAudioOrdinal(int ordinal);
    const std::optional<qint64> &selectedAudioTrackID() const { return selectedAudioTrackID_; }
    void setSelectedAudioTrackID(const std::optional<qint64> &id);
    ConvertAudioFormatOption audioFormatOption() const { return audioFormatOption_; }
    void setAudioFormatOption(ConvertAudioFormatOption option);
    bool optimizeForStreaming() const { return optimizeForStreaming_; }
    // Also stores "convert.optimizeForStreaming", which every feature reads.
    void setOptimizeForStreaming(bool value);
    const QList<NamedConvertPreset> &customPresets() const { return customPresets_; }
    void setCustomPresets(const QList<NamedConvertPreset> &presets);
    ConvertCompletionAction::Kind completionAction() const { return completionAction_; }
    // Also stores "convert.completionAction" at once.
    void setCompletionAction(ConvertCompletionAction::Kind action);
    bool trimEnabled() const { return trimEnabled_; }
    // Switched on with an empty end: the end becomes the file's duration.
    void setTrimEnabled(bool enabled);
    const QString &trimStartText() const { return trimStartText_; }
    void setTrimStartText(const QString &text);
    const QString &trimEndText() const { return trimEndText_; }
    void setTrimEndText(const QString &text);
    const std::optional<double> &snappedStart() const { return snappedStart_; }

    // --- presets ---------------------------------------------------------------------
    ConvertPreset currentPreset() const;
    // Sets the thirteen fields (unknown texts take their fallbacks) and
    // clears the excluded tracks, the chosen track, the trim and the result line.
    void apply(const ConvertPreset &preset);
    // A preset chip: applies it and stores it as the last-used settings.
    void applyChosenPreset(const ConvertPreset &preset);
    // "存为预设…" and a chip's "删除这个预设".
    void addCustomPreset(const QString &name);
    void deleteCustomPreset(const QString &id);
    ConvertPresetStore &presetStore() { return presetStore_; }

    // --- reactions -------------------------------------------------------------------
    void reloadLastUsedPreset();
    // Keeps the chosen track on a track of the focused file.
    void syncSelectedAudioTrack();
    // With one file, a pass-through of a track that cannot be copied becomes M4A (AAC).
    void ensureExtractableFormat();

    // --- plan inputs and plans ------------------------------------------------------------
    ConvertRemuxAudioSelection remuxAudioSelection() const;
    ConvertAudioTrackPick audioTrackPick() const;
    ConvertReencodeTarget reencodeTarget() const;
    ConvertRemuxPlan remuxPlan(const MediaItem &item) const;
    ConvertReencodePlan reencodePlan(const MediaItem &item) const;
    ConvertAudioExtractPlan audioPlan(const MediaItem &item) const;
    QList<std::pair<MediaItem, ConvertRemuxPlan>> remuxPlans() const;
    QList<std::pair<MediaItem, ConvertReencodePlan>> reencodePlans() const;
    QList<std::pair<MediaItem, ConvertAudioExtractPlan>> audioPlans() const;
    QList<std::pair<MediaItem, ConvertRemuxPlan>> convertibleRemuxPlans() const;
    QList<std::pair<MediaItem, ConvertReencodePlan>> convertibleReencodePlans() const;
    QList<std::pair<MediaItem, ConvertAudioExtractPlan>> convertibleAudioPlans() const;
    // Only with two or more files; one per file for the current mode.
    QList<ConvertBatchRow> batchRows() const;

    // --- remux -----------------------------------------------------------------------
    QString sourceExtension() const;
    ConvertRemuxPlan focusedRemuxPlan() const;
    std::optional<QString> remuxBlockedReason() const;
    // "MP4", or "MKV（与源相同）" for the source's own container.
    QString containerTitle(const QString &container) const;
    QList<ConvertStatus> remuxSummary() const;
    QList<ConvertAudioPolicyChoice> audioPolicyChoices() const;
    // The audio tracks of the focused file (none without metadata).
    QList<AudioTrackInfo> focusedAudioTracks() const;
    bool showsTrimSection() const;
    bool showsStreamingSection() const; // for the current mode's container
    bool showsAudioTrackSection() const;

    // --- trim --------------------------------------------------------------------------
    std::optional<double> parsedTrimStart() const;
    std::optional<double> parsedTrimEnd() const;
    std::optional<QString> trimValidationMessage() const;
    std::optional<ConvertTimeRange> effectiveTrimRange() const;
    // Nothing while the range is complete but no verdict is due.
    std::optional<ConvertStatus> trimStatus() const;
    QString keyframeTaskKey() const;

    // --- re-encode -----------------------------------------------------------------------
    CompressionEstimator::Estimate reencodeEstimate() const;
    QList<ConvertStatus> reencodeBatchSummary() const;
    QString batchTargetHelp() const;
    bool showsUpscaleNote() const;

    // --- audio -------------------------------------------------------------------------
    ConvertAudioExtractPlan focusedAudioPlan() const;
    std::optional<QString> focusedPassthroughExtension() const;
    QList<ConvertAudioPickChoice> availableAudioPickChoices() const;
    QString audioFormatNote(ConvertAudioFormatOption option) const;
    bool isAudioFormatDisabled(ConvertAudioFormatOption option) const;
    QList<ConvertStatus> audioBatchSummary() const;

Q_SIGNALS:
    void changed();
    // Emitted when the keyframe lookup starts running ffprobe (tests count it).
    void keyframeLookupStarted();

private:
    template <typename T>
    bool assign(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    void afterChange(bool presetMayChange);
    void restartKeyframeTask();
    void runKeyframeLookup();
    void setSnapped(const std::optional<double> &snapped, bool probing);

    const TranscodeEngine &engine_;
    SettingsStore &defaults_;
    ConvertPresetStore presetStore_;
    KeyframeLookup keyframeLookup_;

    MediaItem item_;
    QList<MediaItem> items_;
    std::optional<ConvertProcessingMode> initialMode_;
    bool hasAppeared_ = false;

    ConvertProcessingMode mode_ = ConvertProcessingMode::remux;
    QString container_ = QStringLiteral("mp4");
    ConvertAudioPolicyChoice audioPolicyChoice_ = ConvertAudioPolicyChoice::all;
    QSet<qint64> excludedAudioIndices_;
    std::optional<LocalizedMessage> enqueuedMessage_;
    QString reencodeContainer_ = QStringLiteral("mp4");
    VideoEncoder videoEncoder_ = VideoEncoder::h264;
    std::optional<int> reencodeTargetHeight_;
    ConvertReencodeTargetMode reencodeTargetMode_ = ConvertReencodeTargetMode::ratio;
    double ratioPercent_ = 50;
    double capMB_ = 25;
    double manualKbps_ = 2500;
    ConvertAudioPickChoice audioPickChoice_ = ConvertAudioPickChoice::defaultTrack;
    int audioOrdinal_ = 1;
    std::optional<qint64> selectedAudioTrackID_;
    ConvertAudioFormatOption audioFormatOption_ = ConvertAudioFormatOption::passthrough;
    bool optimizeForStreaming_ = true;
    QList<NamedConvertPreset> customPresets_;
    ConvertCompletionAction::Kind completionAction_ = ConvertCompletionAction::Kind::none;
    bool trimEnabled_ = false;
    QString trimStartText_ = QStringLiteral("0:00");
    QString trimEndText_;
    std::optional<double> snappedStart_;
    bool isProbingKeyframe_ = false;

    ConvertPreset storedPreset_;
    QString keyframeKey_;
    quint64 keyframeGeneration_ = 0;
    QTimer keyframeTimer_;
};
