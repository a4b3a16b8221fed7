/*
 * Keeps the convert panel's presets and output folder in the settings store, with presets held as
 * encoded JSON bytes. Changes to the custom list follow one path: load the whole list, edit the
 * copy, then write it back through saveCustom(). That function first moves an unreadable old value
 * to its own key, because loading shows such a value as an empty list and the write would
 * otherwise erase it. Built-in presets are made on request and are not part of the stored list.
 */
#include "convert/ConvertPresetStore.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

// The store is held by reference, so one passed in must outlive this object. The fallback lambda
// looks up the application logger at each message, not at construction.
ConvertPresetStore::ConvertPresetStore(SettingsStore *defaults, LogFunction log)
    : defaults_(defaults ? *defaults : SettingsStore::standard()),
      log_(log ? std::move(log) : LogFunction([](KlemvoLogger::Level level, const QString &message) {
          KlemvoLogger::app().log(level, message);
      }))
{
}

ConvertPreset ConvertPresetStore::loadLastUsed() const
{
    const std::optional<QByteArray> data = defaults_.dataValue(lastUsedKey);
    if (!data)
        return ConvertPreset::defaultPreset();
    return ConvertPresetJson::decodePreset(*data).value_or(ConvertPreset::defaultPreset());
}

void ConvertPresetStore::saveLastUsed(const ConvertPreset &preset)
{
    defaults_.setData(lastUsedKey, ConvertPresetJson::encode(preset));
}

QList<NamedConvertPreset> ConvertPresetStore::loadCustom() const
{
    const std::optional<QByteArray> data = defaults_.dataValue(customKey);
    if (!data)
        return {};
    return ConvertPresetJson::decodeList(*data).value_or(QList<NamedConvertPreset>{});
}

void ConvertPresetStore::setAsideUnreadableCustomList()
{
    // Fetched as raw JSON, so a value that is present but does not come back as data is also kept
    // aside.
    const std::optional<nlohmann::json> stored = defaults_.value(customKey);
    if (!stored)
        return;
    const std::optional<QByteArray> data = defaults_.dataValue(customKey);
    // A list that still decodes, even an empty one, needs no copy.
    if (data && ConvertPresetJson::decodeList(*data))
        return;
    defaults_.setValue(unreadableCustomKey, *stored);
    log_(KlemvoLogger::Level::warn, QStringLiteral("stored custom convert presets are unreadable; kept under ")
                                        + unreadableCustomKey + QStringLiteral(" before saving a new list"));
}

void ConvertPresetStore::saveCustom(const QList<NamedConvertPreset> &presets)
{
    setAsideUnreadableCustomList();
    defaults_.setData(customKey, ConvertPresetJson::encode(presets));
}

QList<NamedConvertPreset> ConvertPresetStore::addCustom(const QString &name, const ConvertPreset &preset)
{
    const QString trimmed = name.trimmed();
    QList<NamedConvertPreset> list = loadCustom();
    if (trimmed.isEmpty())
        return list;
    for (NamedConvertPreset &entry : list) {
        // Compared with the trimmed name and case-sensitively: " Web " updates an entry called
        // "Web", while "web" becomes a new one.
        if (entry.name == trimmed) {
            entry.preset = preset;
            saveCustom(list);
            return list;
        }
    }
    list << NamedConvertPreset{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), trimmed, preset, false};
    saveCustom(list);
    return list;
}

QList<NamedConvertPreset> ConvertPresetStore::deleteCustom(const QString &id)
{
    QList<NamedConvertPreset> list = loadCustom();
    list.removeIf([&](const NamedConvertPreset &entry) { return entry.id == id; });
    saveCustom(list);
    return list;
}

QList<NamedConvertPreset> ConvertPresetStore::builtIns()
{
    // Each built-in starts from the default preset and sets only what differs. `balanced`, for
    // instance, keeps the default target mode and its ratio of 50. The ids are fixed texts, while
    // the names are localized at each call.
    ConvertPreset social;
    social.mode = QStringLiteral("重新编码");
    social.reencodeTargetHeight = 720;
    social.reencodeTargetMode = QStringLiteral("限制体积上限");
    social.capMB = 10;

    ConvertPreset balanced;
    balanced.mode = QStringLiteral("重新编码");
    balanced.reencodeTargetHeight = 1080;

    ConvertPreset mp3;
    mp3.mode = QStringLiteral("仅提取音频");
    mp3.audioFormat = QStringLiteral("MP3");

    return {
        {QStringLiteral("builtin.social10mb"), localized("微信 ≤10MB"), social, true},
        {QStringLiteral("builtin.1080p"), localized("1080p 均衡"), balanced, true},
        {QStringLiteral("builtin.mp3"), localized("只要音频 MP3"), mp3, true},
    };
}

std::optional<QUrl> ConvertPresetStore::lastOutputDirectory()
{
    if (!defaults_.contains(lastOutputDirectoryKey))
        return std::nullopt;
    const std::optional<QString> path = defaults_.stringValue(lastOutputDirectoryKey);
    // The absolute-path test comes before the disk check, since a relative path would be resolved
    // against the current working directory and might match an unrelated folder.
    if (!path || !QDir::isAbsolutePath(*path) || !QFileInfo(*path).isDir()) {
        defaults_.remove(lastOutputDirectoryKey);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(*path);
}

void ConvertPresetStore::rememberOutputDirectory(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return;
    // Stored as an absolute path because lastOutputDirectory() discards anything else. Whether the
    // folder exists is tested only when it is read back.
    const QString path = QFileInfo(folder.toLocalFile()).absoluteFilePath();
    if (path.isEmpty())
        return;
    defaults_.setString(lastOutputDirectoryKey, path);
}
