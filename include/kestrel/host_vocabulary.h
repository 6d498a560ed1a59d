// The host's vocabulary: the host variables (tokens), the events, the tooltip
// and help text ids and the failure keys that the module and the reference
// host speak, each named once, with its unit in its name where it has one,
// and the unit conversions both sides use. Like the gauge interface beside
// it, this is the contract: the module and the host include it, neither side
// names these numbers anywhere else, and a change here changes both sides at
// once.
//
// Each list is one X-macro table, so that the names exist as constants
// (token::indicated_airspeed_knots) and as a list the host can search
// (find_token("indicated_airspeed_knots"), token_name(61)).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// clang-format off

// X(name, number, unit, what it holds); the units are those of token_units below.
#define KESTREL_HOST_TOKENS(X) \
    X(panel_lights_switch,                10,  "switch",    "panel lights switch, 0 off, above 0 on") \
    X(strobe_lights_switch,               11,  "switch",    "strobe lights switch") \
    X(pitot_heat_switch,                  13,  "switch",    "pitot heat switch") \
    X(landing_lights_switch,              14,  "switch",    "landing lights switch") \
    X(adf_khz_bcd,                        16,  "bcd",       "ADF hundreds, tens and units of kHz, BCD") \
    X(adf_khz_extra,                      18,  "number",    "ADF: 256 and more the thousands digit 1, below it the tenths") \
    X(com1_frequency_bcd,                 23,  "bcd",       "COM1 active frequency, BCD (121.50 MHz is 0x2150)") \
    X(nav1_frequency_bcd,                 24,  "bcd",       "NAV1 active frequency, BCD (110.30 MHz is 0x1030)") \
    X(nav2_frequency_bcd,                 27,  "bcd",       "NAV2 active frequency, BCD") \
    X(transponder_code_bcd,               38,  "bcd",       "transponder code, four BCD nibbles") \
    X(adf_bearing_degrees,                39,  "degrees",   "ADF bearing, degrees from the nose") \
    X(vor1_course_deviation,              40,  "number",    "VOR 1 course deviation") \
    X(vor1_glide_slope_deviation,         41,  "number",    "VOR 1 glide-slope deviation") \
    X(vor1_signal,                        43,  "number",    "VOR 1 signal, an integer") \
    X(vor1_glide_slope_valid,             44,  "switch",    "VOR 1 glide slope valid, 0 or 1") \
    X(vor1_course_degrees,                45,  "degrees",   "VOR 1 selected course, degrees") \
    X(vor1_bearing_status,                46,  "number",    "VOR 1 bearing status; bit 0x80: no usable bearing") \
    X(vor2_course_deviation,              50,  "number",    "VOR 2 course deviation") \
    X(vor2_signal,                        52,  "number",    "VOR 2 signal, an integer") \
    X(vor2_glide_slope_valid,             53,  "switch",    "VOR 2 glide slope valid, 0 or 1") \
    X(vor2_course_degrees,                54,  "degrees",   "VOR 2 selected course, degrees") \
    X(vor2_bearing_status,                55,  "number",    "VOR 2 bearing status; bit 0x80: no usable bearing") \
    X(vor2_bearing_degrees,               59,  "degrees",   "VOR 2 bearing, degrees from the nose") \
    X(indicated_airspeed_knots,           61,  "knots",     "indicated airspeed, knots") \
    X(vertical_speed_256ths_mps,          65,  "1/256 m/s", "vertical speed, 1/256 m/s") \
    X(turn_ball_position,                 69,  "number",    "inclinometer ball position, 0 centred") \
    X(turn_rate,                          70,  "number",    "rate of turn; the turn needle reads it divided by 256") \
    X(indicated_altitude_feet,            74,  "feet",      "indicated altitude, feet") \
    X(altimeter_setting_millibars,        75,  "millibars", "altimeter pressure setting, millibars") \
    X(altimeter_setting_inhg,             76,  "inhg",      "altimeter pressure setting, inches of mercury") \
    X(pitch_degrees,                      78,  "degrees",   "pitch attitude, degrees") \
    X(bank_degrees,                       80,  "degrees",   "bank angle, degrees") \
    X(magnetic_compass_degrees,           83,  "degrees",   "magnetic compass heading, degrees") \
    X(heading_degrees,                    84,  "degrees",   "gyro heading, degrees") \
    X(gyro_warning_second,                276, "switch",    "the second gyro warning, non-zero when raised") \
    X(gyro_warning_first,                 279, "switch",    "the first gyro warning, non-zero when raised") \
    X(fuel_left_tank_level,               291, "level",     "left tank, 8388608 a full tank") \
    X(fuel_right_tank_level,              297, "level",     "right tank, 8388608 a full tank") \
    X(dive_brake_lever,                   325, "travel",    "dive brake lever, 0 off to 16384 fully on") \
    X(speed_brake_position,               326, "travel",    "speed brake position, 0 in to 16384 out") \
    X(flap_lever,                         329, "travel",    "flap setting selected, 0 up to 16384 down") \
    X(flap_position,                      330, "travel",    "flap position, 0 up to 16382 fully down") \
    X(gear_lever,                         331, "travel",    "gear lever, above 8192 down") \
    X(nose_gear_extension,                332, "travel",    "nose gear leg, 0 up to 16384 down") \
    X(left_gear_extension,                333, "travel",    "left gear leg, 0 up to 16384 down") \
    X(right_gear_extension,               334, "travel",    "right gear leg, 0 up to 16384 down") \
    X(outside_air_temperature_celsius,    341, "celsius",   "outside air temperature, degrees Celsius") \
    X(load_factor_624ths_g,               351, "1/624 g",   "load factor, 624 a g") \
    X(marker_beacon,                      354, "number",    "marker beacon: 0 none, 1 outer, 2 middle, 3 inner") \
    X(dme_source,                         355, "number",    "the NAV receiver the DME follows, 1 or 2") \
    X(engine_primer,                      361, "switch",    "engine primer, 1 while pressed") \
    X(cowl_flaps_position,                362, "percent",   "cowl flap position") \
    X(engine_running,                     364, "switch",    "engine running, 0 or 1") \
    X(beacon_lights_switch,               368, "switch",    "beacon lights switch") \
    X(taxi_lights_switch,                 369, "switch",    "taxi lights switch") \
    X(dme_distance_nm,                    372, "nm",        "DME distance, nautical miles; below 0 no signal") \
    X(dme_speed_knots,                    373, "knots",     "DME ground speed, knots") \
    X(dme_time_minutes,                   374, "minutes",   "DME time to the station, minutes") \
    X(engine_rpm,                         390, "rpm",       "engine speed, revolutions a minute") \
    X(manifold_pressure_psf,              391, "psf",       "manifold pressure, pounds per square foot") \
    X(left_magneto,                       399, "switch",    "left magneto, 0 off, 1 on") \
    X(right_magneto,                      400, "switch",    "right magneto, 0 off, 1 on") \
    X(starter,                            401, "switch",    "starter, 1 while pressed") \
    X(cylinder_head_temperature_rankine,  415, "rankine",   "cylinder head temperature, degrees Rankine") \
    X(oil_temperature_rankine,            416, "rankine",   "oil temperature, degrees Rankine") \
    X(oil_pressure_psf,                   418, "psf",       "oil pressure, pounds per square foot") \
    X(fuel_pressure_psf,                  425, "psf",       "fuel pressure, pounds per square foot") \
    X(vor1_bearing_degrees,               550, "degrees",   "VOR 1 bearing, degrees") \
    X(time_of_day_seconds,                557, "seconds",   "time of day, seconds since midnight") \
    X(throttle_lever,                     558, "fraction",  "throttle lever, 0 closed to 1 open") \
    X(propeller_lever,                    559, "fraction",  "propeller lever, 0 decrease to 1 increase") \
    X(mixture_lever,                      560, "fraction",  "mixture lever, 0 cut-off to 1 rich") \
    X(generator_volts,                    565, "volts",     "generator output, volts") \
    X(generator_warning,                  566, "switch",    "generator warning, named by the generator lamp") \
    X(attitude_bars_offset,               612, "number",    "the attitude indicator's miniature aircraft offset") \
    X(radio_height_metres,                614, "metres",    "radio height above the ground, metres") \
    X(decision_height_metres,             615, "metres",    "decision height, metres") \
    X(below_decision_height,              616, "switch",    "below the decision height, 0 or 1") \
    X(navigation_lights_switch,           619, "switch",    "navigation lights switch") \
    X(hydraulic_pressure_psf,             732, "psf",       "hydraulic pressure, pounds per square foot") \
    X(avionics_switch,                    740, "switch",    "avionics master switch") \
    X(electrical_load_amps,               751, "amps",      "battery current, amperes, + charging") \
    X(bus_volts,                          753, "volts",     "main bus voltage, volts") \
    X(supply_volts,                       755, "volts",     "electrical supply voltage, volts") \
    X(battery_switch,                     759, "switch",    "battery master, 0 off, above 0 on") \
    X(generator_switch,                   761, "switch",    "generator switch, 0 off, above 0 on") \
    X(elevator_trim_radians,              783, "radians",   "elevator trim, radians") \
    X(aileron_trim_radians,               785, "radians",   "aileron trim, radians") \
    X(rudder_trim_radians,                787, "radians",   "rudder trim, radians") \
    X(desired_heading_degrees,            855, "degrees",   "desired heading (heading bug), degrees") \
    X(canopy_open_fraction,               868, "fraction",  "canopy, 0 closed to 1 fully open") \
    X(tail_hook_position,                 869, "fraction",  "arresting hook, 0 up to 1 fully down") \
    X(com2_frequency_bcd,                 870, "bcd",       "COM2 active frequency, BCD") \
    X(adf_tone,                           880, "switch",    "ADF ident tone, exactly 1 while on") \
    X(vor2_glide_slope_deviation,         882, "number",    "VOR 2 glide-slope deviation")

