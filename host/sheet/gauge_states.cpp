#include "host/sheet/gauge_states.h"

#include <map>

#include "host/core/host_error.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::sheet {
namespace {

using unit::psf_per_psi;
// Manifold pressure is set in pounds per square foot, while the captions speak of inches of
// mercury. 29.9 in becomes about 2115, which is why the check for that caption accepts 2114 to
// 2116.
constexpr double psf_per_inch_of_mercury = unit::psf_per_inhg;
// The load factor token counts in 624ths of a g, so "pulled 4 g" sets 4 * 624 = 2496 and "pushed
// -1.5 g" sets -936. The Accelerometer checks spell out these products, so they hold only while
// this factor keeps its value.
constexpr double g = unit::load_factor_per_g;
// The trim tokens take radians, but the captions are in degrees. Nose up 10 becomes 0.1745, inside
// the checked band of 0.174 to 0.175, and nose down 6 becomes -0.1047, inside -0.105 to -0.104.
constexpr double radians_per_degree = 3.14159265358979 / 180;

// Goes from feet per minute to metres per minute, then metres per second, then to the token's
// 256ths of a metre per second. The sign is kept, so a descent stays negative: -2000 ft/min is
// -10.16 m/s, which gives about -2601 and falls in the checked band of -2610 to -2590.
double fpm(double feet_per_minute) {
    return feet_per_minute / unit::feet_per_metre / 60 * unit::vertical_speed_per_mps;
}
// Scales first and then adds the offset, because the offset is already in Rankine degrees. For 20
// C that is 20 * 1.8 + 491.67 = 527.67, and the cylinder head check accepts 527 to 528.
double rankine(double celsius) {
    return celsius * unit::rankine_per_celsius + unit::rankine_at_zero_celsius;
}
// Used directly for the decision height, which takes no ground offset: 200 ft is 60.96 m, checked
// as 60.9 to 61. The radio height does take the offset, so 250 ft is set as 76.2 + 1.7 = 77.9 m,
// while the check expects the gauge to show about 76.2.
double metres(double feet) { return feet / unit::feet_per_metre; }
// The radio altimeter's zero stands 1.7 m above the host's ground.
double radio_height(double feet) { return metres(feet) + 1.7; }
// A tank holds 531 lb when full.
double tank(double pounds) { return pounds * unit::full_tank_level / 531; }

// Gauge name to its states, in the order they are to be shown. The key has to match the name
// callers ask for letter by letter, odd spellings such as "Directionnal_Gyro" included. A gauge
// name entered twice raises no error: the map keeps one of the two entries and drops the other's
// states.
const std::map<std::string, std::vector<State>>& table() {
    // Each state is filled by position: label, tokens to set, named values to set, clicks, number
    // of updates, the label it comes after, and a gauge to place beside it. Reaching a later field
    // means writing the earlier ones, so "opening" of the cowl flaps switch gives two empty lists
    // and a 1 before "closing". A bare number such as 373 may stand where a token name would. The
    // table is built once, on the first call.
    static const std::map<std::string, std::vector<State>> states = {
        // Flight instruments.
        {"Airspeed", {{"0 kt", {{token::indicated_airspeed_knots, 0}}}, {"120 kt", {{token::indicated_airspeed_knots, 120}}}, {"300 kt", {{token::indicated_airspeed_knots, 300}}}}},
        {"Vertical_Speed",
         {{"2000 ft/min down", {{token::vertical_speed_256ths_mps, fpm(-2000)}}}, {"level", {{token::vertical_speed_256ths_mps, 0}}},
          {"1500 ft/min up", {{token::vertical_speed_256ths_mps, fpm(1500)}}}}},
        {"Altimeter",
         {{"0 ft, 29.92", {{token::indicated_altitude_feet, 0}, {token::altimeter_setting_millibars, 1013}, {token::altimeter_setting_inhg, 29.92}}},
          {"3250 ft, 30.12", {{token::indicated_altitude_feet, 3250}, {token::altimeter_setting_millibars, 1020}, {token::altimeter_setting_inhg, 30.12}}},
          {"12 800 ft, 29.50", {{token::indicated_altitude_feet, 12800}, {token::altimeter_setting_millibars, 999}, {token::altimeter_setting_inhg, 29.50}}}}},
        {"Attitude",
         {{"level", {{token::pitch_degrees, 0}, {token::bank_degrees, 0}}},
          {"pitch 10, bank 20", {{token::pitch_degrees, 10}, {token::bank_degrees, 20}}},
          {"pitch -15, bank -45, gyro flag", {{token::pitch_degrees, -15}, {token::bank_degrees, -45}, {token::gyro_warning_first, 1}}}}},
        {"Directionnal_Gyro",
         {{"heading 000, bug 000", {{token::heading_degrees, 0}, {token::desired_heading_degrees, 0}}},
          {"heading 075, bug 120", {{token::heading_degrees, 75}, {token::desired_heading_degrees, 120}}},
          {"heading 250, bug 240", {{token::heading_degrees, 250}, {token::desired_heading_degrees, 240}}}}},
        {"Turn_Coordinator",
         {{"straight", {{token::turn_rate, 0}, {token::turn_ball_position, 0}}},
          {"standard rate right, slipping", {{token::turn_rate, 3 * 256}, {token::turn_ball_position, 40}}},
          {"full left, skidding", {{token::turn_rate, -4.5 * 256}, {token::turn_ball_position, -100}}}}},
        {"RMI",
         {{"heading 000, VOR 2 045, ADF 300", {{token::heading_degrees, 0}, {token::vor2_bearing_degrees, 45}, {token::adf_bearing_degrees, 300}}},
          {"heading 120, VOR 2 200, ADF 090", {{token::heading_degrees, 120}, {token::vor2_bearing_degrees, 200}, {token::adf_bearing_degrees, 90}}},
          {"switch on VOR 1, VOR 1 060",
           {{token::heading_degrees, 0}, {token::vor2_bearing_degrees, 200}, {token::vor1_bearing_degrees, 60}, {token::vor1_bearing_status, 0}, {token::adf_bearing_degrees, 90}},
           {}, {}, 1, nullptr, "VOR1_ADF_Switch_H"}}},
        {"VOR1_Indicator",
         {{"no signal", {{token::vor1_signal, 0}, {token::vor1_glide_slope_valid, 0}}},
          {"course 030, half left, glide slope", {{token::vor1_signal, 1}, {token::vor1_glide_slope_valid, 1}, {token::vor1_course_degrees, 30}, {token::heading_degrees, 40}, {token::vor1_course_deviation, 40}, {token::vor1_glide_slope_deviation, -30}}},
          {"course 270, marker", {{token::vor1_signal, 1}, {token::vor1_glide_slope_valid, 1}, {token::vor1_course_degrees, 270}, {token::heading_degrees, 265}, {token::vor1_course_deviation, -80}, {token::vor1_glide_slope_deviation, 60}, {token::marker_beacon, 2}}}}},
        {"VOR2_Indicator",
         {{"no signal", {{token::vor2_signal, 0}, {token::vor2_glide_slope_valid, 0}}},
          {"course 150, on course", {{token::vor2_signal, 1}, {token::vor2_glide_slope_valid, 1}, {token::vor2_course_degrees, 150}, {token::heading_degrees, 140}, {token::vor2_course_deviation, 0}, {token::vor2_glide_slope_deviation, 0}}}}},
        {"Radio_Altimeter",
         {{"on the ground", {{token::radio_height_metres, radio_height(0)}, {token::decision_height_metres, metres(200)}}},
          {"250 ft, DH 200", {{token::radio_height_metres, radio_height(250)}, {token::decision_height_metres, metres(200)}, {token::below_decision_height, 0}}},
          {"150 ft, below DH", {{token::radio_height_metres, radio_height(150)}, {token::decision_height_metres, metres(200)}, {token::below_decision_height, 1}}},
          {"1800 ft", {{token::radio_height_metres, radio_height(1800)}, {token::decision_height_metres, metres(200)}, {token::below_decision_height, 0}}}}},
        {"Bendix_DME",
         {{"no signal", {{token::dme_distance_nm, -1}, {373, 0}, {374, 0}, {token::dme_source, 1}}},
          {"12.4 NM, 145 kt, NAV 1", {{token::dme_distance_nm, 12.4}, {373, 145}, {374, 5}, {token::dme_source, 1}}},
          {"123 NM, 210 kt, NAV 2", {{token::dme_distance_nm, 123.4}, {373, 210}, {374, 35}, {token::dme_source, 2}}}}},
        {"Clock",
         {{"10:10:30", {{token::time_of_day_seconds, 10 * 3600 + 10 * 60 + 30}}},
          {"3:45:15", {{token::time_of_day_seconds, 3 * 3600 + 45 * 60 + 15}}},
          {"setting mode", {{token::time_of_day_seconds, 3 * 3600 + 45 * 60 + 15}}, {}, {{43, 270, ClickFlag::right}, {43, 270}, {43, 270}}}}},
        {"Whiskey_Compass", {{"000", {{token::magnetic_compass_degrees, 0}}}, {"095", {{token::magnetic_compass_degrees, 95}}}, {"250", {{token::magnetic_compass_degrees, 250}}}}},
        {"Magnetic_Compass", {{"000", {{token::magnetic_compass_degrees, 0}}}, {"095", {{token::magnetic_compass_degrees, 95}}}, {"250", {{token::magnetic_compass_degrees, 250}}}}},
        {"Accelerometer",
         {{"1 g", {{token::load_factor_624ths_g, 1 * g}}}, {"pulled 4 g", {{token::load_factor_624ths_g, 4 * g}}},
          {"pushed -1.5 g, memory kept", {{token::load_factor_624ths_g, -1.5 * g}}, {}, {}, 1, "pulled 4 g"},
          {"memory reset at 1 g", {{token::load_factor_624ths_g, 1 * g}}, {}, {{23, 177}}, 1, "pushed -1.5 g, memory kept"}}},
        {"OAT_Indicator", {{"-40 C", {{token::outside_air_temperature_celsius, -40}}}, {"0 C", {{token::outside_air_temperature_celsius, 0}}}, {"+30 C", {{token::outside_air_temperature_celsius, 30}}}}},
        // Engine and systems.
        {"Tachometer", {{"0 rpm", {{token::engine_rpm, 0}}}, {"1800 rpm", {{token::engine_rpm, 1800}}}, {"2700 rpm", {{token::engine_rpm, 2700}}}}},
        {"Manifold_Pressure",
         {{"29.9 in", {{token::manifold_pressure_psf, 29.9 * psf_per_inch_of_mercury}}},
          {"15 in", {{token::manifold_pressure_psf, 15 * psf_per_inch_of_mercury}}},
          {"48 in", {{token::manifold_pressure_psf, 48 * psf_per_inch_of_mercury}}}}},
        {"Fuel_Quantity",
         {{"empty", {{token::fuel_left_tank_level, 0}, {token::fuel_right_tank_level, 0}}},
          {"500 lb", {{token::fuel_left_tank_level, tank(250)}, {token::fuel_right_tank_level, tank(250)}}},
          {"full, 1062 lb", {{token::fuel_left_tank_level, tank(531)}, {token::fuel_right_tank_level, tank(531)}}}}},
        {"CHT_Indicator",
         {{"20 C", {{token::cylinder_head_temperature_rankine, rankine(20)}}}, {"180 C", {{token::cylinder_head_temperature_rankine, rankine(180)}}}, {"280 C", {{token::cylinder_head_temperature_rankine, rankine(280)}}}}},
        {"Oil_Temperature",
         {{"15 C", {{token::oil_temperature_rankine, rankine(15)}}}, {"75 C", {{token::oil_temperature_rankine, rankine(75)}}}, {"120 C", {{token::oil_temperature_rankine, rankine(120)}}}}},
        {"Carb_Temperature",
         {{"-30 C", {}, {{"RECIP CARBURETOR TEMPERATURE:1", -30}}},
          {"0 C", {}, {{"RECIP CARBURETOR TEMPERATURE:1", 0}}},
          {"+25 C", {}, {{"RECIP CARBURETOR TEMPERATURE:1", 25}}}}},
        {"Oil_Pressure",
         {{"0 psi", {{token::oil_pressure_psf, 0}}}, {"60 psi", {{token::oil_pressure_psf, 60 * psf_per_psi}}}, {"95 psi", {{token::oil_pressure_psf, 95 * psf_per_psi}}}}},
        {"Fuel_Pressure",
         {{"0 psi", {{token::fuel_pressure_psf, 0}}}, {"17 psi", {{token::fuel_pressure_psf, 17 * psf_per_psi}}}, {"26 psi", {{token::fuel_pressure_psf, 26 * psf_per_psi}}}}},
        {"Hydraulic_Pressure",
         {{"0 psi", {{token::hydraulic_pressure_psf, 0}}}, {"1000 psi", {{token::hydraulic_pressure_psf, 1000 * psf_per_psi}}},
          {"1900 psi", {{token::hydraulic_pressure_psf, 1900 * psf_per_psi}}}}},
        {"Voltmeter", {{"0 V", {{token::bus_volts, 0}}}, {"24 V", {{token::bus_volts, 24}}}, {"28.5 V", {{token::bus_volts, 28.5}}}}},
        {"Ammeter", {{"-8 A", {{token::electrical_load_amps, -8}}}, {"0 A", {{token::electrical_load_amps, 0}}}, {"+6 A", {{token::electrical_load_amps, 6}}}}},
        {"Generator_Light",
         {{"generator on line", {{token::generator_volts, 1}, {token::engine_running, 1}}}, {"generator off, engine turning", {{token::generator_volts, 0}, {token::engine_running, 1}}}}},
        {"Master_Switch",
         {{"cover closed", {}},
          {"cover open, all off", {{token::battery_switch, 0}, {token::generator_switch, 0}}, {}, {{27, 96}}},
          {"battery", {{token::battery_switch, 1}, {token::generator_switch, 0}}, {}, {}, 1, "cover open, all off"},
          {"battery and generator", {{token::battery_switch, 1}, {token::generator_switch, 1}}, {}, {}, 1, "cover open, all off"}}},
        {"Fuel_Qty_Switch", {{"both tanks", {}}, {"left tank", {}, {}, {{20, 23}}}}},
        {"Low_Fuel_Light", {{"tanks empty", {{token::fuel_left_tank_level, 0}, {token::fuel_right_tank_level, 0}}}, {"tanks full", {{token::fuel_left_tank_level, tank(531)}, {token::fuel_right_tank_level, tank(531)}}}}},
        // Radios.
        {"Radio_COM1",
         {{"121.50", {{token::com1_frequency_bcd, 0x2150}}}, {"118.975", {{token::com1_frequency_bcd, 0x1897}}},
          {"switched off", {{token::com1_frequency_bcd, 0x2150}}, {}, {{11, 84}}}}},
        {"Radio_COM2", {{"135.27", {{token::com2_frequency_bcd, 0x3527}}}, {"switched off", {{token::com2_frequency_bcd, 0x3527}}, {}, {{11, 84}}}}},
        {"Radio_NAV1", {{"110.90", {{token::nav1_frequency_bcd, 0x1090}}}, {"switched off", {{token::nav1_frequency_bcd, 0x1090}}, {}, {{19, 88}}}}},
        {"Radio_NAV2", {{"108.25", {{token::nav2_frequency_bcd, 0x0825}}}, {"113.90", {{token::nav2_frequency_bcd, 0x1390}}}, {"switched off", {{token::nav2_frequency_bcd, 0x0825}}, {}, {{19, 88}}}}},
        {"Radio_ADF",
         {{"344.0 kHz, on", {{token::adf_khz_bcd, 0x0344}, {token::adf_khz_extra, 0}}},
          {"1034.5 kHz, tone", {{token::adf_khz_bcd, 0x0034}, {token::adf_khz_extra, 261}}, {}, {{113, 107}}},
          {"off", {{token::adf_khz_bcd, 0x0344}, {token::adf_khz_extra, 0}}, {}, {{44, 126}}}}},
        {"Radio_IFF_XPDR", {{"code 1200", {{token::transponder_code_bcd, 0x1200}}}, {"code 7700", {{token::transponder_code_bcd, 0x7700}}},
                            {"switched off", {}, {}, {{64, 202}}}}},
        // Controls.
        {"VOR1_ADF_Switch_H", {{"VOR 1", {}}, {"ADF", {}, {}, {{40, 23}}}}},
        {"VOR1_ADF_Switch_V", {{"VOR 1", {}}, {"ADF", {}, {}, {{18, 60}}}}},
        {"Radio_Alti_Switch", {{"off", {}}, {"on", {}, {}, {{25, 50}}}}},
        {"Gear_Lever", {{"up", {{token::gear_lever, 0}}}, {"down", {{token::gear_lever, 16383}}}}},
        {"Gear_Lamp_Front",
         {{"no power", {{token::bus_volts, 0}}}, {"up", {{token::bus_volts, 28}, {token::nose_gear_extension, 0}}}, {"in transit", {{token::bus_volts, 28}, {token::nose_gear_extension, 8000}}},
          {"down and locked", {{token::bus_volts, 28}, {token::nose_gear_extension, 16383}}}}},
        {"Gear_Lamp_Left", {{"up", {{token::bus_volts, 28}, {token::left_gear_extension, 0}}}, {"down and locked", {{token::bus_volts, 28}, {token::left_gear_extension, 16383}}}}},
        {"Gear_Lamp_Right", {{"up", {{token::bus_volts, 28}, {token::right_gear_extension, 0}}}, {"down and locked", {{token::bus_volts, 28}, {token::right_gear_extension, 16383}}}}},
        {"Gear_Light", {{"gear up", {{token::left_gear_extension, 0}, {token::right_gear_extension, 0}}}, {"gear down", {{token::left_gear_extension, 16383}, {token::right_gear_extension, 16383}}}}},
        {"Flaps_Position",
         {{"up", {{token::flap_position, 0}}, {}, {}, 60}, {"20", {{token::flap_position, 8192}}, {}, {}, 120},
          {"down", {{token::flap_position, 16382}}, {}, {}, 120}}},
        {"Flaps_Warning_Light",
         {{"flaps up", {{token::flap_lever, 0}}}, {"flaps half", {{token::flap_lever, 8192}}}, {"flaps down", {{token::flap_lever, 16384}}}}},
        {"Magnetos_Switch",
         {{"OFF", {{token::left_magneto, 0}, {token::right_magneto, 0}}}, {"R", {{token::left_magneto, 0}, {token::right_magneto, 1}}}, {"L", {{token::left_magneto, 1}, {token::right_magneto, 0}}},
          {"BOTH", {{token::left_magneto, 1}, {token::right_magneto, 1}}}}},
        // A rising cowl flap position is the switch held towards CLOSE.
        {"Cowl_Flaps_Switch",
         {{"at rest", {{token::cowl_flaps_position, 0}}}, {"closing", {{token::cowl_flaps_position, 0.3}}}, {"opening", {{token::cowl_flaps_position, 0.1}}, {}, {}, 1, "closing"}}},
        {"Cowl_Flaps_Switch_VC",
         {{"at rest", {{token::cowl_flaps_position, 0}}}, {"closing", {{token::cowl_flaps_position, 0.3}}}, {"opening", {{token::cowl_flaps_position, 0.1}}, {}, {}, 1, "closing"}}},
        {"Canopy_Lever", {{"closed", {{token::canopy_open_fraction, 0}}}, {"open", {{token::canopy_open_fraction, 1}}, {}, {}, 40}}},
        {"Tail_Hook_Lever", {{"up", {{token::tail_hook_position, 0}}}, {"down", {{token::tail_hook_position, 1}}, {}, {}, 40}}},
        {"Speed_Brake_Light",
         {{"retracted", {{token::speed_brake_position, 0}}}, {"deploying", {{token::speed_brake_position, 7500}}}, {"deployed", {{token::speed_brake_position, 14000}}}}},
        {"Speed_Brake_Lamp", {{"retracted", {{token::speed_brake_position, 0}}}, {"deployed", {{token::speed_brake_position, 9000}}}}},
        {"Canopy_Lamp", {{"locked", {{token::canopy_open_fraction, 0}}}, {"unlocked", {{token::canopy_open_fraction, 0.5}}}}},
        {"Throttle_Quadrant",
         {{"all back", {{token::throttle_lever, 0}, {token::propeller_lever, 0}, {token::mixture_lever, 0}, {token::dive_brake_lever, 0}, {token::flap_lever, 0}}},
          {"cruise, half flaps", {{token::throttle_lever, 0.6}, {token::propeller_lever, 1}, {token::mixture_lever, 1}, {token::dive_brake_lever, 8192}, {token::flap_lever, 8192}}},
          {"full throttle, brakes and flaps", {{token::throttle_lever, 1}, {token::propeller_lever, 0.5}, {token::mixture_lever, 0.3}, {token::dive_brake_lever, 16384}, {token::flap_lever, 16384}}}}},
        {"Pitch_Trim_Wheel",
         {{"nose down", {{token::elevator_trim_radians, -6 * radians_per_degree}}}, {"neutral", {{token::elevator_trim_radians, 0}}},
          {"nose up", {{token::elevator_trim_radians, 10 * radians_per_degree}}}}},
        {"Aileron_Trim_Wheel",
         {{"left 8", {{token::aileron_trim_radians, -8 * radians_per_degree}}}, {"neutral", {{token::aileron_trim_radians, 0}}},
          {"right 5", {{token::aileron_trim_radians, 5 * radians_per_degree}}}}},
        {"Rudder_Trim_Wheel",
         {{"left 10", {{token::rudder_trim_radians, -10 * radians_per_degree}}}, {"neutral", {{token::rudder_trim_radians, 0}}},
          {"right 6", {{token::rudder_trim_radians, 6 * radians_per_degree}}}}},
        {"Fuel_Primer", {{"off", {{token::engine_primer, 0}}}, {"priming", {{token::engine_primer, 1}}}}},
        {"Starter_Knob", {{"released", {{token::starter, 0}}}, {"pushed", {{token::starter, 1}}}}},
        {"Taxi_Light_Switch", {{"off", {{token::taxi_lights_switch, 0}}}, {"on", {{token::taxi_lights_switch, 1}}}}},
        {"Navigation_Light_Switch", {{"off", {{token::navigation_lights_switch, 0}}}, {"on", {{token::navigation_lights_switch, 1}}}}},
        {"Strobe_Light_Switch", {{"off", {{token::strobe_lights_switch, 0}}}, {"on", {{token::strobe_lights_switch, 1}}}}},
        {"Panel_Light_Switch", {{"off", {{token::panel_lights_switch, 0}}}, {"on", {{token::panel_lights_switch, 1}}}}},
        {"Landing_Light_Switch", {{"off", {{token::landing_lights_switch, 0}}}, {"on", {{token::landing_lights_switch, 1}}}}},
        {"Beacon_Light_Switch", {{"off", {{token::beacon_lights_switch, 0}}}, {"on", {{token::beacon_lights_switch, 1}}}}},
        {"Avionics_Switch", {{"off", {{token::avionics_switch, 0}}}, {"on", {{token::avionics_switch, 1}}}}},
        {"Pitot_Heat_Switch", {{"off", {{token::pitot_heat_switch, 0}}}, {"on", {{token::pitot_heat_switch, 1}}}}},
    };
    // Callers get a reference into the static table, so the vectors and the State objects in them
    // stay where they are until the program ends. state_script and find_state rely on this when
    // they hold plain pointers to states.
    return states;
}


// What each caption says the gauge shows, as scenario 'expect' lines without
// the 'expect'; '@' is the gauge. Element numbers count the gauge's element
// tree depth first from 1, the background.
using Checks = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Gauge name to state label to expectation lines. The table may leave gauges out: Oil_Temperature,
// Carb_Temperature, Fuel_Pressure, Hydraulic_Pressure and the aileron and rudder trim wheels have
// states but no checks here. The opposite, a check for a gauge or label that the state table
// lacks, is an error that state_checks raises.
const Checks& checks_table() {
    // The expected numbers are what the gauge should read after its own conversion, which need not
    // be what was set. The turn coordinator is set to 3 * 256 but checked for 3, and COM 1 is set
    // to 0x2150 but checked for 121 and 50. Where a conversion leaves a fraction the line gives a
    // band with "between" instead of one exact value, as for the cylinder head temperature.
    static const Checks checks = {
        {"Airspeed", {{"0 kt", {"element @ 2 value 0"}}, {"120 kt", {"element @ 2 value 120", "element @ 2 angle between 8 28"}}, {"300 kt", {"element @ 2 value 300"}}}},
        {"Vertical_Speed", {{"2000 ft/min down", {"element @ 2 value between -2610 -2590"}}, {"level", {"element @ 2 value 0", "element @ 2 angle between 175 185"}}, {"1500 ft/min up", {"element @ 2 value between 1940 1960"}}}},
        {"Altimeter", {{"0 ft, 29.92", {"element @ 3 value 0", "element @ 4 value 0", "element @ 5 value 0"}},
                       {"3250 ft, 30.12", {"element @ 3 value 3250", "element @ 7 value 1020"}},
                       {"12 800 ft, 29.50", {"element @ 3 value 12800", "element @ 7 value 999"}}}},
        {"Attitude", {{"level", {"element @ 2 value y 0", "element @ 2 value rotation 0", "element @ 4 hidden"}},
                      {"pitch 10, bank 20", {"element @ 2 value y 10", "element @ 2 value rotation 20", "element @ 4 hidden"}},
                      {"pitch -15, bank -45, gyro flag", {"element @ 2 value y -15", "element @ 2 value rotation -45", "element @ 4 shown"}}}},
        {"Directionnal_Gyro", {{"heading 000, bug 000", {"element @ 2 value rotation 0", "element @ 5 value 0"}},
                               {"heading 075, bug 120", {"element @ 2 value rotation 75", "element @ 5 value 120"}},
                               {"heading 250, bug 240", {"element @ 2 value rotation 250", "element @ 5 value 240"}}}},
        {"Turn_Coordinator", {{"straight", {"element @ 4 value 0", "element @ 2 value x 0"}},
                              {"standard rate right, slipping", {"element @ 4 value 3", "element @ 2 value x 40"}},
                              {"full left, skidding", {"element @ 4 value -4.5", "element @ 2 value x -100"}}}},
        {"RMI", {{"heading 000, VOR 2 045, ADF 300", {"element @ 2 value rotation 0", "element @ 3 value 45", "element @ 4 value 300"}},
                 {"heading 120, VOR 2 200, ADF 090", {"element @ 2 value rotation 120", "element @ 3 value 200", "element @ 4 value 90"}},
                 {"switch on VOR 1, VOR 1 060", {"element @ 3 value 200", "element @ 4 value 60"}}}},
        {"VOR1_Indicator", {{"no signal", {"element @ 6 image 0", "element @ 7 image 0", "element @ 10 hidden"}},
                            {"course 030, half left, glide slope", {"element @ 8 text \"030\"", "element @ 3 value 40", "element @ 4 value -30", "element @ 6 image 1", "element @ 10 hidden"}},
                            {"course 270, marker", {"element @ 8 text \"270\"", "element @ 3 value -80", "element @ 10 shown"}}}},
        {"VOR2_Indicator", {{"no signal", {"element @ 6 image 0", "element @ 7 image 0"}},
                            {"course 150, on course", {"element @ 8 text \"150\"", "element @ 3 value 0", "element @ 6 image 1"}}}},
        {"Radio_Altimeter", {{"on the ground", {"element @ 3 value 0", "element @ 4 image 0"}},
                             {"250 ft, DH 200", {"element @ 3 value between 76.1 76.3", "element @ 2 value between 60.9 61", "element @ 4 image 0"}},
                             {"150 ft, below DH", {"element @ 3 value between 45.6 45.8", "element @ 4 image 1"}},
                             {"1800 ft", {"element @ 3 value between 548.5 548.7", "element @ 4 image 0"}}}},
        {"Bendix_DME", {{"no signal", {"element @ 2 text \"----\"", "element @ 3 text \"----\""}},
                        {"12.4 NM, 145 kt, NAV 1", {"element @ 2 text \"12.4\"", "element @ 3 text \"145\"", "element @ 4 text \"05\"", "element @ 8 image 0"}},
                        {"123 NM, 210 kt, NAV 2", {"element @ 2 text \"0123\"", "element @ 3 text \"210\"", "element @ 8 image 1"}}}},
        {"Clock", {{"10:10:30", {"element @ 4 angle between 210 220", "element @ 2 image 0"}},
                   {"3:45:15", {"element @ 4 angle between 18 28", "element @ 2 image 0"}},
                   {"setting mode", {"element @ 2 image 1"}}}},
        {"Whiskey_Compass", {{"000", {"element @ 2 value x 0"}}, {"095", {"element @ 2 value x 95"}}, {"250", {"element @ 2 value x 250"}}}},
        {"Magnetic_Compass", {{"000", {"element @ 2 value x 0"}}, {"095", {"element @ 2 value x 95"}}, {"250", {"element @ 2 value x 250"}}}},
        {"Accelerometer", {{"1 g", {"element @ 2 value 624"}},
                           {"pulled 4 g", {"element @ 2 value 2496", "element @ 4 value 2496"}},
                           {"pushed -1.5 g, memory kept", {"element @ 2 value -936", "element @ 3 value -936", "element @ 4 value 2496"}},
                           {"memory reset at 1 g", {"element @ 2 value 624", "element @ 3 value 624", "element @ 4 value 624"}}}},
        {"OAT_Indicator", {{"-40 C", {"element @ 2 value -40"}}, {"0 C", {"element @ 2 value 0"}}, {"+30 C", {"element @ 2 value 30"}}}},
        {"Tachometer", {{"0 rpm", {"element @ 2 value 0"}}, {"1800 rpm", {"element @ 2 value 1800"}}, {"2700 rpm", {"element @ 2 value 2700"}}}},
        {"Manifold_Pressure", {{"29.9 in", {"element @ 2 value between 2114 2116"}}, {"15 in", {"element @ 2 value between 1060 1062"}}, {"48 in", {"element @ 2 value between 3394 3396"}}}},
        {"Fuel_Quantity", {{"empty", {"element @ 2 value 0"}}, {"500 lb", {"element @ 2 value between 499.5 500.5"}}, {"full, 1062 lb", {"element @ 2 value between 1061.5 1062.5"}}}},
        {"CHT_Indicator", {{"20 C", {"element @ 2 value between 527 528"}}, {"180 C", {"element @ 2 value between 815 816"}}, {"280 C", {"element @ 2 value between 995 996"}}}},
        {"Oil_Pressure", {{"0 psi", {"element @ 2 value 0"}}, {"60 psi", {"element @ 2 value 8640"}}, {"95 psi", {"element @ 2 value 13680"}}}},
        {"Voltmeter", {{"0 V", {"element @ 2 value 0"}}, {"24 V", {"element @ 2 value 24"}}, {"28.5 V", {"element @ 2 value 28.5"}}}},
        {"Ammeter", {{"-8 A", {"element @ 2 value -8"}}, {"0 A", {"element @ 2 value 0", "element @ 2 angle between 269 271"}}, {"+6 A", {"element @ 2 value 6"}}}},
        {"Generator_Light", {{"generator on line", {"element @ 2 hidden"}}, {"generator off, engine turning", {"element @ 2 shown"}}}},
        {"Master_Switch", {{"cover closed", {"element @ 3 shown", "element @ 2 image 0"}},
                           {"cover open, all off", {"element @ 3 hidden", "element @ 2 image 0"}},
                           {"battery", {"element @ 3 hidden", "element @ 2 image 1"}},
                           {"battery and generator", {"element @ 3 hidden", "element @ 2 image 2"}}}},
        {"Fuel_Qty_Switch", {{"both tanks", {"element @ 2 image 0"}}, {"left tank", {"element @ 2 image 1"}}}},
        {"Low_Fuel_Light", {{"tanks empty", {"element @ 2 shown"}}, {"tanks full", {"element @ 2 hidden"}}}},
        {"Radio_COM1", {{"121.50", {"element @ 8 value 121", "element @ 7 value 50", "element @ 9 image 1"}},
                        {"118.975", {"element @ 8 value 118", "element @ 7 value 97"}},
                        {"switched off", {"element @ 9 image 0", "element @ 10 hidden"}}}},
        {"Radio_COM2", {{"135.27", {"element @ 9 image 1"}}, {"switched off", {"element @ 9 image 0", "element @ 10 hidden"}}}},
        {"Radio_NAV1", {{"110.90", {"element @ 8 value 110", "element @ 7 value 90", "element @ 9 image 1"}}, {"switched off", {"element @ 9 image 0", "element @ 10 hidden"}}}},
        {"Radio_NAV2", {{"108.25", {"element @ 9 image 1"}}, {"113.90", {"element @ 8 value 113", "element @ 7 value 90"}}, {"switched off", {"element @ 9 image 0", "element @ 10 hidden"}}}},
        {"Radio_ADF", {{"344.0 kHz, on", {"element @ 12 shown", "element @ 13 image 2"}},
                       {"1034.5 kHz, tone", {"element @ 12 shown", "element @ 13 image 3", "element @ 11 image 1"}},
                       {"off", {"element @ 12 hidden", "element @ 13 image 0"}}}},
        {"Radio_IFF_XPDR", {{"code 1200", {"element @ 4 value y 2", "element @ 5 value y 1", "element @ 6 shown"}},
                            {"code 7700", {"element @ 4 value y 7", "element @ 5 value y 7"}},
                            {"switched off", {"element @ 6 hidden", "element @ 7 image 0"}}}},
        {"VOR1_ADF_Switch_H", {{"VOR 1", {"element @ 2 image 0"}}, {"ADF", {"element @ 2 image 1"}}}},
        {"VOR1_ADF_Switch_V", {{"VOR 1", {"element @ 2 image 0"}}, {"ADF", {"element @ 2 image 1"}}}},
        {"Radio_Alti_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Gear_Lever", {{"up", {"element @ 2 image 0"}}, {"down", {"element @ 2 image 1"}}}},
        {"Gear_Lamp_Front", {{"no power", {"element @ 2 image 0"}}, {"up", {"element @ 2 image 1"}}, {"in transit", {"element @ 2 image 0"}}, {"down and locked", {"element @ 2 image 2"}}}},
        {"Gear_Lamp_Left", {{"up", {"element @ 2 image 1"}}, {"down and locked", {"element @ 2 image 2"}}}},
        {"Gear_Lamp_Right", {{"up", {"element @ 2 image 1"}}, {"down and locked", {"element @ 2 image 2"}}}},
        {"Gear_Light", {{"gear up", {"element @ 2 hidden"}}, {"gear down", {"element @ 2 shown"}}}},
        {"Flaps_Position", {{"up", {"element @ 2 value 0"}}, {"20", {"element @ 2 value between 8190 8194"}}, {"down", {"element @ 2 value between 16380 16384"}}}},
        {"Flaps_Warning_Light", {{"flaps up", {"element @ 2 hidden"}}, {"flaps half", {"element @ 2 image 2"}}, {"flaps down", {"element @ 2 image 5"}}}},
        {"Magnetos_Switch", {{"OFF", {"element @ 2 image 0"}}, {"R", {"element @ 2 image 1"}}, {"L", {"element @ 2 image 2"}}, {"BOTH", {"element @ 2 image 3"}}}},
        {"Cowl_Flaps_Switch", {{"at rest", {"element @ 2 image 0"}}, {"closing", {"element @ 2 image 1"}}, {"opening", {"element @ 2 image 2"}}}},
        {"Cowl_Flaps_Switch_VC", {{"at rest", {"element @ 2 image 0"}}, {"closing", {"element @ 2 image 1"}}, {"opening", {"element @ 2 image 2"}}}},
        {"Canopy_Lever", {{"closed", {"element @ 2 image 0"}}, {"open", {"element @ 2 image 1"}}}},
        {"Tail_Hook_Lever", {{"up", {"element @ 2 image 0"}}, {"down", {"element @ 2 image 1"}}}},
        {"Speed_Brake_Light", {{"retracted", {"element @ 2 hidden"}}, {"deploying", {"element @ 2 image 1"}}, {"deployed", {"element @ 2 image 2"}}}},
        {"Speed_Brake_Lamp", {{"retracted", {"element @ 2 hidden"}}, {"deployed", {"element @ 2 image 1"}}}},
        {"Canopy_Lamp", {{"locked", {"element @ 2 hidden"}}, {"unlocked", {"element @ 2 image 1"}}}},
        {"Throttle_Quadrant", {{"all back", {"element @ 6 value y 0", "element @ 2 value y 0"}},
                               {"cruise, half flaps", {"element @ 6 value y 0.6", "element @ 2 value y 8192"}},
                               {"full throttle, brakes and flaps", {"element @ 6 value y 1", "element @ 2 value y 16384", "element @ 3 value y 16384"}}}},
        {"Pitch_Trim_Wheel", {{"nose down", {"element @ 3 value y between -0.105 -0.104"}}, {"neutral", {"element @ 3 value y 0"}}, {"nose up", {"element @ 3 value y between 0.174 0.175"}}}},
        {"Fuel_Primer", {{"off", {"element @ 2 image 0"}}, {"priming", {"element @ 2 image 1"}}}},
        {"Starter_Knob", {{"released", {"element @ 2 image 0"}}, {"pushed", {"element @ 2 image 1"}}}},
        {"Taxi_Light_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Navigation_Light_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Strobe_Light_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Panel_Light_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Landing_Light_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Beacon_Light_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Avionics_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
        {"Pitot_Heat_Switch", {{"off", {"element @ 2 image 0"}}, {"on", {"element @ 2 image 1"}}}},
    };
    // Some of these expectations hold only because of the states that ran before. "pushed -1.5 g,
    // memory kept" expects element 4 still at 2496, the reading left by "pulled 4 g", while
    // elements 2 and 3 have moved to -936. Changing a state's predecessor in the state table can
    // therefore break checks listed here.
    return checks;
}

// The steps of one state, without the one it comes after.
void own_steps(const State& state, const std::string& instance, std::vector<Action>& steps) {
    steps.insert(steps.end(), state.set.begin(), state.set.end());
    steps.insert(steps.end(), state.named.begin(), state.named.end());
    steps.push_back(action::Update{});
    for (const Click& click : state.clicks) {
        steps.push_back(action::Click{.instance = instance, .at = {click.x, click.y}, .button = click.button});
        steps.push_back(action::Update{});
    }
    steps.push_back(action::Update{.cycles = state.updates});
}

// Looks a state up by its exact label. The result points into the vector passed in and is good
// only as long as that vector stands unchanged, which holds for the callers here because they pass
// vectors from static storage.
const State* find_state(const std::vector<State>& states, const std::string& label) {
    // The first match wins, so a second state with the same label in one gauge could not be
    // reached by label, either as a predecessor or from the checks.
    for (const State& state : states)
        if (label == state.label) return &state;
    // Null means that the gauge has no such state. The callers turn it into their own error, since
    // only they know whether a predecessor or a check named the label.
    return nullptr;
}

}  // namespace

// Does not fail for a gauge the table lacks: the caller gets a list with one state, so it can
// always take the first one. The reference stays valid for the whole run.
const std::vector<State>& gauge_states(const std::string& gauge) {
    // Sets nothing and clicks nothing, so its script is only updates and the gauge is shown as it
    // starts up. One copy serves every gauge that is not in the table.
    static const std::vector<State> as_placed = {{"as placed"}};
    // Uses find and not operator[], because the table is const and must not gain an empty entry
    // for an unknown name.
    auto found = table().find(gauge);
    return found == table().end() ? as_placed : found->second;
}

// Gives the names in the map's sorted order, not the order in which the table is written, so the
// list comes out the same on each run and starts with "Accelerometer". Gauges that would only get
// the "as placed" state are not in it.
std::vector<std::string> gauges_with_states() {
    std::vector<std::string> names;
    for (const auto& [name, states] : table()) names.push_back(name);
    return names;
}

std::vector<Action> state_actions(const std::string& gauge, const State& state,
                                  const std::string& instance) {
    std::vector<const State*> chain{&state};
    while (chain.back()->after) {
        const State* before = find_state(gauge_states(gauge), chain.back()->after);
        if (!before || chain.size() > 8)
            throw HostError("sheet: " + gauge + ", state \"" + chain.back()->label +
                            "\" comes after a state the gauge lacks");
        chain.push_back(before);
    }
    std::vector<Action> steps;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) own_steps(**it, instance, steps);
    return steps;
}

