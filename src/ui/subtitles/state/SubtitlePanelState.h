#pragma once

#include "media/MediaMetadata.h"
#include "services/LocalizedMessage.h"
#include "subtitles/text/SubtitleCue.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// What the subtitle panel's sections share while the panel lives: the
// credential drafts, which sheet or alert is asked for, the export options
// and the action waiting for the translation-clearing confirmation. Made
// with the panel and gone with it; nothing here is saved.
//
// Every setter stores the value and emits `changed` only when it differs
// (the pending action, which cannot be compared, always notifies). Setting a
// sheet's flag or message asks the panel to present it; the panel sets it
// back when the sheet or alert closes.
class SubtitlePanelState : public QObject {
    Q_OBJECT
public:
    // The picture size of a burned-in export; the raw value is the label.
    enum class ExportResolution { original, p1080, p720, p480 };
    // How an export's bitrate is chosen; the raw value is the label.
    enum class BitrateMode { encoderDefault, original, custom };

    static QList<ExportResolution> allExportResolutions();
    static QString rawValue(ExportResolution resolution);
    static QList<BitrateMode> allBitrateModes();
    static QString rawValue(BitrateMode mode);
    // The label shown for a raw value, in the interface language.
    static QString title(ExportResolution resolution);
    static QString title(BitrateMode mode);

    // Every container a video export may be written in.
    static const QStringList &containers();
    // The ones offered for this source: a burn writes new picture and AAC
    // sound, which MP4 and MOV hold; a soft track copies the source's
    // picture and sound beside a text track, so only the containers that
    // hold those (Matroska for VP8 or PCM) are offered. Every container
    // while the source's streams are not known.
    static QStringList offeredContainers(bool burn, const std::optional<MediaMetadata> &source);

    using Action = std::function<void()>;

    using QObject::QObject;

    // --- export result line -------------------------------------------------
    // The panel's messages are written in the interface language whenever
    // they are shown: the state outlives a change of language.
    const std::optional<LocalizedMessage> &enqueuedMessage() const { return enqueuedMessage_; }
    void setEnqueuedMessage(const std::optional<LocalizedMessage> &message) { assign(enqueuedMessage_, message); }
    const std::optional<QUrl> &lastExportedURL() const { return lastExportedURL_; }
    void setLastExportedURL(const std::optional<QUrl> &url) { assign(lastExportedURL_, url); }

    // --- credential drafts and pickers ----------------------------------------
    const QString &apiKeyDraft() const { return apiKeyDraft_; }
    void setAPIKeyDraft(const QString &text) { assign(apiKeyDraft_, text); }
    const QString &appIDDraft() const { return appIDDraft_; }
    void setAppIDDraft(const QString &text) { assign(appIDDraft_, text); }
    const QString &baseURLDraft() const { return baseURLDraft_; }
    void setBaseURLDraft(const QString &text) { assign(baseURLDraft_, text); }
    const QString &modelDraft() const { return modelDraft_; }
    void setModelDraft(const QString &text) { assign(modelDraft_, text); }
    bool useCustomLanguage() const { return useCustomLanguage_; }
    void setUseCustomLanguage(bool value) { assign(useCustomLanguage_, value); }
    const QString &customLanguageDraft() const { return customLanguageDraft_; }
    void setCustomLanguageDraft(const QString &text) { assign(customLanguageDraft_, text); }
    bool useCustomModel() const { return useCustomModel_; }
    void setUseCustomModel(bool value) { assign(useCustomModel_, value); }

    // --- offline model ----------------------------------------------------------
    const std::optional<LocalizedMessage> &hymt2ProbeMessage() const { return hymt2ProbeMessage_; }
    void setHyMT2ProbeMessage(const std::optional<LocalizedMessage> &message) { assign(hymt2ProbeMessage_, message); }
    bool hymt2ProbeOK() const { return hymt2ProbeOK_; }
    void setHyMT2ProbeOK(bool value) { assign(hymt2ProbeOK_, value); }
    bool isProbingHyMT2() const { return isProbingHyMT2_; }
    void setProbingHyMT2(bool value) { assign(isProbingHyMT2_, value); }

