// What each event does to the aircraft's variables, row by row; events
// without a row; and a sweep of every click area of every gauge, which must
// send nothing the aircraft does not know.
#include "host/aircraft/event_table.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

using Values = std::vector<std::pair<std::int32_t, double>>;

constexpr double degree = std::numbers::pi / 180;
constexpr double inch = 33.8639;  // millibars

struct EffectCase {
    const char* what;
    std::uint32_t event;
    std::uint32_t value;
    Values before;
    Values after;  // these variables, and no others, end as given
};

const EffectCase effect_cases[] = {
    // Radios: a channel or a digit an event
    {"COM1 whole MHz up", 0x10065, 0, {{23, 0x1897}}, {{23, 0x1997}}},
    {"COM2 fraction down", 0x10386, 0, {{870, 0x2100}}, {{870, 0x2097}}},
    {"NAV1 fraction up", 0x1006B, 0, {{24, 0x0815}}, {{24, 0x0820}}},
    {"NAV2 whole MHz down", 0x1006C, 0, {{27, 0x1150}}, {{27, 0x1050}}},
    {"ADF hundreds up into the thousands",
     0x10070,
     0,
     {{16, 0x0950}, {18, 3}},
     {{16, 0x0050}, {18, 259}}},
    {"ADF tenths down", 0x10395, 0, {{16, 0x0385}, {18, 0}}, {{16, 0x0385}, {18, 9}}},
    {"ADF tone on", 0x10131, 0, {}, {{880, 1}}},
    {"ADF tone off", 0x1012C, 0, {{880, 1}}, {{880, 0}}},
    {"transponder second digit up", 0x10074, 0, {{38, 0x1200}}, {{38, 0x1300}}},
    {"transponder fourth digit down", 0x1039A, 0, {{38, 0x1200}}, {{38, 0x1207}}},
    {"DME from NAV 1 to NAV 2", 0x102EE, 0, {{355, 1}}, {{355, 2}}},
    {"DME from NAV 2 to NAV 1", 0x102EE, 0, {{355, 2}}, {{355, 1}}},
    {"DME unset counts as NAV 1", 0x102EE, 0, {}, {{355, 2}}},
    // Flight instruments
    {"desired heading set", 0x101FA, 359, {}, {{855, 359}}},
    {"desired heading past a turn", 0x101FA, 725, {}, {{855, 5}}},
    {"VOR 1 course set", 0x100B4, 90, {}, {{45, 90}}},
    {"VOR 2 course set", 0x100B5, 0, {{54, 180}}, {{54, 0}}},
    {"altimeter setting up", 0x1015B, 0, {{76, 29.92}}, {{76, 29.93}, {75, 29.93 * inch}}},
    {"altimeter setting down", 0x1015C, 0, {{76, 29.92}}, {{76, 29.91}, {75, 29.91 * inch}}},
    {"altimeter setting stops at 31.50", 0x1015B, 0, {{76, 31.5}}, {{76, 31.5}, {75, 31.5 * inch}}},
    {"altimeter setting stops at 28.10", 0x1015C, 0, {{76, 28.1}}, {{76, 28.1}, {75, 28.1 * inch}}},
    {"miniature aircraft up", 0x1030E, 0, {}, {{612, 5}}},
    {"miniature aircraft down to its stop", 0x1030F, 0, {{612, -100}}, {{612, -100}}},
    {"decision height up 10 ft", 0x10311, 0, {}, {{615, 3.048}}},
    {"decision height not below 0", 0x10312, 0, {}, {{615, 0}}},
    {"clock hours keep minutes and seconds", 0x101FC, 13, {{557, 3723}}, {{557, 13 * 3600 + 123}}},
    {"clock minutes clear the seconds", 0x101FD, 45, {{557, 3723}}, {{557, 3600 + 45 * 60}}},
    {"clock hours past 23 go round the day", 0x101FC, 25, {{557, 0}}, {{557, 3600}}},
    // Switches: each event turns its state over
    {"avionics on", 0x102F5, 0, {}, {{740, 1}}},
    {"avionics off", 0x102F5, 0, {{740, 1}}, {{740, 0}}},
    {"beacon lights on", 0x102BF, 0, {}, {{368, 1}}},
    {"landing lights on", 0x100D7, 0, {}, {{14, 1}}},
    {"navigation lights off", 0x1034B, 0, {{619, 1}}, {{619, 0}}},
    {"panel lights on", 0x100D6, 0, {}, {{10, 1}}},
    {"pitot heat on", 0x10142, 0, {}, {{13, 1}}},
    {"strobe lights on", 0x10018, 0, {}, {{11, 1}}},
    {"taxi lights on", 0x102C0, 0, {}, {{369, 1}}},
    {"battery on", 0x102C1, 0, {}, {{759, 1}}},
    {"generator off", 0x102C2, 0, {{761, 1}}, {{761, 0}}},
    {"primer pressed", 0x102BE, 0, {}, {{361, 1}}},
    {"starter pressed", 0x102FC, 0, {}, {{401, 1}}},
    // Engine controls
    {"magnetos OFF to R", 0x10063, 0, {}, {{399, 0}, {400, 1}}},
    {"magnetos R to L", 0x10063, 0, {{400, 1}}, {{399, 1}, {400, 0}}},
    {"magnetos L to BOTH", 0x10063, 0, {{399, 1}}, {{399, 1}, {400, 1}}},
    {"magnetos stay at BOTH", 0x10063, 0, {{399, 1}, {400, 1}}, {{399, 1}, {400, 1}}},
    {"magnetos BOTH to L", 0x10062, 0, {{399, 1}, {400, 1}}, {{399, 1}, {400, 0}}},
    {"magnetos stay at OFF", 0x10062, 0, {}, {{399, 0}, {400, 0}}},
    {"cowl flaps raise", 0x102C3, 0, {}, {{362, 10}}},
    {"cowl flaps not past 100", 0x102C3, 0, {{362, 100}}, {{362, 100}}},
    {"cowl flaps lower", 0x102C4, 0, {{362, 35}}, {{362, 30}}},
    {"throttle half", 0x1011C, 8192, {}, {{558, 0.5}}},
    {"throttle full", 0x1011C, 16384, {}, {{558, 1}}},
    {"throttle beyond full is full", 0x1011C, 40000, {}, {{558, 1}}},
    {"propeller set", 0x10183, 4096, {}, {{559, 0.25}}},
    {"mixture cut off", 0x1017F, 0, {{560, 1}}, {{560, 0}}},
    // Gear, flaps and dive brakes: the lever only; the systems follow later
    {"gear lever down", 0x10022, 0, {}, {{331, 16384}}},
    {"gear lever up", 0x10022, 0, {{331, 16384}}, {{331, 0}}},
    {"flaps one detent down", 0x100DE, 0, {}, {{329, 4096}}},
    {"flaps from between detents down", 0x100DE, 0, {{329, 5000}}, {{329, 8192}}},
    {"flaps from between detents up", 0x100DF, 0, {{329, 5000}}, {{329, 4096}}},
    {"flaps not past fully down", 0x100DE, 0, {{329, 16384}}, {{329, 16384}}},
    {"dive brakes fully on", 0x10210, 0, {}, {{325, 16384}}},
    {"dive brakes fully off", 0x10211, 0, {{325, 8192}}, {{325, 0}}},
    {"dive brake lever to the middle detent", 0x100FA, 8192, {}, {{325, 8192}}},
    // Trims, in radians, a quarter of a degree a step
    {"elevator trim up", 0x1004F, 0, {}, {{783, 0.25 * degree}}},
    {"elevator trim down to its stop", 0x10047, 0, {{783, -15 * degree}}, {{783, -15 * degree}}},
    {"aileron trim right", 0x102E5, 0, {{785, 1 * degree}}, {{785, 1.25 * degree}}},
    {"aileron trim left", 0x102E4, 0, {}, {{785, -0.25 * degree}}},
    {"rudder trim right", 0x102E7, 0, {}, {{787, 0.25 * degree}}},
    {"rudder trim left", 0x102E6, 0, {{787, 0.5 * degree}}, {{787, 0.25 * degree}}},
    // Views and panel windows leave the aircraft alone
    {"panel window open", 0x103CB, 50, {}, {}},
    {"seat up", 0x103DC, 0, {}, {}},
    {"NAV receivers' tone off", 0x10128, 0, {{880, 1}}, {{880, 1}}},
};

