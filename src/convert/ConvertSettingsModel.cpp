/*
 * Holds the convert panel's choices and turns them into per-file remux, re-encode and audio plans.
 * Changes pass through assign, which reports whether a field really changed, and end in
 * afterChange, which stores the last-used preset, restarts the keyframe lookup when its key moves,
 * and emits changed. Nothing is stored as last-used by afterChange until appear has set
 * hasAppeared_. currentPreset and apply are the two directions between fields and preset, and
 * apply also clears what belongs to a single file. Plans are built on request from the current
 * fields, so they need no invalidation.
 */
#include "convert/ConvertSettingsModel.h"

#include "services/FileExtension.h"
#include "transcode/common/StreamingSetting.h"
#include "media/KeyframeProbe.h"
#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "services/SettingsStore.h"
#include "convert/ConvertSettingsModelSections.h"
#include "transcode/common/ConvertResolutionOptions.h"
#include "transcode/engine/StreamingOptimization.h"
#include "transcode/engine/TranscodeEngine.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace convertsettings;

namespace {

// Yields an empty list without metadata, so metadata arriving later, say from none to {1, 2},
// counts as a track change in setSelection.
QList<qint64> trackIDs(const MediaItem &item)
{
    QList<qint64> ids;
    if (item.metadata)
        for (const AudioTrackInfo &track : item.metadata->audioTracks)
            ids << track.id;
    return ids;
}

// The order is kept, and lists compare element by element, so the same files in a new order count
// as a new selection.
QList<QUuid> itemIDs(const QList<MediaItem> &items)
{
    QList<QUuid> ids;
    for (const MediaItem &item : items)
        ids << item.id;
    return ids;
}

} // namespace

// Besides listing the choices, this is the whitelist apply checks stored container names against.
const QStringList &ConvertSettingsModel::containers()
{
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};
    return list;
}

ConvertSettingsModel::ConvertSettingsModel(const TranscodeEngine &engine, QObject *parent)
    : ConvertSettingsModel(engine, Dependencies{}, parent)
{
}

// Both pointers to outside state, engine_ and defaults_, are references, so the engine and the
// settings store must outlive the model. defaults_ is declared before presetStore_ in the class
// and must stay so, because the preset store is built from its address.
ConvertSettingsModel::ConvertSettingsModel(const TranscodeEngine &engine, Dependencies dependencies, QObject *parent)
    : QObject(parent), engine_(engine),
      defaults_(dependencies.defaults ? *dependencies.defaults : SettingsStore::standard()),
      presetStore_(&defaults_),
      keyframeLookup_(dependencies.keyframeLookup ? std::move(dependencies.keyframeLookup)
                                                  : KeyframeLookup(&probeKeyframeRangeAsync))
{
    optimizeForStreaming_ = optimizeForStreamingSetting(defaults_);
    customPresets_ = presetStore_.loadCustom();
    completionAction_ = ConvertCompletionAction::saved(defaults_);
    // Baseline for afterChange: a preset is written only once it differs from this snapshot of the
    // initial field values.
    storedPreset_ = currentPreset();
    // Single shot, so one timeout runs one lookup instead of repeating at each interval.
    keyframeTimer_.setSingleShot(true);
    keyframeTimer_.setInterval(dependencies.keyframeDebounceMs);
    connect(&keyframeTimer_, &QTimer::timeout, this, &ConvertSettingsModel::runKeyframeLookup);
}

// Common end of a change. Pass true when a field that currentPreset reads may have changed; false
// skips building and comparing the preset for fields it does not contain, such as the trim texts.
void ConvertSettingsModel::afterChange(bool presetMayChange)
{
    if (presetMayChange && hasAppeared_) {
        const ConvertPreset preset = currentPreset();
        // Comparing with the last stored preset avoids a write when a change leaves the preset
        // fields as they were. storedPreset_ is updated first so that it matches what is then
        // saved.
        if (preset != storedPreset_) {
            storedPreset_ = preset;
            presetStore_.saveLastUsed(preset);
        }
    }
    // The key stands for the inputs of the lookup, so changes that leave it alone do not disturb a
    // lookup already scheduled or running.
    if (hasAppeared_ && keyframeTaskKey() != keyframeKey_)
        restartKeyframeTask();
    // Emitted last, when the fields are settled and the preset is stored, because directly
    // connected slots run inside this call and read the model again.
    Q_EMIT changed();
}

