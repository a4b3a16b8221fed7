#pragma once

#include "services/LocalizedMessage.h"

#include <QString>

// Whether a set of streams can be copied into a container as they are.
// `reason` is a user-facing message, empty when compatible, written in the
// interface language when it is shown.
struct RemuxCapability {
    enum class Kind { incompatible, compatible };

    Kind kind = Kind::compatible;
    LocalizedMessage reason;

    static RemuxCapability compatible() { return {Kind::compatible, {}}; }
    static RemuxCapability incompatible(LocalizedMessage reason) { return {Kind::incompatible, std::move(reason)}; }

    bool isCompatible() const { return kind == Kind::compatible; }
    bool operator==(const RemuxCapability &) const = default;
};