// The variables the effect cases look at, and a few others, all of which an
// event may only change as its case says.
std::set<std::int32_t> watched_tokens() {
    std::set<std::int32_t> tokens{10,  11,  13,  14,  16,  18,  23,  24,  27,  38,  45,  54,  75,
                                  76,  325, 326, 329, 330, 331, 332, 333, 334, 355, 361, 362, 368,
                                  369, 390, 391, 399, 400, 401, 557, 558, 559, 560, 612, 615, 619,
                                  740, 753, 759, 761, 783, 785, 787, 855, 868, 869, 870, 880};
    return tokens;
}

TEST(EventTable, EachEventChangesItsVariablesAsTheSimulatorWould) {
    for (const EffectCase& effect : effect_cases) {
        SCOPED_TRACE(effect.what);
        Aircraft aircraft;
        VariableStore variables;
        for (auto [token, value] : effect.before) variables.set(token, value);
        EXPECT_TRUE(aircraft.apply({.id = effect.event, .value = effect.value}, variables));
        for (std::int32_t token : watched_tokens()) {
            double expected = 0;
            for (auto [before_token, value] : effect.before)
                if (before_token == token) expected = value;
            for (auto [after_token, value] : effect.after)
                if (after_token == token) expected = value;
            EXPECT_NEAR(variables.get(token), expected, 1e-9) << "token " << token;
        }
        EXPECT_TRUE(aircraft.ignored().empty());
    }
}

