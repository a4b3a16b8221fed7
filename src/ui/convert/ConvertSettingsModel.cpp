/*
 * Keeps the convert settings for a focused file and its selection, and derives plans, status rows
 * and section visibility from them. Setters compare before writing, then run afterChange(), which
 * saves the last used preset, restarts the keyframe search when its inputs moved and emits
 * changed(). Plans are rebuilt from the current fields on each call, so they cannot go stale.
 * Saving through afterChange() and keyframe searches start with appear(). A typed trim start is
 * looked up after a delay, and a generation count drops results that arrive too late.
 */
#include "ui/convert/ConvertSettingsModel.h"

#include "transcode/StreamingSetting.h"
#include "media/KeyframeProbe.h"
#include "media/MediaDisplayText.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "services/SettingsStore.h"
#include "transcode/ConvertResolutionOptions.h"
#include "transcode/StreamingOptimization.h"
#include "transcode/TranscodeEngine.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using convertui::ColorRole;

namespace {

const QString checkmark = QStringLiteral("checkmark.circle.fill");
const QString info = QStringLiteral("info.circle.fill");
const QString triangle = QStringLiteral("exclamationmark.triangle.fill");

// Compared as a list by setSelection, so a reordering counts as a change too. Missing metadata
// gives the same empty list as a file without audio.
QList<qint64> trackIDs(const MediaItem &item)
{
    QList<qint64> ids;
    if (item.metadata)
        for (const AudioTrackInfo &track : item.metadata->audioTracks)
            ids << track.id;
    return ids;
}

// The order is kept, so the same files in another order count as a new selection.
QList<QUuid> itemIDs(const QList<MediaItem> &items)
{
    QList<QUuid> ids;
    for (const MediaItem &item : items)
        ids << item.id;
    return ids;
}

// Missing metadata and a NaN or infinite duration both read as 0, which showsTrimSection takes as
// nothing to trim.
double durationOf(const MediaItem &item)
{
    return item.metadata && std::isfinite(item.metadata->duration) ? item.metadata->duration : 0;
}

// asprintf formats with a point whatever the locale, so 2.04 becomes "2.0".
QString oneDecimal(double value)
{
    return QString::asprintf("%.1f", value);
}

} // namespace

// The containers apply() accepts from a preset. They are in lower case because containerTitle
// compares them with the lower-case suffix of the source; display code upper-cases them.
const QStringList &ConvertSettingsModel::containers()
{
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")};
    return list;
}

ConvertSettingsModel::ConvertSettingsModel(const TranscodeEngine &engine, QObject *parent)
    : ConvertSettingsModel(engine, Dependencies{}, parent)
{
}

// Settings and the keyframe lookup can be handed in; whatever is absent falls back to the standard
// store and probeKeyframeRangeAsync. The last used preset is not read here but in appear().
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
    // The baseline afterChange compares with, so a preset is written only once it differs from
    // this one.
    storedPreset_ = currentPreset();
    // Single shot, so a burst of restarts ends in one lookup after the last of them.
    keyframeTimer_.setSingleShot(true);
    keyframeTimer_.setInterval(dependencies.keyframeDebounceMs);
    connect(&keyframeTimer_, &QTimer::timeout, this, &ConvertSettingsModel::runKeyframeLookup);
}

// Writes the field only when the value differs and tells whether it did, which lets setters stay
// silent on a repeated value. Both arguments must deduce the same T, which is why callers spell
// out an empty std::optional<QString>().
template <typename T>
bool ConvertSettingsModel::assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The common end of the setters. Pass false when no field of currentPreset() was touched, which
// skips building and comparing a preset. Before appear() it does nothing but emit changed(), so
// early setup cannot overwrite the stored preset.
void ConvertSettingsModel::afterChange(bool presetMayChange)
{
    if (presetMayChange && hasAppeared_) {
        const ConvertPreset preset = currentPreset();
        if (preset != storedPreset_) {
            // Updated together with the write, so the next call with the same settings does not
            // save again.
            storedPreset_ = preset;
            presetStore_.saveLastUsed(preset);
        }
    }
    // The key covers the inputs of the search; a change to anything else, such as the trim end,
    // leaves the snapped start alone. The restart can emit changed() itself, so listeners may hear
    // it twice for one edit.
    if (hasAppeared_ && keyframeTaskKey() != keyframeKey_)
        restartKeyframeTask();
    Q_EMIT changed();
}

// --- inputs ----------------------------------------------------------------------

