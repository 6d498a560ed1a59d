// The host's vocabulary pinned name by name: every token, event, text id and
// failure key the module and the host share stands for the number the host
// gives it, and every unit conversion holds its value. The tables here are
// kept apart from the vocabulary header, typed from the host's numbers as the
// instruments list them: a name moved to another number there, or a name
// added or dropped, fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <span>
#include <string_view>

#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;

// One row of the tables below: a name and the number it must stand for. The rows hold literals and
// never refer to the vocabulary header's constants, for otherwise a wrong constant would be
// compared with itself.
struct Pinned {
    std::string_view name;
    // Events need more than 16 bits: com1_whole_inc, for one, is 0x10065.
    std::uint32_t number;
};

// Host variables, by token.
constexpr Pinned tokens[] = {
    {"panel_lights_switch", 10},
    {"strobe_lights_switch", 11},
    {"pitot_heat_switch", 13},
    {"landing_lights_switch", 14},
    {"adf_khz_bcd", 16},
    {"adf_khz_extra", 18},
    {"com1_frequency_bcd", 23},
    {"nav1_frequency_bcd", 24},
    {"nav2_frequency_bcd", 27},
    {"transponder_code_bcd", 38},
    {"adf_bearing_degrees", 39},
    {"vor1_course_deviation", 40},
    {"vor1_glide_slope_deviation", 41},
    {"vor1_signal", 43},
    {"vor1_glide_slope_valid", 44},
    {"vor1_course_degrees", 45},
    {"vor1_bearing_status", 46},
    {"vor2_course_deviation", 50},
    {"vor2_signal", 52},
    {"vor2_glide_slope_valid", 53},
    {"vor2_course_degrees", 54},
    {"vor2_bearing_status", 55},
    {"vor2_bearing_degrees", 59},
    {"indicated_airspeed_knots", 61},
    {"vertical_speed_256ths_mps", 65},
    {"turn_ball_position", 69},
    {"turn_rate", 70},
    {"indicated_altitude_feet", 74},
    {"altimeter_setting_millibars", 75},
    {"altimeter_setting_inhg", 76},
    {"pitch_degrees", 78},
    {"bank_degrees", 80},
    {"magnetic_compass_degrees", 83},
    {"heading_degrees", 84},
    {"gyro_warning_second", 276},
    {"gyro_warning_first", 279},
    {"fuel_left_tank_level", 291},
    {"fuel_right_tank_level", 297},
    {"dive_brake_lever", 325},
    {"speed_brake_position", 326},
    {"flap_lever", 329},
    {"flap_position", 330},
    {"gear_lever", 331},
    {"nose_gear_extension", 332},
    {"left_gear_extension", 333},
    {"right_gear_extension", 334},
    {"outside_air_temperature_celsius", 341},
    {"load_factor_624ths_g", 351},
    {"marker_beacon", 354},
    {"dme_source", 355},
    {"engine_primer", 361},
    {"cowl_flaps_position", 362},
    {"engine_running", 364},
    {"beacon_lights_switch", 368},
    {"taxi_lights_switch", 369},
    {"dme_distance_nm", 372},
    {"dme_speed_knots", 373},
    {"dme_time_minutes", 374},
    {"engine_rpm", 390},
    {"manifold_pressure_psf", 391},
    {"left_magneto", 399},
    {"right_magneto", 400},
    {"starter", 401},
    {"cylinder_head_temperature_rankine", 415},
    {"oil_temperature_rankine", 416},
    {"oil_pressure_psf", 418},
    {"fuel_pressure_psf", 425},
    {"vor1_bearing_degrees", 550},
    {"time_of_day_seconds", 557},
    {"throttle_lever", 558},
    {"propeller_lever", 559},
    {"mixture_lever", 560},
    {"generator_volts", 565},
    {"generator_warning", 566},
    {"attitude_bars_offset", 612},
    {"radio_height_metres", 614},
    {"decision_height_metres", 615},
    {"below_decision_height", 616},
    {"navigation_lights_switch", 619},
    {"hydraulic_pressure_psf", 732},
    {"avionics_switch", 740},
    {"electrical_load_amps", 751},
    {"bus_volts", 753},
    {"supply_volts", 755},
    {"battery_switch", 759},
    {"generator_switch", 761},
    {"elevator_trim_radians", 783},
    {"aileron_trim_radians", 785},
    {"rudder_trim_radians", 787},
    {"desired_heading_degrees", 855},
    {"canopy_open_fraction", 868},
    {"tail_hook_position", 869},
    {"com2_frequency_bcd", 870},
    {"adf_tone", 880},
    {"vor2_glide_slope_deviation", 882},
};