std::vector<std::string> state_script(const std::string& gauge, const State& state,
                                      const std::string& instance) {
    std::vector<std::string> lines;
    if (state.beside) lines.push_back(std::string("place ") + state.beside);
    for (const Action& step : state_actions(gauge, state, instance)) write_action(step, lines);
    return lines;
}

// Returns the expectations of this one state with the instance name filled in. Those of its
// predecessors are left out, since the script has moved on from them by the time the checks are
// made. The lines are meant to be run after those of state_script for the same state and instance.
std::vector<std::string> state_checks(const std::string& gauge, const State& state,
                                      const std::string& instance) {
    // The whole check table is compared with the state table once, on the first call, whichever
    // gauge was asked for. A mistyped name would otherwise go unnoticed, because a check that
    // matches no state is simply never looked up. If the comparison throws, the static stays
    // uninitialised and the next call compares again.
    static const bool checked = [] {
        for (const auto& [name, states] : checks_table()) {
            auto found = table().find(name);
            if (found == table().end())
                throw HostError("sheet: the checks name " + name + ", which has no states");
            // Each label is compared with the states of the same gauge only, so a label moved to
            // another gauge is caught as well.
            for (const auto& [label, lines] : states)
                if (!find_state(found->second, label))
                    throw HostError("sheet: the checks name the state \"" + label + "\" of " +
                                    name + ", which it lacks");
        }
        return true;
    }();
    (void)checked;
    // An empty list is a normal result and not an error: it means that nothing is claimed for this
    // state. That covers gauges without checks, the "as placed" state and states whose label has
    // no entry.
    std::vector<std::string> lines;
    auto found = checks_table().find(gauge);
    if (found == checks_table().end()) return lines;
    // Matched by label alone, so the values and clicks of the state passed in play no part in
    // which checks are chosen.
    auto state_found = found->second.find(state.label);
    if (state_found == found->second.end()) return lines;
    // Each line is taken as a copy, since the replacement below changes it and the table must keep
    // its '@' for the next instance.
    for (std::string line : state_found->second) {
        // Replaces each '@' in the line, not just the first. With an instance called X, "element @
        // 2 value 120" turns into "element X 2 value 120".
        for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at))
            line.replace(at, 1, instance);
        // The table leaves the command word out, so it is added here to make the line one the
        // scenario can run, as in "expect element X 2 value 120".
        lines.push_back("expect " + line);
    }
    return lines;
}

}  // namespace kestrel::host::sheet