void ConvertSettingsModel::setSelection(const MediaItem &item, const QList<MediaItem> &items)
{
    // An empty list stands for the focused item alone, so items_ has at least one entry after a
    // call.
    const QList<MediaItem> selection = items.isEmpty() ? QList<MediaItem>{item} : items;
    // Both comparisons need the old item_ and items_, so they come before the assignments below.
    const bool idsChanged = itemIDs(selection) != itemIDs(items_);
    const bool tracksChanged = trackIDs(item) != trackIDs(item_);
    if (item == item_ && selection == items_)
        return;
    item_ = item;
    items_ = selection;
    // Other files mean a fresh start from the last used preset, which also drops the trim and the
    // excluded tracks. If the ids stay and just the focused tracks differ, as when metadata
    // arrives later, the settings are kept and the picked track alone is checked again.
    if (hasAppeared_ && idsChanged) {
        reloadLastUsedPreset();
        // Needed after the reload, because apply() clears the picked track.
        syncSelectedAudioTrack();
    } else if (hasAppeared_ && tracksChanged) {
        syncSelectedAudioTrack();
    }
    afterChange(true);
}

// A mode given from outside overrides the current one at once and again after each reload of the
// last used preset. Clearing it leaves mode_ where it is.
void ConvertSettingsModel::setInitialMode(const std::optional<ConvertProcessingMode> &mode)
{
    if (!assign(initialMode_, mode))
        return;
    if (initialMode_)
        mode_ = *initialMode_;
    afterChange(true);
}

// Opens the gate for saving and keyframe searches, then loads the last used preset. The flag has
// to be set first, or the afterChange() calls inside would skip both.
void ConvertSettingsModel::appear()
{
    hasAppeared_ = true;
    reloadLastUsedPreset();
    syncSelectedAudioTrack();
    // A task key contains separators, so an empty one never matches and the afterChange() below
    // restarts the search.
    keyframeKey_.clear();
    afterChange(true);
}

// The initial mode is put back after apply(), which has just set the mode from the preset. The
// second afterChange() then saves the preset with that mode if it differs. Callers follow with
// syncSelectedAudioTrack(), since apply() leaves no track picked.
void ConvertSettingsModel::reloadLastUsedPreset()
{
    apply(presetStore_.loadLastUsed());
    if (initialMode_)
        mode_ = *initialMode_;
    afterChange(true);
}

// --- setters ---------------------------------------------------------------------

void ConvertSettingsModel::setMode(ConvertProcessingMode mode)
{
    if (assign(mode_, mode))
        afterChange(true);
}

// Unlike setMode, this also clears the enqueued message, even when the chosen mode is already the
// current one.
void ConvertSettingsModel::selectMode(ConvertProcessingMode mode)
{
    const bool changedMode = assign(mode_, mode);
    const bool clearedMessage = assign(enqueuedMessage_, std::optional<QString>());
    // Both assignments have run by now; folding them into this condition would skip the second
    // whenever the first changed something.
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

// The excluded tracks belong to one file and are not part of a preset, hence false.
void ConvertSettingsModel::setExcludedAudioIndices(const QSet<qint64> &indices)
{
    if (assign(excludedAudioIndices_, indices))
        afterChange(false);
}

// wasKept is the state before the click. With {2} excluded, toggling the kept track 3 gives {2,
// 3}, and toggling track 2, which was not kept, then gives {3}.
void ConvertSettingsModel::toggleTrack(qint64 id, bool wasKept)
{
    QSet<qint64> indices = excludedAudioIndices_;
    if (wasKept)
        indices.insert(id);
    else
        indices.remove(id);
    setExcludedAudioIndices(indices);
}

void ConvertSettingsModel::setEnqueuedMessage(const std::optional<QString> &message)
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
    // The new track may have a codec that cannot be copied out, so the format is checked before
    // listeners are told. A switch to AAC changes the preset, which is why true is passed below.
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
    // Stored under its own key rather than in the preset, so choosing a preset does not alter it.
    defaults_.setBool(optimizeForStreamingKey, value);
    afterChange(false);
}

// Replaces the list in memory and nothing more. addCustomPreset and deleteCustomPreset pass in
// what presetStore_ returned.
void ConvertSettingsModel::setCustomPresets(const QList<NamedConvertPreset> &presets)
{
    if (assign(customPresets_, presets))
        afterChange(false);
}

void ConvertSettingsModel::setCompletionAction(ConvertCompletionAction::Kind action)
{
    if (!assign(completionAction_, action))
        return;
    // Like the streaming option, this lives in the settings outside the preset.
    ConvertCompletionAction::setSaved(defaults_, action);
    afterChange(false);
}

void ConvertSettingsModel::setTrimEnabled(bool enabled)
{
    if (!assign(trimEnabled_, enabled))
        return;
    // The first time trimming is switched on the end is set to the length of the file. A text
    // already there survives switching off and on again.
    if (enabled && trimEndText_.isEmpty())
        trimEndText_ = formatClockMilliseconds(durationOf(item_));
    afterChange(false);
}

