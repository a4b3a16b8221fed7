/*
 * Builds the menu of engines, models and languages for a transcription, either from this
 * computer's model store or from a result's optional fields. Both ways fill the same
 * TranscribeOptions, so model() and the callers need not know the source. The name functions turn
 * engine, model and language codes into text for display and fall back to the raw codes.
 */
#include "recognition/TranscribeOptions.h"

#include "models/LocalModelStore.h"
#include "services/Localization.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/unistr.h>

TranscribeOptions localTranscribeOptions(const LocalModelStore &store)
{
    TranscribeOptions options;
    for (LocalModelID id : LocalModels::recognitionModels()) {
        // Models this computer cannot run are left out; those merely not downloaded still get a
        // row.
        if (LocalModels::unavailableReason(id))
            continue;
        // SenseVoice gets a fixed name, which must stay stable because TranscribeChoice stores it
        // and looks it up again.
        const QString model = id == LocalModelID::senseVoice ? QStringLiteral("senseVoice") : LocalModels::modelName(id);
        options.models << TesselWhisperContract::TranscribeModel{LocalModels::engineIdentifier(id), model,
                                                                 store.isDownloaded(id), true};
    }
    options.languages = QStringList{
        "auto", "zh", "yue", "en", "ja", "ko", "fr", "de", "es", "it", "pt", "ru", "ar", "hi", "th", "vi",
        "id",   "ms", "tr",  "pl", "nl", "sv", "da", "no", "fi", "cs", "ro", "hu", "el", "he", "uk", "bg",
        "fa",   "bn", "ta",  "ur", "sw", "af", "ca", "hr", "sk", "sr", "lt", "lv", "lo", "my"};
    // The engine runs any other language as "auto", so a longer list here would offer choices
    // without effect.
    options.senseVoiceLanguages = QStringList{"auto", "zh", "yue", "en", "ja", "ko"};
    // Set whether or not this model is downloaded.
    options.defaultEngine = QStringLiteral("whisperCpp");
    options.defaultModel = QStringLiteral("large-v3-turbo");
    return options;
}

TranscribeOptions localTranscribeOptions() { return localTranscribeOptions(LocalModelStore::shared()); }

std::optional<TranscribeOptions> TranscribeOptions::fromResult(const TesselWhisperContract::Result &result)
{
    // An absent flag counts as no support, and the empty return means there is no menu to offer.
    if (!result.supportsJobOverrides.value_or(false))
        return std::nullopt;
    if (!result.transcribeModels || result.transcribeModels->isEmpty())
        return std::nullopt;
    TranscribeOptions options;
    for (const auto &row : *result.transcribeModels) {
        // If no row is available, the options are still returned, with an empty model list.
        if (row.available)
            options.models << row;
    }
    options.languages = result.recognitionLanguages.value_or(QStringList{QStringLiteral("auto")});
    options.senseVoiceLanguages = result.senseVoiceLanguages.value_or(QStringList{QStringLiteral("auto")});
    // first() needs the non-empty list checked above. It reads the unfiltered rows, so the default
    // may name a model that was not taken over.
    options.defaultEngine = result.engine.value_or(result.transcribeModels->first().engine);
    options.defaultModel = result.model.value_or(result.transcribeModels->first().model);
    return options;
}

// Both parts must match exactly, since engines share model names: "large-v3-turbo" exists for
// coreML and whisperCpp.
std::optional<TesselWhisperContract::TranscribeModel> TranscribeOptions::model(const QString &engine,
                                                                             const QString &modelName) const
{
    for (const auto &row : models) {
        if (row.engine == engine && row.model == modelName)
            return row;
    }
    return std::nullopt;
}

QString TranscribeOptions::displayName(const QString &engine, const QString &model)
{
    if (engine == QLatin1String("coreML")) {
        if (model == QLatin1String("small"))
            return QStringLiteral("CoreML · Small");
        if (model == QLatin1String("large-v3-turbo"))
            return QStringLiteral("CoreML · Large v3 Turbo");
        if (model == QLatin1String("large-v3"))
            return QStringLiteral("CoreML · Large v3");
    } else if (engine == QLatin1String("whisperCpp")) {
        if (model == QLatin1String("large-v3-turbo"))
            return QStringLiteral("whisper.cpp · Turbo");
        if (model == QLatin1String("large-v3-turbo-q5_0"))
            return localized("whisper.cpp · Turbo 量化版");
        if (model == QLatin1String("large-v3"))
            return localized("whisper.cpp · Large v3 完整版");
        if (model == QLatin1String("large-v2"))
            return localized("whisper.cpp · Large v2");
        if (model == QLatin1String("medium"))
            return localized("whisper.cpp · Medium");
    } else if (engine == QLatin1String("senseVoice")) {
        return localized("多语增强（SenseVoice）");
    }
    // Reached for unknown engines and for unknown models of the first two: whisperCpp with "tiny"
    // gives "whisperCpp · tiny".
    return engine + QStringLiteral(" · ") + model;
}

QString TranscribeOptions::languageName(const QString &code, const QString &localeName)
{
    // "auto" is no language code, so it must be handled before ICU sees it.
    if (code == QLatin1String("auto"))
        return localized("自动检测");
    const icu::Locale language(code.toUtf8().constData());
    const icu::Locale user(localeName.toUtf8().constData());
    icu::UnicodeString name;
    // The name is written in the user's language: "de" for a French locale gives "allemand". A
    // code ICU has no name for comes back as the code itself.
    language.getDisplayLanguage(user, name);
    if (name.isBogus() || name.isEmpty())
        return code;
    std::string utf8;
    name.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

QString TranscribeOptions::languageName(const QString &code)
{
    // The system name has the form "de_DE", which icu::Locale accepts.
    return languageName(code, QLocale::system().name());
}
