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

// Radians in one degree. The trim rows write their angles in degrees times this factor because the
// trim variables hold radians: a quarter-degree step is 0.25 * pi / 180, about 0.00436.
constexpr double degree = std::numbers::pi / 180;
constexpr double inch = 33.8639;  // millibars

// One row: a new store is given the before values, the event is applied once, and the store is
// compared with the after values. A variable listed only in before must keep that value, which is
// how the row for the NAV receivers' tone shows that the ADF tone is left alone. A variable in
// neither list must stay at 0.
struct EffectCase {
    const char* what;
    std::uint32_t event;
    std::uint32_t value;
    // Only the variables that must not start at 0 need listing, since the check takes 0 as the
    // starting value of the rest.
    Values before;
    // The check walks watched_tokens, not this list, so a token named here takes part only if it
    // is in that set too.
    Values after;  // these variables, and no others, end as given
};

const EffectCase effect_cases[] = {
    // Radios: a channel or a digit an event
    {"COM1 whole MHz up",
     event::com1_whole_inc,
     0,
     {{token::com1_frequency_bcd, 0x1897}},
     {{token::com1_frequency_bcd, 0x1997}}},
    {"COM2 fraction down",
     event::com2_fraction_dec,
     0,
     {{token::com2_frequency_bcd, 0x2100}},
     {{token::com2_frequency_bcd, 0x2097}}},
    {"NAV1 fraction up",
     event::nav1_fraction_inc,
     0,
     {{token::nav1_frequency_bcd, 0x0815}},
     {{token::nav1_frequency_bcd, 0x0820}}},
    {"NAV2 whole MHz down",
     event::nav2_whole_dec,
     0,
     {{token::nav2_frequency_bcd, 0x1150}},
     {{token::nav2_frequency_bcd, 0x1050}}},
    {"ADF hundreds up into the thousands",
     event::adf_hundreds_inc,
     0,
     {{token::adf_khz_bcd, 0x0950}, {token::adf_khz_extra, 3}},
     {{token::adf_khz_bcd, 0x0050}, {token::adf_khz_extra, 259}}},
    {"ADF tenths down",
     event::adf_tenths_dec,
     0,
     {{token::adf_khz_bcd, 0x0385}, {token::adf_khz_extra, 0}},
     {{token::adf_khz_bcd, 0x0385}, {token::adf_khz_extra, 9}}},
    {"ADF tone on", event::adf_tone_on, 0, {}, {{token::adf_tone, 1}}},
    {"ADF tone off", event::adf_tone_off, 0, {{token::adf_tone, 1}}, {{token::adf_tone, 0}}},
    {"transponder second digit up",
     event::transponder_second_inc,
     0,
     {{token::transponder_code_bcd, 0x1200}},
     {{token::transponder_code_bcd, 0x1300}}},
    {"transponder fourth digit down",
     event::transponder_fourth_dec,
     0,
     {{token::transponder_code_bcd, 0x1200}},
     {{token::transponder_code_bcd, 0x1207}}},
    {"DME from NAV 1 to NAV 2",
     event::dme_source_toggle,
     0,
     {{token::dme_source, 1}},
     {{token::dme_source, 2}}},
    {"DME from NAV 2 to NAV 1",
     event::dme_source_toggle,
     0,
     {{token::dme_source, 2}},
     {{token::dme_source, 1}}},
    {"DME unset counts as NAV 1", event::dme_source_toggle, 0, {}, {{token::dme_source, 2}}},
    // Flight instruments
    {"desired heading set",
     event::desired_heading_set,
     359,
     {},
     {{token::desired_heading_degrees, 359}}},
    {"desired heading past a turn",
     event::desired_heading_set,
     725,
     {},
     {{token::desired_heading_degrees, 5}}},
    {"VOR 1 course set", event::vor1_course_set, 90, {}, {{token::vor1_course_degrees, 90}}},
    {"VOR 2 course set",
     event::vor2_course_set,
     0,
     {{token::vor2_course_degrees, 180}},
     {{token::vor2_course_degrees, 0}}},
    {"altimeter setting up",
     event::altimeter_setting_inc,
     0,
     {{token::altimeter_setting_inhg, 29.92}},
     {{token::altimeter_setting_inhg, 29.93}, {token::altimeter_setting_millibars, 29.93 * inch}}},
    {"altimeter setting down",
     event::altimeter_setting_dec,
     0,
     {{token::altimeter_setting_inhg, 29.92}},
     {{token::altimeter_setting_inhg, 29.91}, {token::altimeter_setting_millibars, 29.91 * inch}}},
    {"altimeter setting stops at 31.50",
     event::altimeter_setting_inc,
     0,
     {{token::altimeter_setting_inhg, 31.5}},
     {{token::altimeter_setting_inhg, 31.5}, {token::altimeter_setting_millibars, 31.5 * inch}}},
    {"altimeter setting stops at 28.10",
     event::altimeter_setting_dec,
     0,
     {{token::altimeter_setting_inhg, 28.1}},
     {{token::altimeter_setting_inhg, 28.1}, {token::altimeter_setting_millibars, 28.1 * inch}}},
    {"miniature aircraft up", event::attitude_bars_up, 0, {}, {{token::attitude_bars_offset, 5}}},
    {"miniature aircraft down to its stop",
     event::attitude_bars_down,
     0,
     {{token::attitude_bars_offset, -100}},
     {{token::attitude_bars_offset, -100}}},
    {"decision height up 10 ft",
     event::decision_height_inc,
     0,
     {},
     {{token::decision_height_metres, 3.048}}},
    {"decision height not below 0",
     event::decision_height_dec,
     0,
     {},
     {{token::decision_height_metres, 0}}},
    {"clock hours keep minutes and seconds",
     event::clock_hours_set,
     13,
     {{token::time_of_day_seconds, 3723}},
     {{token::time_of_day_seconds, 13 * 3600 + 123}}},
    {"clock minutes clear the seconds",
     event::clock_minutes_set,
     45,
     {{token::time_of_day_seconds, 3723}},
     {{token::time_of_day_seconds, 3600 + 45 * 60}}},
    {"clock hours past 23 go round the day",
     event::clock_hours_set,
     25,
     {{token::time_of_day_seconds, 0}},
     {{token::time_of_day_seconds, 3600}}},
    // Switches: each event turns its state over
    {"avionics on", event::avionics_master_toggle, 0, {}, {{token::avionics_switch, 1}}},
    {"avionics off",
     event::avionics_master_toggle,
     0,
     {{token::avionics_switch, 1}},
     {{token::avionics_switch, 0}}},
    {"beacon lights on", event::beacon_lights_toggle, 0, {}, {{token::beacon_lights_switch, 1}}},
    {"landing lights on", event::landing_lights_toggle, 0, {}, {{token::landing_lights_switch, 1}}},
    {"navigation lights off",
     event::navigation_lights_toggle,
     0,
     {{token::navigation_lights_switch, 1}},
     {{token::navigation_lights_switch, 0}}},
    {"panel lights on", event::panel_lights_toggle, 0, {}, {{token::panel_lights_switch, 1}}},
    {"pitot heat on", event::pitot_heat_toggle, 0, {}, {{token::pitot_heat_switch, 1}}},
    {"strobe lights on", event::strobe_lights_toggle, 0, {}, {{token::strobe_lights_switch, 1}}},
    {"taxi lights on", event::taxi_lights_toggle, 0, {}, {{token::taxi_lights_switch, 1}}},
    {"battery on", event::battery_master_toggle, 0, {}, {{token::battery_switch, 1}}},
    {"generator off",
     event::generator_switch_toggle,
     0,
     {{token::generator_switch, 1}},
     {{token::generator_switch, 0}}},
    {"primer pressed", event::engine_primer_press, 0, {}, {{token::engine_primer, 1}}},
    {"starter pressed", event::starter_press, 0, {}, {{token::starter, 1}}},
    // Engine controls
    {"magnetos OFF to R",
     event::magnetos_inc,
     0,
     {},
     {{token::left_magneto, 0}, {token::right_magneto, 1}}},
    {"magnetos R to L",
     event::magnetos_inc,
     0,
     {{token::right_magneto, 1}},
     {{token::left_magneto, 1}, {token::right_magneto, 0}}},
    {"magnetos L to BOTH",
     event::magnetos_inc,
     0,
     {{token::left_magneto, 1}},
     {{token::left_magneto, 1}, {token::right_magneto, 1}}},
    {"magnetos stay at BOTH",
     event::magnetos_inc,
     0,
     {{token::left_magneto, 1}, {token::right_magneto, 1}},
     {{token::left_magneto, 1}, {token::right_magneto, 1}}},
    {"magnetos BOTH to L",
     event::magnetos_dec,
     0,
     {{token::left_magneto, 1}, {token::right_magneto, 1}},
     {{token::left_magneto, 1}, {token::right_magneto, 0}}},
    {"magnetos stay at OFF",
     event::magnetos_dec,
     0,
     {},
     {{token::left_magneto, 0}, {token::right_magneto, 0}}},
    {"cowl flaps raise", event::cowl_flaps_raise, 0, {}, {{token::cowl_flaps_position, 10}}},
    {"cowl flaps not past 100",
     event::cowl_flaps_raise,
     0,
     {{token::cowl_flaps_position, 100}},
     {{token::cowl_flaps_position, 100}}},
    {"cowl flaps lower",
     event::cowl_flaps_lower,
     0,
     {{token::cowl_flaps_position, 35}},
     {{token::cowl_flaps_position, 30}}},
    {"throttle half", event::throttle_set, 8192, {}, {{token::throttle_lever, 0.5}}},
    {"throttle full", event::throttle_set, 16384, {}, {{token::throttle_lever, 1}}},
    {"throttle beyond full is full", event::throttle_set, 40000, {}, {{token::throttle_lever, 1}}},
    {"propeller set", event::propeller_set, 4096, {}, {{token::propeller_lever, 0.25}}},
    {"mixture cut off",
     event::mixture_set,
     0,
     {{token::mixture_lever, 1}},
     {{token::mixture_lever, 0}}},
    // Gear, flaps and dive brakes: the lever only; the systems follow later
    {"gear lever down", event::gear_toggle, 0, {}, {{token::gear_lever, 16384}}},
    {"gear lever up",
     event::gear_toggle,
     0,
     {{token::gear_lever, 16384}},
     {{token::gear_lever, 0}}},
    {"flaps one detent down", event::flaps_down_one_detent, 0, {}, {{token::flap_lever, 4096}}},
    {"flaps from between detents down",
     event::flaps_down_one_detent,
     0,
     {{token::flap_lever, 5000}},
     {{token::flap_lever, 8192}}},
    {"flaps from between detents up",
     event::flaps_up_one_detent,
     0,
     {{token::flap_lever, 5000}},
     {{token::flap_lever, 4096}}},
    {"flaps not past fully down",
     event::flaps_down_one_detent,
     0,
     {{token::flap_lever, 16384}},
     {{token::flap_lever, 16384}}},
    {"dive brakes fully on", event::dive_brakes_full_on, 0, {}, {{token::dive_brake_lever, 16384}}},
    {"dive brakes fully off",
     event::dive_brakes_full_off,
     0,
     {{token::dive_brake_lever, 8192}},
     {{token::dive_brake_lever, 0}}},
    {"dive brake lever to the middle detent",
     event::dive_brake_set,
     8192,
     {},
     {{token::dive_brake_lever, 8192}}},
    // Trims, in radians, a quarter of a degree a step
    {"elevator trim up",
     event::elevator_trim_up,
     0,
     {},
     {{token::elevator_trim_radians, 0.25 * degree}}},
    {"elevator trim down to its stop",
     event::elevator_trim_down,
     0,
     {{token::elevator_trim_radians, -15 * degree}},
     {{token::elevator_trim_radians, -15 * degree}}},
    {"aileron trim right",
     event::aileron_trim_right,
     0,
     {{token::aileron_trim_radians, 1 * degree}},
     {{token::aileron_trim_radians, 1.25 * degree}}},
    {"aileron trim left",
     event::aileron_trim_left,
     0,
     {},
     {{token::aileron_trim_radians, -0.25 * degree}}},
    {"rudder trim right",
     event::rudder_trim_right,
     0,
     {},
     {{token::rudder_trim_radians, 0.25 * degree}}},
    {"rudder trim left",
     event::rudder_trim_left,
     0,
     {{token::rudder_trim_radians, 0.5 * degree}},
     {{token::rudder_trim_radians, 0.25 * degree}}},
    // Views and panel windows leave the aircraft alone
    {"panel window open", event::panel_window_open, 50, {}, {}},
    {"seat up", event::seat_up, 0, {}, {}},
    {"NAV receivers' tone off",
     event::nav_tone_off,
     0,
     {{token::adf_tone, 1}},
     {{token::adf_tone, 1}}},
};

