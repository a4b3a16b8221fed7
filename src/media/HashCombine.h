#pragma once

#include <QHashFunctions>

#include <optional>

// Hash helpers for the media value types: optionals hash a presence marker
// first, so an absent value and a present default value differ.
namespace mediahash {

template <typename T>
size_t combine(size_t seed, const T &value)
{
    using ::qHash;
    return seed ^ (qHash(value, 0) + size_t(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2));
}

template <typename T>
size_t combine(size_t seed, const std::optional<T> &value)
{
    seed = combine(seed, value.has_value());
    return value ? combine(seed, *value) : seed;
}

} // namespace mediahash
