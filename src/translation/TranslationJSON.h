#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// A body parsed leniently: a value that is_discarded() when it is not JSON.
inline nlohmann::json parseJSONBody(const QByteArray &body)
{
    return nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

// The string member `name` of an object, if it is one.
inline std::optional<QString> stringMember(const nlohmann::json &object, const char *name)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}