// --- inputs ----------------------------------------------------------------------

void ConvertSettingsModel::setSelection(const MediaItem &item, const QList<MediaItem> &items)
{
    // An empty list means the focused file alone, so after a first call items_ holds at least one
    // entry and ensureExtractableFormat can rely on a size of 1 for a single file.
    const QList<MediaItem> selection = items.isEmpty() ? QList<MediaItem>{item} : items;
    // Both comparisons need the old item_ and items_, so they must come before the assignments
    // below.
    const bool idsChanged = itemIDs(selection) != itemIDs(items_);
    const bool tracksChanged = trackIDs(item) != trackIDs(item_);
    // Whole items are compared, not just ids: an item whose other data changed still goes through,
    // and listeners hear of it.
    if (item == item_ && selection == items_)
        return;
    item_ = item;
    items_ = selection;
    if (hasAppeared_ && idsChanged) {
        // The order matters: reloading goes through apply, which clears the chosen track, and the
        // sync then picks one from the new focused file.
        reloadLastUsedPreset();
        syncSelectedAudioTrack();
    } else if (hasAppeared_ && tracksChanged) {
        // The same files, but the focused one now shows other tracks. The user's settings stay;
        // just the chosen track has to be checked again.
        syncSelectedAudioTrack();
    }
    afterChange(true);
}

void ConvertSettingsModel::setInitialMode(const std::optional<ConvertProcessingMode> &mode)
{
    if (!assign(initialMode_, mode))
        return;
    // Clearing the initial mode leaves the current mode alone. A set one is kept, since
    // reloadLastUsedPreset imposes it again after each reload.
    if (initialMode_)
        mode_ = *initialMode_;
    afterChange(true);
}

void ConvertSettingsModel::appear()
{
    // Set before the reload, because afterChange neither stores a preset nor starts a lookup while
    // this is false.
    hasAppeared_ = true;
    reloadLastUsedPreset();
    syncSelectedAudioTrack();
    // Forgetting the last key makes the closing afterChange start a lookup again for any non-empty
    // key, even if the inputs are the same as the last time the panel was shown.
    keyframeKey_.clear();
    afterChange(true);
}

void ConvertSettingsModel::reloadLastUsedPreset()
{
    // apply sets the mode from the stored preset, so the initial mode has to be put back
    // afterwards. With remux stored and audioOnly as the initial mode, the second afterChange sees
    // the difference and, once the panel has appeared, stores audioOnly as last-used.
    apply(presetStore_.loadLastUsed());
    if (initialMode_)
        mode_ = *initialMode_;
    afterChange(true);
}

// --- setters ---------------------------------------------------------------------

void ConvertSettingsModel::setMode(ConvertProcessingMode mode)
{
    // Pattern for the plain setters: assign returns false for an equal value, which then causes no
    // store and no signal. The flag given to afterChange is true for fields that are part of the
    // preset and false for the others.
    if (assign(mode_, mode))
        afterChange(true);
}

void ConvertSettingsModel::selectMode(ConvertProcessingMode mode)
{
    // Two separate statements, because joining the assign calls with || would skip clearing the
    // message whenever the mode changed. The empty optional is spelled out since assign deduces
    // one type from both arguments and std::nullopt would not match.
    const bool changedMode = assign(mode_, mode);
    const bool clearedMessage = assign(enqueuedMessage_, std::optional<LocalizedMessage>());
    if (changedMode || clearedMessage)
        afterChange(true);
}

void ConvertSettingsModel::setContainer(const QString &container)
{
    if (assign(container_, container))
        afterChange(true);
}

void ConvertSettingsModel::setAudioPolicyChoice(ConvertAudioPolicyChoice choice)
{
    if (assign(audioPolicyChoice_, choice))
        afterChange(true);
}

void ConvertSettingsModel::setExcludedAudioIndices(const QSet<qint64> &indices)
{
    if (assign(excludedAudioIndices_, indices))
        afterChange(false);
}

void ConvertSettingsModel::toggleTrack(qint64 id, bool wasKept)
{
    // Works from the state the row was drawn with instead of flipping the set, so handling the
    // same click twice gives the same result. The set holds exclusions: a kept track that is
    // clicked goes in, an excluded one comes out.
    QSet<qint64> indices = excludedAudioIndices_;
    if (wasKept)
        indices.insert(id);
    else
        indices.remove(id);
    setExcludedAudioIndices(indices);
}

