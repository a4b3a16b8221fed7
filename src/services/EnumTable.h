#pragma once

#include "services/Localization.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// One enumeration's cases with the texts they are stored as (their raw
// values), in the enumeration's order. Option enumerations whose titles are
// their raw values looked up keep one table instead of three switch ladders.
template <typename Enum>
struct EnumCase {
    Enum value;
    const char *rawValue; // UTF-8
};

template <typename Enum, std::size_t N>
class EnumTable {
public:
    constexpr explicit EnumTable(std::array<EnumCase<Enum>, N> cases)
        : cases_(cases)
    {
    }

    QString rawValue(Enum value) const
    {
        for (const EnumCase<Enum> &row : cases_) {
            if (row.value == value)
                return QString::fromUtf8(row.rawValue);
        }
        return {};
    }

    // Exactly one of the raw values (letter case counts); else nothing.
    std::optional<Enum> fromRawValue(const QString &raw) const
    {
        for (const EnumCase<Enum> &row : cases_) {
            if (raw == QString::fromUtf8(row.rawValue))
                return row.value;
        }
        return std::nullopt;
    }

    // The raw value in the interface language.
    QString title(Enum value) const { return localized(rawValue(value)); }

private:
    std::array<EnumCase<Enum>, N> cases_;
};

// enumTable<Mode>({{Mode::a, "甲"}, {Mode::b, "乙"}})
template <typename Enum, std::size_t N>
constexpr EnumTable<Enum, N> enumTable(const EnumCase<Enum> (&cases)[N])
{
    std::array<EnumCase<Enum>, N> rows{};
    for (std::size_t i = 0; i < N; ++i)
        rows[i] = cases[i];
    return EnumTable<Enum, N>(rows);
}