// The variables the effect cases look at, and a few others, all of which an
// event may only change as its case says.
std::set<std::int32_t> watched_tokens() {
    // A new effect case needs its tokens added here, or its expected values are never compared.
    // The extra tokens widen the net for events that write to a variable they should leave alone.
    std::set<std::int32_t> tokens{10,  11,  13,  14,  16,  18,  23,  24,  27,  38,  45,  54,  75,
                                  76,  325, 326, 329, 330, 331, 332, 333, 334, 355, 361, 362, 368,
                                  369, 390, 391, 399, 400, 401, 557, 558, 559, 560, 612, 615, 619,
                                  740, 753, 759, 761, 783, 785, 787, 855, 868, 869, 870, 880};
    return tokens;
}

// Runs each row through Aircraft::apply alone, without a step, so what is compared is the event's
// direct effect and not what the systems make of it later. That is why a gear row looks for the
// lever at 16384 and not for moving gear.
TEST(EventTable, EachEventChangesItsVariablesAsTheSimulatorWould) {
    for (const EffectCase& effect : effect_cases) {
        // The loop would otherwise give failures the same source line for every row; this adds the
        // row's own description to the message.
        SCOPED_TRACE(effect.what);
        // A new aircraft and store for each row keep the rows independent of their order and leave
        // the ignored list empty at the start.
        Aircraft aircraft;
        VariableStore variables;
        for (auto [token, value] : effect.before) variables.set(token, value);
        // True means the event is known, not that something changed: rows with an empty after
        // list, such as the seat and the panel window, must return true as well.
        EXPECT_TRUE(aircraft.apply({.id = effect.event, .value = effect.value}, variables));
        for (std::int32_t token : watched_tokens()) {
            // The expected value is settled in three layers, each overriding the one before: 0,
            // then the before list, then the after list. For the COM1 row it goes from 0 to 0x1897
            // to 0x1997.
            double expected = 0;
            for (auto [before_token, value] : effect.before)
                if (before_token == token) expected = value;
            // This has to come after the loop over the before list, or a variable in both lists
            // would be expected to keep its old value.
            for (auto [after_token, value] : effect.after)
                if (after_token == token) expected = value;
            // The tolerance covers rounding in sums such as 29.92 + 0.01 and in the trim angles,
            // which need not match the literals bit for bit.
            EXPECT_NEAR(variables.get(token), expected, 1e-9) << "token " << token;
        }
        EXPECT_TRUE(aircraft.ignored().empty());
    }
}

