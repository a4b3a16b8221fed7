#pragma once

#include <QString>

#include <array>

// Which texts find and replace look at. The raw value is the Chinese label.
enum class FindReplaceScope { original, translated, both };

inline constexpr std::array<FindReplaceScope, 3> allFindReplaceScopes{
    FindReplaceScope::original, FindReplaceScope::translated, FindReplaceScope::both};

QString rawValue(FindReplaceScope scope);
QString title(FindReplaceScope scope);