// X(name, number, what it does)
#define KESTREL_HOST_EVENTS(X) \
    X(com1_whole_inc,                  0x10065, "COM1 whole MHz up") \
    X(com1_whole_dec,                  0x10064, "COM1 whole MHz down") \
    X(com1_fraction_inc,               0x10067, "COM1 fraction up") \
    X(com1_fraction_dec,               0x10066, "COM1 fraction down") \
    X(com2_whole_inc,                  0x10385, "COM2 whole MHz up") \
    X(com2_whole_dec,                  0x10384, "COM2 whole MHz down") \
    X(com2_fraction_inc,               0x10388, "COM2 fraction up") \
    X(com2_fraction_dec,               0x10386, "COM2 fraction down") \
    X(nav1_whole_inc,                  0x10069, "NAV1 whole MHz up") \
    X(nav1_whole_dec,                  0x10068, "NAV1 whole MHz down") \
    X(nav1_fraction_inc,               0x1006B, "NAV1 fraction up") \
    X(nav1_fraction_dec,               0x1006A, "NAV1 fraction down") \
    X(nav2_whole_inc,                  0x1006D, "NAV2 whole MHz up") \
    X(nav2_whole_dec,                  0x1006C, "NAV2 whole MHz down") \
    X(nav2_fraction_inc,               0x1006F, "NAV2 fraction up") \
    X(nav2_fraction_dec,               0x1006E, "NAV2 fraction down") \
    X(nav_tone_off,                    0x10128, "NAV receivers' tone off") \
    X(adf_hundreds_inc,                0x10070, "ADF hundreds up") \
    X(adf_hundreds_dec,                0x10082, "ADF hundreds down") \
    X(adf_tens_inc,                    0x10071, "ADF tens up") \
    X(adf_tens_dec,                    0x10083, "ADF tens down") \
    X(adf_units_inc,                   0x10072, "ADF units up") \
    X(adf_units_dec,                   0x10084, "ADF units down") \
    X(adf_tenths_inc,                  0x10396, "ADF tenths up") \
    X(adf_tenths_dec,                  0x10395, "ADF tenths down") \
    X(adf_tone_off,                    0x1012C, "ADF tone off") \
    X(adf_tone_on,                     0x10131, "ADF tone on") \
    X(transponder_first_inc,           0x10073, "transponder first digit up") \
    X(transponder_first_dec,           0x10397, "transponder first digit down") \
    X(transponder_second_inc,          0x10074, "transponder second digit up") \
    X(transponder_second_dec,          0x10398, "transponder second digit down") \
    X(transponder_third_inc,           0x10075, "transponder third digit up") \
    X(transponder_third_dec,           0x10399, "transponder third digit down") \
    X(transponder_fourth_inc,          0x10076, "transponder fourth digit up") \
    X(transponder_fourth_dec,          0x1039A, "transponder fourth digit down") \
    X(dme_source_toggle,               0x102EE, "DME follows the other NAV receiver") \
    X(desired_heading_set,             0x101FA, "desired heading set") \
    X(vor1_course_set,                 0x100B4, "VOR 1 course set") \
    X(vor2_course_set,                 0x100B5, "VOR 2 course set") \
    X(altimeter_setting_inc,           0x1015B, "altimeter setting up") \
    X(altimeter_setting_dec,           0x1015C, "altimeter setting down") \
    X(attitude_bars_up,                0x1030E, "attitude miniature aircraft up") \
    X(attitude_bars_down,              0x1030F, "attitude miniature aircraft down") \
    X(decision_height_inc,             0x10311, "decision height up") \
    X(decision_height_dec,             0x10312, "decision height down") \
    X(clock_hours_set,                 0x101FC, "clock hours set") \
    X(clock_minutes_set,               0x101FD, "clock minutes set") \
    X(avionics_master_toggle,          0x102F5, "avionics master") \
    X(beacon_lights_toggle,            0x102BF, "beacon lights") \
    X(landing_lights_toggle,           0x100D7, "landing lights") \
    X(navigation_lights_toggle,        0x1034B, "navigation lights") \
    X(panel_lights_toggle,             0x100D6, "panel lights") \
    X(pitot_heat_toggle,               0x10142, "pitot heat") \
    X(strobe_lights_toggle,            0x10018, "strobe lights") \
    X(taxi_lights_toggle,              0x102C0, "taxi lights") \
    X(battery_master_toggle,           0x102C1, "battery master") \
    X(generator_switch_toggle,         0x102C2, "generator switch") \
    X(engine_primer_press,             0x102BE, "engine primer pressed") \
    X(starter_press,                   0x102FC, "starter pressed") \
    X(magnetos_inc,                    0x10063, "magnetos one position towards BOTH") \
    X(magnetos_dec,                    0x10062, "magnetos one position towards OFF") \
    X(cowl_flaps_lower,                0x102C4, "cowl flaps lower") \
    X(cowl_flaps_raise,                0x102C3, "cowl flaps raise") \
    X(throttle_set,                    0x1011C, "throttle set, 0 to 16384") \
    X(propeller_set,                   0x10183, "propeller set, 0 to 16384") \
    X(mixture_set,                     0x1017F, "mixture set, 0 to 16384") \
    X(gear_toggle,                     0x10022, "gear lever up or down") \
    X(flaps_up_one_detent,             0x100DF, "flaps one detent up") \
    X(flaps_down_one_detent,           0x100DE, "flaps one detent down") \
    X(dive_brakes_full_on,             0x10210, "dive brakes fully on") \
    X(dive_brakes_full_off,            0x10211, "dive brakes fully off") \
    X(dive_brake_set,                  0x100FA, "dive brake lever set, 0 to 16384") \
    X(canopy_toggle,                   0x10355, "canopy opens or closes") \
    X(tail_hook_toggle,                0x10357, "arresting hook goes down or up") \
    X(elevator_trim_down,              0x10047, "elevator trim down") \
    X(elevator_trim_up,                0x1004F, "elevator trim up") \
    X(aileron_trim_left,               0x102E4, "aileron trim left") \
    X(aileron_trim_right,              0x102E5, "aileron trim right") \
    X(rudder_trim_left,                0x102E6, "rudder trim left") \
    X(rudder_trim_right,               0x102E7, "rudder trim right") \
    X(panel_window_open,               0x103CB, "panel window open (the value names the window)") \
    X(panel_window_close,              0x103CC, "panel window close") \
    X(panel_window_toggle,             0x103CA, "panel window toggle") \
    X(seat_up,                         0x103DC, "seat up") \
    X(seat_down,                       0x103DD, "seat down") \
    X(view_step_above_zero,            0x100C6, "view command (a panel icon's key p above 0)") \
    X(view_step_below_zero,            0x100C7, "view command (key p below 0)") \
    X(view_step_at_zero,               0x10153, "view command (key p at 0)") \
    X(map_window_toggle,               0x10380, "map window") \
    X(kneeboard_toggle,                0x10154, "kneeboard") \
    X(atc_window_toggle,               0x1001C, "ATC window")


