/*
 * Maps the command categories to their stored texts, titles, icons and notes, and keeps the
 * selected category and the fold state in step with the settings store. The store is read once,
 * when an instance is built; after that tap() changes the fields, writes them and emits changed().
 * Views should get their instance from shared(), or they would miss each other's taps.
 */
#include "app/SubtitleCommandStripSettings.h"

#include "services/Localization.h"
#include "services/SettingsStore.h"

#include <QHash>

#include <memory>

namespace subtitlecommandcategory {

// These texts are what the store keeps: after a rename, a saved choice would no longer be
// recognised and would read as edit.
QString rawValue(SubtitleCommandCategory category)
{
    switch (category) {
    case SubtitleCommandCategory::edit:
        return QStringLiteral("edit");
    case SubtitleCommandCategory::timeline:
        return QStringLiteral("timeline");
    case SubtitleCommandCategory::translation:
        return QStringLiteral("translation");
    case SubtitleCommandCategory::appearance:
        return QStringLiteral("appearance");
    }
    return QStringLiteral("edit");
}

std::optional<SubtitleCommandCategory> fromRawValue(const QString &raw)
{
    // Searches allCategories, so a category left out of that array could be saved but not read
    // back.
    for (SubtitleCommandCategory category : allCategories)
        if (rawValue(category) == raw)
            return category;
    return std::nullopt;
}

QString title(SubtitleCommandCategory category)
{
    switch (category) {
    case SubtitleCommandCategory::edit:
        return localized("编辑");
    case SubtitleCommandCategory::timeline:
        return localized("时间轴");
    case SubtitleCommandCategory::translation:
        return localized("翻译");
    case SubtitleCommandCategory::appearance:
        return localized("样式");
    }
    return {};
}

QString icon(SubtitleCommandCategory category)
{
    switch (category) {
    case SubtitleCommandCategory::edit:
        return QStringLiteral("square.and.pencil");
    case SubtitleCommandCategory::timeline:
        return QStringLiteral("clock.arrow.2.circlepath");
    case SubtitleCommandCategory::translation:
        return QStringLiteral("globe");
    case SubtitleCommandCategory::appearance:
        return QStringLiteral("paintbrush");
    }
    return {};
}

std::optional<QString> note(SubtitleCommandCategory category)
{
    switch (category) {
    case SubtitleCommandCategory::translation:
        return localized("字幕内容将发送至你选择的翻译服务商");
    case SubtitleCommandCategory::appearance:
        return localized("字体和描边在上方「样式」里设置");
    default:
        return std::nullopt;
    }
}

} // namespace subtitlecommandcategory

// The text is kept as stored, even when it names no category; category() does the falling back.
// The store is held by reference and must outlive this object.
SubtitleCommandStripSettings::SubtitleCommandStripSettings(SettingsStore &defaults, QObject *parent)
    : QObject(parent), defaults_(defaults),
      categoryRaw_(defaults.stringValue(categoryKey).value_or(QStringLiteral("edit"))),
      isCollapsed_(defaults.boolValue(collapsedKey).value_or(false))
{
}

std::shared_ptr<SubtitleCommandStripSettings> SubtitleCommandStripSettings::shared(SettingsStore &defaults)
{
    // Main thread only, like every view that asks.
    static QHash<SettingsStore *, std::weak_ptr<SubtitleCommandStripSettings>> instances;
    // The table holds weak pointers, so it keeps no instance alive. An expired entry gives null
    // here and is replaced below.
    if (std::shared_ptr<SubtitleCommandStripSettings> existing = instances.value(&defaults).lock())
        return existing;
    auto instance = std::make_shared<SubtitleCommandStripSettings>(defaults);
    instances.insert(&defaults, instance);
    return instance;
}

SubtitleCommandCategory SubtitleCommandStripSettings::category() const
{
    return subtitlecommandcategory::fromRawValue(categoryRaw_).value_or(SubtitleCommandCategory::edit);
}

void SubtitleCommandStripSettings::tap(SubtitleCommandCategory tapped)
{
    // Compares with the resolved category: if the stored text is unknown, a tap on edit only folds
    // the strip and leaves that text in place.
    if (tapped == category()) {
        isCollapsed_ = !isCollapsed_;
        defaults_.setBool(collapsedKey, isCollapsed_);
    } else {
        categoryRaw_ = subtitlecommandcategory::rawValue(tapped);
        // With timeline folded, a tap on translation shows it unfolded, and a second tap folds it.
        isCollapsed_ = false;
        defaults_.setString(categoryKey, categoryRaw_);
        defaults_.setBool(collapsedKey, false);
    }
    // Emitted after the fields and the store are updated, so a slot reads the new state.
    Q_EMIT changed();
}
