// Checks the engine and systems dial tests share: where a needle points as
// the face's own pixels give it, and the face-needle-glass element tree.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/panel_host.h"

namespace kestrel::engine_tests {

inline constexpr double pi = 3.14159265358979323846;

// The direction from the pivot to a face pixel, degrees clockwise from three
// o'clock (screen y grows downwards).
inline double tip_angle(Point pivot, int x, int y) {
    return std::atan2(y - pivot.y, x - pivot.x) * 180.0 / pi;
}

// How far apart two needle directions are, whatever whole turns lie between.
inline double angle_gap(double angle, double expected) {
    return std::remainder(angle - expected, 360.0);
}

// One row of a scale: at `value` the needle's tip is over face pixel (x, y).
struct ScaleRow {
    double value;
    int x, y;
};

using SetValue = std::function<void(host::VariableStore&, double)>;

inline SetValue token_setter(std::int32_t token) {
    return [token](host::VariableStore& variables, double value) { variables.set(token, value); };
}

// The needle's angle after an update with the value set.
inline double needle_angle_at(host::Host& host, const std::string& gauge, const SetValue& set,
                              double value, int needle = 2) {
    set(host.variables(), value);
    host.update();
    return host.instance(gauge).elements.at(needle - 1).angle;
}

// At every row the needle points at the row's face pixel.
inline void expect_needle_meets_rows(host::Host& host, const std::string& gauge, Point pivot,
                                     const SetValue& set, const std::vector<ScaleRow>& rows) {
    for (const ScaleRow& row : rows) {
        SCOPED_TRACE(gauge + " at " + std::to_string(row.value));
        EXPECT_NEAR(angle_gap(needle_angle_at(host, gauge, set, row.value),
                              tip_angle(pivot, row.x, row.y)),
                    0.0, 1e-6);
    }
}

// Face (luminous), needle (luminous, moving) over it, glass over the needle.
inline void expect_dial_tree(host::GaugeInstance& gauge, std::int32_t face, std::int32_t needle,
                             std::int32_t glass) {
    ASSERT_EQ(gauge.elements.size(), 3u);
    struct Expected {
        ElementKind kind;
        std::int32_t bitmap;
        int depth;
        std::uint32_t flags;
    };
    const Expected expected[] = {
        {ElementKind::static_image, face, 1, 0x4003},
        {ElementKind::needle, needle, 2, 0x4083},
        {ElementKind::static_image, glass, 3, 0x3},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const host::ElementDisplay& shown = gauge.elements[i];
        EXPECT_EQ(shown.element->kind, expected[i].kind);
        EXPECT_EQ(shown.element->bitmap, expected[i].bitmap);
        EXPECT_EQ(shown.depth, expected[i].depth);
        EXPECT_EQ(shown.element->image_flags, expected[i].flags);
    }
}

}  // namespace kestrel::engine_tests
