// Safe conversions of host values, for the gauge callbacks and for the
// reference host alike. Host variables are FLOAT64 and may hold anything
// (NaN, infinities, huge values); a value "taken as an integer" goes through
// these, never through a bare cast. Part of the contract beside the gauge
// interface: both sides read a value the same way.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrel::numbers {

// Towards zero, clamped to the 32-bit range; NaN gives 0.
inline std::int32_t to_int32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Towards zero, clamped to 0 .. 2^32 - 1; NaN and negative values give 0.
inline std::uint32_t to_uint32(double value) {
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// The value itself when finite, else `fallback`.
inline double finite_or(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Clamped to [low, high]; NaN gives low.
inline double clamp(double value, double low, double high) {
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

// An icon callback's value as the host is handed it (an icon of factor 1 and
// offset 0): `value` when it picks one of the icon's `image_count` pictures,
// else -1, no picture. Whatever host value it came from, a host is never
// asked for a picture the icon does not have.
inline double image_or_none(double value, std::int32_t image_count) {
    return value >= 0 && value < image_count ? value : -1;
}

}  // namespace kestrel::numbers
