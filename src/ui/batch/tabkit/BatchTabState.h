#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/run/BatchRunValues.h"
#include "batch/style/BatchStylePreview.h"
#include "models/LocalModelCatalogue.h"
#include "ui/batch/tabkit/ListFilter.h"
#include "ui/batch/tabkit/PanelLayout.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class SettingsStore;

// The state of one batch tab: what the tab's sections share while the tab
// is shown (made with the tab, so every new tab starts afresh, the session's
// "skip the pre-run check" too) and the five switches kept in the settings
// store. The batch list itself and its settings belong to the manager; none
// of it is copied here.
//
// Main thread only. Each setter compares and announces a real change
// through the property's own signal. The stored switches are read from the
// store at every use, so two tabs over one store agree.
class BatchTabState final : public QObject {
    Q_OBJECT
public:
    // A run that burns subtitles and waits for the pre-run check.
    enum class PendingBurnAction {
        prepareAndBurn, // recognise what lacks subtitles, prepare, burn the selection
        reburn,         // burn the selected finished items again
    };

    // Offline models to download before `action` may run; identified by id.
    struct ModelGate {
        QUuid id = QUuid::createUuid();
        QList<LocalModelID> models;
        std::function<void()> action;
        friend bool operator==(const ModelGate &left, const ModelGate &right) { return left.id == right.id; }
    };

    // The settings keys of the stored switches.
    static const QString layoutExpandedKey;
    static const QString outputExpandedKey;
    static const QString rulesExpandedKey;
    static const QString includeBurnKey;
    static const QString panelLayoutKey;

    explicit BatchTabState(SettingsStore &defaults, QObject *parent = nullptr);

    SettingsStore &defaults() const { return defaults_; }

    // --- view state -------------------------------------------------------
    // Written in the interface language whenever it is shown.
    const std::optional<LocalizedMessage> &translationCheckMessage() const { return translationCheckMessage_; }
    void setTranslationCheckMessage(const std::optional<LocalizedMessage> &value);
    bool translationCheckSucceeded() const { return translationCheckSucceeded_; }
    void setTranslationCheckSucceeded(bool value);
    bool isCheckingTranslation() const { return isCheckingTranslation_; }
    void setIsCheckingTranslation(bool value);
    // The stop of the run this tab started last; replaced by the next run,
    // never cleared when a run ends.
    const BatchRunStop &runningTask() const { return runningTask_; }
    void setRunningTask(const BatchRunStop &value);
    ListFilter::Value filter() const { return filter_; }
    void setFilter(ListFilter::Value value);
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &value);
    VideoOrientation editingOrientation() const { return editingOrientation_; }
    void setEditingOrientation(VideoOrientation value);
    const std::optional<QString> &previewFocusID() const { return previewFocusID_; }
    void setPreviewFocusID(const std::optional<QString> &value);
    bool isShowingActionHelp() const { return isShowingActionHelp_; }
    void setIsShowingActionHelp(bool value);
    // While set, the pre-run check sheet is shown.
    const std::optional<PendingBurnAction> &pendingBurnAction() const { return pendingBurnAction_; }
    void setPendingBurnAction(const std::optional<PendingBurnAction> &value);
    // While set, the model download sheet is shown.
    const std::optional<ModelGate> &pendingModelGate() const { return pendingModelGate_; }
    void setPendingModelGate(const std::optional<ModelGate> &value);
    const QList<BatchStylePreview::StylePreviewSample> &previewSamples() const { return previewSamples_; }
    void setPreviewSamples(const QList<BatchStylePreview::StylePreviewSample> &value);
    bool isRenderingPreview() const { return isRenderingPreview_; }
    void setIsRenderingPreview(bool value);
    const std::optional<BatchRunEstimate> &runEstimate() const { return runEstimate_; }
    void setRunEstimate(const std::optional<BatchRunEstimate> &value);
    // Burn runs start without the pre-run check for as long as this tab lives.
    bool skipPreviewThisSession() const { return skipPreviewThisSession_; }
    void setSkipPreviewThisSession(bool value);
    const std::optional<LocalizedMessage> &statsExportMessage() const { return statsExportMessage_; }
    void setStatsExportMessage(const std::optional<LocalizedMessage> &value);
    // Asks whichever arrangement shows the list to scroll it into sight
    // (the failed-items banner sits far below it). Not state: every call
    // announces.
    void requestListReveal() { Q_EMIT listRevealRequested(); }

    // --- stored switches ----------------------------------------------------
    bool isLayoutExpanded() const;
    void setIsLayoutExpanded(bool value);
    bool isOutputExpanded() const;
    void setIsOutputExpanded(bool value);
    bool isRulesExpanded() const;
    void setIsRulesExpanded(bool value);
    bool includeBurn() const;
    void setIncludeBurn(bool value);
    PanelLayout::Value panelLayout() const;
    void setPanelLayout(PanelLayout::Value value);

Q_SIGNALS:
    void translationCheckMessageChanged();
    void translationCheckSucceededChanged();
    void isCheckingTranslationChanged();
    void runningTaskChanged();
    void filterChanged();
    void searchTextChanged();
    void editingOrientationChanged();
    void previewFocusIDChanged();
    void isShowingActionHelpChanged();
    void pendingBurnActionChanged();
    void pendingModelGateChanged();
    void previewSamplesChanged();
    void isRenderingPreviewChanged();
    void runEstimateChanged();
    void skipPreviewThisSessionChanged();
    void statsExportMessageChanged();
    void listRevealRequested();
    void isLayoutExpandedChanged();
    void isOutputExpandedChanged();
    void isRulesExpandedChanged();
    void includeBurnChanged();
    void panelLayoutChanged();

private:
    bool storedBool(const QString &key, bool fallback) const;
    void storeBool(const QString &key, bool fallback, bool value, void (BatchTabState::*changed)());

    SettingsStore &defaults_;
    std::optional<LocalizedMessage> translationCheckMessage_;
    bool translationCheckSucceeded_ = false;
    bool isCheckingTranslation_ = false;
    BatchRunStop runningTask_;
    ListFilter::Value filter_ = ListFilter::all;
    QString searchText_;
    VideoOrientation editingOrientation_ = VideoOrientation::landscape;
    std::optional<QString> previewFocusID_;
    bool isShowingActionHelp_ = false;
    std::optional<PendingBurnAction> pendingBurnAction_;
    std::optional<ModelGate> pendingModelGate_;
    QList<BatchStylePreview::StylePreviewSample> previewSamples_;
    bool isRenderingPreview_ = false;
    std::optional<BatchRunEstimate> runEstimate_;
    bool skipPreviewThisSession_ = false;
    std::optional<LocalizedMessage> statsExportMessage_;
};
