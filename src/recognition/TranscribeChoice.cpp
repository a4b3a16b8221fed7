/*
 * Keeps the picked engine and model as a JSON object under one settings key and works out which
 * pick a menu starts with. initial() weighs the stored pair against the rows on offer now. The
 * language is not saved, so choices made here start with "auto".
 */
#include "recognition/TranscribeChoice.h"

#include "services/SettingsStore.h"

std::optional<TranscribeChoice> TranscribeChoice::load(SettingsStore &defaults)
{
    const std::optional<nlohmann::json> stored = defaults.value(QString::fromLatin1(defaultsKey));
    // A value of another shape counts as nothing stored; together with the string checks below,
    // this keeps get() from throwing.
    if (!stored || !stored->is_object())
        return std::nullopt;
    const auto engine = stored->find("engine");
    const auto model = stored->find("model");
    if (engine == stored->end() || !engine->is_string() || model == stored->end() || !model->is_string())
        return std::nullopt;
    return TranscribeChoice{QString::fromStdString(engine->get<std::string>()),
                            QString::fromStdString(model->get<std::string>()), QStringLiteral("auto")};
}

std::optional<TranscribeChoice> TranscribeChoice::load() { return load(SettingsStore::standard()); }

void TranscribeChoice::save(SettingsStore &defaults) const
{
    defaults.setValue(QString::fromLatin1(defaultsKey),
                      nlohmann::json{{"engine", engine.toStdString()}, {"model", model.toStdString()}});
}

void TranscribeChoice::save() const { save(SettingsStore::standard()); }

TranscribeChoice TranscribeChoice::initial(const TranscribeOptions &options, SettingsStore &defaults)
{
    const std::optional<TranscribeChoice> stored = load(defaults);
    // Empty when nothing is stored or the stored model is no longer listed.
    const auto storedRow = stored ? options.model(stored->engine, stored->model) : std::nullopt;
    if (storedRow && storedRow->ready)
        return TranscribeChoice{stored->engine, stored->model, QStringLiteral("auto")};
    for (const auto &row : options.models) {
        if (row.ready)
            return TranscribeChoice{row.engine, row.model, QStringLiteral("auto")};
    }
    // No row is ready, so a listed pick is kept: a stored whisperCpp "medium" that is not
    // downloaded stays selected.
    if (storedRow)
        return TranscribeChoice{stored->engine, stored->model, QStringLiteral("auto")};
    // This pair need not be among the rows.
    return TranscribeChoice{options.defaultEngine, options.defaultModel, QStringLiteral("auto")};
}

TranscribeChoice TranscribeChoice::initial(const TranscribeOptions &options)
{
    return initial(options, SettingsStore::standard());
}
