// The engine flown as a pilot would: started with fuel, a magneto, the
// mixture rich and the starter on the battery; run up with the throttle and
// held back by the propeller; leaned to cut-off; run dry. Beside it the
// electrical system it charges and the radio altimeter's below-decision-
// height flag. All on an aircraft started on a store of its own.
#include <cmath>
#include <limits>

#include "aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

constexpr std::uint32_t starter = event::starter_press, magnetos_to_both = event::magnetos_inc,
                        magnetos_to_off = event::magnetos_dec;
constexpr std::uint32_t throttle_set = event::throttle_set, propeller_set = event::propeller_set,
                        mixture_set = event::mixture_set;
constexpr std::uint32_t battery = event::battery_master_toggle,
                        generator = event::generator_switch_toggle,
                        landing_lights = event::landing_lights_toggle;

constexpr std::int32_t rpm = token::engine_rpm, manifold = token::manifold_pressure_psf,
                       running = token::engine_running,
                       cht = token::cylinder_head_temperature_rankine,
                       oil_temperature = token::oil_temperature_rankine;
constexpr std::int32_t oil_pressure = token::oil_pressure_psf,
                       fuel_pressure = token::fuel_pressure_psf,
                       hydraulic = token::hydraulic_pressure_psf;
constexpr std::int32_t left_tank = token::fuel_left_tank_level,
                       right_tank = token::fuel_right_tank_level, bus = token::bus_volts,
                       amps = token::electrical_load_amps;

constexpr int a_second = 18, a_minute = 60 * a_second;

// A lever position as the quadrant sends it, 0 to 1 of 16384.
constexpr std::uint32_t lever(double fraction) {
    return static_cast<std::uint32_t>(fraction * 16384);
}

struct Engine : testing::Test {
    Aircraft aircraft;
    VariableStore variables;
    void SetUp() override { Aircraft::start(variables); }

    void send(std::uint32_t event, std::uint32_t value = 0) {
        aircraft.apply({.id = event, .value = value}, variables);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) aircraft.step(variables);
    }
    double var(std::int32_t token) const { return variables.get(token); }
    double inches() const { return var(manifold) / unit::psf_per_inhg; }
    double psi(std::int32_t token) const { return var(token) / unit::psf_per_psi; }
    double celsius(std::int32_t token) const {
        return (var(token) - unit::rankine_at_zero_celsius) / unit::rankine_per_celsius;
    }
    double flow() const { return aircraft.systems().fuel_flow; }

    // Holds the starter in (a press lasts a second) for `seconds`.
    void crank(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            send(starter);
            steps(a_second);
        }
    }
    // Battery on, magnetos to BOTH, the starter pressed until it catches.
    void start_engine() {
        send(battery);
        for (int i = 0; i < 3; ++i) send(magnetos_to_both);
        send(starter);
        steps(a_second);
        ASSERT_EQ(var(running), 1);
    }
};

// Cranking turns the engine; it catches at the ninth cycle of cranking and
// settles at idle: 700 rpm, 12 inHg, 40 lb/h, oil pressure up.
TEST_F(Engine, StartCatchesAfterHalfASecondOfCrankingAndSettlesAtIdle) {
    send(battery);
    send(magnetos_to_both);  // R alone is enough
    send(starter);
    steps(8);
    EXPECT_EQ(var(running), 0);
    EXPECT_GT(var(rpm), 150);  // cranking
    EXPECT_LT(var(rpm), 300);
    EXPECT_EQ(var(amps), -125);  // the starter on the battery
    EXPECT_EQ(var(bus), 16);     // still rising, 2 V a cycle, towards 22 V while it cranks
    steps(1);
    EXPECT_EQ(var(running), 1);
    steps(10 * a_second);
    EXPECT_EQ(var(rpm), 700);
    EXPECT_NEAR(inches(), 12, 1e-9);
    EXPECT_NEAR(flow(), 40, 1e-9);
    EXPECT_GT(psi(oil_pressure), 25);  // cold oil: a little above the warm 28 psi
    EXPECT_LT(psi(oil_pressure), 40);
    EXPECT_NEAR(psi(fuel_pressure), 11.2, 1e-9);
    EXPECT_GT(psi(hydraulic), 1000);
    EXPECT_EQ(var(amps), -5);  // the battery alone carries the instruments
    EXPECT_EQ(var(bus), 24);
}

