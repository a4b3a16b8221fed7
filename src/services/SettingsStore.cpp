/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. The constructor loads the
 * file once; after that reads are answered from values_, and a setter that changes something
 * rewrites the whole file before it returns. The typed getters go through value() and check the
 * stored type, while the typed setters build a JSON value and hand it to setValue(). One mutex
 * guards the object, so save() relies on its caller holding it.
 */
#include "services/SettingsStore.h"

#include "services/KlemvoLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

const char *const dataKey = "$data";

// The size is passed explicitly, so text with an embedded NUL is not cut short.
std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Settings are a flat object of small values; a file nested deeper than
// this was crafted, and writing such a tree back would recurse off the stack.
constexpr int maximumNesting = 64;

// Scans the raw bytes before parsing, counting brackets that are open at the same time. Brackets
// inside strings don't count, and the escape flag keeps an escaped quote from ending a string
// early. Sixty-four nested arrays pass; the 65th opening bracket returns true. It does not check
// that brackets match, which is left to the parser.
bool nestsTooDeeply(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maximumNesting)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

// The first call creates the store and reads the file; initialization of a local static is thread
// safe, so concurrent first calls get the same instance.
SettingsStore &SettingsStore::standard()
{
    // Never destroyed: background work may read settings while the process exits.
    static SettingsStore *const instance = new SettingsStore(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Klemvo/settings.json"));
    return *instance;
}

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath))
{
    load();
}

void SettingsStore::load()
{
    QFile file(filePath_);
    // A missing file is the normal first start: values_ stays an empty object and nothing is
    // flagged as damaged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        KlemvoLogger::app().log(KlemvoLogger::Level::error,
                                QStringLiteral("读取设置失败：") + filePath_ + QStringLiteral("：") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // Too deep a file becomes a discarded value, the same result a syntax error gives with
    // exceptions off, so both fall through to the damaged-file path below.
    nlohmann::json parsed = nestsTooDeeply(bytes)
        ? nlohmann::json(nlohmann::json::value_t::discarded)
        : nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                /*allow_exceptions=*/false);
    // Valid JSON with another top-level type, such as an array, also counts as damaged, because
    // the lookups and assignments by key need an object.
    if (parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    // A damaged file reads as empty; it stays on disk untouched until the
    // next change, which first keeps a copy of it beside the new file.
    corruptFileFound_ = true;
    KlemvoLogger::app().log(KlemvoLogger::Level::error,
                            QStringLiteral("设置文件无法解析，按空设置读取：") + filePath_);
}

void SettingsStore::save()
{
    // Private like the logs: the folder 0700, the file and its copies 0600.
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo info(filePath_);
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(info.absolutePath(), ownerOnly | QFileDevice::ExeOwner);
    if (corruptFileFound_) {
        const QString backup = filePath_ + QStringLiteral(".corrupt");
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(backup);
        if (QFile::copy(filePath_, backup) && QFile::setPermissions(backup, ownerOnly))
            KlemvoLogger::app().log(KlemvoLogger::Level::warn,
                                    QStringLiteral("损坏的设置文件已另存为：") + backup);
        corruptFileFound_ = false;
    }
    // The replace handler substitutes invalid UTF-8 in a string; the default handler would throw
    // out of the setter.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    QSaveFile file(filePath_);
    // QSaveFile writes to a temporary file and commit() renames it into place, so a failure at any
    // step leaves the previous file intact. Permissions are set before the content is written. A
    // failure is only logged, and the change stays in values_.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !file.commit()) {
        KlemvoLogger::app().log(KlemvoLogger::Level::error,
                                QStringLiteral("保存设置失败：") + filePath_ + QStringLiteral("：") + file.errorString());
    }
}

bool SettingsStore::contains(const QString &key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(utf8(key));
}

// Returns a copy, so the typed getters can inspect it after the lock is released.
std::optional<nlohmann::json> SettingsStore::value(const QString &key) const
{
    std::lock_guard lock(mutex_);
    const auto found = values_.find(utf8(key));
    if (found == values_.end())
        return std::nullopt;
    return *found;
}

std::optional<bool> SettingsStore::boolValue(const QString &key) const
{
    const auto stored = value(key);
    if (!stored || !stored->is_boolean())
        return std::nullopt;
    return stored->get<bool>();
}

