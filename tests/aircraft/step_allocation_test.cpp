// The aircraft's part of the update path allocates nothing: a host with the
// engine and electrical dials, flown by the aircraft through a start, a run
// up, a cut-off and a restart, counts no allocation inside Host::update once
// every variable the systems write exists. The counting hooks are the
// hardening tests' own (tests/hardening/counting_hooks.h).
#include <gtest/gtest.h>

#include "../hardening/counting_hooks.h"
#include "aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

using hardening::Counts;

TEST(StepAllocation, FlyingTheAircraftInsideHostUpdateAllocatesNothing) {
    Host host(KESTREL_MODULE);
    for (const char* gauge : {"Tachometer", "Manifold_Pressure", "Oil_Pressure", "Oil_Temperature",
                              "CHT_Indicator", "Fuel_Pressure", "Hydraulic_Pressure", "Voltmeter",
                              "Ammeter", "Fuel_Quantity", "Flaps_Position", "Gear_Lamp_Left"})
        host.place(gauge);
    Aircraft aircraft;
    aircraft.attach(host);
    VariableStore& variables = host.variables();
    for (std::int32_t token : {558, 614, 615, 329, 331, 759, 761}) variables.set(token, 0);
    host.update(2);  // every variable the systems write is made

    // Events are applied after the update's cycle: send them, then count.
    auto send = [&](std::uint32_t event, std::uint32_t value = 0) {
        aircraft.apply({.id = event, .value = value}, variables);
    };
    auto counted = [&](int cycles) {
        hardening::start_counting();
        host.update(cycles);
        return hardening::stop_counting().allocations;
    };
    send(event::battery_master_toggle);    // battery
    send(event::generator_switch_toggle);  // generator
    for (int i = 0; i < 3; ++i) send(event::magnetos_inc);
    send(event::starter_press);  // starter: it catches, the button springs back
    EXPECT_EQ(counted(60), 0u);
    ASSERT_EQ(variables.get(token::engine_running), 1);
    variables.set(token::throttle_lever, 0.75);
    variables.set(token::flap_lever, 16384);  // flaps down
    variables.set(token::gear_lever, 16384);  // gear down
    variables.set(token::decision_height_metres, 60);
    variables.set(token::radio_height_metres, 30);
    EXPECT_EQ(counted(200), 0u);
    variables.set(token::mixture_lever, 0);  // cut-off
    EXPECT_EQ(counted(100), 0u);
    EXPECT_EQ(variables.get(token::engine_running), 0);
    variables.set(token::mixture_lever, 1);
    send(event::starter_press);
    EXPECT_EQ(counted(100), 0u);
    EXPECT_EQ(variables.get(token::engine_running), 1);
}

}  // namespace
}  // namespace kestrel::aircraft_tests
