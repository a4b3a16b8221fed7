#pragma once

#include "services/TesselWhisperApp.h"
#include "translation/TranslationAdapter.h"
#include "translation/TranslationCancellation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class HyMT2Translator;
class SettingsStore;

// Offline translation with the Hy-MT2 model, without credentials: in this
// process through the shared translator, or as a translate job of the
// sibling application when the user switched the sibling backend on.
class HyMT2TranslationAdapter final : public TranslationAdapter {
public:
    // The user-defaults switch that sends the work to the sibling.
    inline static const QString &siblingBackendKey = TesselWhisperApp::backendSettingKey;

    // The sibling ended the job because this run was cancelled.
    struct SiblingCancelled {};
    using Translations = QList<std::optional<QString>>;
    using SiblingOutcome = std::variant<Translations, TranslationError, SiblingCancelled>;
    // A batch as a sibling translate job; blocks until the job ends.
    using SiblingRoute = std::function<SiblingOutcome(const QStringList &texts, const QString &targetCode,
                                                      const TranslationCancellationToken &cancellation)>;

    // What the adapter reaches; wired where the sibling bridge and the
    // llama.cpp engine are linked.
    struct Environment {
        std::function<HyMT2Translator &()> translator;
        SiblingRoute sibling;
        // The catalogue's presence test of the model when empty.
        std::function<std::optional<QString>()> modelFilePath;
        // The standard store when null.
        SettingsStore *defaults = nullptr;
    };

    HyMT2TranslationAdapter(Environment environment, int maxBatchSize);

    TranslationProviderID providerID() const override { return TranslationProviderID::hymt2; }
    int maxBatchSize() const override { return maxBatchSize_; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override;

    // One translation per text, or the error for a list of another length or
    // with texts left untranslated.
    static Result check(const Translations &translations, int expected);

    // The environment the default adapter factory uses; until one is
    // installed the factory offers no Hy-MT2 adapter.
    static std::optional<Environment> installedEnvironment();
    static void installEnvironment(std::optional<Environment> environment);

private:
    Environment environment_;
    int maxBatchSize_;
};
