#pragma once

#include "sibling/bridge/TesselWhisperClient.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "translation/TranslationCancellation.h"
#include "translation/TranslationError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Offline Hy-MT2 translation run inside the sibling application, one batch
// per job folder. Both calls block until the job ends, so run them on a
// worker thread; several may run at once, each in its own folder.
namespace TesselWhisperTranslator {

// The run was cancelled: the translator ends it as if the user had
// cancelled, counting nothing as failed.
struct Cancelled {
    bool operator==(const Cancelled &) const = default;
};

// The sibling's translations as it wrote them, one per position; the caller
// checks length and empty entries.
using Translations = QList<std::optional<QString>>;
using TranslateOutcome = std::variant<Translations, TranslationError, Cancelled>;
// The availability text, or why the engine cannot be used now.
using Availability = std::variant<LocalizedMessage, TranslationError>;

inline constexpr double launchLimit = 20;
inline constexpr double translateStallLimit = 180;
inline constexpr double capabilityStallLimit = 20;
// How long a cancelled job waits for the sibling to confirm it stopped.
inline constexpr double cancelGrace = 5;

TranslateOutcome translate(const QStringList &texts, const QString &targetLanguage,
                           const TranslationCancellationToken &cancellation, SiblingEnvironment environment = {});

Availability checkAvailability(SiblingEnvironment environment = {});

// The translate job as the offline translation adapter's sibling route.
HyMT2TranslationAdapter::SiblingRoute adapterRoute(SiblingEnvironment environment = {});

} // namespace TesselWhisperTranslator