    // --- export options -----------------------------------------------------------
    ExportResolution resolutionOption() const { return resolutionOption_; }
    void setResolutionOption(ExportResolution value) { assign(resolutionOption_, value); }
    BitrateMode videoBitrateMode() const { return videoBitrateMode_; }
    void setVideoBitrateMode(BitrateMode value) { assign(videoBitrateMode_, value); }
    BitrateMode audioBitrateMode() const { return audioBitrateMode_; }
    void setAudioBitrateMode(BitrateMode value) { assign(audioBitrateMode_, value); }
    const QString &customVideoBitrateKbps() const { return customVideoBitrateKbps_; }
    void setCustomVideoBitrateKbps(const QString &text) { assign(customVideoBitrateKbps_, text); }
    const QString &customAudioBitrateKbps() const { return customAudioBitrateKbps_; }
    void setCustomAudioBitrateKbps(const QString &text) { assign(customAudioBitrateKbps_, text); }
    const QString &container() const { return container_; }
    void setContainer(const QString &extension) { assign(container_, extension); }

    // --- sheets and alerts --------------------------------------------------------------
    // An action that drops translations, waiting for the user's yes.
    const Action &pendingTranslationClearAction() const { return pendingTranslationClearAction_; }
    void setPendingTranslationClearAction(Action action);
    const std::optional<SubtitleCue> &manualSplitTarget() const { return manualSplitTarget_; }
    void setManualSplitTarget(const std::optional<SubtitleCue> &cue) { assign(manualSplitTarget_, cue); }
    bool showProviderSignupSheet() const { return showProviderSignupSheet_; }
    void setShowProviderSignupSheet(bool value) { assign(showProviderSignupSheet_, value); }
    bool showAPISettingsSheet() const { return showAPISettingsSheet_; }
    void setShowAPISettingsSheet(bool value) { assign(showAPISettingsSheet_, value); }
    bool showHyMT2DownloadSheet() const { return showHyMT2DownloadSheet_; }
    void setShowHyMT2DownloadSheet(bool value) { assign(showHyMT2DownloadSheet_, value); }
    bool showFindReplaceSheet() const { return showFindReplaceSheet_; }
    void setShowFindReplaceSheet(bool value) { assign(showFindReplaceSheet_, value); }
    bool showShiftTimeSheet() const { return showShiftTimeSheet_; }
    void setShowShiftTimeSheet(bool value) { assign(showShiftTimeSheet_, value); }
    bool showFPSConvertSheet() const { return showFPSConvertSheet_; }
    void setShowFPSConvertSheet(bool value) { assign(showFPSConvertSheet_, value); }
    bool showQualityCheckSheet() const { return showQualityCheckSheet_; }
    void setShowQualityCheckSheet(bool value) { assign(showQualityCheckSheet_, value); }
    const std::optional<LocalizedMessage> &timelineFixMessage() const { return timelineFixMessage_; }
    void setTimelineFixMessage(const std::optional<LocalizedMessage> &message) { assign(timelineFixMessage_, message); }
    // What the last paste could not read, until the cues change again;
    // written in the language shown whenever the panel shows it.
    const std::optional<LocalizedMessage> &pasteNotice() const { return pasteNotice_; }
    void setPasteNotice(const std::optional<LocalizedMessage> &message) { assign(pasteNotice_, message); }

Q_SIGNALS:
    void changed();

private:
    template <typename T> void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    std::optional<LocalizedMessage> enqueuedMessage_;
    std::optional<QUrl> lastExportedURL_;
    QString apiKeyDraft_;
    QString appIDDraft_;
    QString baseURLDraft_;
    QString modelDraft_;
    bool useCustomLanguage_ = false;
    QString customLanguageDraft_;
    bool useCustomModel_ = false;
    bool showProviderSignupSheet_ = false;
    std::optional<LocalizedMessage> hymt2ProbeMessage_;
    bool hymt2ProbeOK_ = false;
    bool showHyMT2DownloadSheet_ = false;
    bool isProbingHyMT2_ = false;
    bool showAPISettingsSheet_ = false;
    ExportResolution resolutionOption_ = ExportResolution::original;
    BitrateMode videoBitrateMode_ = BitrateMode::encoderDefault;
    BitrateMode audioBitrateMode_ = BitrateMode::encoderDefault;
    QString customVideoBitrateKbps_;
    QString customAudioBitrateKbps_;
    Action pendingTranslationClearAction_;
    std::optional<SubtitleCue> manualSplitTarget_;
    bool showFindReplaceSheet_ = false;
    bool showShiftTimeSheet_ = false;
    bool showFPSConvertSheet_ = false;
    bool showQualityCheckSheet_ = false;
    std::optional<LocalizedMessage> timelineFixMessage_;
    std::optional<LocalizedMessage> pasteNotice_;
    QString container_ = QStringLiteral("mp4");
};