// An unknown event is refused by the return value and also kept, id and value, in the ignored
// list. The sweep over the gauges below relies on that list to find events without a row.
TEST(EventTable, AnEventWithoutARowIsRecordedAndChangesNothing) {
    Aircraft aircraft;
    VariableStore variables;
    // One variable that is not 0 lets the test notice an event that clears the store, which a
    // store of zeros could not show.
    variables.set(token::com1_frequency_bcd, 0x1800);
    EXPECT_FALSE(aircraft.apply({.id = 0x12345, .value = 7}, variables));
    EXPECT_FALSE(aircraft.apply({.id = 0, .value = 0}, variables));
    // The order matters as well: refused events are listed as they arrived, and id 0 is recorded
    // like any other.
    EXPECT_EQ(aircraft.ignored(), (std::vector<SentEvent>{{0x12345, 7}, {0, 0}}));
    // Token 23 is the COM1 frequency set above. The comparison is exact because nothing may have
    // been written, so there is no rounding to allow for.
    for (std::int32_t token : watched_tokens())
        EXPECT_EQ(variables.get(token), token == 23 ? 0x1800 : 0) << "token " << token;
}

// The effect cases apply an event by its id and cannot tell that a second row for it exists, so
// uniqueness is checked on the table itself.
TEST(EventTable, NoEventHasTwoRows) {
    std::set<std::uint32_t> seen;
    // insert reports false in second when the id is already in the set, so the failure falls on
    // the later of two equal rows and names its id in hex.
    for (const auto& row : host::aircraft::event_table())
        EXPECT_TRUE(seen.insert(row.event).second) << std::hex << "0x" << row.event;
}