// Host events.
constexpr Pinned events[] = {
    {"com1_whole_inc", 0x10065},
    {"com1_whole_dec", 0x10064},
    {"com1_fraction_inc", 0x10067},
    {"com1_fraction_dec", 0x10066},
    {"com2_whole_inc", 0x10385},
    {"com2_whole_dec", 0x10384},
    {"com2_fraction_inc", 0x10388},
    {"com2_fraction_dec", 0x10386},
    {"nav1_whole_inc", 0x10069},
    {"nav1_whole_dec", 0x10068},
    {"nav1_fraction_inc", 0x1006B},
    {"nav1_fraction_dec", 0x1006A},
    {"nav2_whole_inc", 0x1006D},
    {"nav2_whole_dec", 0x1006C},
    {"nav2_fraction_inc", 0x1006F},
    {"nav2_fraction_dec", 0x1006E},
    {"nav_tone_off", 0x10128},
    {"adf_hundreds_inc", 0x10070},
    {"adf_hundreds_dec", 0x10082},
    {"adf_tens_inc", 0x10071},
    {"adf_tens_dec", 0x10083},
    {"adf_units_inc", 0x10072},
    {"adf_units_dec", 0x10084},
    {"adf_tenths_inc", 0x10396},
    {"adf_tenths_dec", 0x10395},
    {"adf_tone_off", 0x1012C},
    {"adf_tone_on", 0x10131},
    {"transponder_first_inc", 0x10073},
    {"transponder_first_dec", 0x10397},
    {"transponder_second_inc", 0x10074},
    {"transponder_second_dec", 0x10398},
    {"transponder_third_inc", 0x10075},
    {"transponder_third_dec", 0x10399},
    {"transponder_fourth_inc", 0x10076},
    {"transponder_fourth_dec", 0x1039A},
    {"dme_source_toggle", 0x102EE},
    {"desired_heading_set", 0x101FA},
    {"vor1_course_set", 0x100B4},
    {"vor2_course_set", 0x100B5},
    {"altimeter_setting_inc", 0x1015B},
    {"altimeter_setting_dec", 0x1015C},
    {"attitude_bars_up", 0x1030E},
    {"attitude_bars_down", 0x1030F},
    {"decision_height_inc", 0x10311},
    {"decision_height_dec", 0x10312},
    {"clock_hours_set", 0x101FC},
    {"clock_minutes_set", 0x101FD},
    {"avionics_master_toggle", 0x102F5},
    {"beacon_lights_toggle", 0x102BF},
    {"landing_lights_toggle", 0x100D7},
    {"navigation_lights_toggle", 0x1034B},
    {"panel_lights_toggle", 0x100D6},
    {"pitot_heat_toggle", 0x10142},
    {"strobe_lights_toggle", 0x10018},
    {"taxi_lights_toggle", 0x102C0},
    {"battery_master_toggle", 0x102C1},
    {"generator_switch_toggle", 0x102C2},
    {"engine_primer_press", 0x102BE},
    {"starter_press", 0x102FC},
    {"magnetos_inc", 0x10063},
    {"magnetos_dec", 0x10062},
    {"cowl_flaps_lower", 0x102C4},
    {"cowl_flaps_raise", 0x102C3},
    {"throttle_set", 0x1011C},
    {"propeller_set", 0x10183},
    {"mixture_set", 0x1017F},
    {"gear_toggle", 0x10022},
    {"flaps_up_one_detent", 0x100DF},
    {"flaps_down_one_detent", 0x100DE},
    {"dive_brakes_full_on", 0x10210},
    {"dive_brakes_full_off", 0x10211},
    {"dive_brake_set", 0x100FA},
    {"canopy_toggle", 0x10355},
    {"tail_hook_toggle", 0x10357},
    {"elevator_trim_down", 0x10047},
    {"elevator_trim_up", 0x1004F},
    {"aileron_trim_left", 0x102E4},
    {"aileron_trim_right", 0x102E5},
    {"rudder_trim_left", 0x102E6},
    {"rudder_trim_right", 0x102E7},
    {"panel_window_open", 0x103CB},
    {"panel_window_close", 0x103CC},
    {"panel_window_toggle", 0x103CA},
    {"seat_up", 0x103DC},
    {"seat_down", 0x103DD},
    {"view_step_above_zero", 0x100C6},
    {"view_step_below_zero", 0x100C7},
    {"view_step_at_zero", 0x10153},
    {"map_window_toggle", 0x10380},
    {"kneeboard_toggle", 0x10154},
    {"atc_window_toggle", 0x1001C},
};

