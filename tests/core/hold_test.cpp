// Holding a button down: the press, the repeats from the 6th update cycle on,
// what ends a hold, and the scenario's 'hold' line. Every_Kind's nested area
// at (110, 110) repeats while held and reports the point it was given
// (event 0x10004); its event area at (10, 10) does not repeat. The real
// module shows it on a COM head's tuning knob and the radio altimeter's
// switch.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/core/host.h"
#include "host/scenario/scenario.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

using Events = std::vector<SentEvent>;

constexpr SentEvent nested_at_5_7{.id = 0x10004, .value = 5007};

// The fixture's module, Every_Kind placed, what installing sent dropped.
struct FixtureHold : testing::Test {
    Host host{KESTREL_FIXTURE_MODULE};
    FixtureHold() {
        host.place("Every_Kind");
        host.take_events();
    }
    std::size_t repeats_over(int cycles) {
        host.update(cycles);
        return host.take_events().size();
    }
};

TEST_F(FixtureHold, TheAreaIsCalledAgainEveryCycleFromTheSixthAfterThePress) {
    ASSERT_TRUE(host.press("Every_Kind", 115, 117));
    EXPECT_TRUE(host.holding());
    EXPECT_EQ(host.take_events(), Events{nested_at_5_7}) << "the press is a click";
    for (int cycle = 1; cycle <= 24; ++cycle) {
        host.update();
        const Events expected = cycle >= Host::hold_repeat_delay ? Events{nested_at_5_7} : Events{};
        EXPECT_EQ(host.take_events(), expected) << "update cycle " << cycle << " after the press";
    }
}

// The simulation hears every repeat as a click, before the gauges' update of
// that cycle, so a step it applies is drawn in the same cycle.
TEST_F(FixtureHold, EachRepeatIsAClickToTheSimulationBeforeTheCyclesUpdate) {
    struct Log : Simulation {
        std::string seen;
        void after_update(Host&) override { seen += 'u'; }
        void after_click(Host&) override { seen += 'c'; }
    } log;
    host.set_simulation(&log);
    host.press("Every_Kind", 115, 117);
    host.update(7);
    host.set_simulation(nullptr);
    EXPECT_EQ(log.seen,
              "c"
              "uuuuu"
              "cu"
              "cu");
}