std::optional<qint64> SettingsStore::integerValue(const QString &key) const
{
    const auto stored = value(key);
    if (!stored)
        return std::nullopt;
    // Unsigned must be tested first, because is_number_integer() is true for unsigned values too.
    // The parser stores non-negative integers as unsigned, so 5 read from disk takes this branch,
    // while -5 takes the next. 9223372036854775808, one above the qint64 maximum, gives nothing
    // instead of wrapping to a negative number.
    if (stored->is_number_unsigned()) {
        const auto unsignedValue = stored->get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(unsignedValue);
    }
    if (stored->is_number_integer())
        return stored->get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> SettingsStore::doubleValue(const QString &key) const
{
    const auto stored = value(key);
    if (!stored || !stored->is_number())
        return std::nullopt;
    return stored->get<double>();
}

std::optional<QString> SettingsStore::stringValue(const QString &key) const
{
    const auto stored = value(key);
    if (!stored || !stored->is_string())
        return std::nullopt;
    return fromUtf8(stored->get_ref<const std::string &>());
}

std::optional<QStringList> SettingsStore::stringListValue(const QString &key) const
{
    const auto stored = value(key);
    if (!stored || !stored->is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(static_cast<qsizetype>(stored->size()));
    for (const auto &element : *stored) {
        // One element of another type rejects the whole list; an empty array still gives an empty
        // list, not nothing.
        if (!element.is_string())
            return std::nullopt;
        list.append(fromUtf8(element.get_ref<const std::string &>()));
    }
    return list;
}

std::optional<QByteArray> SettingsStore::dataValue(const QString &key) const
{
    const auto stored = value(key);
    // Requires exactly one member, so an object that merely includes the data key among others is
    // not taken for binary data.
    if (!stored || !stored->is_object() || stored->size() != 1)
        return std::nullopt;
    const auto found = stored->find(dataKey);
    if (found == stored->end() || !found->is_string())
        return std::nullopt;
    const std::string &encoded = found->get_ref<const std::string &>();
    // With the abort option an illegal character makes decoding fail; the default would skip it
    // and return altered bytes.
    auto decoded = QByteArray::fromBase64Encoding(
        QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

void SettingsStore::setBool(const QString &key, bool value)
{
    setValue(key, nlohmann::json(value));
}

void SettingsStore::setInteger(const QString &key, qint64 value)
{
    setValue(key, nlohmann::json(static_cast<std::int64_t>(value)));
}

// After storing a NaN the key still exists: contains() is true while doubleValue() gives nothing.
void SettingsStore::setDouble(const QString &key, double value)
{
    // JSON has no infinities or NaN; such a value is stored as null and
    // reads back as absent.
    setValue(key, std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr));
}

void SettingsStore::setString(const QString &key, const QString &value)
{
    setValue(key, nlohmann::json(utf8(value)));
}

void SettingsStore::setStringList(const QString &key, const QStringList &value)
{
    nlohmann::json list = nlohmann::json::array();
    for (const QString &element : value)
        list.push_back(utf8(element));
    setValue(key, list);
}

void SettingsStore::setData(const QString &key, const QByteArray &value)
{
    const QByteArray encoded = value.toBase64();
    // The inner braces form a key and value pair, so the outer ones build an object: the bytes
    // "Man" are stored as {"$data": "TWFu"}.
    setValue(key, nlohmann::json{{dataKey, std::string(encoded.constData(), static_cast<size_t>(encoded.size()))}});
}

// Setting an equal value again skips the disk write. The lock is held through save(), so files are
// written in the order of the changes and no setter can alter values_ during the dump.
void SettingsStore::setValue(const QString &key, const nlohmann::json &value)
{
    std::lock_guard lock(mutex_);
    const std::string name = utf8(key);
    const auto found = values_.find(name);
    if (found != values_.end() && *found == value && !corruptFileFound_)
        return;
    values_[name] = value;
    save();
}

void SettingsStore::remove(const QString &key)
{
    std::lock_guard lock(mutex_);
    // Removing an absent key leaves the file alone.
    if (values_.erase(utf8(key)) > 0)
        save();
}

nlohmann::json SettingsStore::snapshot() const
{
    std::lock_guard lock(mutex_);
    return values_;
}
