/*
 * Deletes a model through the store, giving it a guard that tells whether on-device work is
 * running and how to unload the model's engine. The store's outcome becomes the message to show,
 * or nullopt once the model is deleted.
 */
#include "recognition/LocalModelDeletion.h"

#include "models/LocalModelStore.h"
#include "recognition/LocalAIError.h"
#include "recognition/LocalAIJobGate.h"
#include "recognition/LocalSpeechEngine.h"
#include "services/Localization.h"
#include "translation/OfflineTranslatorActivity.h"

std::optional<QString> deleteLocalModel(LocalModelStore &store, LocalModelID id, LocalAIJobGate &gate,
                                        const LocalSpeechEngines &engines, OfflineTranslatorActivity *translator)
{
    LocalModelStore::DeletionGuard guard;
    guard.isBusy = [&gate, translator] { return gate.isBusy() || (translator && translator->activeCalls() > 0); };
    guard.releaseEngine = [&engines, translator](LocalModelID model) {
        // This model belongs to the translator, and forModel gives no speech engine for it.
        if (model == LocalModelID::hymt2) {
            if (translator)
                translator->cancelAndUnload();
            return;
        }
        if (const auto engine = engines.forModel(model))
            engine->unload();
    };
    switch (store.deleteModel(id, guard)) {
    case LocalModelStore::DeleteOutcome::deleted:
        return std::nullopt;
    case LocalModelStore::DeleteOutcome::busy:
        return LocalAIError::of(LocalAIError::Kind::busy).errorDescription();
    case LocalModelStore::DeleteOutcome::downloading:
        break;
    }
    return localizedFormat("「%1$@」正在下载，请先取消下载再删除", {LocalModels::displayName(id)});
}

std::optional<QString> deleteLocalModel(LocalModelID id)
{
    // The registry copy is a temporary that lives until this call returns, long enough for the
    // guard's reference to it.
    return deleteLocalModel(LocalModelStore::shared(), id, LocalAIJobGate::shared(), LocalSpeechEngines::shared(),
                            OfflineTranslatorActivity::shared());
}