// The text is part of the keyframe key, so an edit discards the snapped start and begins the delay
// anew.
void ConvertSettingsModel::setTrimStartText(const QString &text)
{
    if (assign(trimStartText_, text))
        afterChange(false);
}

// The end has no bearing on which keyframe the start snaps to, so no search follows.
void ConvertSettingsModel::setTrimEndText(const QString &text)
{
    if (assign(trimEndText_, text))
        afterChange(false);
}

// --- presets ---------------------------------------------------------------------------

ConvertPreset ConvertSettingsModel::currentPreset() const
{
    // Only what carries over from file to file goes in. Trim times, excluded tracks and the picked
    // track id are left out, and apply() resets them instead of restoring them.
    ConvertPreset preset;
    preset.mode = ConvertOptions::rawValue(mode_);
    preset.container = container_;
    preset.audioPolicy = ConvertOptions::rawValue(audioPolicyChoice_);
    preset.reencodeContainer = reencodeContainer_;
    // Two spellings exist, and whatever is not hevc is written as h264; apply() reads them back by
    // the same rule.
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

// Takes over a preset that may come from storage. A text or height that is not recognised falls
// back to a default instead of failing, and state tied to particular files is cleared. Fields are
// written directly, so listeners get one afterChange() at the end rather than one for each field.
void ConvertSettingsModel::apply(const ConvertPreset &preset)
{
    mode_ = ConvertOptions::fromRawValue<ConvertProcessingMode>(preset.mode).value_or(ConvertProcessingMode::remux);
    // An unlisted container is replaced by the one of the default preset, so container_ stays
    // within containers().
    container_ = containers().contains(preset.container) ? preset.container : ConvertPreset::defaultPreset().container;
    audioPolicyChoice_ =
        ConvertOptions::fromRawValue<ConvertAudioPolicyChoice>(preset.audioPolicy).value_or(ConvertAudioPolicyChoice::all);
    // Track ids and the message refer to the files shown so far and mean nothing for others.
    excludedAudioIndices_.clear();
    enqueuedMessage_.reset();
    reencodeContainer_ = containers().contains(preset.reencodeContainer) ? preset.reencodeContainer
                                                                         : ConvertPreset::defaultPreset().reencodeContainer;
    videoEncoder_ = preset.videoEncoder == QStringLiteral("hevc") ? VideoEncoder::hevc : VideoEncoder::h264;
    // A height is kept only if it is one of the resolution options; otherwise none is set.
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
    // Left empty on purpose: setTrimEnabled fills an empty end with the length of the file focused
    // at that time.
    trimEndText_.clear();
    snappedStart_.reset();
    audioPickChoice_ = ConvertOptions::fromRawValue<ConvertAudioPickChoice>(preset.audioPickChoice)
                           .value_or(ConvertAudioPickChoice::defaultTrack);
    audioOrdinal_ = preset.audioOrdinal;
    // Without an id, audioTrackPick() answers an explicit choice with the default track until one
    // is picked again.
    selectedAudioTrackID_.reset();
    audioFormatOption_ = ConvertOptions::fromRawValue<ConvertAudioFormatOption>(preset.audioFormat)
                             .value_or(ConvertAudioFormatOption::passthrough);
    afterChange(true);
}

// The explicit save covers the cases in which afterChange() writes nothing: before appear(), or
// when the settings equal the stored ones.
void ConvertSettingsModel::applyChosenPreset(const ConvertPreset &preset)
{
    apply(preset);
    presetStore_.saveLastUsed(preset);
}

// The store returns the list with the addition, and that list becomes the one shown.
void ConvertSettingsModel::addCustomPreset(const QString &name)
{
    setCustomPresets(presetStore_.addCustom(name, currentPreset()));
}

void ConvertSettingsModel::deleteCustomPreset(const QString &id)
{
    setCustomPresets(presetStore_.deleteCustom(id));
}

// --- reactions -------------------------------------------------------------------------------

void ConvertSettingsModel::syncSelectedAudioTrack()
{
    // Keeps the picked track while the focused file still has it. Otherwise the track flagged as
    // default is taken, or the first if none is flagged: with tracks 1 and 2, 2 being the default,
    // a stale id 5 becomes 2.
    const QList<AudioTrackInfo> tracks = focusedAudioTracks();
    // No tracks, or no metadata yet, leaves nothing to pick. The return also protects
    // tracks.first() below, which needs a non-empty list.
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
        selectedAudioTrackID_ = defaultTrack != tracks.end() ? defaultTrack->id : tracks.first().id;
    }
    // Run even when the track stayed, because apply() may just have brought back the passthrough
    // format.
    ensureExtractableFormat();
    afterChange(false);
}

