#pragma once

#include "services/KlemvoLogger.h"
#include "convert/ConvertPreset.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SettingsStore;

// The convert panel's stored settings: the last-used preset, the user's
// own presets, the three built-ins and the folder that last received
// output. Unreadable stored data reads as the default preset, an empty
// list or no folder; nothing here fails towards the caller. Main thread.
class ConvertPresetStore {
public:
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    inline static const QString lastUsedKey = QStringLiteral("convert.preset.lastUsed");
    inline static const QString customKey = QStringLiteral("convert.preset.custom");
    // Where a custom list that no longer reads is kept before a new list replaces it.
    inline static const QString unreadableCustomKey = QStringLiteral("convert.preset.custom.unreadable");
    inline static const QString lastOutputDirectoryKey = QStringLiteral("convert.lastOutputDirectory");

    // The application's store and the "app" logger when left empty.
    explicit ConvertPresetStore(SettingsStore *defaults = nullptr, LogFunction log = {});

    ConvertPreset loadLastUsed() const;
    void saveLastUsed(const ConvertPreset &preset);

    QList<NamedConvertPreset> loadCustom() const;
    void saveCustom(const QList<NamedConvertPreset> &presets);
    // Trims the name; a blank name changes and stores nothing. The first
    // custom preset of that exact name gets the settings (id and place
    // kept), else a new one is appended. Returns the stored list.
    QList<NamedConvertPreset> addCustom(const QString &name, const ConvertPreset &preset);
    // Stores the list without that id (also when it was not there).
    QList<NamedConvertPreset> deleteCustom(const QString &id);

    // "微信 ≤10MB", "1080p 均衡", "只要音频 MP3", named in the interface language.
    static QList<NamedConvertPreset> builtIns();

    // The remembered folder while it is still a folder; a stored value that
    // is no folder any more (or not a path) is forgotten. A moved folder is
    // not followed.
    std::optional<QUrl> lastOutputDirectory();
    void rememberOutputDirectory(const QUrl &folder);

private:
    // Before a new list replaces a stored one that does not read, keep the
    // old one aside so the user's presets are not lost without a trace.
    void setAsideUnreadableCustomList();

    SettingsStore &defaults_;
    LogFunction log_;
};
