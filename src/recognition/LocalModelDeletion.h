#pragma once

#include "models/LocalModelCatalogue.h"

#include <QString>

#include <optional>

class LocalAIJobGate;
class LocalModelStore;
class OfflineTranslatorActivity;
struct LocalSpeechEngines;

// Deletes an on-device model after letting its engine go; refused while an
// on-device job or an offline translation is at work, and while the model
// downloads. Main thread. The message to show, or nothing on success.
std::optional<QString> deleteLocalModel(LocalModelStore &store, LocalModelID id, LocalAIJobGate &gate,
                                        const LocalSpeechEngines &engines, OfflineTranslatorActivity *translator);
std::optional<QString> deleteLocalModel(LocalModelID id);