// Moves from passthrough to AAC when the picked track of a single file cannot be copied out as it
// is. In a batch each file is judged by its own plan, so the format is left alone. The change goes
// one way: a later track that could be copied does not bring passthrough back.
void ConvertSettingsModel::ensureExtractableFormat()
{
    if (items_.size() != 1)
        return;
    // Planned with no extension, which asks for the track in its source codec; a result without an
    // output extension means that is not possible.
    const ConvertAudioExtractPlan passthrough = ConvertAudioExtractPlan::make(item_, audioTrackPick(), std::nullopt);
    if (passthrough.outputExtension)
        return;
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
    // The excluded ids were ticked for one file and could hit unrelated tracks in another, so a
    // batch keeps all tracks.
    case ConvertAudioPolicyChoice::custom:
        return isBatch() ? ConvertRemuxAudioSelection::all()
                         : ConvertRemuxAudioSelection::excluding(excludedAudioIndices_);
    }
    return ConvertRemuxAudioSelection::all();
}

// Turns the choice into a pick that can be applied to any file. An explicit id holds for one file
// only, so a batch, or a missing id, falls back to the default track.
ConvertAudioTrackPick ConvertSettingsModel::audioTrackPick() const
{
    switch (audioPickChoice_) {
    case ConvertAudioPickChoice::defaultTrack:
        return ConvertAudioTrackPick::defaultTrack();
    case ConvertAudioPickChoice::ordinal:
        return ConvertAudioTrackPick::ordinal(audioOrdinal_);
    case ConvertAudioPickChoice::explicitTrack:
        if (!isBatch() && selectedAudioTrackID_)
            return ConvertAudioTrackPick::explicitIndex(*selectedAudioTrackID_);
        return ConvertAudioTrackPick::defaultTrack();
    }
    return ConvertAudioTrackPick::defaultTrack();
}

// Just the number belonging to the current mode is used; the other two stay in their fields for
// when the mode is switched back. The cap is handed over as typed, while ratio and bitrate go
// through wholeNumberPart.
ConvertReencodeTarget ConvertSettingsModel::reencodeTarget() const
{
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
    return ConvertReencodePlan::make(item, reencodeTarget(), reencodeTargetHeight_);
}

ConvertAudioExtractPlan ConvertSettingsModel::audioPlan(const MediaItem &item) const
{
    return ConvertAudioExtractPlan::make(item, audioTrackPick(), ConvertOptions::fileExtension(audioFormatOption_));
}

