// Host values no simulator should give, brought to the gauges that the
// extreme-values sweep caught betraying them: each test pins what the gauge
// does with them now.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/panel_host.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ---- The 360-degree knobs bring back a heading or course of 0 to 359

struct KnobMember {
    const char* gauge;
    std::int32_t token;
    std::uint32_t event;
    Point left, right;  // a point in each half
};

const KnobMember knob_members[] = {
    {"Directionnal_Gyro", 855, 0x101FA, {10, 270}, {40, 270}},
    {"VOR1_Indicator", 45, 0x100B4, {20, 280}, {60, 280}},
    {"VOR2_Indicator", 54, 0x100B5, {20, 280}, {60, 280}},
};

enum class Half { left, right };

struct KnobCase {
    double value;
    Half half;
    std::uint32_t button;
    std::uint32_t sent;
};

// The value is truncated, brought into 0 to 359, then stepped; a value that
// is not a finite number reads 0.
TEST(HostileKnobValues, AKnobAlwaysSendsADegreeOfItsDial) {
    constexpr std::uint32_t left = ClickFlag::left;
    constexpr std::uint32_t right = ClickFlag::right;
    const KnobCase cases[] = {
        {-1, Half::left, left, 358},             // reads 359
        {-1.5, Half::right, left, 0},            // truncated to -1, reads 359
        {360, Half::right, left, 1},             // reads 0
        {725.5, Half::left, right, 355},         // reads 5
        {-370, Half::right, right, 0},           // reads 350
        {2147483648.0, Half::right, left, 129},  // reads 128
        {4294967296.0, Half::left, left, 255},   // reads 256
        {-2147483649.0, Half::left, right, 221}, // reads 231
        {1e300, Half::right, left, 1},           // reads 0
        {-1e300, Half::left, left, 359},         // reads 0
        {nan, Half::left, left, 359},
        {inf, Half::right, left, 1},
        {-inf, Half::left, right, 350},
        {-inf, Half::right, left, 1},
        {inf, Half::left, right, 350},
    };
    for (const KnobMember& member : knob_members) {
        SCOPED_TRACE(member.gauge);
        Host host(KESTREL_MODULE);
        host.place(member.gauge);
        for (const KnobCase& knob : cases) {
            SCOPED_TRACE(testing::Message()
                         << knob.value << (knob.half == Half::left ? " left" : " right")
                         << " half, " << (knob.button == left ? "left" : "right") << " click");
            host.variables().set(member.token, knob.value);
            const Point at = knob.half == Half::left ? member.left : member.right;
            EXPECT_TRUE(host.click(member.gauge, at.x, at.y, knob.button));
            EXPECT_EQ(host.take_events(),
                      (std::vector<SentEvent>{{.id = member.event, .value = knob.sent}}));
        }
    }
}

}  // namespace