// A variable may hold NaN or an infinity when an event arrives. A step from there must end on an
// ordinary value within the control's range, because a NaN carried through the arithmetic would
// stay in the variable for good.
TEST(EventTable, HostValuesThatAreNotNumbersGiveSaneResults) {
    const double nan = std::nan("");
    struct Case {
        std::uint32_t event;
        std::int32_t token;
        double before;
        double after;
    };
    // The results are those of a start at a limit or at zero: COM1 ends one MHz above 0x1800, the
    // altimeter setting 0.01 above its 28.10 stop, the cowl flaps one step of 10 above 0, and the
    // avionics switch on, as if it had been off. Positive infinity on the flap lever ends fully
    // down at 16384.
    const Case cases[] = {
        {event::com1_whole_inc, 23, nan, 0x1900},
        {event::avionics_master_toggle, 740, nan, 1},
        {event::flaps_down_one_detent, 329, HUGE_VAL, 16384},
        {event::altimeter_setting_inc, 76, nan, 28.11},
        {event::cowl_flaps_raise, 362, -HUGE_VAL, 10},
        {event::clock_minutes_set, 557, nan, 0},
    };
    for (const Case& each : cases) {
        Aircraft aircraft;
        VariableStore variables;
        variables.set(each.token, each.before);
        aircraft.apply({.id = each.event}, variables);
        // A NaN or an infinity left in the variable fails here too, since its distance from the
        // expected number is never within 1e-9.
        EXPECT_NEAR(variables.get(each.token), each.after, 1e-9)
            << std::hex << "0x" << each.event << std::dec << " from " << each.before;
    }
}