// Missing any one of what it needs, the starter turns the engine but it never
// catches; without the battery the starter does not turn at all.
TEST_F(Engine, WithoutFuelAMagnetoTheMixtureOrTheBatteryItNeverStarts) {
    struct Case {
        const char* what;
        std::int32_t token;
        double value;
        bool turns;
    };
    const Case cases[] = {
        {"magnetos off", 400, 0, true},
        {"mixture at cut-off", 560, 0, true},
        {"mixture at the lean limit", 560, 0.1, true},
        {"tanks empty", left_tank, 0, true},
        {"battery off", 759, 0, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Aircraft fresh;
        VariableStore store;
        Aircraft::start(store);
        fresh.apply({.id = battery}, store);
        fresh.apply({.id = magnetos_to_both}, store);
        store.set(each.token, each.value);
        if (each.token == left_tank) store.set(right_tank, 0);
        double fastest = 0;
        for (int second = 0; second < 5; ++second) {
            fresh.apply({.id = starter}, store);
            for (int i = 0; i < a_second; ++i) {
                fresh.step(store);
                EXPECT_EQ(store.get(running), 0);
                fastest = std::max(fastest, store.get(rpm));
            }
        }
        if (each.turns) {
            EXPECT_GT(fastest, 295);
            EXPECT_LE(fastest, 300);
        } else {
            EXPECT_EQ(fastest, 0);
        }
        for (int i = 0; i < 10 * a_second; ++i) fresh.step(store);  // let go
        EXPECT_EQ(store.get(rpm), 0);
    }
}

// Throttle up: rpm, manifold pressure, oil pressure and fuel flow rise
// together, none overshooting; the governor then holds the rpm where the
// propeller lever sets it, and the pressure rises a little instead.
TEST_F(Engine, ThrottleRaisesRpmPressuresAndFlowThePropellerLeverHoldsTheRpmBack) {
    start_engine();
    steps(30 * a_second);
    const double idle_oil = psi(oil_pressure);
    send(throttle_set, lever(0.75));
    send(propeller_set, lever(0.85));
    double last_rpm = var(rpm), last_inches = inches(), last_flow = flow();
    for (int i = 0; i < 20 * a_second; ++i) {
        steps(1);
        ASSERT_GE(var(rpm), last_rpm);
        ASSERT_GE(inches(), last_inches);
        ASSERT_GE(flow(), last_flow);
        last_rpm = var(rpm), last_inches = inches(), last_flow = flow();
    }
    EXPECT_EQ(var(rpm), 2275);  // the throttle's rpm: the governor's 2450 not reached
    EXPECT_NEAR(inches(), 24.375, 1e-9);
    EXPECT_GT(psi(oil_pressure), idle_oil + 40);
    EXPECT_GT(flow(), 140);

    send(propeller_set, lever(0.5));  // governed at 2100
    steps(20 * a_second);
    EXPECT_EQ(var(rpm), 2100);
    EXPECT_NEAR(inches(), 24.375 + 0.175, 1e-9);

    send(throttle_set, lever(1));
    send(propeller_set, lever(1));
    steps(20 * a_second);
    EXPECT_EQ(var(rpm), 2600);
    EXPECT_NEAR(inches(), 28.7, 1e-9);
    EXPECT_LT(inches(), 29.92);
}

// Temperatures warm up over minutes, not at once, into the normal ranges of
// a radial at cruise; the oil pressure settles as the oil warms.
TEST_F(Engine, TemperaturesWarmUpGraduallyToTheirNormalRanges) {
    start_engine();
    send(throttle_set, lever(0.75));
    send(propeller_set, lever(0.85));
    steps(a_minute);
    EXPECT_GT(celsius(oil_temperature), 25);
    EXPECT_LT(celsius(oil_temperature), 55);
    EXPECT_GT(celsius(cht), 80);
    EXPECT_LT(celsius(cht), 160);
    EXPECT_GT(psi(oil_pressure), 85);  // still cold and thick
    steps(15 * a_minute);
    EXPECT_NEAR(celsius(oil_temperature), 72.97, 0.01);
    EXPECT_NEAR(celsius(cht), 177.03, 0.01);
    EXPECT_NEAR(psi(oil_pressure), 80, 1e-9);
    EXPECT_NEAR(flow(), 158.125, 1e-9);

    send(magnetos_to_off);  // L only: still running
    steps(1);
    EXPECT_EQ(var(running), 1);
}

// Leaning takes fuel flow first and power only below 0.6; at cut-off the
// engine stops, runs down and burns nothing more. Back to rich while it still
// turns fast, it catches again by itself.
TEST_F(Engine, LeanedToCutOffItStopsAndRunsDown) {
    start_engine();
    send(throttle_set, lever(0.75));
    steps(20 * a_second);
    const double rich_flow = flow();
    send(mixture_set, lever(0.7));
    steps(10 * a_second);
    EXPECT_EQ(var(rpm), 2275);
    EXPECT_NEAR(flow(), 0.7 * rich_flow, 0.5);
    send(mixture_set, lever(0.35));
    steps(10 * a_second);
    EXPECT_LT(var(rpm), 2100);
    EXPECT_EQ(var(running), 1);

    send(mixture_set, 0);
    steps(1);
    EXPECT_EQ(var(running), 0);
    steps(2);
    send(mixture_set, lever(1));
    steps(1);
    EXPECT_EQ(var(running), 1);  // windmilling above 500 rpm

    send(mixture_set, 0);
    steps(15 * a_second);
    EXPECT_EQ(var(running), 0);
    EXPECT_EQ(var(rpm), 0);
    EXPECT_EQ(flow(), 0);
    EXPECT_NEAR(inches(), 29.92, 1e-9);
    const double left = var(left_tank), right = var(right_tank);
    steps(a_minute);
    EXPECT_EQ(var(left_tank), left);
    EXPECT_EQ(var(right_tank), right);
    EXPECT_EQ(psi(oil_pressure), 0);
}

// Stopped with the magnetos on and fuel, the engine catches by itself only
// while it still turns at 500 rpm or more; below, it needs the starter.
TEST_F(Engine, StoppedItCatchesByItselfFrom500Rpm) {
    struct Case {
        double rpm;
        bool catches;
    };
    const Case cases[] = {{0, false}, {300, false}, {499, false}, {500, true}, {2000, true}};
    start_engine();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.rpm);
        send(mixture_set, 0);
        steps(1);
        ASSERT_EQ(var(running), 0);
        variables.set(rpm, each.rpm);
        send(mixture_set, lever(1));
        steps(1);
        EXPECT_EQ(var(running), each.catches ? 1 : 0);
    }
}

