#pragma once

#include <QString>

#include <array>
#include <optional>

// The two arrangements of the batch tab: one scrolling page with the
// actions beside the list (classic), or numbered steps with the start fixed
// on the right (guided). Stored as its raw value. Widget-free.
struct PanelLayout {
    enum Value { classic, guided };

    static constexpr std::array<Value, 2> cases{classic, guided};

    static QString rawValue(Value layout);
    // What a stored value reads as: anything but the two raw values
    // (other spellings too, or nothing stored) is guided.
    static Value fromStored(const std::optional<QString> &stored);
};