void ConvertSettingsModel::setEnqueuedMessage(const std::optional<LocalizedMessage> &message)
{
    if (assign(enqueuedMessage_, message))
        afterChange(false);
}

void ConvertSettingsModel::setReencodeContainer(const QString &container)
{
    if (assign(reencodeContainer_, container))
        afterChange(true);
}

void ConvertSettingsModel::setVideoEncoder(VideoEncoder encoder)
{
    if (assign(videoEncoder_, encoder))
        afterChange(true);
}

void ConvertSettingsModel::setReencodeTargetHeight(const std::optional<int> &height)
{
    if (assign(reencodeTargetHeight_, height))
        afterChange(true);
}

void ConvertSettingsModel::setReencodeTargetMode(ConvertReencodeTargetMode mode)
{
    if (assign(reencodeTargetMode_, mode))
        afterChange(true);
}

void ConvertSettingsModel::setRatioPercent(double percent)
{
    if (assign(ratioPercent_, percent))
        afterChange(true);
}

void ConvertSettingsModel::setCapMB(double megabytes)
{
    if (assign(capMB_, megabytes))
        afterChange(true);
}

void ConvertSettingsModel::setManualKbps(double kbps)
{
    if (assign(manualKbps_, kbps))
        afterChange(true);
}

void ConvertSettingsModel::setAudioPickChoice(ConvertAudioPickChoice choice)
{
    if (assign(audioPickChoice_, choice))
        afterChange(true);
}

void ConvertSettingsModel::setAudioOrdinal(int ordinal)
{
    if (assign(audioOrdinal_, ordinal))
        afterChange(true);
}

void ConvertSettingsModel::setSelectedAudioTrackID(const std::optional<qint64> &id)
{
    if (!assign(selectedAudioTrackID_, id))
        return;
    // Runs before afterChange so that the plan sees the new track, and a fallback from
    // pass-through is already in place when the preset is compared.
    ensureExtractableFormat();
    afterChange(true);
}

void ConvertSettingsModel::setAudioFormatOption(ConvertAudioFormatOption option)
{
    if (assign(audioFormatOption_, option))
        afterChange(true);
}

void ConvertSettingsModel::setOptimizeForStreaming(bool value)
{
    if (!assign(optimizeForStreaming_, value))
        return;
    // Kept under its own settings key and not in the preset, which is why afterChange gets false
    // and apply leaves it untouched.
    defaults_.setBool(optimizeForStreamingKey, value);
    afterChange(false);
}

void ConvertSettingsModel::setCustomPresets(const QList<NamedConvertPreset> &presets)
{
    if (assign(customPresets_, presets))
        afterChange(false);
}

void ConvertSettingsModel::setCompletionAction(ConvertCompletionAction::Kind action)
{
    if (!assign(completionAction_, action))
        return;
    ConvertCompletionAction::setSaved(defaults_, action);
    afterChange(false);
}

void ConvertSettingsModel::setTrimEnabled(bool enabled)
{
    if (!assign(trimEnabled_, enabled))
        return;
    // Filled before afterChange so that the signal and the keyframe key already see the end. An
    // end typed earlier is kept, and switching the trim off does not clear it.
    if (enabled && trimEndText_.isEmpty())
        trimEndText_ = formatClockMilliseconds(durationOf(item_));
    afterChange(false);
}

void ConvertSettingsModel::setTrimStartText(const QString &text)
{
    if (assign(trimStartText_, text))
        afterChange(false);
}

void ConvertSettingsModel::setTrimEndText(const QString &text)
{
    if (assign(trimEndText_, text))
        afterChange(false);
}

// --- presets ---------------------------------------------------------------------------

