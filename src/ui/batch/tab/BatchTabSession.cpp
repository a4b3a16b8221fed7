/*
 * Builds the parts of a session in the order they need one another and ties the burn switch to the
 * list. The state comes first because the check and the filter reset hold on to it; as members go
 * in reverse order, it also outlives them.
 */
#include "ui/batch/tab/BatchTabSession.h"

#include "batch/list/BatchSubtitleManager.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchListFilterReset.h"
#include "ui/batch/tabkit/BatchTabState.h"

BatchTabSession::BatchTabSession(BatchSubtitleManager &manager, SettingsStore &defaults,
                                 std::optional<BatchPreRunCheck::Operations> checkOperations)
    : manager_(manager)
{
    state_ = std::make_unique<BatchTabState>(defaults);
    busy_ = std::make_unique<BatchBusyWatch>(manager_, manager_.runRecord());
    preRunCheck_ = std::make_unique<BatchPreRunCheck>(*state_,
                                                checkOperations.value_or(BatchPreRunCheck::Operations::of(manager_)));
    filterReset_ = std::make_unique<BatchListFilterReset>(manager_, *state_);

    // The burn switch decides what finishes a video, so the list's stages
    // follow it.
    manager_.setIncludesBurn(state_->includeBurn());
    // The switch is copied once above, since this signal reports only later changes. The state is
    // the sender, so the captured pointer cannot be used after it is gone.
    QObject::connect(state_.get(), &BatchTabState::includeBurnChanged, &manager_,
                     [state = state_.get(), &manager] { manager.setIncludesBurn(state->includeBurn()); });
}

BatchTabSession::~BatchTabSession() = default;

BatchTabContext BatchTabSession::context() const
{
    return BatchTabContext::of(manager_, *state_, *preRunCheck_, *busy_);
}
