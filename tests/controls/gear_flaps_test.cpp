// Landing gear and flaps: the gear lever's picture and tooltip, the leg
// indicators' power and leg thresholds, the gear-down light, the flaps light's
// steps and the lag of the flaps needle.
#include <cmath>
#include <limits>
#include <string>

#include "controls_test_support.h"

namespace {

using namespace kestrel;
using namespace kestrel::controls_test;

// A NaN makes every ordered comparison false, so the rows that use it pin down what a gauge shows
// when none of its thresholds can be met.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(GearLever, ShowsDownOnlyAbove8192AndTheTooltipFollowsThePicture) {
    struct LeverCase {
        double lever;
        int image;
        const char* tooltip;
    };
    const LeverCase cases[] = {
        {0, 0, "Landing gear lever (up)"},        {8192, 0, "Landing gear lever (up)"},
        {8192.5, 1, "Landing gear lever (down)"}, {16383, 1, "Landing gear lever (down)"},
        {8192, 0, "Landing gear lever (up)"},     {nan, 0, "Landing gear lever (up)"},
    };
    Host host(KESTREL_MODULE);
    host.place("Gear_Lever");
    for (const LeverCase& lever : cases) {
        SCOPED_TRACE("lever " + std::to_string(lever.lever));
        host.variables().set(token::gear_lever, lever.lever);
        host.update();
        EXPECT_EQ(image(host, "Gear_Lever", 2), lever.image);
        EXPECT_EQ(host.tooltip("Gear_Lever", 5, 5), lever.tooltip);
    }
}

// The points (10, 2) and (35, 171) are inside the area, while x = 9 and y = 172 lie one pixel
// beyond it. The points outside pass false to the helper and must leave no event behind.
TEST(GearLever, ItsAreaMakesTheHostSendTheGearToggle) {
    Host host(KESTREL_MODULE);
    host.place("Gear_Lever");
    host.update();
    // The event carries 0 and no wanted position, because it asks for a toggle.
    const Events toggle{{.id = event::gear_toggle, .value = 0}};
    EXPECT_EQ(click(host, "Gear_Lever", 10, 2), toggle);
    EXPECT_EQ(click(host, "Gear_Lever", 35, 171), toggle);
    EXPECT_EQ(click(host, "Gear_Lever", 9, 50, false), Events{});
    EXPECT_EQ(click(host, "Gear_Lever", 20, 172, false), Events{});
}

struct Leg {
    const char* gauge;
    std::int32_t token;
};
const Leg legs[] = {{"Gear_Lamp_Front", token::nose_gear_extension},
                    {"Gear_Lamp_Left", token::left_gear_extension},
                    {"Gear_Lamp_Right", token::right_gear_extension}};

TEST(GearIndicators, ShowTheirOwnLegOnlyWhileTheBusIsAbove20Volts) {
    struct IndicatorCase {
        double volts;
        double leg;
        int image;  // 0 barber pole, 1 UP, 2 down and locked
    };
    const IndicatorCase cases[] = {
        {20.0, 20000, 0}, {20.0, 0, 0},     {0, 0, 0},     {20.1, 20000, 2},
        {20.1, 0, 1},     {20.1, 9.9, 1},   {20.1, 10, 0}, {20.1, 8000, 0},
        {20.1, 16300, 0}, {28, 16300.1, 2}, {28, -5, 1},   {28, nan, 0},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.gauge);
        Host host(KESTREL_MODULE);
        host.place(leg.gauge);
        // The other legs are in transit, so reading one of them shows the pole.
        for (const Leg& other : legs) host.variables().set(other.token, 5000);
        for (const IndicatorCase& indicator : cases) {
            SCOPED_TRACE(std::to_string(indicator.volts) + " V, leg " +
                         std::to_string(indicator.leg));
            host.variables().set(token::bus_volts, indicator.volts);
            host.variables().set(leg.token, indicator.leg);
            host.update();
            EXPECT_EQ(image(host, leg.gauge, 2), indicator.image);
        }
    }
}

TEST(GearIndicators, HaveNoClickAreaAndShowTheHostsHelpText) {
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.gauge);
        Host host(KESTREL_MODULE);
        host.place(leg.gauge);
        EXPECT_FALSE(host.click(leg.gauge, 25, 25));
        // The expected text is looked up by its id, so the test holds whatever the host's wording
        // is. No click area is needed for a tooltip to appear.
        EXPECT_EQ(host.tooltip(leg.gauge, 25, 25), host::host_text(text::gear_position_light_help));
    }
}

TEST(GearLight, LightsWhenBothMainLegsReach16300WhateverTheNoseLeg) {
    struct LightCase {
        double nose, left, right;
        bool lit;
    };
    const LightCase cases[] = {
        {16383, 16300, 16300, true},    {0, 16300, 16300, true},      {0, 20000, 16383, true},
        {16383, 16299.9, 16383, false}, {16383, 16383, 16299, false}, {16383, 0, 0, false},
        {16383, nan, 16383, false},
    };
    Host host(KESTREL_MODULE);
    host.place("Gear_Light");
    for (const LightCase& light : cases) {
        SCOPED_TRACE(std::to_string(light.nose) + " " + std::to_string(light.left) + " " +
                     std::to_string(light.right));
        host.variables().set(token::nose_gear_extension, light.nose);
        host.variables().set(token::left_gear_extension, light.left);
        host.variables().set(token::right_gear_extension, light.right);
        host.update();
        EXPECT_EQ(image(host, "Gear_Light", 2), light.lit ? 0 : -1);
    }
    EXPECT_EQ(host.tooltip("Gear_Light", 20, 20), "Gear down light");
}

