// The systems between events, one step an update at 18 a second: gear legs,
// flaps, dive brakes, canopy and hook moving over time; spring-loaded
// buttons; the clock; the values the aircraft starts with. The engine, the
// electrical system and the radio altimeter's flag are in engine_test.cpp.
#include <cmath>

#include "aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

// An aircraft on a store of its own: events in, steps run, values out.
struct Systems : testing::Test {
    Aircraft aircraft;
    VariableStore variables;
    void send(std::uint32_t event, std::uint32_t value = 0) {
        aircraft.apply({.id = event, .value = value}, variables);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) aircraft.step(variables);
    }
    double var(std::int32_t token) const { return variables.get(token); }
};

constexpr std::uint32_t gear_toggle = event::gear_toggle, flaps_down = event::flaps_down_one_detent,
                        flaps_up = event::flaps_up_one_detent;
constexpr std::uint32_t canopy_toggle = event::canopy_toggle, hook_toggle = event::tail_hook_toggle;
constexpr std::uint32_t dive_brakes_on = event::dive_brakes_full_on;
constexpr std::uint32_t starter = event::starter_press;

// Legs: 332 nose, 333 left, 334 right, 0 up to 16384 down.
TEST_F(Systems, GearNoseLegTravelsInFiveSecondsTheMainLegsInSix) {
    send(gear_toggle);
    steps(1);
    EXPECT_NEAR(var(token::nose_gear_extension), 16384.0 / 90, 1e-9);
    EXPECT_NEAR(var(token::left_gear_extension), 16384.0 / 108, 1e-9);
    steps(88);
    EXPECT_LT(var(token::nose_gear_extension), 16384);
    steps(1);  // 90 steps: five seconds
    EXPECT_EQ(var(token::nose_gear_extension), 16384);
    steps(17);
    EXPECT_LT(var(token::left_gear_extension), 16300);  // 107 steps: not yet locked
    EXPECT_LT(var(token::right_gear_extension), 16300);
    steps(1);  // 108 steps: six seconds
    EXPECT_EQ(var(token::left_gear_extension), 16384);
    EXPECT_EQ(var(token::right_gear_extension), 16384);
    steps(50);
    EXPECT_EQ(var(token::right_gear_extension), 16384);  // and stays
}

TEST_F(Systems, GearRaisedInTransitTurnsBackFromWhereItIs) {
    send(gear_toggle);
    steps(54);  // half way down
    send(gear_toggle);
    EXPECT_EQ(var(token::gear_lever), 0);
    steps(53);
    EXPECT_GT(var(token::left_gear_extension), 0);
    steps(1);
    EXPECT_EQ(var(token::left_gear_extension), 0);
    EXPECT_EQ(var(token::nose_gear_extension), 0);
}

// The flap position dial's DOWN mark is 16382: the flaps stop there, while
// the lever's last detent is 16384.
TEST_F(Systems, FlapsFollowTheirLeverAtTenSecondsForTheWholeTravelAndStopAtTheDownMark) {
    send(flaps_down);
    steps(44);
    EXPECT_LT(var(token::flap_position), 4096);
    steps(1);  // a quarter of the travel in 2.5 s
    EXPECT_EQ(var(token::flap_position), 4096);
    send(flaps_down);
    send(flaps_down);
    send(flaps_down);
    EXPECT_EQ(var(token::flap_lever), 16384);
    steps(134);
    EXPECT_LT(var(token::flap_position), 16382);
    steps(1);
    EXPECT_EQ(var(token::flap_position), 16382);
    steps(20);
    EXPECT_EQ(var(token::flap_position), 16382);  // and stays
    send(flaps_up);
    steps(45);
    EXPECT_EQ(var(token::flap_position), 12288);
    variables.set(token::flap_position, 16384);  // set beyond the mark: brought back to it
    variables.set(token::flap_lever, 16384);
    steps(1);
    EXPECT_EQ(var(token::flap_position), 16382);
}

TEST_F(Systems, DiveBrakesCanopyAndHookTakeTheirOwnTimes) {
    struct Case {
        const char* what;
        std::uint32_t event;
        std::int32_t position;
        double end;
        int updates;
    };
    const Case cases[] = {
        {"dive brakes in 3 s", dive_brakes_on, 326, 16384, 54},
        {"canopy in 4 s", canopy_toggle, 868, 1, 72},
        {"hook in 2 s", hook_toggle, 869, 1, 36},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Aircraft fresh;
        VariableStore store;
        fresh.apply({.id = each.event}, store);
        for (int i = 1; i < each.updates; ++i) fresh.step(store);
        EXPECT_LT(store.get(each.position), each.end);
        fresh.step(store);
        EXPECT_NEAR(store.get(each.position), each.end, 1e-9);
        fresh.step(store);
        EXPECT_NEAR(store.get(each.position), each.end, 1e-9);
    }
}

TEST_F(Systems, CanopyToggleReversesAMotionAndClosesWhatIsOpen) {
    send(canopy_toggle);
    steps(36);
    EXPECT_NEAR(var(token::canopy_open_fraction), 0.5, 1e-9);
    send(canopy_toggle);  // closing again from half open
    steps(36);
    EXPECT_EQ(var(token::canopy_open_fraction), 0);
    variables.set(token::canopy_open_fraction, 1);  // open, at rest
    send(canopy_toggle);
    steps(72);
    EXPECT_EQ(var(token::canopy_open_fraction), 0);
}

