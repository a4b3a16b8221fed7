#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>

// The typed settings store: one JSON file under the XDG config folder, read
// once and rewritten atomically on every change. Types survive a round trip:
// a stored bool reads back as a bool, the string "true" stays a string, an
// integer stays an integer. Binary data is stored as {"$data": base64}.
// Safe to use from any thread.
class SettingsStore {
public:
    // The store of the running application ($XDG_CONFIG_HOME/Klemvo/settings.json).
    static SettingsStore &standard();

    explicit SettingsStore(QString filePath);

    QString filePath() const { return filePath_; }

    bool contains(const QString &key) const;
    // The raw stored value, or nothing when the key is absent.
    std::optional<nlohmann::json> value(const QString &key) const;

    // Each typed getter gives nothing when the key is absent or holds
    // another type (no conversion between bools, numbers and strings,
    // except that an integer reads as a double).
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void setData(const QString &key, const QByteArray &value);
    void setValue(const QString &key, const nlohmann::json &value);
    void remove(const QString &key);

    // The whole store, for the diagnostic report.
    nlohmann::json snapshot() const;

private:
    void load();
    void save(); // with mutex_ held

    QString filePath_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    // The file on disk could not be read as a settings object.
    bool corruptFileFound_ = false;
};