ConvertPreset ConvertSettingsModel::currentPreset() const
{
    // Counterpart of apply: a field added to one must be added to the other. A field missing here
    // would also go unnoticed by afterChange, which compares these snapshots to decide whether to
    // save. Track ids, exclusions and trim stay out because they belong to one file.
    ConvertPreset preset;
    preset.mode = ConvertOptions::rawValue(mode_);
    preset.container = container_;
    preset.audioPolicy = ConvertOptions::rawValue(audioPolicyChoice_);
    preset.reencodeContainer = reencodeContainer_;
    preset.videoEncoder = videoEncoder_ == VideoEncoder::hevc ? QStringLiteral("hevc") : QStringLiteral("h264");
    preset.reencodeTargetHeight = reencodeTargetHeight_;
    preset.reencodeTargetMode = ConvertOptions::rawValue(reencodeTargetMode_);
    preset.ratioPercent = ratioPercent_;
    preset.capMB = capMB_;
    preset.manualKbps = manualKbps_;
    preset.audioPickChoice = ConvertOptions::rawValue(audioPickChoice_);
    preset.audioOrdinal = audioOrdinal_;
    preset.audioFormat = ConvertOptions::rawValue(audioFormatOption_);
    return preset;
}

// Reads the preset defensively, since stored texts may name a value that is not known here: such a
// mode becomes remux, a container outside containers() takes the default preset's, and any encoder
// other than "hevc" becomes h264. Fields are written directly rather than through the setters, so
// listeners get one signal after the whole set instead of one per field.
void ConvertSettingsModel::apply(const ConvertPreset &preset)
{
    mode_ = ConvertOptions::fromRawValue<ConvertProcessingMode>(preset.mode).value_or(ConvertProcessingMode::remux);
    container_ = containers().contains(preset.container) ? preset.container : ConvertPreset::defaultPreset().container;
    audioPolicyChoice_ =
        ConvertOptions::fromRawValue<ConvertAudioPolicyChoice>(preset.audioPolicy).value_or(ConvertAudioPolicyChoice::all);
    // Exclusions are track ids of one file, and the result line speaks of an earlier action, so
    // neither carries over to the new settings.
    excludedAudioIndices_.clear();
    enqueuedMessage_.reset();
    reencodeContainer_ = containers().contains(preset.reencodeContainer) ? preset.reencodeContainer
                                                                         : ConvertPreset::defaultPreset().reencodeContainer;
    videoEncoder_ = preset.videoEncoder == QStringLiteral("hevc") ? VideoEncoder::hevc : VideoEncoder::h264;
    // A height that is not among the offered options is dropped, leaving no target height.
    reencodeTargetHeight_ = preset.reencodeTargetHeight && isConvertResolutionOption(preset.reencodeTargetHeight)
                                ? preset.reencodeTargetHeight
                                : std::nullopt;
    reencodeTargetMode_ = ConvertOptions::fromRawValue<ConvertReencodeTargetMode>(preset.reencodeTargetMode)
                              .value_or(ConvertReencodeTargetMode::ratio);
    ratioPercent_ = preset.ratioPercent;
    capMB_ = preset.capMB;
    manualKbps_ = preset.manualKbps;
    trimEnabled_ = false;
    trimStartText_ = QStringLiteral("0:00");
    // Left empty on purpose: setTrimEnabled fills the end with the duration of the file that is
    // focused when the trim is switched on.
    trimEndText_.clear();
    snappedStart_.reset();
    audioPickChoice_ = ConvertOptions::fromRawValue<ConvertAudioPickChoice>(preset.audioPickChoice)
                           .value_or(ConvertAudioPickChoice::defaultTrack);
    audioOrdinal_ = preset.audioOrdinal;
    // Callers that need a track afterwards run syncSelectedAudioTrack, as setSelection and appear
    // do.
    selectedAudioTrackID_.reset();
    audioFormatOption_ = ConvertOptions::fromRawValue<ConvertAudioFormatOption>(preset.audioFormat)
                             .value_or(ConvertAudioFormatOption::passthrough);
    afterChange(true);
}

void ConvertSettingsModel::applyChosenPreset(const ConvertPreset &preset)
{
    // apply stores the preset just when the panel has appeared and the fields differ from
    // storedPreset_; the explicit save below also covers the other cases.
    apply(preset);
    presetStore_.saveLastUsed(preset);
}

void ConvertSettingsModel::addCustomPreset(const QString &name)
{
    // The store returns the updated list, which becomes the model's copy, so the two stay in step.
    // Deleting works the same way.
    setCustomPresets(presetStore_.addCustom(name, currentPreset()));
}

void ConvertSettingsModel::deleteCustomPreset(const QString &id)
{
    setCustomPresets(presetStore_.deleteCustom(id));
}