// The failure systems the reference host can fail (Host::set_failure). What a
// key stands for is the host's choice; each is named for the instruments that
// list it.
// X(name, number, what fails)
#define KESTREL_FAILURE_KEYS(X) \
    X(instrument_panel,          2,  "the instrument panel: engine, fuel and standby dials, gyros") \
    X(pitot_static,              3,  "the pitot-static system") \
    X(gyro_suction,              4,  "the gyros' suction") \
    X(adf_receiver,              5,  "the ADF receiver") \
    X(airspeed_indicator,        6,  "the airspeed indicator") \
    X(altimeter,                 7,  "the altimeter") \
    X(attitude_indicator,        8,  "the attitude indicator") \
    X(com_radio,                 9,  "the COM radios") \
    X(heading_indicator,         11, "the heading indicator") \
    X(magnetic_compass,          12, "the magnetic compass") \
    X(nav_receivers,             14, "the NAV receivers: both heads, the RMI's VOR 1 pointer") \
    X(nav2_receiver,             15, "the NAV 2 receiver") \
    X(transponder,               17, "the transponder") \
    X(turn_coordinator,          18, "the turn coordinator") \
    X(vertical_speed_indicator,  19, "the vertical speed indicator") \
    X(electrical_panel,          20, "the panel's electrical supply: dials, pointers and lamps") \
    X(electrical_avionics,       21, "the avionics' and warning lamps' supply")