TEST_F(Systems, AButtonSpringsBackOneSecondAfterItsLastPress) {
    send(starter);
    steps(17);
    EXPECT_EQ(var(token::starter), 1);
    send(starter);  // held: the repeat restarts the second
    steps(17);
    EXPECT_EQ(var(token::starter), 1);
    steps(1);
    EXPECT_EQ(var(token::starter), 0);
}

TEST_F(Systems, ClockRunsASecondEveryEighteenStepsAndRoundMidnight) {
    variables.set(token::time_of_day_seconds, 86399);
    steps(18);
    EXPECT_NEAR(var(token::time_of_day_seconds), 0, 1e-6);
    steps(18 * 90);
    EXPECT_NEAR(var(token::time_of_day_seconds), 90, 1e-6);
}

// The same through the host and the real gauges: the gear lever's click
// moves the legs, the leg indicators show them in transit and then locked,
// and the gear-down light comes on with the main legs.
TEST(SystemsOnThePanel, GearLeverSendsTheLegsDownAndTheIndicatorsFollow) {
    Flight flight;
    for (const char* gauge : {"Gear_Lever", "Gear_Lamp_Front", "Gear_Lamp_Left", "Gear_Light"})
        flight.host.place(gauge);
    flight.set(token::battery_switch, 1);  // the battery: the indicators need the bus
    flight.host.update(20);
    EXPECT_EQ(flight.element("Gear_Lamp_Left", 2).image, 1);  // UP
    flight.click("Gear_Lever", 20, 80);
    flight.host.update(50);
    EXPECT_EQ(flight.element("Gear_Lever", 2).image, 1);       // lever down
    EXPECT_EQ(flight.element("Gear_Lamp_Front", 2).image, 0);  // in transit
    EXPECT_EQ(flight.element("Gear_Lamp_Left", 2).image, 0);
    EXPECT_TRUE(flight.element("Gear_Light", 2).hidden);
    flight.host.update(50);  // 100 updates: the nose leg is down, the mains are not
    EXPECT_EQ(flight.element("Gear_Lamp_Front", 2).image, 2);
    EXPECT_EQ(flight.element("Gear_Lamp_Left", 2).image, 0);
    flight.host.update(10);
    EXPECT_EQ(flight.element("Gear_Lamp_Left", 2).image, 2);
    EXPECT_FALSE(flight.element("Gear_Light", 2).hidden);
}

// The first attach starts the aircraft: the radio heads and the fuel dial
// show the start values; what was set on the host before is kept, a tank set
// empty too.
TEST(StartValues, TheFirstAttachStartsTheAircraftAndKeepsWhatWasSetBefore) {
    Host host(KESTREL_MODULE);
    for (const char* gauge : {"Radio_COM1", "Radio_COM2", "Radio_NAV1", "Radio_NAV2", "Radio_ADF",
                              "Radio_IFF_XPDR", "Fuel_Quantity"})
        host.place(gauge);
    host.variables().set(token::com2_frequency_bcd, 0x1800);
    host.variables().set(token::fuel_left_tank_level, 0);
    Aircraft aircraft;
    aircraft.attach(host);
    host.update();
    auto tooltip = [&](const char* gauge) {
        return host.tooltip(gauge, 10, 10).value_or("(none)");
    };
    EXPECT_EQ(tooltip("Radio_COM1"), "Communications Radio COM1 - 118.300 MHz");
    EXPECT_EQ(tooltip("Radio_COM2"), "Communications Radio COM2 - 118.000 MHz");
    EXPECT_EQ(tooltip("Radio_NAV1"), "Navigation Radio NAV1 - 110.500 MHz");
    EXPECT_EQ(tooltip("Radio_NAV2"), "Navigation Radio NAV2 - 113.900 MHz");
    EXPECT_EQ(tooltip("Radio_ADF"), "Navigation Radio ADF - 0385.00 MHz");
    const auto& xpdr = host.instance("Radio_IFF_XPDR").elements;
    EXPECT_EQ(xpdr.at(4).y.value * 1000 + xpdr.at(3).y.value * 100 + xpdr.at(2).y.value * 10 +
                  xpdr.at(1).y.value,
              7000);
    EXPECT_EQ(host.instance("Fuel_Quantity").elements.at(1).value, 531);
    const VariableStore& variables = host.variables();
    EXPECT_EQ(variables.get(token::fuel_right_tank_level), 8388608);
    EXPECT_EQ(variables.get(token::altimeter_setting_inhg), 29.92);
    EXPECT_NEAR(variables.get(token::altimeter_setting_millibars), 1013.21, 0.01);
    EXPECT_NEAR(variables.get(token::time_of_day_seconds), 10 * 3600 + 1.0 / 18,
                1e-9);                                   // and one update run
    EXPECT_EQ(variables.get(token::mixture_lever), 1);   // mixture RICH
    EXPECT_EQ(variables.get(token::engine_running), 0);  // the engine stopped
    EXPECT_NEAR(variables.get(token::oil_temperature_rankine) / 1.8 - 273.15, 15,
                1e-9);  // oil at 15 C
}

}  // namespace
}  // namespace kestrel::aircraft_tests
