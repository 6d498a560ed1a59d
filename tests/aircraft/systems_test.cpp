// The systems between events, one step an update at 18 a second: gear legs,
// flaps, dive brakes, canopy and hook moving over time; spring-loaded
// buttons; the engine, which follows the throttle only once the starter has
// run with a magneto on; the bus voltage; the fuel burnt; the clock.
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
constexpr std::uint32_t starter = 0x102FC, magnetos_to_both = 0x10063, magnetos_to_off = 0x10062;
constexpr std::uint32_t throttle_set = 0x1011C, battery = 0x102C1, generator = 0x102C2;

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

TEST_F(Systems, FlapsFollowTheirLeverAtTenSecondsForTheWholeTravel) {
    send(flaps_down);
    steps(44);
    EXPECT_LT(var(330), 4096);
    steps(1);  // a quarter of the travel in 2.5 s
    EXPECT_EQ(var(330), 4096);
    send(flaps_down);
    send(flaps_down);
    send(flaps_down);
    EXPECT_EQ(var(329), 16384);
    steps(135);
    EXPECT_EQ(var(330), 16384);
    send(flaps_up);
    steps(45);
    EXPECT_EQ(var(330), 12288);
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

// With fuel in the tanks and the manifold at the ambient 29.92 inHg.
struct Engine : Systems {
    static constexpr double psf_per_inch = 70.7328;
    void SetUp() override {
        variables.set(291, 8388608);
        variables.set(297, 8388608);
        variables.set(391, 29.92 * psf_per_inch);
    }
    double inches() const { return var(391) / psf_per_inch; }
};

TEST_F(Engine, ThrottleAloneDoesNothingTheStarterAloneOnlyCranks) {
    send(throttle_set, 16384);
    steps(40);
    EXPECT_EQ(var(390), 0);
    send(starter);  // magnetos off
    steps(10);
    EXPECT_EQ(var(390), 300);
    EXPECT_EQ(var(364), 0);
    steps(30);  // the starter let go after a second
    EXPECT_EQ(var(390), 0);
    EXPECT_NEAR(inches(), 29.92, 1e-9);
}

TEST_F(Engine, CatchesAfterHalfASecondOfCrankingWithAMagnetoOnThenFollowsTheThrottle) {
    send(magnetos_to_both);  // R only is enough
    send(starter);
    steps(8);
    EXPECT_EQ(var(364), 0);
    steps(1);
    EXPECT_EQ(var(364), 1);
    steps(34);
    EXPECT_EQ(var(390), 700);  // idle
    EXPECT_GT(inches(), 12);   // 29.92 down to 12 at 0.5 a step: 36 steps from catching
    steps(1);
    EXPECT_NEAR(inches(), 12, 1e-9);
    send(throttle_set, 8192);
    steps(17);
    EXPECT_EQ(var(390), 1650);  // half way from idle to full
    EXPECT_NEAR(inches(), 20.25, 1e-9);
    send(throttle_set, 16384);
    steps(9);
    EXPECT_EQ(var(390), 2550);  // 100 rpm a step
    steps(1);
    EXPECT_EQ(var(390), 2600);
    steps(7);
    EXPECT_NEAR(inches(), 28.5, 1e-9);
}

TEST_F(Engine, StopsWhenTheMagnetosGoOffOrTheTanksRunDry) {
    send(magnetos_to_both);
    send(starter);
    steps(40);
    ASSERT_EQ(var(364), 1);
    send(magnetos_to_off);  // R to OFF
    steps(1);
    EXPECT_EQ(var(364), 0);
    EXPECT_EQ(var(390), 600);
    steps(6);
    EXPECT_EQ(var(390), 0);

    send(magnetos_to_both);
    send(starter);
    steps(40);
    ASSERT_EQ(var(364), 1);
    variables.set(291, 0);
    variables.set(297, 0);
    steps(1);
    EXPECT_EQ(var(364), 0);
}

TEST_F(Engine, BurnsFortyPoundsAnHourAtIdleHalfFromEachTankThenFromTheOther) {
    constexpr double level_per_pound = 8388608.0 / 531;
    send(magnetos_to_both);
    send(starter);
    steps(18);
    const double left = var(291), right = var(297);
    steps(18 * 3600);
    EXPECT_NEAR((left - var(291)) / level_per_pound, 20, 1e-6);
    EXPECT_NEAR((right - var(297)) / level_per_pound, 20, 1e-6);

    variables.set(291, 0);
    const double only = var(297);
    send(throttle_set, 16384);
    steps(18 * 60);  // a minute at full throttle: 160 lb/h
    EXPECT_EQ(var(291), 0);
    EXPECT_NEAR((only - var(297)) / level_per_pound, 160.0 / 60, 0.01);
}

TEST_F(Engine, BusVoltageFollowsTheBatteryThenTheGenerator) {
    send(battery);
    steps(11);
    EXPECT_EQ(var(753), 22);
    steps(1);
    EXPECT_EQ(var(753), 24);
    EXPECT_EQ(var(755), 24);
    EXPECT_EQ(var(751), -5);
    send(generator);  // the engine is not running: nothing from the generator
    steps(5);
    EXPECT_EQ(var(753), 24);
    EXPECT_EQ(var(565), 0);
    send(magnetos_to_both);
    send(starter);
    steps(12);  // running at 700 rpm
    EXPECT_EQ(var(565), 28);
    EXPECT_EQ(var(753), 28);
    EXPECT_EQ(var(751), 5);
    send(battery);
    send(generator);
    steps(14);
    EXPECT_EQ(var(753), 0);
    EXPECT_EQ(var(751), 0);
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

}  // namespace
}  // namespace kestrel::aircraft_tests