TEST(EventTable, AnEventWithoutARowIsRecordedAndChangesNothing) {
    Aircraft aircraft;
    VariableStore variables;
    variables.set(23, 0x1800);
    EXPECT_FALSE(aircraft.apply({.id = 0x12345, .value = 7}, variables));
    EXPECT_FALSE(aircraft.apply({.id = 0, .value = 0}, variables));
    EXPECT_EQ(aircraft.ignored(), (std::vector<SentEvent>{{0x12345, 7}, {0, 0}}));
    for (std::int32_t token : watched_tokens())
        EXPECT_EQ(variables.get(token), token == 23 ? 0x1800 : 0) << "token " << token;
}

TEST(EventTable, NoEventHasTwoRows) {
    std::set<std::uint32_t> seen;
    for (const auto& row : host::aircraft::event_table())
        EXPECT_TRUE(seen.insert(row.event).second) << std::hex << "0x" << row.event;
}

TEST(EventTable, HostValuesThatAreNotNumbersGiveSaneResults) {
    const double nan = std::nan("");
    struct Case {
        std::uint32_t event;
        std::int32_t token;
        double before;
        double after;
    };
    const Case cases[] = {
        {0x10065, 23, nan, 0x1900}, {0x102F5, 740, nan, 1},        {0x100DE, 329, HUGE_VAL, 16384},
        {0x1015B, 76, nan, 28.11},  {0x102C3, 362, -HUGE_VAL, 10}, {0x101FD, 557, nan, 0},
    };
    for (const Case& each : cases) {
        Aircraft aircraft;
        VariableStore variables;
        variables.set(each.token, each.before);
        aircraft.apply({.id = each.event}, variables);
        EXPECT_NEAR(variables.get(each.token), each.after, 1e-9)
            << std::hex << "0x" << each.event << std::dec << " from " << each.before;
    }
}

// Every click area of every gauge, with the left and then the right button,
// on a cockpit in a few states: every event sent has a row.
TEST(EventTable, EveryClickOnEveryGaugeSendsOnlyEventsTheAircraftKnows) {
    Flight flight;
    std::vector<std::string> names;
    for (const GaugeHeader* gauge : flight.host.module().gauges())
        names.push_back(flight.host.place(gauge->name).name);
    for (int round = 0; round < 4; ++round) {
        flight.host.update(20);
        for (const std::string& name : names) {
            for (const host::AreaNode& child : flight.host.instance(name).areas.children) {
                const int x = child.box.x + child.box.width / 2;
                const int y = child.box.y + child.box.height / 2;
                flight.host.click(name, x, y, ClickFlag::left);
                flight.host.click(name, x, y, ClickFlag::right);
            }
        }
    }
    flight.host.update();
    EXPECT_GT(flight.host.events().size(), 100u);
    EXPECT_EQ(flight.aircraft.ignored(), std::vector<SentEvent>{});
}

}  // namespace
}  // namespace kestrel::aircraft_tests
