/*
 * Keeps the batch tab's state in two ways. Values such as the filter, the pending questions and
 * the run estimate live in members, and their setters hand the field, the new value and its change
 * signal to assignObserved. The expanded cards, the burn choice and the panel layout are not held
 * here: each read goes to the settings store, and each setter writes there and signals only when
 * the value a reader would get has changed.
 */
#include "ui/batch/tabkit/BatchTabState.h"

#include "services/ObservedField.h"
#include "services/SettingsStore.h"

// These strings name the stored settings. Changing one makes the tab lose what was saved under the
// old name and fall back to the default.
const QString BatchTabState::layoutExpandedKey = QStringLiteral("batchSubtitle.expand.layout");
const QString BatchTabState::outputExpandedKey = QStringLiteral("batchSubtitle.expand.output");
const QString BatchTabState::rulesExpandedKey = QStringLiteral("batchSubtitle.expand.rules");
const QString BatchTabState::includeBurnKey = QStringLiteral("batchSubtitle.includeBurn");
const QString BatchTabState::panelLayoutKey = QStringLiteral("batchSubtitle.panelLayout");

BatchTabState::BatchTabState(SettingsStore &defaults, QObject *parent) : QObject(parent), defaults_(defaults) {}

bool BatchTabState::storedBool(const QString &key, bool fallback) const
{
    // The fallback stands in only when the store gives no value; a stored false stays false even
    // where the fallback is true.
    return defaults_.boolValue(key).value_or(fallback);
}

void BatchTabState::storeBool(const QString &key, bool fallback, bool value, void (BatchTabState::*changed)())
{
    // Taken before the write, since afterwards the old value can no longer be read back. It
    // includes the fallback, so it is what readers saw so far.
    const bool before = storedBool(key, fallback);
    // Compares with the store itself, not with the fallback, so a choice equal to the default is
    // still written down. With nothing stored and a fallback of true, setting true writes true but
    // emits nothing; setting false writes and emits.
    if (defaults_.boolValue(key) != value)
        defaults_.setBool(key, value);
    // Emitted after the write, so a slot that calls the getter reads the new value.
    if (before != value)
        Q_EMIT(this->*changed)();
}

void BatchTabState::setTranslationCheckMessage(const std::optional<LocalizedMessage> &value)
{
    // An empty optional is a value like the others here, so a message is cleared through this same
    // setter.
    assignObserved(*this, translationCheckMessage_, value, &BatchTabState::translationCheckMessageChanged);
}

void BatchTabState::setTranslationCheckSucceeded(bool value)
{
    assignObserved(*this, translationCheckSucceeded_, value, &BatchTabState::translationCheckSucceededChanged);
}

void BatchTabState::setIsCheckingTranslation(bool value)
{
    assignObserved(*this, isCheckingTranslation_, value, &BatchTabState::isCheckingTranslationChanged);
}

void BatchTabState::setRunningTask(const BatchRunStop &value)
{
    assignObserved(*this, runningTask_, value, &BatchTabState::runningTaskChanged);
}

void BatchTabState::setFilter(ListFilter::Value value)
{
    assignObserved(*this, filter_, value, &BatchTabState::filterChanged);
}

void BatchTabState::setSearchText(const QString &value)
{
    assignObserved(*this, searchText_, value, &BatchTabState::searchTextChanged);
}

void BatchTabState::setEditingOrientation(VideoOrientation value)
{
    assignObserved(*this, editingOrientation_, value, &BatchTabState::editingOrientationChanged);
}

void BatchTabState::setPreviewFocusID(const std::optional<QString> &value)
{
    assignObserved(*this, previewFocusID_, value, &BatchTabState::previewFocusIDChanged);
}

void BatchTabState::setIsShowingActionHelp(bool value)
{
    assignObserved(*this, isShowingActionHelp_, value, &BatchTabState::isShowingActionHelpChanged);
}

void BatchTabState::setPendingBurnAction(const std::optional<PendingBurnAction> &value)
{
    assignObserved(*this, pendingBurnAction_, value, &BatchTabState::pendingBurnActionChanged);
}

void BatchTabState::setPendingModelGate(const std::optional<ModelGate> &value)
{
    assignObserved(*this, pendingModelGate_, value, &BatchTabState::pendingModelGateChanged);
}

void BatchTabState::setPreviewSamples(const QList<BatchStylePreview::StylePreviewSample> &value)
{
    assignObserved(*this, previewSamples_, value, &BatchTabState::previewSamplesChanged);
}

void BatchTabState::setIsRenderingPreview(bool value)
{
    assignObserved(*this, isRenderingPreview_, value, &BatchTabState::isRenderingPreviewChanged);
}

void BatchTabState::setRunEstimate(const std::optional<BatchRunEstimate> &value)
{
    assignObserved(*this, runEstimate_, value, &BatchTabState::runEstimateChanged);
}

void BatchTabState::setSkipPreviewThisSession(bool value)
{
    assignObserved(*this, skipPreviewThisSession_, value, &BatchTabState::skipPreviewThisSessionChanged);
}

void BatchTabState::setStatsExportMessage(const std::optional<LocalizedMessage> &value)
{
    assignObserved(*this, statsExportMessage_, value, &BatchTabState::statsExportMessageChanged);
}

bool BatchTabState::isLayoutExpanded() const
{
    return storedBool(layoutExpandedKey, false);
}

void BatchTabState::setIsLayoutExpanded(bool value)
{
    // The fallback must equal the getter's. Otherwise, while nothing is stored, the change test
    // would start from a value no reader was given.
    storeBool(layoutExpandedKey, false, value, &BatchTabState::isLayoutExpandedChanged);
}

bool BatchTabState::isOutputExpanded() const
{
    return storedBool(outputExpandedKey, false);
}

void BatchTabState::setIsOutputExpanded(bool value)
{
    storeBool(outputExpandedKey, false, value, &BatchTabState::isOutputExpandedChanged);
}

bool BatchTabState::isRulesExpanded() const
{
    return storedBool(rulesExpandedKey, false);
}

void BatchTabState::setIsRulesExpanded(bool value)
{
    storeBool(rulesExpandedKey, false, value, &BatchTabState::isRulesExpandedChanged);
}

bool BatchTabState::includeBurn() const
{
    // Unlike the expanded cards, this counts as on until a choice is stored.
    return storedBool(includeBurnKey, true);
}

void BatchTabState::setIncludeBurn(bool value)
{
    storeBool(includeBurnKey, true, value, &BatchTabState::includeBurnChanged);
}

PanelLayout::Value BatchTabState::panelLayout() const
{
    return PanelLayout::fromStored(defaults_.stringValue(panelLayoutKey));
}

void BatchTabState::setPanelLayout(PanelLayout::Value value)
{
    const QString raw = PanelLayout::rawValue(value);
    // Compares the stored text, so an unset layout is written even when it already reads as the
    // wanted one.
    if (defaults_.stringValue(panelLayoutKey) == raw)
        return;
    // Must be read before the store is overwritten. If the old text, or none, already reads as the
    // new value, the text is saved and no signal follows.
    const PanelLayout::Value before = panelLayout();
    defaults_.setString(panelLayoutKey, raw);
    if (before != value)
        Q_EMIT panelLayoutChanged();
}
