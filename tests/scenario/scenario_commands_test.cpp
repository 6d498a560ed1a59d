// The scenario commands that fly the aircraft and move the pointer: simulate,
// wait, ramp, drag and hover; each malformed line stops the run with
// FILE:LINE and what is wrong.
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario/scenario.h"
#include "tests/aircraft/aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

struct RunResult {
    bool passed = false;
    std::string errors;
    std::string output;
};

RunResult run(Host& host, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream errors, output;
    RunResult result;
    result.passed = host::run_scenario(in, "flight.scenario", host, errors, {.output = &output});
    result.errors = errors.str();
    result.output = output.str();
    return result;
}

TEST(ScenarioCommands, EachMalformedLineStopsTheRunWithItsFileLineAndWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"simulate", "'simulate' needs 'on' or 'off'"},
        {"simulate maybe", "the simulation is switched 'on' or 'off', not 'maybe'"},
        {"simulate on now", "unexpected 'now' at the end of 'simulate'"},
        {"wait", "'wait' needs a count of updates"},
        {"wait 0", "wait count '0' is out of range (1 to 1000000)"},
        {"wait 1.5", "wait count '1.5' is not a whole number"},
        {"wait 2 3", "unexpected '3' at the end of 'wait'"},
        {"ramp", "'ramp' needs a token or a \"NAME:INDEX\" in quotes"},
        {"ramp ALT to 5 over 5",
         "no token is named 'ALT' (did you mean 'indicated_altitude_feet'?)"},
        {"ramp indicated_altitude_feet 1000 over 5",
         "expected 'to' after the variable in 'ramp', not '1000'"},
        {"ramp indicated_altitude_feet to", "'ramp' needs the value to ramp to"},
        {"ramp indicated_altitude_feet to x over 5", "value 'x' is not a number"},
        {"ramp indicated_altitude_feet to nan over 5", "a ramp ends at a finite value, not 'nan'"},
        {"ramp indicated_altitude_feet to -inf over 5",
         "a ramp ends at a finite value, not '-inf'"},
        {"ramp indicated_altitude_feet to 1000", "'ramp' needs 'over' and a count of updates"},
        {"ramp indicated_altitude_feet to 1000 in 5",
         "expected 'over' after the value in 'ramp', not 'in'"},
        {"ramp indicated_altitude_feet to 1000 over 0",
         "ramp count '0' is out of range (1 to 1000000)"},
        {"ramp indicated_altitude_feet to 1000 over 5 now",
         "unexpected 'now' at the end of 'ramp'"},
        {"drag Throttle_Quadrant 46,150",
         "'drag' needs at least two positions X,Y: where the press begins and where the "
         "pointer moves to"},
        {"drag Throttle_Quadrant 46,150 46",
         "position '46' is not X,Y (two numbers and a comma, no blanks)"},
        {"drag Throttle_Quadrant 46,150 \"46,0\"",
         "'drag' needs a position X,Y, not the text \"46,0\""},
        {"drag Throttle_Quadrant 500,500 46,0", "no click area at 500,500 of Throttle_Quadrant"},
        {"drag Throttle_Quadrant 270,40 270,0",
         "the click area at 270,40 of Throttle_Quadrant does not follow drags (its flags "
         "0x20000000 lack 0x800000)"},
        {"drag Gear_Lever 1,1 2,2",
         "no gauge is placed as 'Gear_Lever' (placed: Throttle_Quadrant)"},
        {"hover Throttle_Quadrant", "'hover' needs a position X,Y"},
        {"hover Throttle_Quadrant 1,1 2,2", "unexpected '2,2' at the end of 'hover'"},
    };
    for (const Case& each : cases) {
        Host host(KESTREL_MODULE);
        const RunResult result = run(
            host, std::string("# set-up\nplace Throttle_Quadrant\nupdate\n") + each.line + "\n");
        EXPECT_FALSE(result.passed) << each.line;
        EXPECT_EQ(result.errors, std::string("flight.scenario:4: ") + each.message + "\n");
    }
}