// The engine burns half from each tank, all from the other once one is
// empty, and stops when both are dry; the tanks end at 0, never below.
TEST_F(Engine, RunDryItBurnsBothTanksThenStops) {
    constexpr double level_per_pound = 8388608.0 / 531;
    start_engine();
    steps(20 * a_second);  // settled at idle: 40 lb/h
    const double left = var(left_tank), right = var(right_tank);
    steps(a_minute);
    EXPECT_NEAR((left - var(left_tank)) / level_per_pound, 40.0 / 120, 1e-6);
    EXPECT_NEAR((right - var(right_tank)) / level_per_pound, 40.0 / 120, 1e-6);

    variables.set(left_tank, 0);
    variables.set(right_tank, 0.2 * level_per_pound);  // 0.2 lb: 18 s at idle
    steps(17 * a_second);
    EXPECT_EQ(var(running), 1);
    EXPECT_EQ(var(left_tank), 0);
    steps(2 * a_second);
    EXPECT_EQ(var(running), 0);
    EXPECT_EQ(var(right_tank), 0);
    steps(10 * a_second);
    EXPECT_EQ(var(rpm), 0);
    EXPECT_EQ(psi(fuel_pressure), 0);
    send(starter);  // nothing to burn
    steps(a_second);
    EXPECT_EQ(var(running), 0);
}