// --- reactions -------------------------------------------------------------------------------

void ConvertSettingsModel::syncSelectedAudioTrack()
{
    // Keeps a chosen id that the focused file still has, and otherwise takes the default track or
    // else the first. For tracks 1 and 2 with 2 as default, a chosen 5 becomes 2; with no default
    // it becomes 1. Without tracks the choice is cleared.
    const QList<AudioTrackInfo> tracks = focusedAudioTracks();
    if (tracks.isEmpty()) {
        if (assign(selectedAudioTrackID_, std::optional<qint64>()))
            afterChange(false);
        return;
    }
    const bool stillThere = selectedAudioTrackID_
                            && std::any_of(tracks.begin(), tracks.end(), [&](const AudioTrackInfo &track) {
                                   return track.id == *selectedAudioTrackID_;
                               });
    if (!stillThere) {
        const auto defaultTrack = std::find_if(tracks.begin(), tracks.end(),
                                               [](const AudioTrackInfo &track) { return track.isDefault; });
        // Assigned directly instead of through setSelectedAudioTrackID, as the format check and
        // the notification follow below for both outcomes. tracks is not empty here, so first() is
        // valid.
        selectedAudioTrackID_ = defaultTrack != tracks.end() ? defaultTrack->id : tracks.first().id;
    }
    ensureExtractableFormat();
    afterChange(false);
}

void ConvertSettingsModel::ensureExtractableFormat()
{
    // With several files pass-through is judged for each one, so a single unsuitable track must
    // not change the format for all.
    if (items_.size() != 1)
        return;
    // No extension is requested, which asks for a plain copy of the track; a plan with an output
    // extension means that copy is possible.
    const ConvertAudioExtractPlan passthrough = ConvertAudioExtractPlan::make(item_, audioTrackPick(), std::nullopt);
    if (passthrough.outputExtension)
        return;
    // Goes one way: a later track that can be copied does not bring pass-through back. The setter
    // is used so that the new format is stored in the last-used preset too.
    if (audioFormatOption_ == ConvertAudioFormatOption::passthrough)
        setAudioFormatOption(ConvertAudioFormatOption::aac);
}

// --- plans ---------------------------------------------------------------------------------

ConvertRemuxAudioSelection ConvertSettingsModel::remuxAudioSelection() const
{
    switch (audioPolicyChoice_) {
    case ConvertAudioPolicyChoice::all:
        return ConvertRemuxAudioSelection::all();
    case ConvertAudioPolicyChoice::defaultOnly:
        return ConvertRemuxAudioSelection::defaultOnly();
    case ConvertAudioPolicyChoice::none:
        return ConvertRemuxAudioSelection::none();
    case ConvertAudioPolicyChoice::custom:
        // The excluded ids were picked from the focused file's tracks and mean nothing for other
        // files, so a batch keeps all tracks.
        return isBatch() ? ConvertRemuxAudioSelection::all()
                         : ConvertRemuxAudioSelection::excluding(excludedAudioIndices_);
    }
    return ConvertRemuxAudioSelection::all();
}

ConvertAudioTrackPick ConvertSettingsModel::audioTrackPick() const
{
    switch (audioPickChoice_) {
    case ConvertAudioPickChoice::defaultTrack:
        return ConvertAudioTrackPick::defaultTrack();
    case ConvertAudioPickChoice::ordinal:
        return ConvertAudioTrackPick::ordinal(audioOrdinal_);
    case ConvertAudioPickChoice::explicitTrack:
        // A track id belongs to one file, so it counts just outside a batch and when one is
        // chosen; otherwise the default track is used.
        if (!isBatch() && selectedAudioTrackID_)
            return ConvertAudioTrackPick::explicitIndex(*selectedAudioTrackID_);
        return ConvertAudioTrackPick::defaultTrack();
    }
    return ConvertAudioTrackPick::defaultTrack();
}

ConvertReencodeTarget ConvertSettingsModel::reencodeTarget() const
{
    // Ratio and bitrate go through wholeNumberPart, while the cap is passed on as it stands. The
    // return after the switch covers a value outside the enum and repeats the field's initial
    // ratio of 50.
    switch (reencodeTargetMode_) {
    case ConvertReencodeTargetMode::ratio:
        return ConvertReencodeTarget::ratio(wholeNumberPart(ratioPercent_));
    case ConvertReencodeTargetMode::cap:
        return ConvertReencodeTarget::cap(capMB_);
    case ConvertReencodeTargetMode::manualKbps:
        return ConvertReencodeTarget::manual(wholeNumberPart(manualKbps_));
    }
    return ConvertReencodeTarget::ratio(50);
}

