// Small helpers shared by the cockpit-control tests: what an element shows,
// the events a click sent, and the angle towards a point of a needle's scale.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/needle_angle.h"
#include "host/core/tooltip_text.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::controls_test {

using host::Host;
using host::SentEvent;
using Events = std::vector<SentEvent>;

inline const host::ElementDisplay& element(Host& host, const std::string& gauge, int number) {
    return host.instance(gauge).elements.at(static_cast<std::size_t>(number - 1));
}

// The image an icon shows after the last update; -1 for none.
inline int image(Host& host, const std::string& gauge, int number) {
    return element(host, gauge, number).image;
}

// The events one click sent; fails the test when no area took the click and
// `taken` says one should (or the other way round).
inline Events click(Host& host, const std::string& gauge, int x, int y, bool taken = true) {
    host.take_events();
    EXPECT_EQ(host.click(gauge, x, y), taken) << gauge << " at " << x << "," << y;
    return host.take_events();
}

// The angle, in degrees clockwise from three o'clock and brought into
// [0, 360), at which a needle pivoting at (px, py) points at (x, y).
inline double angle_towards(int px, int py, int x, int y) {
    return host::wrap_degrees(std::atan2(y - py, x - px) * 180 / std::numbers::pi);
}

inline double shown_angle(Host& host, const std::string& gauge, int number) {
    return host::wrap_degrees(element(host, gauge, number).angle);
}

}  // namespace kestrel::controls_test