// The battery alone: 24 V and the loads drawn from it, the starter's too;
// the generator online: 28 V and the battery charging, the more the longer
// it was drawn on; the generator alone: no battery current.
TEST_F(Engine, TheAmmeterDischargesOnTheBatteryAndChargesOnTheGenerator) {
    send(battery);
    steps(12);
    EXPECT_EQ(var(bus), 24);
    EXPECT_EQ(var(amps), -5);
    send(landing_lights);
    steps(1);
    EXPECT_EQ(var(amps), -13);
    send(generator);       // the engine is not running: nothing from the generator
    steps(10 * a_minute);  // 13 A for ten minutes: 2.2 Ah drawn
    EXPECT_EQ(var(token::generator_volts), 0);
    EXPECT_EQ(var(bus), 24);

    for (int i = 0; i < 3; ++i) send(magnetos_to_both);
    send(starter);
    steps(2 * a_second);  // caught, and past the generator's 500 rpm
    EXPECT_EQ(var(token::generator_volts), 28);
    EXPECT_EQ(var(bus), 28);
    EXPECT_EQ(var(amps), 12);  // charging at the most
    steps(10 * a_minute);
    const double later = var(amps);
    EXPECT_LT(later, 12);
    EXPECT_GT(later, 2);
    steps(30 * a_minute);
    EXPECT_NEAR(var(amps), 2, 0.01);  // charged: the float current

    send(battery);  // the generator alone
    steps(1);
    EXPECT_EQ(var(bus), 28);
    EXPECT_EQ(var(amps), 0);
    send(generator);
    steps(14);
    EXPECT_EQ(var(bus), 0);
    EXPECT_EQ(var(amps), 0);
}

// Whatever lands in the engine's variables or its levers for a cycle (NaN,
// infinities, huge values), every output stays finite and the engine comes
// back to the values it was running at once the starter has been pressed (a
// mixture read as 0 stops it).
TEST_F(Engine, OddValuesInItsVariablesNeverPoisonTheModel) {
    start_engine();
    send(throttle_set, lever(0.75));
    steps(20 * a_minute);
    const std::int32_t outputs[] = {
        rpm, manifold, cht, oil_temperature, oil_pressure, fuel_pressure, hydraulic, bus, amps};
    const std::int32_t levers[] = {558, 559, 560};
    double settled[std::size(outputs)], set[std::size(levers)];
    for (std::size_t i = 0; i < std::size(outputs); ++i) settled[i] = var(outputs[i]);
    for (std::size_t i = 0; i < std::size(levers); ++i) set[i] = var(levers[i]);
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (double each : odd) {
        SCOPED_TRACE(each);
        for (std::int32_t token : outputs) variables.set(token, each);
        for (std::int32_t token : levers) variables.set(token, each);
        steps(1);
        for (std::int32_t token : outputs) EXPECT_TRUE(std::isfinite(var(token))) << token;
        EXPECT_TRUE(std::isfinite(flow()));
        for (std::size_t i = 0; i < std::size(levers); ++i) variables.set(levers[i], set[i]);
        send(starter);  // where it stopped and ran down; harmless while it runs
        steps(20 * a_minute);
        EXPECT_EQ(var(running), 1);
        for (std::size_t i = 0; i < std::size(outputs); ++i)
            EXPECT_NEAR(var(outputs[i]), settled[i], 1e-6) << outputs[i];
    }
}

// The radio altimeter's flag 616: 1 while the radio height 614 is below the
// decision height 615 (metres), else 0.
TEST_F(Engine, BelowDecisionHeightFlagFollowsTheRadioAndDecisionHeights) {
    struct Case {
        double height, decision_height, flag;
    };
    const Case cases[] = {
        {100, 60.96, 0},
        {60.95, 60.96, 1},
        {60.96, 60.96, 0},
        {0, 60.96, 1},
        {0, 0, 0},
        {5, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 10, 1},
    };
    for (const Case& each : cases) {
        variables.set(token::radio_height_metres, each.height);
        variables.set(token::decision_height_metres, each.decision_height);
        steps(1);
        EXPECT_EQ(var(token::below_decision_height), each.flag)
            << each.height << " m, decision height " << each.decision_height << " m";
    }
}

// On the panel: the radio altimeter's DH lamp turns red (image 1) once the
// descent passes below the decision height.
TEST(EngineOnThePanel, DecisionHeightLampLightsBelowTheDecisionHeight) {
    Flight flight;
    flight.host.place("Radio_Altimeter");
    flight.set(token::decision_height_metres, 60.96);  // 200 ft
    flight.set(token::radio_height_metres, 100);
    flight.host.update(2);
    EXPECT_EQ(flight.element("Radio_Altimeter", 4).image, 0);
    flight.set(token::radio_height_metres, 50);
    flight.host.update(2);
    EXPECT_EQ(flight.element("Radio_Altimeter", 4).image, 1);
}

}  // namespace
}  // namespace kestrel::aircraft_tests