ConvertRemuxPlan ConvertSettingsModel::remuxPlan(const MediaItem &item) const
{
    return ConvertRemuxPlan::make(item, container_, remuxAudioSelection(), engine_);
}

ConvertReencodePlan ConvertSettingsModel::reencodePlan(const MediaItem &item) const
{
    return ConvertReencodePlan::make(item, reencodeTarget(), reencodeTargetHeight_, videoEncoder_, reencodeContainer_,
                                     engine_);
}

ConvertAudioExtractPlan ConvertSettingsModel::audioPlan(const MediaItem &item) const
{
    return ConvertAudioExtractPlan::make(item, audioTrackPick(), ConvertOptions::fileExtension(audioFormatOption_));
}

QList<std::pair<MediaItem, ConvertRemuxPlan>> ConvertSettingsModel::remuxPlans() const
{
    // One pair per selected file in selection order, including files that cannot be converted; the
    // convertible variants drop those.
    QList<std::pair<MediaItem, ConvertRemuxPlan>> pairs;
    for (const MediaItem &item : items_)
        pairs.append({item, remuxPlan(item)});
    return pairs;
}

QList<std::pair<MediaItem, ConvertReencodePlan>> ConvertSettingsModel::reencodePlans() const
{
    QList<std::pair<MediaItem, ConvertReencodePlan>> pairs;
    for (const MediaItem &item : items_)
        pairs.append({item, reencodePlan(item)});
    return pairs;
}

QList<std::pair<MediaItem, ConvertAudioExtractPlan>> ConvertSettingsModel::audioPlans() const
{
    QList<std::pair<MediaItem, ConvertAudioExtractPlan>> pairs;
    for (const MediaItem &item : items_)
        pairs.append({item, audioPlan(item)});
    return pairs;
}

QList<std::pair<MediaItem, ConvertRemuxPlan>> ConvertSettingsModel::convertibleRemuxPlans() const
{
    QList<std::pair<MediaItem, ConvertRemuxPlan>> pairs = remuxPlans();
    // A remux is judged by its capability, whereas re-encode and audio plans carry a
    // blockedReason. batchRows uses the same tests for isSkipped, and they must stay alike, or
    // rows marked as skipped would disagree with the files that are converted.
    pairs.removeIf([](const auto &pair) { return !pair.second.capability.isCompatible(); });
    return pairs;
}

QList<std::pair<MediaItem, ConvertReencodePlan>> ConvertSettingsModel::convertibleReencodePlans() const
{
    QList<std::pair<MediaItem, ConvertReencodePlan>> pairs = reencodePlans();
    pairs.removeIf([](const auto &pair) { return pair.second.blockedReason.has_value(); });
    return pairs;
}

QList<std::pair<MediaItem, ConvertAudioExtractPlan>> ConvertSettingsModel::convertibleAudioPlans() const
{
    QList<std::pair<MediaItem, ConvertAudioExtractPlan>> pairs = audioPlans();
    pairs.removeIf([](const auto &pair) { return pair.second.blockedReason.has_value(); });
    return pairs;
}

QList<ConvertBatchRow> ConvertSettingsModel::batchRows() const
{
    QList<ConvertBatchRow> rows;
    // A single file has no list, so the result is empty rather than one row.
    if (!isBatch())
        return rows;
    for (const MediaItem &item : items_) {
        switch (mode_) {
        case ConvertProcessingMode::remux: {
            const ConvertRemuxPlan plan = remuxPlan(item);
            rows.append({item, !plan.capability.isCompatible(), plan.badges()});
            break;
        }
        case ConvertProcessingMode::reencode: {
            const ConvertReencodePlan plan = reencodePlan(item);
            rows.append({item, plan.blockedReason.has_value(), plan.badges()});
            break;
        }
        case ConvertProcessingMode::audioOnly: {
            const ConvertAudioExtractPlan plan = audioPlan(item);
            rows.append({item, plan.blockedReason.has_value(), plan.badges()});
            break;
        }
        }
    }
    return rows;
}
