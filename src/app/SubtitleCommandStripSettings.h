#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class SettingsStore;

// The subtitle command bar's categories, in tab order.
enum class SubtitleCommandCategory { edit, timeline, translation, appearance };

namespace subtitlecommandcategory {

inline constexpr std::array<SubtitleCommandCategory, 4> allCategories{
    SubtitleCommandCategory::edit, SubtitleCommandCategory::timeline, SubtitleCommandCategory::translation,
    SubtitleCommandCategory::appearance};

QString rawValue(SubtitleCommandCategory category);
// Exact and case-sensitive: "Timeline" is no category.
std::optional<SubtitleCommandCategory> fromRawValue(const QString &raw);
// The tab's title in the interface language.
QString title(SubtitleCommandCategory category);
QString icon(SubtitleCommandCategory category);
// The line under the category's commands, in the interface language; none
// for edit and timeline.
std::optional<QString> note(SubtitleCommandCategory category);

} // namespace subtitlecommandcategory

// Which category the subtitle command bars show and whether their strip is
// folded, as stored under "subtitleCommandCategory" and
// "subtitleCommandStripCollapsed". The settings store sends no change
// signals, so every bar follows one shared instance per store, which is
// also the only writer of the two keys.
class SubtitleCommandStripSettings : public QObject {
    Q_OBJECT
public:
    inline static const QString categoryKey = QStringLiteral("subtitleCommandCategory");
    inline static const QString collapsedKey = QStringLiteral("subtitleCommandStripCollapsed");

    explicit SubtitleCommandStripSettings(SettingsStore &defaults, QObject *parent = nullptr);

    // The instance shared by everything on screen over that store; it
    // lives while someone holds it, and the next one reads the store anew.
    static std::shared_ptr<SubtitleCommandStripSettings> shared(SettingsStore &defaults);

    // The stored category, or edit when the stored text names none.
    SubtitleCommandCategory category() const;
    bool isCollapsed() const { return isCollapsed_; }

    // A tap on a category's tab: on the current category it folds or
    // unfolds the strip; on another it switches there, unfolded. Writes both
    // keys whenever it changes them.
    void tap(SubtitleCommandCategory category);

Q_SIGNALS:
    void changed();

private:
    SettingsStore &defaults_;
    QString categoryRaw_;
    bool isCollapsed_ = false;
};