// The host's own tooltip texts (0x3000 and up) and help texts (0xA000 and
// up) that the gauges name; the reference host's wording is in
// host/core/host_texts.cpp.
// X(name, number, what it names)
#define KESTREL_HOST_TEXTS(X) \
    X(airspeed_indicator_tooltip,    0x3002, "Airspeed indicator") \
    X(flaps_tooltip,                 0x3010, "Flaps") \
    X(clock_tooltip,                 0x3018, "Clock") \
    X(generator_light_tooltip,       0x3032, "Generator warning light") \
    X(altimeter_tooltip,             0x3051, "Altimeter") \
    X(turn_coordinator_tooltip,      0x3090, "Turn coordinator") \
    X(attitude_indicator_tooltip,    0x3092, "Attitude indicator") \
    X(vertical_speed_tooltip,        0x3099, "Vertical speed indicator") \
    X(manifold_pressure_tooltip,     0x30A0, "Manifold pressure") \
    X(cylinder_head_tooltip,         0x30D0, "Cylinder head temperature") \
    X(oil_temperature_tooltip,       0x30F1, "Oil temperature") \
    X(oil_pressure_tooltip,          0x3100, "Oil pressure") \
    X(elevator_trim_tooltip,         0x3128, "Elevator trim") \
    X(aileron_trim_tooltip,          0x3129, "Aileron trim") \
    X(rudder_trim_tooltip,           0x312A, "Rudder trim") \
    X(ammeter_tooltip,               0x3140, "Ammeter") \
    X(transponder_tooltip,           0x3180, "Transponder") \
    X(mixture_tooltip,               0x3190, "Mixture") \
    X(propeller_tooltip,             0x3198, "Propeller") \
    X(throttle_tooltip,              0x31A0, "Throttle") \
    X(magnetic_compass_tooltip,      0x31B8, "Magnetic compass") \
    X(dive_brakes_tooltip,           0x3200, "Dive brakes") \
    X(outside_air_tooltip,           0x3224, "Outside air temperature") \
    X(magnetos_tooltip,              0x3280, "Magnetos") \
    X(voltmeter_tooltip,             0x3331, "Voltmeter") \
    X(fuel_pressure_tooltip,         0x3339, "Fuel pressure") \
    X(tachometer_tooltip,            0x333F, "Tachometer") \
    X(hydraulic_pressure_help,       0xA41B, "Hydraulic pressure gauge") \
    X(accelerometer_help,            0xA51C, "Accelerometer") \
    X(load_factor_reset_help,        0xA527, "Load factor memory reset") \
    X(dme_help,                      0xA704, "Distance measuring equipment") \
    X(airspeed_indicator_help,       0xAB02, "Airspeed indicator: shows the indicated airspeed") \
    X(instrument_help,               0xAB05, "Instrument help") \
    X(altimeter_help,                0xAB07, "Altimeter: shows the altitude above the pressure setting") \
    X(cowl_flaps_help,               0xAB17, "Cowl flaps") \
    X(flaps_position_help,           0xAB24, "Flaps position indicator") \
    X(gear_position_light_help,      0xAB31, "Landing gear position light") \
    X(altimeter_knob_help,           0xAB3A, "Altimeter setting knob") \
    X(manifold_pressure_help,        0xAB46, "Manifold pressure gauge") \
    X(course_knob_help,              0xAB48, "Course selector knob") \
    X(oil_temperature_help,          0xAB4F, "Oil temperature gauge") \
    X(rmi_help,                      0xAB5A, "Radio magnetic indicator") \
    X(tachometer_help,               0xAB68, "Tachometer: engine speed") \
    X(turn_coordinator_help,         0xAB71, "Turn coordinator: rate of turn and slip") \
    X(vertical_speed_help,           0xAB76, "Vertical speed indicator: rate of climb or descent") \
    X(radio_stack_toggle_help,       0xAB86, "Toggle radio stack") \
    X(gps_toggle_help,               0xAB87, "Toggle GPS") \
    X(throttle_quadrant_toggle_help, 0xAB88, "Toggle throttle quadrant") \
    X(compass_toggle_help,           0xAB89, "Toggle compass") \
    X(fuel_panel_toggle_help,        0xAB8A, "Toggle fuel panel") \
    X(collective_toggle_help,        0xAB8B, "Toggle collective") \
    X(map_help,                      0xAB8F, "Map") \
    X(kneeboard_help,                0xAB93, "Kneeboard") \
    X(atc_window_help,               0xAB94, "ATC window") \
    X(overhead_panel_toggle_help,    0xAB95, "Toggle overhead panel")

