#pragma once

#include <QString>

// Whether a set of streams can be copied into a container as they are.
// `reason` is a user-facing message, empty when compatible.
struct RemuxCapability {
    enum class Kind { incompatible, compatible };

    Kind kind = Kind::compatible;
    QString reason;

    static RemuxCapability compatible() { return {Kind::compatible, {}}; }
    static RemuxCapability incompatible(QString reason) { return {Kind::incompatible, std::move(reason)}; }

    bool isCompatible() const { return kind == Kind::compatible; }
    bool operator==(const RemuxCapability &) const = default;
};