TEST_F(FixtureHold, AHoldEndsAtTheReleaseAnotherPressAClickADragOrTheGaugesRemoval) {
    struct Ending {
        const char* what;
        void (*end)(Host& host);
    };
    const Ending endings[] = {
        {"release", [](Host& host) { host.release(); }},
        {"a press elsewhere", [](Host& host) { host.press("Every_Kind", 15, 15); }},
        {"a press where nothing is", [](Host& host) { host.press("Every_Kind", 5, 5); }},
        {"a click", [](Host& host) { host.click("Every_Kind", 115, 117); }},
        {"a drag",
         [](Host& host) {
             const Point points[] = {{15, 15}, {20, 20}};
             host.drag("Every_Kind", points);
         }},
        {"another gauge's press",
         [](Host& host) {
             host.place("Every_Kind");
             host.press("Every_Kind#2", 15, 15);
         }},
        {"the removal of the gauge held", [](Host& host) { host.remove("Every_Kind"); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        Host fresh(KESTREL_FIXTURE_MODULE);
        fresh.place("Every_Kind");
        ASSERT_TRUE(fresh.press("Every_Kind", 115, 117));
        fresh.update(Host::hold_repeat_delay);
        ending.end(fresh);
        EXPECT_FALSE(fresh.holding());
        fresh.take_events();
        fresh.update(20);
        EXPECT_EQ(fresh.take_events(), Events{});
    }
}

TEST_F(FixtureHold, AnAreaWithoutTheRepeatFlagGetsThePressAlone) {
    ASSERT_TRUE(host.press("Every_Kind", 15, 15));
    EXPECT_FALSE(host.holding());
    EXPECT_EQ(host.take_events(), (Events{{.id = 0x10001, .value = 0}}));
    EXPECT_EQ(repeats_over(30), 0u);
}

TEST_F(FixtureHold, APressWhereNoAreaTakesTheButtonHoldsNothing) {
    EXPECT_FALSE(host.press("Every_Kind", 115, 117, ClickFlag::right)) << "the area is left-only";
    EXPECT_FALSE(host.holding());
    const std::uint64_t updates = host.instance("Every_Kind").updates;
    EXPECT_FALSE(host.hold("Every_Kind", 5, 5, 30));
    EXPECT_EQ(host.instance("Every_Kind").updates, updates)
        << "a hold that took nothing runs no update";
    EXPECT_EQ(host.take_events(), Events{});
}

TEST_F(FixtureHold, AHoldOfNCyclesIsThePressAndARepeatForEachCycleFromTheSixth) {
    struct Length {
        int cycles;
        std::size_t calls;
    };
    const Length lengths[] = {{1, 1}, {5, 1}, {6, 2}, {7, 3}, {18, 14}, {0, 1}};
    for (const Length& length : lengths) {
        SCOPED_TRACE(std::to_string(length.cycles) + " cycles");
        const std::uint64_t updates = host.instance("Every_Kind").updates;
        ASSERT_TRUE(host.hold("Every_Kind", 115, 117, length.cycles));
        EXPECT_FALSE(host.holding());
        EXPECT_EQ(host.take_events().size(), length.calls);
        EXPECT_EQ(host.instance("Every_Kind").updates, updates + std::max(length.cycles, 0));
    }
}

TEST_F(FixtureHold, PressingAgainStartsTheDelayAgain) {
    host.press("Every_Kind", 115, 117);
    EXPECT_EQ(repeats_over(10), 5u + 1u) << "the press and 5 repeats";
    host.take_events();
    host.press("Every_Kind", 110, 110);
    EXPECT_EQ(host.take_events(), (Events{{.id = 0x10004, .value = 0}}));
    EXPECT_EQ(repeats_over(Host::hold_repeat_delay - 1), 0u);
    host.update();
    EXPECT_EQ(host.take_events(), (Events{{.id = 0x10004, .value = 0}})) << "at the new point";
}

// ---- The real module

// The COM1 head flown by the simulated aircraft, which starts it on 118.300.
struct RadioHold : testing::Test {
    Host host{KESTREL_MODULE};
    aircraft::Aircraft aircraft;
    RadioHold() {
        aircraft.attach(host);
        host.place("Radio_COM1");
        host.place("Radio_Alti_Switch");
        host.update();
    }
    std::string frequency() { return host.tooltip("Radio_COM1", 10, 10).value_or("(none)"); }
};

TEST_F(RadioHold, HoldingTheWholeMhzKnobStepsItAgainAndAgainUpToTheBandsEdge) {
    ASSERT_TRUE(host.hold("Radio_COM1", 40, 110, 10));  // the press and 5 repeats
    EXPECT_EQ(frequency(), "Communications Radio COM1 - 124.300 MHz");
    ASSERT_TRUE(host.hold("Radio_COM1", 15, 110, 7));  // down: the press and 2 repeats
    EXPECT_EQ(frequency(), "Communications Radio COM1 - 121.300 MHz");
    ASSERT_TRUE(host.hold("Radio_COM1", 40, 110, 60));
    EXPECT_EQ(frequency(), "Communications Radio COM1 - 135.300 MHz");
}

TEST_F(RadioHold, ASwitchWithoutTheRepeatFlagTogglesOnceHoweverLongItIsHeld) {
    // The lever (element 2) shows image 1 while the radio altimeter is on.
    ASSERT_TRUE(host.hold("Radio_Alti_Switch", 20, 40, 30));
    EXPECT_EQ(host.instance("Radio_Alti_Switch").elements.at(1).image, 1);
    ASSERT_TRUE(host.hold("Radio_Alti_Switch", 20, 40, 30));
    EXPECT_EQ(host.instance("Radio_Alti_Switch").elements.at(1).image, 0);
}

// ---- The scenario's 'hold' line

struct RunResult {
    bool passed = false;
    std::string errors;
};

RunResult run(Host& host, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream errors, output;
    RunResult result;
    result.passed = run_scenario(in, "hold.scenario", host, errors, {.output = &output});
    result.errors = errors.str();
    return result;
}

TEST(ScenarioHold, HoldsTheKnobForTheCyclesGivenAndReleasesIt) {
    Host host(KESTREL_MODULE);
    const RunResult result = run(host, R"(place Radio_COM1
simulate on
update
hold Radio_COM1 40,110 10
expect tooltip Radio_COM1 10,10 "Communications Radio COM1 - 124.300 MHz"
hold Radio_COM1 90,35 6 left
expect tooltip Radio_COM1 10,10 "Communications Radio COM1 - 124.350 MHz"
wait 20
expect tooltip Radio_COM1 10,10 "Communications Radio COM1 - 124.350 MHz"
)");
    EXPECT_TRUE(result.passed) << result.errors;
    EXPECT_FALSE(host.holding());
}

TEST(ScenarioHold, EachMalformedLineStopsTheRunWithItsFileLineAndWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"hold", "'hold' needs the name of a placed gauge"},
        {"hold Radio_COM1", "'hold' needs a position X,Y"},
        {"hold Radio_COM1 40", "position '40' is not X,Y (two numbers and a comma, no blanks)"},
        {"hold Radio_COM1 40,110", "'hold' needs a count of update cycles"},
        {"hold Radio_COM1 40,110 0", "hold count '0' is out of range (1 to 100000)"},
        {"hold Radio_COM1 40,110 100001", "hold count '100001' is out of range (1 to 100000)"},
        {"hold Radio_COM1 40,110 2.5", "hold count '2.5' is not a whole number"},
        {"hold Radio_COM1 40,110 5 middle", "the button is 'left' or 'right', not 'middle'"},
        {"hold Radio_COM1 40,110 5 left now", "unexpected 'now' at the end of 'hold'"},
        {"hold Radio_COM1 40,110 5 right",
         "no click area at 40,110 of Radio_COM1 takes the right button"},
        {"hold Radio_COM1 500,500 5", "no click area at 500,500 of Radio_COM1"},
        {"hold Radio_NAV1 40,110 5", "no gauge is placed as 'Radio_NAV1' (placed: Radio_COM1)"},
    };
    for (const Case& each : cases) {
        Host host(KESTREL_MODULE);
        const RunResult result =
            run(host, std::string("place Radio_COM1\nupdate\n") + each.line + "\n");
        EXPECT_FALSE(result.passed) << each.line;
        EXPECT_EQ(result.errors, std::string("hold.scenario:3: ") + each.message + "\n");
        EXPECT_FALSE(host.holding()) << each.line;
    }
}

}  // namespace