// clang-format on

namespace kestrel {

namespace token {
#define KESTREL_TOKEN_CONSTANT(name, number, unit, meaning) \
    inline constexpr std::int32_t name = number;
// The table calls whatever macro it is handed, so the helper has to be defined before this line
// and may be undefined straight after it. A name used twice in the table stops the build as a
// redefinition, but a number used twice compiles silently. The values are compiled into their
// users, so after a renumbering the module and the host must both be rebuilt.
KESTREL_HOST_TOKENS(KESTREL_TOKEN_CONSTANT)
#undef KESTREL_TOKEN_CONSTANT
}  // namespace token

namespace event {
// Event ids are unsigned, unlike the token numbers, and so have the same type as
// VocabularyEntry::number; they can be passed to the number search without a conversion.
#define KESTREL_EVENT_CONSTANT(name, number, meaning) inline constexpr std::uint32_t name = number;
// The up and down events of a pair can't be worked out from each other: com1_whole_inc is one
// above its dec, com2_fraction_inc (0x10388) is two above 0x10386, and adf_hundreds_inc (0x10070)
// lies below 0x10082. Code that needs both directions must name both constants.
KESTREL_HOST_EVENTS(KESTREL_EVENT_CONSTANT)
#undef KESTREL_EVENT_CONSTANT
}  // namespace event

namespace failure_key {
// Failure keys are signed like the tokens. They are a separate set of numbers, so the type alone
// doesn't stop a token from being passed where a key is meant; the namespace at the point of use
// is what shows the difference.
#define KESTREL_FAILURE_CONSTANT(name, number, meaning) inline constexpr std::int32_t name = number;
// The keys have gaps: 10, 13 and 16 have no row. A loop from the lowest key to the highest would
// meet numbers without a name, so walk failure_key_entries instead, and don't use a key as an
// index into it.
KESTREL_FAILURE_KEYS(KESTREL_FAILURE_CONSTANT)
#undef KESTREL_FAILURE_CONSTANT
}  // namespace failure_key

namespace text {
// Text ids are unsigned like the event ids. The constant carries only the id; the words in the
// row's third column describe it and aren't the text that the host displays.
#define KESTREL_TEXT_CONSTANT(name, number, meaning) inline constexpr std::uint32_t name = number;
// Tooltips and help texts share this one namespace and are told apart by the ending of the name
// and by the number range. An instrument may have one of each under different ids, as the
// altimeter does with 0x3051 and 0xAB07, so the two constants are not interchangeable.
KESTREL_HOST_TEXTS(KESTREL_TEXT_CONSTANT)
#undef KESTREL_TEXT_CONSTANT
}  // namespace text

// Unit conversions of the host's values.
namespace unit {
// Multiply metres by this to get feet: a radio height of 100 m gives 328.084 ft. The radio and
// decision heights come in metres while the indicated altitude comes in feet, so convert before
// comparing them.
inline constexpr double feet_per_metre = 3.28084;
// Multiply feet by this to get metres. Going to feet and back multiplies by 3.28084 * 0.3048 =
// 1.000000032, so a height doesn't return to exactly the same value; compare the results with a
// tolerance and not with ==.
inline constexpr double metres_per_foot = 0.3048;    // exact; 1 / feet_per_metre is not
// This is 180 divided by pi. The three trim tokens are in radians while the attitude and heading
// tokens are in degrees, so only the trims need it: 0.1 rad times this is about 5.73 degrees.
// Divide by it to go the other way.
inline constexpr double degrees_per_radian = 57.29577951308232;
// Divide a pressure in pounds per square foot by this to get inches of mercury. A manifold
// pressure of 2121.984 psf gives 30 inHg. The altimeter setting already has a token in inches and
// must not be divided again.
inline constexpr double psf_per_inhg = 70.7328;      // pounds per square foot in an inch of mercury
// Exact, because a square foot holds 12 * 12 square inches. Divide the oil, fuel and hydraulic
// pressures by it to get psi: 8640 psf is 60 psi.
inline constexpr double psf_per_psi = 144;           // pounds per square foot in a pound per square inch
// Multiply inches of mercury by this to get millibars: 29.92 inHg gives about 1013.21 mb. The host
// also offers the altimeter setting directly in both units, and a converted value may differ from
// the other token in the last decimals.
inline constexpr double millibars_per_inhg = 33.8639;
inline constexpr double rankine_at_zero_celsius = 491.67;
// This is the size of a degree only, without the shift of the zero point. A difference between two
// temperatures takes this factor alone: a rise of 18 degrees Rankine is a rise of 10 degrees
// Celsius.
inline constexpr double rankine_per_celsius = 1.8;
// Divide a tank's level by this to get the fraction that is full: 2097152 gives 0.25. The level
// says nothing about the tank's size, so a quantity needs the tank's capacity as well. Being a
// double, the constant keeps the fraction even when the level is held as an integer.
inline constexpr double full_tank_level = 8388608;   // a fuel tank's level when full
// Divide a position by this to get 0 to 1, or multiply a fraction by it for a lever event: half
// throttle is 8192. The throttle, propeller and mixture tokens already run from 0 to 1, so only
// their set events need the scaling. The flap position ends at 16382, which gives about 0.99988,
// so a test for fully down must not wait for exactly 1.
inline constexpr double lever_full_travel = 16384;   // gear, flap and dive brake levers, lever events
// Divide the vertical speed token by this to get metres a second: 512 is 2 m/s. For feet a minute
// multiply that by feet_per_metre and by 60, which gives about 393.7.
inline constexpr double vertical_speed_per_mps = 256;  // vertical speed units in a metre a second
// Divide the load factor token by this to get g: 624 is 1 g and 1560 is 2.5 g. As a double it
// keeps the half, which an integer division would cut off.
inline constexpr double load_factor_per_g = 624;
}  // namespace unit

// The units of the host variables: as a token's row names it, which the live
// page shows, and in words, which the reference pages show.
struct TokenUnit {
    std::string_view unit;
    std::string_view words;
};
inline constexpr TokenUnit token_units[] = {
    {"knots", "knots"},
    {"feet", "feet"},
    {"millibars", "millibars"},
    {"inhg", "inches of mercury"},
    {"degrees", "degrees"},
    {"celsius", "degrees Celsius"},
    {"rankine", "degrees Rankine"},
    {"radians", "radians"},
    {"psf", "pounds per square foot"},
    {"rpm", "revolutions a minute"},
    {"volts", "volts"},
    {"amps", "amperes"},
    {"metres", "metres"},
    {"nm", "nautical miles"},
    {"minutes", "minutes"},
    {"seconds", "seconds"},
    {"1/256 m/s", "1/256 m/s"},
    {"1/624 g", "1/624 g"},
    {"bcd", "BCD"},
    {"switch", "0 off, above 0 on"},
    {"fraction", "0 to 1"},
    {"percent", "0 to 100"},
    {"travel", "0 to 16384, full travel"},
    {"level", "8388608 a full tank"},
    {"number", "a plain number"},
};

// The unit of that name; null when it is not one of token_units.
constexpr const TokenUnit* find_unit(std::string_view name) {
    for (const TokenUnit& known : token_units)
        if (known.unit == name) return &known;
    return nullptr;
}

// One name of the vocabulary, as the host lists and searches them.
struct VocabularyEntry {
    std::string_view name;
    std::uint32_t number = 0;  // a token's number, or an event id
    std::string_view meaning;
    std::string_view unit{};  // a token's, one of token_units; empty for the other lists
};

inline constexpr VocabularyEntry token_entries[] = {
#define KESTREL_TOKEN_ENTRY(token_name, token_number, token_unit, token_meaning) \
    {.name = #token_name, .number = token_number, .meaning = token_meaning, .unit = token_unit},
    KESTREL_HOST_TOKENS(KESTREL_TOKEN_ENTRY)
#undef KESTREL_TOKEN_ENTRY
};
// The hexadecimal spelling in the table doesn't survive: 0x10065 is stored as 65637, so code that
// prints an id has to choose the base itself. Commas inside a quoted meaning are harmless, since
// the preprocessor doesn't split a string literal into arguments.
inline constexpr VocabularyEntry event_entries[] = {
#define KESTREL_EVENT_ENTRY(name, number, meaning) {#name, number, meaning},
    KESTREL_HOST_EVENTS(KESTREL_EVENT_ENTRY)
#undef KESTREL_EVENT_ENTRY
};
// Kept apart from the tokens because the numbers overlap: 11 is heading_indicator here but
// strobe_lights_switch in token_entries, and 14 is nav_receivers here but landing_lights_switch
// there. A number means something only together with the list it is looked up in.
inline constexpr VocabularyEntry failure_key_entries[] = {
#define KESTREL_FAILURE_ENTRY(name, number, meaning) {#name, number, meaning},
    KESTREL_FAILURE_KEYS(KESTREL_FAILURE_ENTRY)
#undef KESTREL_FAILURE_ENTRY
};
// Holds tooltip and help ids together, tooltips first, as the table has them. A caller that wants
// only one kind has to filter by number, with help texts from 0xA000 up.
inline constexpr VocabularyEntry text_entries[] = {
#define KESTREL_TEXT_ENTRY(name, number, meaning) {#name, number, meaning},
    KESTREL_HOST_TEXTS(KESTREL_TEXT_ENTRY)
#undef KESTREL_TEXT_ENTRY
};

// The entry of a name or a number; null when the vocabulary has none.
constexpr const VocabularyEntry* find_entry(std::span<const VocabularyEntry> entries,
                                            std::string_view name) {
    // Walks the list from the front and returns the first match, so the cost grows with the list;
    // look a name up once and keep the result when it is needed often. The comparison is exact,
    // including case. Searching event_entries for "com1_whole_dec" passes com1_whole_inc and stops
    // at the second row, 0x10064. The loop variable must stay a reference, because the address of
    // a copy would dangle after the return.
    for (const VocabularyEntry& entry : entries)
        if (entry.name == name) return &entry;
    // Reached for an unknown or empty name and also for an empty list. Callers have to test the
    // pointer before reading from it, since a name typed by a user or read from a file may well be
    // missing.
    return nullptr;
}
constexpr const VocabularyEntry* find_entry(std::span<const VocabularyEntry> entries,
                                            std::uint32_t number) {
    // The same scan by number: 390 in token_entries gives engine_rpm, whereas 390 in
    // failure_key_entries finds nothing. Should two rows ever share a number, the earlier one wins
    // and the later can be found only by name. Signed token and failure constants convert to
    // unsigned on the call, which leaves their positive values unchanged.
    for (const VocabularyEntry& entry : entries)
        if (entry.number == number) return &entry;
    // A number without a row, 0 included, ends here. The pointers returned above refer into the
    // caller's list and stay valid as long as it does, which for the four lists in this header is
    // the whole run of the program.
    return nullptr;
}

}  // namespace kestrel