// Tooltip texts (0x3000 and up) and help texts (0xA000 and up).
constexpr Pinned texts[] = {
    {"airspeed_indicator_tooltip", 0x3002},
    {"flaps_tooltip", 0x3010},
    {"clock_tooltip", 0x3018},
    {"generator_light_tooltip", 0x3032},
    {"altimeter_tooltip", 0x3051},
    {"turn_coordinator_tooltip", 0x3090},
    {"attitude_indicator_tooltip", 0x3092},
    {"vertical_speed_tooltip", 0x3099},
    {"manifold_pressure_tooltip", 0x30A0},
    {"cylinder_head_tooltip", 0x30D0},
    {"oil_temperature_tooltip", 0x30F1},
    {"oil_pressure_tooltip", 0x3100},
    {"elevator_trim_tooltip", 0x3128},
    {"aileron_trim_tooltip", 0x3129},
    {"rudder_trim_tooltip", 0x312A},
    {"ammeter_tooltip", 0x3140},
    {"transponder_tooltip", 0x3180},
    {"mixture_tooltip", 0x3190},
    {"propeller_tooltip", 0x3198},
    {"throttle_tooltip", 0x31A0},
    {"magnetic_compass_tooltip", 0x31B8},
    {"dive_brakes_tooltip", 0x3200},
    {"outside_air_tooltip", 0x3224},
    {"magnetos_tooltip", 0x3280},
    {"voltmeter_tooltip", 0x3331},
    {"fuel_pressure_tooltip", 0x3339},
    {"tachometer_tooltip", 0x333F},
    {"hydraulic_pressure_help", 0xA41B},
    {"accelerometer_help", 0xA51C},
    {"load_factor_reset_help", 0xA527},
    {"dme_help", 0xA704},
    {"airspeed_indicator_help", 0xAB02},
    {"instrument_help", 0xAB05},
    {"altimeter_help", 0xAB07},
    {"cowl_flaps_help", 0xAB17},
    {"flaps_position_help", 0xAB24},
    {"gear_position_light_help", 0xAB31},
    {"altimeter_knob_help", 0xAB3A},
    {"manifold_pressure_help", 0xAB46},
    {"course_knob_help", 0xAB48},
    {"oil_temperature_help", 0xAB4F},
    {"rmi_help", 0xAB5A},
    {"tachometer_help", 0xAB68},
    {"turn_coordinator_help", 0xAB71},
    {"vertical_speed_help", 0xAB76},
    {"radio_stack_toggle_help", 0xAB86},
    {"gps_toggle_help", 0xAB87},
    {"throttle_quadrant_toggle_help", 0xAB88},
    {"compass_toggle_help", 0xAB89},
    {"fuel_panel_toggle_help", 0xAB8A},
    {"collective_toggle_help", 0xAB8B},
    {"map_help", 0xAB8F},
    {"kneeboard_help", 0xAB93},
    {"atc_window_help", 0xAB94},
    {"overhead_panel_toggle_help", 0xAB95},
};

