#pragma once

#include <QString>

// A small label on a row of the convert batch list saying what will happen
// to the file. Within one row its text is its identity.
enum class ConvertRowBadgeTint { neutral, warning };

struct ConvertRowBadge {
    QString text;
    ConvertRowBadgeTint tint = ConvertRowBadgeTint::neutral;
    QString help; // tooltip

    bool operator==(const ConvertRowBadge &) const = default;
};
