/*
 * Turns the stored choice into an action on finished files. performSaved reads the choice from the
 * settings when called and passes it to the static perform, which drops outputs that are gone and
 * calls the desktop. The text form written by setSaved and read by saved comes from rawValue
 * alone.
 */
#include "convert/ConvertCompletionAction.h"

#include "app/DesktopServices.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <QFileInfo>

// The settings are held by reference, so a store passed in has to outlive this object.
ConvertCompletionAction::ConvertCompletionAction(SettingsStore *defaults, std::shared_ptr<DesktopServices> desktop)
    : defaults_(defaults ? *defaults : SettingsStore::standard()),
      desktop_(std::move(desktop))
{
}

const QList<ConvertCompletionAction::Kind> &ConvertCompletionAction::allCases()
{
    static const QList<Kind> cases{Kind::none, Kind::revealInFileManager, Kind::playFirst};
    return cases;
}

QString ConvertCompletionAction::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::none:
        return QStringLiteral("none");
    case Kind::revealInFileManager:
        return QStringLiteral("revealInFileManager");
    case Kind::playFirst:
        return QStringLiteral("playFirst");
    }
    // Reached only by a value outside the enum; fromRawValue never yields one.
    return {};
}

std::optional<ConvertCompletionAction::Kind> ConvertCompletionAction::fromRawValue(const QString &raw)
{
    // Searches by rawValue instead of keeping a second table, so a kind left out of allCases could
    // be saved but would read back as none.
    for (Kind kind : allCases())
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString ConvertCompletionAction::title(Kind kind)
{
    switch (kind) {
    case Kind::none:
        return localized("不做任何事");
    case Kind::revealInFileManager:
        return localized("在文件管理器中显示");
    case Kind::playFirst:
        return localized("播放第一个成品");
    }
    return {};
}

ConvertCompletionAction::Kind ConvertCompletionAction::saved(const SettingsStore &defaults)
{
    const std::optional<QString> raw = defaults.stringValue(settingKey);
    return raw ? fromRawValue(*raw).value_or(Kind::none) : Kind::none;
}

void ConvertCompletionAction::setSaved(SettingsStore &defaults, Kind kind)
{
    defaults.setString(settingKey, rawValue(kind));
}

void ConvertCompletionAction::perform(Kind kind, const QList<QUrl> &outputs, DesktopServices &desktop)
{
    if (outputs.isEmpty() || kind == Kind::none)
        return;
    QList<QUrl> existing;
    for (const QUrl &output : outputs)
        if (output.isLocalFile() && QFileInfo(output.toLocalFile()).isFile())
            existing << output;
    // When every output was moved or deleted since, the desktop is not called at all.
    if (existing.isEmpty())
        return;
    if (kind == Kind::revealInFileManager)
        desktop.revealFiles(existing);
    else
        desktop.openFile(existing.first());
}

void ConvertCompletionAction::performSaved(const QList<QUrl> &outputs)
{
    if (desktop_)
        perform(saved(defaults_), outputs, *desktop_);
}