// Failure systems.
constexpr Pinned failure_keys[] = {
    {"instrument_panel", 2},
    {"pitot_static", 3},
    {"gyro_suction", 4},
    {"adf_receiver", 5},
    {"airspeed_indicator", 6},
    {"altimeter", 7},
    {"attitude_indicator", 8},
    {"com_radio", 9},
    {"heading_indicator", 11},
    {"magnetic_compass", 12},
    {"nav_receivers", 14},
    {"nav2_receiver", 15},
    {"transponder", 17},
    {"turn_coordinator", 18},
    {"vertical_speed_indicator", 19},
    {"electrical_panel", 20},
    {"electrical_avionics", 21},
};

// Sets a list from the vocabulary header beside the table that pins it, so that one loop can serve
// all the lists. The spans only refer to their arrays and copy nothing, so the arrays must live as
// long as this record; those in this file are namespace-scope constants.
struct VocabularyList {
    // Shown in the trace of a failure to tell which list it came from, since the same name can
    // occur in two lists: transponder_tooltip is a text, while altimeter is a failure key and
    // altimeter_tooltip a text.
    const char* what;
    std::span<const VocabularyEntry> entries;
    std::span<const Pinned> pinned;
};

// Both list tests loop over this array, so a new vocabulary list is checked only once it has a row
// here. Each span takes its length from its array, so rows added to a table need no count changed.
// Tooltip and help texts form a single list and so may not share a number.
const VocabularyList lists[] = {
    {"tokens", token_entries, tokens},
    {"events", event_entries, events},
    {"texts", text_entries, texts},
    {"failure keys", failure_key_entries, failure_keys},
};

// Two checks together make the lists equal: each pinned name must be found, and the sizes must
// agree. With 17 failure keys pinned, an 18th in the header is caught by the size, and a dropped
// one by the size and by the lookup. This relies on the names within a pinned table being
// distinct, as a name typed twice would be found twice and could hide an extra entry.
TEST(Vocabulary, EveryNameStandsForTheHostsNumberAndNoNameIsMissingOrExtra) {
    for (const VocabularyList& list : lists) {
        SCOPED_TRACE(list.what);
        // Not fatal, so that the loop still runs and can name a missing entry. An extra entry
        // shows up in this count alone, which does not tell its name.
        EXPECT_EQ(list.entries.size(), list.pinned.size());
        for (const Pinned& pinned : list.pinned) {
            SCOPED_TRACE(pinned.name);
            // Looked up by name and not by position, so the two lists may be ordered differently.
            const VocabularyEntry* entry = find_entry(list.entries, pinned.name);
            // Fatal because the next lines read through the pointer. It ends the whole test, so
            // the remaining names and lists go unchecked until this one is put right.
            ASSERT_NE(entry, nullptr) << "not in the vocabulary";
            // A mismatch is printed in decimal, while the event and text tables are written in
            // hexadecimal: altimeter_tooltip, 0x3051, appears as 12369.
            EXPECT_EQ(entry->number, pinned.number);
            // The pinned tables hold no wording, so this asks only that some description is
            // present.
            EXPECT_FALSE(entry->meaning.empty());
        }
    }
}

// The host finds a name from its number (the event log, the sheet): within
// one list a number has one name only.
TEST(Vocabulary, NoTwoNamesOfOneListShareANumber) {
    for (const VocabularyList& list : lists) {
        SCOPED_TRACE(list.what);
        // Started afresh for each list, because a number may recur in different lists: 14 is both
        // the token landing_lights_switch and the failure key nav_receivers.
        std::set<std::uint32_t> numbers;
        // Goes through the vocabulary's own entries and not the pinned rows, so an entry that is
        // not pinned yet is covered as well. The message gives the second holder of the number;
        // the first has to be looked up by that number.
        for (const VocabularyEntry& entry : list.entries)
            EXPECT_TRUE(numbers.insert(entry.number).second) << entry.name << " " << entry.number;
    }
}