// A token, an event and a failure key by their vocabulary names wherever a
// number stands, and messages that show the names beside the numbers.
TEST(ScenarioCommands, VocabularyNamesStandForTheirNumbers) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Airspeed
place Throttle_Quadrant
set indicated_airspeed_knots 120
expect var 61 120
set indicated_airspeed_knots 90
expect var indicated_airspeed_knots between 89 91
ramp radio_height_metres to 0 over 2
expect var radio_height_metres 0
expect var 614 0
update
click Throttle_Quadrant 46,150
expect events throttle_set=8192
fail pitot_static on
fail gyro_suction on
fail 4 off
)");
    EXPECT_TRUE(result.passed) << result.errors;
    EXPECT_TRUE(host.failure_active(failure_key::pitot_static));
    EXPECT_FALSE(host.failure_active(failure_key::gyro_suction));
}

TEST(ScenarioCommands, AnUnknownNameFailsWithTheClosestAndMessagesNameTheNumbers) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"set indicated_airspeed_knot 120",
         "no token is named 'indicated_airspeed_knot' (did you mean 'indicated_airspeed_knots'?)"},
        {"expect var Engine_RPM 0", "no token is named 'Engine_RPM' (did you mean 'engine_rpm'?)"},
        {"ramp engine_rmp to 5 over 5",
         "no token is named 'engine_rmp' (did you mean 'engine_rpm'?)"},
        {"fail pitot on", "no failure key is named 'pitot' (did you mean 'pitot_static'?)"},
        {"fail indicated_airspeed_knots on",
         "no failure key is named 'indicated_airspeed_knots' (did you mean 'airspeed_indicator'?)"},
        {"expect events com1_whole_up",
         "no event is named 'com1_whole_up' (did you mean 'com1_whole_inc'?)"},
        {"expect events throttle=8192",
         "no event is named 'throttle' (did you mean 'throttle_set'?)"},
        {"expect events 0x", "event '0x' is not a number"},
        {"expect var engine_rpm 2400", "expected var engine_rpm (390) value 2400 but got 0"},
        {"expect var 9999 1", "expected var 9999 value 1 but got 0"},
        {"expect events com1_whole_inc 0x10001=5",
         "expected events com1_whole_inc (0x10065) 0x10001=5 but got throttle_set=8192 (0x1011C)"},
        {"expect events none", "expected events none but got throttle_set=8192 (0x1011C)"},
    };
    for (const Case& each : cases) {
        Host host(KESTREL_MODULE);
        const RunResult result = run(
            host, std::string("place Throttle_Quadrant\nupdate\nclick Throttle_Quadrant 46,150\n") +
                      each.line + "\n");
        EXPECT_FALSE(result.passed) << each.line;
        EXPECT_EQ(result.errors, std::string("flight.scenario:4: ") + each.message + "\n");
    }
}

TEST(ScenarioCommands, SimulateAppliesTheEventsSentWhileItIsOnAndNoOthers) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Gear_Lever
update
click Gear_Lever 20,80
expect var gear_lever 0
simulate on
expect var gear_lever 0
click Gear_Lever 20,80
expect var gear_lever 16384
simulate on
simulate off
click Gear_Lever 20,80
update
expect var gear_lever 16384
simulate on
update 3
expect var gear_lever 16384
click Gear_Lever 20,80
expect var gear_lever 0
)");
    EXPECT_TRUE(result.passed) << result.errors;
}

// Records the value of a variable at the end of each update cycle, which is
// the value the ramp set before it.
struct Watch : host::Simulation {
    std::int32_t token;
    std::vector<double> seen;
    explicit Watch(std::int32_t watched) : token(watched) {}
    void after_update(Host& host) override { seen.push_back(host.variables().get(token)); }
    void after_click(Host&) override {}
};

