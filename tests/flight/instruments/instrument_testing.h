// What the instrument tests share: where a needle points, in the host's terms.
#pragma once

#include <cmath>
#include <numbers>

#include "kestrel/gauge_interface.h"

namespace kestrel::flight_testing {

// The angle from `pivot` towards `tip`, degrees clockwise from three o'clock
// (y grows downwards), in [0, 360).
inline double angle_towards(Point pivot, Point tip) {
    double degrees = std::atan2(tip.y - pivot.y, tip.x - pivot.x) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// How far `angle` is from `expected`, whole turns aside, signed.
inline double angle_gap(double angle, double expected) {
    return std::remainder(angle - expected, 360.0);
}

}  // namespace kestrel::flight_testing
