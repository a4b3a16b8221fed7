#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// The interface-language choice of the settings window. The raw value is
// what the settings store keeps under "appearance.uiLanguage" and the
// identity of a case.
class AppLanguage {
public:
    enum Case { system, zhHans, zhHant, en };

    static constexpr const char *settingsKey = "appearance.uiLanguage";

    constexpr AppLanguage(Case value) : value_(value) {}
    constexpr Case value() const { return value_; }
    friend constexpr bool operator==(AppLanguage a, AppLanguage b) { return a.value_ == b.value_; }

    // The four cases in the picker's order.
    static QList<AppLanguage> allCases();
    // Exactly the four raw values, case-sensitive; nothing else.
    static std::optional<AppLanguage> fromRawValue(const QString &rawValue);

    QString rawValue() const;
    // The three Chinese labels are looked up; "English" always reads so.
    QString displayName() const;

    // The code of the translation table to load: the raw value, or for
    // `system` the first of "zh-Hans", "zh-Hant", "en" that the user's
    // preferred interface languages ask for ("zh-Hans" when none does).
    QString resolvedCode() const;
    QString resolvedCode(const QStringList &preferredLanguages) const;

    // The stored choice; `system` when absent or unknown.
    static AppLanguage current();
    static AppLanguage current(const SettingsStore &defaults);
    static void setCurrent(AppLanguage language);
    static void setCurrent(AppLanguage language, SettingsStore &defaults);

    // Makes the translation table of `language` the one every localized()
    // lookup uses, at once and on any thread's next lookup. A code without a
    // table (Simplified Chinese, the source) leaves the source texts. Main
    // thread only.
    static void apply(AppLanguage language);
    // The code applied last ("zh-Hans" before the first apply).
    static QString appliedCode();

private:
    Case value_;
};