TEST(ScenarioCommands, RampSetsEveryUpdateOnTheLineAndEndsExactlyAtItsValue) {
    struct Case {
        const char* script;
        std::vector<double> seen;
    };
    const Case cases[] = {
        {"ramp indicated_airspeed_knots to 100 over 4", {25, 50, 75, 100}},
        {"set indicated_airspeed_knots 40\nramp 61 to 0 over 2", {20, 0}},
        {"set indicated_airspeed_knots 0.1\nramp 61 to 0.7 over 3", {0.3, 0.5, 0.7}},
        {"set indicated_airspeed_knots nan\nramp 61 to 80 over 2", {80, 80}},
        {"ramp indicated_airspeed_knots to 55 over 1", {55}},
        {"set indicated_airspeed_knots -1e308\nramp 61 to 1e308 over 2", {0, 1e308}},
    };
    for (const Case& each : cases) {
        Host host(KESTREL_MODULE);
        Watch watch(61);
        host.set_simulation(&watch);
        const RunResult result = run(host, std::string("place Airspeed\n") + each.script + "\n");
        EXPECT_TRUE(result.passed) << result.errors;
        ASSERT_EQ(watch.seen.size(), each.seen.size()) << each.script;
        for (std::size_t i = 0; i < each.seen.size(); ++i)
            EXPECT_NEAR(watch.seen[i], each.seen[i], 1e-12) << each.script << ", update " << i + 1;
        EXPECT_EQ(watch.seen.back(), each.seen.back()) << each.script << ": the end exactly";
        EXPECT_EQ(host.instance("Airspeed").updates, each.seen.size()) << each.script;
        host.set_simulation(nullptr);
    }
}

TEST(ScenarioCommands, RampDrivesANamedValueAndTheGaugeShowsItsEnd) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Carb_Temperature
ramp "RECIP CARBURETOR TEMPERATURE:1" to -12.5 over 9
expect var "RECIP CARBURETOR TEMPERATURE:1" -12.5
expect element Carb_Temperature 2 value -12.5
)");
    EXPECT_TRUE(result.passed) << result.errors;
    EXPECT_EQ(host.instance("Carb_Temperature").updates, 9u);
}

TEST(ScenarioCommands, WaitRunsThatManyUpdatesAndTheAircraftMovesMeanwhile) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Gear_Lever
simulate on
click Gear_Lever 20,80
wait 54
expect var left_gear_extension 8192
wait 54
expect var left_gear_extension 16384
)");
    EXPECT_TRUE(result.passed) << result.errors;
    EXPECT_EQ(host.instance("Gear_Lever").updates, 108u);
}

// The throttle slot (0, 0, 93, 300) of Throttle_Quadrant follows a drag: a
// point dragged above or below the quadrant holds the lever at that end.
TEST(ScenarioCommands, DragOutsideTheBoxHoldsTheLeverAtItsEnd) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Throttle_Quadrant
simulate on
update
drag Throttle_Quadrant 46,150 46,75
expect events throttle_set=8192 throttle_set=12288
expect var throttle_lever 0.75
drag Throttle_Quadrant 46,150 46,-100 400,-2000
expect events throttle_set=8192 throttle_set=16384 throttle_set=16384
expect var throttle_lever 1
drag Throttle_Quadrant 46,10 120,400
expect events throttle_set=15837 throttle_set=0
expect var throttle_lever 0
update
expect element Throttle_Quadrant 6 value y 0
)");
    EXPECT_TRUE(result.passed) << result.errors;
}

TEST(ScenarioCommands, HoverPrintsTheTooltipOrSaysThereIsNone) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Radio_COM1
place Throttle_Quadrant
set com1_frequency_bcd 0x1897
update
hover Radio_COM1 10,10
hover Throttle_Quadrant 220,10
hover Radio_COM1 10,80
)");
    EXPECT_TRUE(result.passed) << result.errors;
    EXPECT_EQ(result.output,
              "Radio_COM1 10,10: \"Communications Radio COM1 - 118.975 MHz\"\n"
              "Throttle_Quadrant 220,10: no tooltip\n"
              "Radio_COM1 10,80: \"COM1 main switch (on)\"\n");
}

}  // namespace
}  // namespace kestrel::aircraft_tests
