// The sound of a gauge placed more than once, for every sound-using gauge of
// the switch family (the toggle switches, the master switch and the fuel
// quantity selector) and of the radio heads: the first installation creates
// one device and its click, a further one shares them, a removal while
// another instance is placed keeps them playing, the last removal releases
// them, and placed again the gauge has its click anew.
//
// The module built without its sound backend is loaded through the host and
// lent the recording backend of the sound tests, which counts the devices and
// buffers alive and the plays.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"
#include "recording_backend.h"

namespace {

using namespace kestrel;
using kestrel::host::Host;
using kestrel::sound::test::Operation;
using kestrel::sound::test::recorder;
using kestrel::sound::test::reset_recorder;

struct Held {
    std::size_t devices, buffers;
    bool operator==(const Held&) const = default;
};

Held held() { return {recorder.devices.size(), recorder.buffers.size()}; }

// One sound-using gauge and what makes an instance of it click once: a
// toggle switch, the host flipping its variable; the others, a click, on the
// first point and the second in turn (a head's off and on areas).
struct SoundGauge {
    const char* gauge;
    std::int32_t state_token;  // 0 where a click moves the gauge
    Point first, second;
};

// Test names and messages show a gauge by its name.
void PrintTo(const SoundGauge& gauge, std::ostream* out) { *out << gauge.gauge; }

constexpr Point none{0, 0};

const SoundGauge sound_gauges[] = {
    {"Taxi_Light_Switch", token::taxi_lights_switch, none, none},
    {"Navigation_Light_Switch", token::navigation_lights_switch, none, none},
    {"Strobe_Light_Switch", token::strobe_lights_switch, none, none},
    {"Panel_Light_Switch", token::panel_lights_switch, none, none},
    {"Landing_Light_Switch", token::landing_lights_switch, none, none},
    {"Beacon_Light_Switch", token::beacon_lights_switch, none, none},
    {"Avionics_Switch", token::avionics_switch, none, none},
    {"Pitot_Heat_Switch", token::pitot_heat_switch, none, none},
    {"Master_Switch", 0, {20, 90}, {20, 90}},    // the cover's hinge
    {"Fuel_Qty_Switch", 0, {20, 23}, {60, 23}},  // the left tank, the right tank
    {"Radio_COM1", 0, {10, 80}, {30, 80}},
    {"Radio_COM2", 0, {10, 80}, {30, 80}},
    {"Radio_NAV1", 0, {15, 85}, {40, 85}},
    {"Radio_NAV2", 0, {15, 85}, {45, 85}},
    {"Radio_ADF", 0, {40, 125}, {70, 100}},
    {"Radio_IFF_XPDR", 0, {60, 200}, {60, 200}},
};

class SoundHolder : public testing::TestWithParam<SoundGauge> {
protected:
    void SetUp() override { reset_recorder(); }

    // The plays of one move of the gauge, made on the instance `name`.
    std::size_t plays_of_a_move(const std::string& name) {
        const SoundGauge& gauge = GetParam();
        const std::size_t before = recorder.count(Operation::play);
        moves_ += 1;
        const bool odd = moves_ % 2 == 1;
        if (gauge.state_token != 0) {
            host.variables().set(gauge.state_token, odd ? 1 : 0);
        } else {
            const Point at = odd ? gauge.first : gauge.second;
            EXPECT_TRUE(host.click(name, at.x, at.y));
        }
        host.update();
        return recorder.count(Operation::play) - before;
    }

    Host host{KESTREL_FAULT_MODULE};
    int moves_ = 0;
};

TEST_P(SoundHolder, PlacedTwiceOneSoundIsHeldUntilTheLastRemovalAndPlacedAgainItStartsOver) {
    const std::string gauge = GetParam().gauge;
    const std::string second = gauge + "#2";
    const Held before = held();
    host.place(gauge);
    host.update();
    const Held one{before.devices + 1, before.buffers + 1};
    EXPECT_EQ(held(), one) << "the first installation creates one device and its click";

    host.place(gauge);
    host.update();
    EXPECT_EQ(held(), one) << "a further installation shares them";
    EXPECT_EQ(plays_of_a_move(gauge), 1u);

    host.remove(second);
    EXPECT_EQ(held(), one) << "a removal while another instance is placed releases nothing";
    EXPECT_EQ(plays_of_a_move(gauge), 1u) << "the instance still placed still clicks";

    host.remove(gauge);
    EXPECT_EQ(held(), before) << "the last removal releases them";

    host.place(gauge);
    host.update();
    EXPECT_EQ(held(), one) << "placed again, it creates them anew";
    EXPECT_EQ(plays_of_a_move(gauge), 1u) << "and clicks";
}

INSTANTIATE_TEST_SUITE_P(SwitchesAndRadioHeads, SoundHolder, testing::ValuesIn(sound_gauges),
                         [](const testing::TestParamInfo<SoundGauge>& info) {
                             return std::string(info.param.gauge);
                         });

}  // namespace