// One pair for each selected file in selection order, blocked ones included, so callers can count
// or mark them.
QList<std::pair<MediaItem, ConvertRemuxPlan>> ConvertSettingsModel::remuxPlans() const
{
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

// Drops the incompatible files. A copy into the same container with all tracks kept is still
// convertible and stays; remuxSummary merely points it out.
QList<std::pair<MediaItem, ConvertRemuxPlan>> ConvertSettingsModel::convertibleRemuxPlans() const
{
    QList<std::pair<MediaItem, ConvertRemuxPlan>> pairs = remuxPlans();
    pairs.removeIf([](const auto &pair) { return !pair.second.capability.isCompatible(); });
    return pairs;
}

// A plan with a blocked reason is one that cannot run, so its presence is the whole test here and
// in the audio variant.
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

// Rows for the list of a batch, empty for a single file. The flag in the middle marks a blocked
// file by the same test the convertible lists use, so marked rows are the ones left out there.
QList<ConvertBatchRow> ConvertSettingsModel::batchRows() const
{
    QList<ConvertBatchRow> rows;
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

// --- remux ---------------------------------------------------------------------------------

QString ConvertSettingsModel::sourceExtension() const
{
    // The extension found in the metadata goes before the file name. The fallback takes what
    // follows the last dot, so "Clip.MOV" gives "mov".
    if (item_.metadata && item_.metadata->sourceFileExtension)
        return *item_.metadata->sourceFileExtension;
    return QFileInfo(item_.url.path()).suffix().toLower();
}

ConvertRemuxPlan ConvertSettingsModel::focusedRemuxPlan() const
{
    return remuxPlan(item_);
}

// An empty result means the focused file can be remuxed; callers use it as the test as well as for
// the text.
std::optional<QString> ConvertSettingsModel::remuxBlockedReason() const
{
    const ConvertRemuxPlan plan = focusedRemuxPlan();
    if (plan.capability.isCompatible())
        return std::nullopt;
    return plan.capability.reason;
}

// Marks the container the source already has. Both sides are in lower case, so "mkv" matches a
// file named Film.MKV.
QString ConvertSettingsModel::containerTitle(const QString &container) const
{
    if (container == sourceExtension())
        return localizedFormat("%1$@（与源相同）", {container.toUpper()});
    return container.toUpper();
}

QList<ConvertStatus> ConvertSettingsModel::remuxSummary() const
{
    const QString upper = container_.toUpper();
    // For one file the first condition that holds decides: blocked, then a copy without effect,
    // then compatible. The order matters because the last row assumes the first two were ruled
    // out.
    if (!isBatch()) {
        if (const std::optional<QString> reason = remuxBlockedReason())
            return {{triangle, ColorRole::warning, *reason, std::nullopt}};
        if (focusedRemuxPlan().isRedundantSameContainerCopy)
            return {{info, ColorRole::warning,
                     localized("与源封装相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用"),
                     std::nullopt}};
        return {{checkmark, ColorRole::success, localizedFormat("当前视频流与 %1$@ 兼容，可直通", {upper}),
                 std::nullopt}};
    }
    int compatible = 0;
    int redundant = 0;
    const auto plans = remuxPlans();
    for (const auto &pair : plans) {
        if (!pair.second.capability.isCompatible())
            continue;
        ++compatible;
        // Counted among the compatible files alone, since the row below speaks of a part of those.
        redundant += pair.second.isRedundantSameContainerCopy ? 1 : 0;
    }
    // With 5 files, 3 compatible and 1 of them redundant, this is 2. The first row then warns
    // about 3 and 2, and a second row mentions the 1.
    const int incompatible = int(plans.size()) - compatible;
    QList<ConvertStatus> rows;
    if (incompatible == 0)
        rows.append({checkmark, ColorRole::success,
                     localizedFormat("%1$@ 个文件都与 %2$@ 兼容，可直通", {QString::number(compatible), upper}),
                     std::nullopt});
    else
        rows.append({triangle, ColorRole::warning,
                     localizedFormat("%1$@ 个可直通 · %2$@ 个与 %3$@ 不兼容，入队时跳过（列表里已标注）",
                                     {QString::number(compatible), QString::number(incompatible), upper}),
                     std::nullopt});
    if (redundant > 0)
        rows.append({info, ColorRole::warning,
                     localizedFormat("其中 %1$@ 个与源封装相同且所有轨都保留，输出内容跟源文件一致",
                                     {QString::number(redundant)}),
                     std::nullopt});
    return rows;
}

// Picking single tracks makes no sense across files, so a batch does not offer it. A custom choice
// made earlier stays set, and remuxAudioSelection() reads it as all tracks.
QList<ConvertAudioPolicyChoice> ConvertSettingsModel::audioPolicyChoices() const
{
    QList<ConvertAudioPolicyChoice> choices = ConvertOptions::allCases<ConvertAudioPolicyChoice>();
    if (isBatch())
        choices.removeAll(ConvertAudioPolicyChoice::custom);
    return choices;
}

QList<AudioTrackInfo> ConvertSettingsModel::focusedAudioTracks() const
{
    return item_.metadata ? item_.metadata->audioTracks : QList<AudioTrackInfo>{};
}

// Needs one file with a known, positive duration, since the end is checked against it.
bool ConvertSettingsModel::showsTrimSection() const
{
    return !isBatch() && item_.metadata && durationOf(item_) > 0;
}

bool ConvertSettingsModel::showsStreamingSection() const
{
    if (mode_ == ConvertProcessingMode::audioOnly)
        return false;
    // The two video modes keep separate containers, so the one of the current mode has to be
    // asked.
    const QString &container = mode_ == ConvertProcessingMode::remux ? container_ : reencodeContainer_;
    return streamingOptimizableExtensions().contains(container.toLower());
}

// A batch shows the section even if the focused file has no audio, because others in it may.
bool ConvertSettingsModel::showsAudioTrackSection() const
{
    return isBatch() || !focusedAudioTracks().isEmpty();
}

// --- trim ------------------------------------------------------------------------------------

std::optional<double> ConvertSettingsModel::parsedTrimStart() const
{
    return parseClockText(trimStartText_);
}

std::optional<double> ConvertSettingsModel::parsedTrimEnd() const
{
    return parseClockText(trimEndText_);
}

// Reports the first problem found, or nothing when the times are usable or trimming is off. Both
// texts must parse before they can be compared, hence the order.
std::optional<QString> ConvertSettingsModel::trimValidationMessage() const
{
    if (!trimEnabled_)
        return std::nullopt;
    const std::optional<double> start = parsedTrimStart();
    if (!start)
        return localized("起点时间看不懂，试试 1:30 或 0:01:30.500");
    const std::optional<double> end = parsedTrimEnd();
    if (!end)
        return localized("终点时间看不懂，试试 1:30 或 0:01:30.500");
    // Equal times are refused too, as the piece would have no length.
    if (*end <= *start)
        return localized("终点必须晚于起点");
    // Half a second of tolerance: for a file of 60 seconds an end of 60.5 passes and 60.6 does
    // not.
    if (*end > durationOf(item_) + 0.5)
        return localized("终点超过了视频长度");
    return std::nullopt;
}

// The range as it will really be cut: it begins at the keyframe and ends at the typed end. The
// typed start travels along so that trimStatus can tell how far the two are apart. Nothing is
// returned until the search has delivered a keyframe.
std::optional<ConvertTimeRange> ConvertSettingsModel::effectiveTrimRange() const
{
    if (!trimEnabled_ || isBatch() || trimValidationMessage() || !snappedStart_)
        return std::nullopt;
    const std::optional<double> start = parsedTrimStart();
    const std::optional<double> end = parsedTrimEnd();
    if (!start || !end)
        return std::nullopt;
    return ConvertTimeRange{*snappedStart_, *end, *start};
}

// Explains what the trim will yield. Ask only while trimming is on, because an unset snapped start
// is shown as a search in progress.
std::optional<ConvertStatus> ConvertSettingsModel::trimStatus() const
{
    if (const std::optional<QString> message = trimValidationMessage())
        return ConvertStatus{triangle, ColorRole::warning, *message, std::nullopt};
    if (isProbingKeyframe_ || !snappedStart_)
        return ConvertStatus{QStringLiteral("clock"), ColorRole::textSecondary, localized("正在找最近的关键帧…"),
                             std::nullopt};
    const std::optional<ConvertTimeRange> range = effectiveTrimRange();
    if (!range)
        return std::nullopt;
    // For a start of 10, an end of 20 and a keyframe at 7, the shift is 3, the chosen length 10
    // and the actual length 13.
    const double shift = range->requestedStart - range->start;
    const double chosen = range->end - range->requestedStart;
    const double actual = std::max(range->end - range->start, 0.0);
    // A difference below a millisecond counts as landing on the keyframe.
    if (shift < 0.001)
        return ConvertStatus{checkmark, ColorRole::success,
                             localizedFormat("起点正好落在关键帧上 · 成品约 %1$@", {formatDuration(actual)}),
                             std::nullopt};
    // The strong warning needs at least half a second and more than a quarter of the chosen
    // length. For a chosen 10 seconds a shift of 3 exceeds 2.5 and qualifies; a shift of 2 gets
    // the milder row below.
    if (chosen > 0 && shift >= 0.5 && shift > chosen * 0.25)
        return ConvertStatus{
            triangle, ColorRole::danger,
            localizedFormat("你选的是 %1$@，但实际会得到 %2$@ —— 开头多 %3$@ 秒",
                            {formatClockMilliseconds(chosen), formatClockMilliseconds(actual), oneDecimal(shift)}),
            localizedFormat("这个文件在所选起点之前最近的关键帧是 %1$@，而不重新编码就只能从关键帧开始，所以起点被拉到了那里。"
                            "想要一帧不差，请用「剪辑」Tab（那条会重新编码）。",
                            {formatClockMilliseconds(range->start)})};
    return ConvertStatus{info, ColorRole::warning,
                         localizedFormat("实际起点 %1$@（比所选早 %2$@ 秒）· 成品约 %3$@",
                                         {formatClockMilliseconds(range->start), oneDecimal(shift),
                                          formatDuration(actual)}),
                         localized("不重新编码就只能从关键帧开始，所以会多出前面这一点。想要一帧不差请用「剪辑」Tab（那条是重新编码）。")};
}

// Names the search by file, trim switch and start text. The text is compared unparsed, so "1:30"
// and "0:01:30" count as different and search again.
QString ConvertSettingsModel::keyframeTaskKey() const
{
    return item_.id.toString(QUuid::WithoutBraces) + QLatin1Char('|')
           + (trimEnabled_ ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('|') + trimStartText_;
}

// Sets result and progress together, so listeners never see one without the other and get a single
// changed(). It bypasses afterChange(), which calls restartKeyframeTask() and so ends up here;
// neither value is part of the preset or the key.
void ConvertSettingsModel::setSnapped(const std::optional<double> &snapped, bool probing)
{
    const bool a = assign(snappedStart_, snapped);
    const bool b = assign(isProbingKeyframe_, probing);
    if (a || b)
        Q_EMIT changed();
}

void ConvertSettingsModel::restartKeyframeTask()
{
    // Recorded before setSnapped() emits changed(); a listener that calls a setter in response
    // would otherwise find the old key and start over.
    keyframeKey_ = keyframeTaskKey();
    // Outdates a lookup already under way, which stopping the timer cannot do.
    ++keyframeGeneration_;
    keyframeTimer_.stop();
    if (trimEnabled_ && !isBatch() && parsedTrimStart()) {
        // Reports a search from the moment the delay starts, so the snapped start of the previous
        // text is not taken for the new one.
        setSnapped(std::nullopt, true);
        keyframeTimer_.start();
    } else {
        setSnapped(std::nullopt, false);
    }
}

void ConvertSettingsModel::runKeyframeLookup()
{
    const std::optional<double> start = parsedTrimStart();
    // Checked again because the selection or the switch may have changed during the delay.
    if (!start || !trimEnabled_ || isBatch()) {
        setSnapped(std::nullopt, false);
        return;
    }
    // The beginning of the file needs no search, so 0 is taken as the result at once.
    if (*start <= 0) {
        setSnapped(0.0, false);
        return;
    }
    // Each restart raises the count. If the start goes from 10 to 12 while the first lookup runs
    // under count 4, the count is 5 when its answer comes, and the answer is dropped.
    const quint64 generation = keyframeGeneration_;
    Q_EMIT keyframeLookupStarted();
    // Passing this as the context runs the continuation on the thread of the model and drops it if
    // the model is gone by then.
    keyframeLookup_(item_.url, *start).then(this, [this, generation](double keyframe) {
        // Only the newest lookup may write: an older one belongs to a start that is gone.
        if (generation == keyframeGeneration_)
            setSnapped(keyframe, false);
    });
}

// --- re-encode ---------------------------------------------------------------------------------

CompressionEstimator::Estimate ConvertSettingsModel::reencodeEstimate() const
{
    // For the focused file alone; the totals of a batch come from reencodeBatchSummary().
    return reencodePlan(item_).estimate;
}

QList<ConvertStatus> ConvertSettingsModel::reencodeBatchSummary() const
{
    QList<ConvertReencodePlan> plans;
    for (const auto &pair : reencodePlans())
        plans << pair.second;
    // The counts and totals below all come from this one summary, so the rows agree with each
    // other.
    const ConvertReencodeBatchSummary summary = ConvertReencodeBatchSummary::make(plans);
    QList<ConvertStatus> rows;
    // Exactly one of three rows opens the list: none convertible, all convertible, or some
    // skipped. Testing for none first matters, because the last branch would otherwise announce 0
    // convertible files.
    if (summary.convertibleCount == 0)
        rows.append({triangle, ColorRole::warning,
                     localizedFormat("选中的 %1$@ 个文件现在都转不了（列表里已逐条标注原因）",
                                     {QString::number(items_.size())}),
                     std::nullopt});
    else if (summary.skippedCount == 0)
        rows.append({checkmark, ColorRole::success,
                     localizedFormat("%1$@ 个文件都能重新编码", {QString::number(summary.convertibleCount)}),
                     std::nullopt});
    else
        rows.append({triangle, ColorRole::warning,
                     localizedFormat("%1$@ 个可转换 · %2$@ 个会被跳过（列表里已逐条标注原因）",
                                     {QString::number(summary.convertibleCount), QString::number(summary.skippedCount)}),
                     std::nullopt});
    // Sizes are shown only if something can be converted. The saving is appended from one percent
    // up, so a result that hardly shrinks shows the two totals alone.
    if (summary.convertibleCount >= 1) {
        QString totals = localizedFormat("原始合计 %1$@ → 预计 %2$@", {fileSizeText(summary.originalTotalBytes),
                                                                      fileSizeText(summary.estimatedTotalBytes)});
        if (summary.savedPercent >= 1)
            totals += localizedFormat(" · 预计节省 %1$@（%2$@%%）",
                                      {fileSizeText(summary.originalTotalBytes - summary.estimatedTotalBytes),
                                       QString::number(summary.savedPercent)});
        rows.append({QStringLiteral("chart.bar.fill"), ColorRole::textSecondary, totals, std::nullopt});
    }
    // Comes in addition to the rows above, as risky files are still converted after a
    // confirmation.
    if (summary.riskyCount >= 1)
        rows.append({triangle, ColorRole::warning,
                     localizedFormat("其中 %1$@ 个在当前设置下码率过低或压不下去，点「导出」时会再确认一次",
                                     {QString::number(summary.riskyCount)}),
                     std::nullopt});
    return rows;
}

QString ConvertSettingsModel::batchTargetHelp() const
{
    switch (reencodeTargetMode_) {
    case ConvertReencodeTargetMode::ratio:
        return localized("每个文件按自身原始体积计算，不会因体积差异被过度压缩");
    case ConvertReencodeTargetMode::cap:
        return localized("每个文件独立压制，各自不超过该体积上限（不是整批合计）");
    case ConvertReencodeTargetMode::manualKbps:
        return localized("选中的每个文件都用这一个视频码率，不随各自原始码率变化");
    }
    return {};
}

bool ConvertSettingsModel::showsUpscaleNote() const
{
    // Needs one file with a known height of at least 1. A source of 720 with a target of 1080
    // shows the note; equal heights do not.
    return !isBatch() && reencodeTargetHeight_ && item_.metadata && item_.metadata->height >= 1
           && item_.metadata->height < *reencodeTargetHeight_;
}

// --- audio ---------------------------------------------------------------------------------------

ConvertAudioExtractPlan ConvertSettingsModel::focusedAudioPlan() const
{
    return audioPlan(item_);
}

// Asks what a plain copy of the picked track would produce, whatever format is selected at the
// moment. That lets the passthrough entry be described and disabled correctly while another format
// is chosen.
std::optional<QString> ConvertSettingsModel::focusedPassthroughExtension() const
{
    return ConvertAudioExtractPlan::make(item_, audioTrackPick(), std::nullopt).outputExtension;
}

// Track ids differ between files, so a batch cannot name one; the default track and a position
// work for each file.
QList<ConvertAudioPickChoice> ConvertSettingsModel::availableAudioPickChoices() const
{
    QList<ConvertAudioPickChoice> choices = ConvertOptions::allCases<ConvertAudioPickChoice>();
    if (isBatch())
        choices.removeAll(ConvertAudioPickChoice::explicitTrack);
    return choices;
}

QString ConvertSettingsModel::audioFormatNote(ConvertAudioFormatOption option) const
{
    switch (option) {
    case ConvertAudioFormatOption::passthrough:
        // A batch may mix codecs, so no single extension can be promised and the note stays
        // general.
        if (isBatch())
            return localized("零损失，逐个文件按源编码判定");
        if (const std::optional<QString> extension = focusedPassthroughExtension())
            return localizedFormat("零损失 → .%1$@", {*extension});
        return localized("该音轨不支持");
    case ConvertAudioFormatOption::mp3:
        return localized("兼容性最广");
    case ConvertAudioFormatOption::aac:
        return localized("通用性最好");
    case ConvertAudioFormatOption::wav:
        return localized("无损，体积大");
    case ConvertAudioFormatOption::flac:
        return localized("无损，体积约 WAV 一半");
    case ConvertAudioFormatOption::alac:
        return localized("无损，Apple 生态原生");
    }
    return {};
}

// Just passthrough can be unavailable, and just for one file whose track cannot be copied. In a
// batch it stays selectable, and files it does not suit are skipped by their own plans.
bool ConvertSettingsModel::isAudioFormatDisabled(ConvertAudioFormatOption option) const
{
    return !isBatch() && option == ConvertAudioFormatOption::passthrough && !focusedPassthroughExtension();
}

QList<ConvertStatus> ConvertSettingsModel::audioBatchSummary() const
{
    const auto all = audioPlans();
    const auto convertible = convertibleAudioPlans();
    // What the filter removed: with 6 files and 4 convertible, 2 are skipped and the warning row
    // shows 4 and 2.
    const qsizetype skipped = all.size() - convertible.size();
    QList<ConvertStatus> rows;
    if (!convertible.isEmpty() && skipped == 0)
        rows.append({checkmark, ColorRole::success,
                     localizedFormat("%1$@ 个文件都能导出音频", {QString::number(convertible.size())}), std::nullopt});
    else if (!convertible.isEmpty())
        rows.append({triangle, ColorRole::warning,
                     localizedFormat("%1$@ 个可导出 · %2$@ 个会被跳过（列表里已逐条标注原因）",
                                     {QString::number(convertible.size()), QString::number(skipped)}),
                     std::nullopt});
    else
        rows.append({triangle, ColorRole::warning,
                     localizedFormat("选中的 %1$@ 个文件都提取不出音频（列表里已逐条标注原因）",
                                     {QString::number(all.size())}),
                     std::nullopt});
    QStringList extensions;
    // Blocked files do not count, since they produce no output, and each extension is listed once.
    for (const auto &pair : convertible)
        if (pair.second.outputExtension && !extensions.contains(*pair.second.outputExtension))
            extensions << *pair.second.outputExtension;
    // Sorted so the text does not depend on the order of the selection.
    std::sort(extensions.begin(), extensions.end());
    // One kind of output needs no remark. Files yielding mp3, m4a and mp3 again give the text
    // ".m4a / .mp3".
    if (extensions.size() >= 2) {
        QStringList dotted;
        for (const QString &extension : extensions)
            dotted << QStringLiteral(".") + extension;
        rows.append({info, ColorRole::warning,
                     localizedFormat("原样提取按各自的源编码出扩展名，这一批会产出 %1$@ 多种文件",
                                     {dotted.join(QStringLiteral(" / "))}),
                     std::nullopt});
    }
    return rows;
}