// Every click area of every gauge, with the left and then the right button,
// on a cockpit in a few states: every event sent has a row.
TEST(EventTable, EveryClickOnEveryGaugeSendsOnlyEventsTheAircraftKnows) {
    // Flight attaches the aircraft to the host in its constructor, before a gauge is placed, so
    // the aircraft is there for everything the gauges send.
    Flight flight;
    std::vector<std::string> names;
    // The gauges come from the loaded module, so one added there is swept without a change here.
    // The names kept are those of the placed instances, which the lookups and clicks below use.
    for (const GaugeHeader* gauge : flight.host.module().gauges())
        names.push_back(flight.host.place(gauge->name).name);
    // The clicks of one round leave switches and levers in new positions, and an area may send a
    // different event from there, so the sweep is repeated.
    for (int round = 0; round < 4; ++round) {
        flight.host.update(20);
        for (const std::string& name : names) {
            for (const host::AreaNode& child : flight.host.instance(name).areas.children) {
                // The middle of the box keeps the click off the area's edges: a box at x 40 with
                // width 20 is clicked at 50.
                const int x = child.box.x + child.box.width / 2;
                const int y = child.box.y + child.box.height / 2;
                // The result is not checked, unlike in Flight::click: an area need not answer both
                // buttons, and only the events that are sent matter here.
                flight.host.click(name, x, y, ClickFlag::left);
                flight.host.click(name, x, y, ClickFlag::right);
            }
        }
    }
    // Gives the last round's clicks an update of their own before the lists are examined, as the
    // next round's update does for the earlier ones.
    flight.host.update();
    // An empty ignored list would prove nothing if the clicks had sent no events, so a fair number
    // must have gone out first.
    EXPECT_GT(flight.host.events().size(), 100u);
    // Comparing with an empty list, and not just asking whether it is empty, makes a failure print
    // the unknown events by name, value and id through PrintTo.
    EXPECT_EQ(flight.aircraft.ignored(), std::vector<SentEvent>{});
}

}  // namespace
}  // namespace kestrel::aircraft_tests
