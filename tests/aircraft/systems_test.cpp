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

constexpr std::uint32_t gear_toggle = 0x10022, flaps_down = 0x100DE, flaps_up = 0x100DF;
constexpr std::uint32_t canopy_toggle = 0x10355, hook_toggle = 0x10357;
constexpr std::uint32_t dive_brakes_on = 0x10210;
constexpr std::uint32_t starter = 0x102FC;

// Legs: 332 nose, 333 left, 334 right, 0 up to 16384 down.
TEST_F(Systems, GearNoseLegTravelsInFiveSecondsTheMainLegsInSix) {
    send(gear_toggle);
    steps(1);
    EXPECT_NEAR(var(332), 16384.0 / 90, 1e-9);
    EXPECT_NEAR(var(333), 16384.0 / 108, 1e-9);
    steps(88);
    EXPECT_LT(var(332), 16384);
    steps(1);  // 90 steps: five seconds
    EXPECT_EQ(var(332), 16384);
    steps(17);
    EXPECT_LT(var(333), 16300);  // 107 steps: not yet locked
    EXPECT_LT(var(334), 16300);
    steps(1);  // 108 steps: six seconds
    EXPECT_EQ(var(333), 16384);
    EXPECT_EQ(var(334), 16384);
    steps(50);
    EXPECT_EQ(var(334), 16384);  // and stays
}

TEST_F(Systems, GearRaisedInTransitTurnsBackFromWhereItIs) {
    send(gear_toggle);
    steps(54);  // half way down
    send(gear_toggle);
    EXPECT_EQ(var(331), 0);
    steps(53);
    EXPECT_GT(var(333), 0);
    steps(1);
    EXPECT_EQ(var(333), 0);
    EXPECT_EQ(var(332), 0);
}

// The flap position dial's DOWN mark is 16382: the flaps stop there, while
// the lever's last detent is 16384.
TEST_F(Systems, FlapsFollowTheirLeverAtTenSecondsForTheWholeTravelAndStopAtTheDownMark) {
    send(flaps_down);
    steps(44);
    EXPECT_LT(var(330), 4096);
    steps(1);  // a quarter of the travel in 2.5 s
    EXPECT_EQ(var(330), 4096);
    send(flaps_down);
    send(flaps_down);
    send(flaps_down);
    EXPECT_EQ(var(329), 16384);
    steps(134);
    EXPECT_LT(var(330), 16382);
    steps(1);
    EXPECT_EQ(var(330), 16382);
    steps(20);
    EXPECT_EQ(var(330), 16382);  // and stays
    send(flaps_up);
    steps(45);
    EXPECT_EQ(var(330), 12288);
    variables.set(330, 16384);  // set beyond the mark: brought back to it
    variables.set(329, 16384);
    steps(1);
    EXPECT_EQ(var(330), 16382);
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
    EXPECT_NEAR(var(868), 0.5, 1e-9);
    send(canopy_toggle);  // closing again from half open
    steps(36);
    EXPECT_EQ(var(868), 0);
    variables.set(868, 1);  // open, at rest
    send(canopy_toggle);
    steps(72);
    EXPECT_EQ(var(868), 0);
}

TEST_F(Systems, AButtonSpringsBackOneSecondAfterItsLastPress) {
    send(starter);
    steps(17);
    EXPECT_EQ(var(401), 1);
    send(starter);  // held: the repeat restarts the second
    steps(17);
    EXPECT_EQ(var(401), 1);
    steps(1);
    EXPECT_EQ(var(401), 0);
}

TEST_F(Systems, ClockRunsASecondEveryEighteenStepsAndRoundMidnight) {
    variables.set(557, 86399);
    steps(18);
    EXPECT_NEAR(var(557), 0, 1e-6);
    steps(18 * 90);
    EXPECT_NEAR(var(557), 90, 1e-6);
}

// The same through the host and the real gauges: the gear lever's click
// moves the legs, the leg indicators show them in transit and then locked,
// and the gear-down light comes on with the main legs.
TEST(SystemsOnThePanel, GearLeverSendsTheLegsDownAndTheIndicatorsFollow) {
    Flight flight;
    for (const char* gauge : {"Gear_Lever", "Gear_Lamp_Front", "Gear_Lamp_Left", "Gear_Light"})
        flight.host.place(gauge);
    flight.set(759, 1);  // the battery: the indicators need the bus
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
    host.variables().set(870, 0x1800);
    host.variables().set(291, 0);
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
    EXPECT_EQ(variables.get(297), 8388608);
    EXPECT_EQ(variables.get(76), 29.92);
    EXPECT_NEAR(variables.get(75), 1013.21, 0.01);
    EXPECT_NEAR(variables.get(557), 10 * 3600 + 1.0 / 18, 1e-9);  // and one update run
    EXPECT_EQ(variables.get(560), 1);                             // mixture RICH
    EXPECT_EQ(variables.get(364), 0);                             // the engine stopped
    EXPECT_NEAR(variables.get(416) / 1.8 - 273.15, 15, 1e-9);     // oil at 15 C
}

}  // namespace
}  // namespace kestrel::aircraft_tests