// The live page shows a token's unit and sizes its slider by it, the reference
// pages show it in words: every token has one of the known units, and a name
// that ends in a unit has that one.
TEST(Vocabulary, EveryTokenHasAKnownUnitAndTheOneItsNameEndsIn) {
    struct NameEnd {
        std::string_view suffix;
        std::string_view unit;
    };
    constexpr NameEnd name_ends[] = {
        {"_knots", "knots"},
        {"_feet", "feet"},
        {"_millibars", "millibars"},
        {"_inhg", "inhg"},
        {"_degrees", "degrees"},
        {"_celsius", "celsius"},
        {"_rankine", "rankine"},
        {"_radians", "radians"},
        {"_psf", "psf"},
        {"_rpm", "rpm"},
        {"_volts", "volts"},
        {"_amps", "amps"},
        {"_metres", "metres"},
        {"_nm", "nm"},
        {"_minutes", "minutes"},
        {"_seconds", "seconds"},
        {"_bcd", "bcd"},
        {"_256ths_mps", "1/256 m/s"},
        {"_624ths_g", "1/624 g"},
        {"_fraction", "fraction"},
        {"_switch", "switch"},
        {"_valid", "switch"},
        {"_tank_level", "level"},
        {"_extension", "travel"},
    };
    for (const VocabularyEntry& entry : token_entries) {
        SCOPED_TRACE(entry.name);
        const TokenUnit* unit = find_unit(entry.unit);
        ASSERT_NE(unit, nullptr) << "'" << entry.unit << "' is not one of token_units";
        EXPECT_FALSE(unit->words.empty());
        for (const NameEnd& end : name_ends)
            EXPECT_TRUE(!entry.name.ends_with(end.suffix) || entry.unit == end.unit)
                << "the name ends in " << end.suffix << " but its unit is '" << entry.unit << "'";
    }
}

// The factors are compared exactly, apart from the one that is computed here. A factor retyped
// with more or fewer digits therefore fails, even if the change is too small to show on an
// instrument.
TEST(Vocabulary, UnitConversionsHoldTheHostsFactors) {
    EXPECT_EQ(unit::feet_per_metre, 3.28084);
    // Held as its own number and not as the inverse of the one above. Their product is
    // 1.000000032, so converting 10000 feet to 3048 metres and back gives about 10000.0003: do not
    // expect a round trip to be exact.
    EXPECT_EQ(unit::metres_per_foot, 0.3048);
    // The quotient, about 57.29578, may differ in its last bits according to how it is worked out,
    // so a small tolerance is allowed.
    EXPECT_NEAR(unit::degrees_per_radian, 180 / 3.14159265358979323846, 1e-12);
    // A pressure in pounds per square foot is divided by this to get inches of mercury: 2121.984
    // gives 30.
    EXPECT_EQ(unit::psf_per_inhg, 70.7328);
    // A square foot has 144 square inches, so 60 psi is 8640 psf.
    EXPECT_EQ(unit::psf_per_psi, 144);
    // A setting of 29.92 inches comes to about 1013.2 millibars.
    EXPECT_EQ(unit::millibars_per_inhg, 33.8639);
    // Used with the factor below: take this offset away first, then divide. 671.67 degrees Rankine
    // less 491.67 is 180, and 180 / 1.8 is 100 degrees Celsius.
    EXPECT_EQ(unit::rankine_at_zero_celsius, 491.67);
    EXPECT_EQ(unit::rankine_per_celsius, 1.8);
    // This is 2 to the power 23, so a half-full tank reads 4194304.
    EXPECT_EQ(unit::full_tank_level, 8388608);
    // This is 2 to the power 14, so a lever at half travel reads 8192.
    EXPECT_EQ(unit::lever_full_travel, 16384);
    // Matches the token vertical_speed_256ths_mps: a descent of 5 metres per second reads -1280.
    EXPECT_EQ(unit::vertical_speed_per_mps, 256);
    // Matches the token load_factor_624ths_g: 2 g reads 1248.
    EXPECT_EQ(unit::load_factor_per_g, 624);
}

}  // namespace