TEST(FlapsLight, BrightensInStepsThatSkipImagesZeroAndThree) {
    struct StepCase {
        double flaps;
        int image;
    };
    const StepCase cases[] = {
        {0, -1},    {3999, -1}, {4000, 1},  {7999, 1},  {8000, 2}, {11999, 2}, {12000, 4},
        {15999, 4}, {16000, 5}, {16384, 5}, {-100, -1}, {nan, -1}, {1e300, 5},
    };
    Host host(KESTREL_MODULE);
    host.place("Flaps_Warning_Light");
    for (const StepCase& step : cases) {
        SCOPED_TRACE("flaps " + std::to_string(step.flaps));
        host.variables().set(token::flap_lever, step.flaps);
        host.update();
        EXPECT_EQ(image(host, "Flaps_Warning_Light", 2), step.image);
    }
    EXPECT_EQ(host.tooltip("Flaps_Warning_Light", 20, 20), "Flaps position light");
}

TEST(FlapsNeedle, StartsAtUpAndClosesAnEighthOfTheGapEachUpdate) {
    Host host(KESTREL_MODULE);
    host.place("Flaps_Position");
    host.update();
    EXPECT_DOUBLE_EQ(element(host, "Flaps_Position", 2).value, 0);
    EXPECT_NEAR(shown_angle(host, "Flaps_Position", 2), angle_towards(100, 100, 102, 35), 1e-9);

    // After n updates at a constant V the needle shows V (1 - 0.875^n).
    const double flaps = 12288;
    host.variables().set(token::flap_position, flaps);
    // With 12288 the first update moves the needle by 1536 and the second by an eighth of the
    // remaining 10752, 1344, which makes 2880. The formula gives the same: 12288 * (1 - 0.765625).
    for (int n = 1; n <= 40; ++n) {
        host.update();
        SCOPED_TRACE("after update " + std::to_string(n));
        EXPECT_NEAR(element(host, "Flaps_Position", 2).value, flaps * (1 - std::pow(0.875, n)),
                    1e-6);
    }
    // After 40 updates about 59 units of the gap are still left, so the needle needs many more
    // before it agrees with the target to 1e-6.
    host.update(200);
    EXPECT_NEAR(element(host, "Flaps_Position", 2).value, flaps, 1e-6);
    EXPECT_NEAR(shown_angle(host, "Flaps_Position", 2), angle_towards(100, 100, 160, 117), 1e-6);
}

TEST(FlapsNeedle, PassesOverAReadingThatIsNotANumberAndGoesOnFromWhereItWas) {
    Host host(KESTREL_MODULE);
    host.place("Flaps_Position");
    host.variables().set(token::flap_position, 8192);
    host.update(3);
    const double before = element(host, "Flaps_Position", 2).value;
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        host.variables().set(token::flap_position, bad);
        host.update();
        EXPECT_DOUBLE_EQ(element(host, "Flaps_Position", 2).value, before);
    }
    host.variables().set(token::flap_position, 8192);
    host.update();
    EXPECT_DOUBLE_EQ(element(host, "Flaps_Position", 2).value, 0.125 * 8192 + 0.875 * before);
}

TEST(GearAndFlapsLamps, FailuresDarkenOrZeroTheLampsAndLeaveTheFlapsNeedle) {
    struct FailureCase {
        const char* gauge;
        int element;
        std::int32_t key;
        bool hidden;  // else drawn as if its value were 0
        int image;    // what it shows when drawn
    };
    // The flaps light answers to the avionics failure, the other four to the electrical panel. The
    // gear light is the one that stays drawn: a value of 0 selects image 0, its lit picture.
    const FailureCase cases[] = {
        {"Gear_Lamp_Front", 2, failure_key::electrical_panel, true, -1},
        {"Gear_Lamp_Left", 2, failure_key::electrical_panel, true, -1},
        {"Gear_Lamp_Right", 2, failure_key::electrical_panel, true, -1},
        {"Flaps_Warning_Light", 2, failure_key::electrical_avionics, true, -1},
        {"Gear_Light", 2, failure_key::electrical_panel, false, 0},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.gauge);
        Host host(KESTREL_MODULE);
        host.place(failure.gauge);
        host.variables().set(token::bus_volts, 28);
        host.variables().set(token::nose_gear_extension, 0);
        host.variables().set(token::left_gear_extension, 0);
        // With all legs at 0 the gear light would normally be dark, so image 0 after the failure
        // can come only from the failure.
        host.variables().set(token::right_gear_extension, 0);
        host.variables().set(token::flap_lever, 16384);
        host.update();
        host.set_failure(failure.key, true);
        host.update();
        EXPECT_EQ(element(host, failure.gauge, failure.element).hidden, failure.hidden);
        // A hidden element is judged by its flag alone, and the -1 in those rows is not compared.
        if (!failure.hidden) {
            EXPECT_EQ(image(host, failure.gauge, failure.element), failure.image);
        }
    }
    // The flaps needle keeps moving through an electrical failure.
    Host host(KESTREL_MODULE);
    host.place("Flaps_Position");
    host.set_failure(failure_key::electrical_panel, true);
    host.variables().set(token::flap_position, 16382);
    // The failure is already set at the needle's first update, which must still make the usual
    // step of an eighth from 0, to 2047.75.
    host.update();
    EXPECT_DOUBLE_EQ(element(host, "Flaps_Position", 2).value, 0.125 * 16382);
    EXPECT_FALSE(element(host, "Flaps_Position", 2).hidden);
}

}  // namespace
