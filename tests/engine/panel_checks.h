// Checks the engine and systems tests share: where a needle points as the
// face's own pixels give it, element trees, and whether a click was heard.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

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
        EXPECT_NEAR(
            angle_gap(needle_angle_at(host, gauge, set, row.value), tip_angle(pivot, row.x, row.y)),
            0.0, 1e-6);
    }
}

// The needle's failures: key 2 (no visible effect) listed before key 20
// (drawn as if at 0); with both active the stronger, zero, applies. Each case
// on a freshly loaded module, the needle at `value`.
inline void expect_key_two_then_key_twenty(const char* module, const std::string& gauge,
                                           const SetValue& set, double value) {
    struct FailureCase {
        bool key_2, key_20;
        bool at_zero;
    };
    const FailureCase cases[] = {
        {false, false, false},
        {true, false, false},
        {false, true, true},
        {true, true, true},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(gauge + (failure.key_2 ? " key 2" : "") + (failure.key_20 ? " key 20" : ""));
        host::Host host(module);
        host.place(gauge);
        const double at_zero = needle_angle_at(host, gauge, set, 0);
        const double at_value = needle_angle_at(host, gauge, set, value);
        ASSERT_GT(std::abs(angle_gap(at_value, at_zero)), 1.0);
        host.set_failure(failure_key::instrument_panel, failure.key_2);
        host.set_failure(failure_key::electrical_panel, failure.key_20);
        host.update();
        const host::ElementDisplay& needle = host.instance(gauge).elements.at(1);
        EXPECT_EQ(needle.value, value) << "the needle still reads its value";
        EXPECT_NEAR(needle.angle, failure.at_zero ? at_zero : at_value, 1e-9);
    }
}

// One element of a gauge's tree, in the host's depth-first numbering.
struct ExpectedElement {
    ElementKind kind;
    std::int32_t bitmap;
    int depth;
    std::uint32_t flags;
};

inline void expect_tree(const host::GaugeInstance& gauge,
                        const std::vector<ExpectedElement>& expected) {
    ASSERT_EQ(gauge.elements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(gauge.name + " element " + std::to_string(i + 1));
        const host::ElementDisplay& shown = gauge.elements[i];
        EXPECT_EQ(shown.element->kind, expected[i].kind);
        EXPECT_EQ(shown.element->bitmap, expected[i].bitmap);
        EXPECT_EQ(shown.depth, expected[i].depth);
        EXPECT_EQ(shown.element->image_flags, expected[i].flags);
    }
}

// Face (luminous), needle (luminous, moving) over it, glass over the needle.
inline void expect_dial_tree(const host::GaugeInstance& gauge, std::int32_t face,
                             std::int32_t needle, std::int32_t glass) {
    expect_tree(gauge, {{ElementKind::static_image, face, 1, 0x4003},
                        {ElementKind::needle, needle, 2, 0x4083},
                        {ElementKind::static_image, glass, 3, 0x3}});
}

// Below -60 dB: what the captured mix holds while nothing plays.
inline constexpr double silence = 0.001;
// Clearly a click: WAVE 10 peaks far above this.
inline constexpr double heard = 0.05;

// The loudest captured sample over the next `updates` cycles; two cycles at
// the host's 18 a second cover the whole 0.087 s click.
inline double peak_over(host::Host& host, int updates = 2) {
    const std::size_t from = host.audio()->frames();
    host.update(updates);
    return host.audio()->peak(from, host.audio()->frames());
}

}  // namespace kestrel::engine_tests
