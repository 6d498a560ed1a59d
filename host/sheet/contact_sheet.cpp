#include "host/sheet/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>

#include "host/host_error.h"
#include "host/module_file.h"
#include "host/panel_host.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/gauge_drawing.h"
#include "host/render/picture_drawing.h"
#include "host/render/png_file.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::sheet {
namespace {

using render::Image;
using render::Rgba;

// ---- What each gauge is shown doing

struct Set {
    std::int32_t token;
    double value;
};

struct Named {
    const char* name;  // NAME:INDEX, as calculator code reads it
    double value;
};

struct Click {
    int x, y;  // in the gauge's background picture
    std::uint32_t button = ClickFlag::left;
};

struct State {
    const char* label;
    std::vector<Set> set{};
    std::vector<Named> named{};
    std::vector<Click> clicks{};
    int updates = 1;
};

using unit::psf_per_psi;
constexpr double psf_per_inch_of_mercury = unit::psf_per_inhg;
constexpr double g = unit::load_factor_per_g;
constexpr double radians_per_degree = 3.14159265358979 / 180;

double fpm(double feet_per_minute) {
    return feet_per_minute / unit::feet_per_metre / 60 * unit::vertical_speed_per_mps;
}
double rankine(double celsius) {
    return celsius * unit::rankine_per_celsius + unit::rankine_at_zero_celsius;
}
double metres(double feet) { return feet / unit::feet_per_metre; }
// The radio altimeter's zero stands 1.7 m above the host's ground.
double radio_height(double feet) { return metres(feet) + 1.7; }
// A tank holds 531 lb when full.
double tank(double pounds) { return pounds * unit::full_tank_level / 531; }

const std::map<std::string, std::vector<State>>& states() {
    static const std::map<std::string, std::vector<State>> table = {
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
          {"heading 120, VOR 2 200, ADF 090", {{token::heading_degrees, 120}, {token::vor2_bearing_degrees, 200}, {token::adf_bearing_degrees, 90}}}}},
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
          {"1800 ft", {{token::radio_height_metres, radio_height(1800)}, {token::decision_height_metres, metres(200)}}}}},
        {"Bendix_DME",
         {{"no signal", {{token::dme_distance_nm, -1}, {373, 0}, {374, 0}, {token::dme_source, 1}}},
          {"12.4 NM, 145 kt, NAV 1", {{token::dme_distance_nm, 12.4}, {373, 145}, {374, 5}, {token::dme_source, 1}}},
          {"123 NM, 210 kt, NAV 2", {{token::dme_distance_nm, 123.4}, {373, 210}, {374, 35}, {token::dme_source, 2}}}}},
        {"Clock",
         {{"10:10:30", {{token::time_of_day_seconds, 10 * 3600 + 10 * 60 + 30}}},
          {"3:45:15", {{token::time_of_day_seconds, 3 * 3600 + 45 * 60 + 15}}},
          {"setting mode", {}, {}, {{43, 270, ClickFlag::right}, {43, 270}, {43, 270}}}}},
        {"Whiskey_Compass", {{"000", {{token::magnetic_compass_degrees, 0}}}, {"095", {{token::magnetic_compass_degrees, 95}}}, {"250", {{token::magnetic_compass_degrees, 250}}}}},
        {"Magnetic_Compass", {{"000", {{token::magnetic_compass_degrees, 0}}}, {"095", {{token::magnetic_compass_degrees, 95}}}, {"250", {{token::magnetic_compass_degrees, 250}}}}},
        {"Accelerometer",
         {{"1 g", {{token::load_factor_624ths_g, 1 * g}}}, {"pulled 4 g", {{token::load_factor_624ths_g, 4 * g}}},
          {"pushed -1.5 g, memory kept", {{token::load_factor_624ths_g, -1.5 * g}}},
          {"memory reset at 1 g", {{token::load_factor_624ths_g, 1 * g}}, {}, {{23, 177}}}}},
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
          {"battery", {{token::battery_switch, 1}, {token::generator_switch, 0}}},
          {"battery and generator", {{token::battery_switch, 1}, {token::generator_switch, 1}}}}},
        {"Fuel_Qty_Switch", {{"both tanks", {}}, {"left tank", {}, {}, {{20, 23}}}}},
        {"Low_Fuel_Light", {{"tanks empty", {{token::fuel_left_tank_level, 0}, {token::fuel_right_tank_level, 0}}}, {"tanks full", {{token::fuel_left_tank_level, tank(531)}, {token::fuel_right_tank_level, tank(531)}}}}},
        // Radios.
        {"Radio_COM1",
         {{"121.50", {{token::com1_frequency_bcd, 0x2150}}}, {"118.975", {{token::com1_frequency_bcd, 0x1897}}},
          {"switched off", {{token::com1_frequency_bcd, 0x2150}}, {}, {{11, 84}}}}},
        {"Radio_COM2", {{"135.27", {{token::com2_frequency_bcd, 0x3527}}}, {"switched off", {{token::com2_frequency_bcd, 0x3527}}, {}, {{11, 84}}}}},
        {"Radio_NAV1", {{"110.90", {{token::nav1_frequency_bcd, 0x1090}}}, {"switched off", {{token::nav1_frequency_bcd, 0x1090}}, {}, {{19, 88}}}}},
        {"Radio_NAV2", {{"108.25", {{token::nav2_frequency_bcd, 0x0825}}}, {"switched off", {{token::nav2_frequency_bcd, 0x0825}}, {}, {{19, 88}}}}},
        {"Radio_ADF",
         {{"344.0 kHz, on", {{token::adf_khz_bcd, 0x0344}, {token::adf_khz_extra, 0}}},
          {"1034.5 kHz, tone", {{token::adf_khz_bcd, 0x0034}, {token::adf_khz_extra, 261}}, {}, {{113, 107}}},
          {"off", {}, {}, {{44, 126}}}}},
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
         {{"at rest", {{token::cowl_flaps_position, 0}}}, {"closing", {{token::cowl_flaps_position, 0.3}}}, {"opening", {{token::cowl_flaps_position, 0.1}}}}},
        {"Cowl_Flaps_Switch_VC",
         {{"at rest", {{token::cowl_flaps_position, 0}}}, {"closing", {{token::cowl_flaps_position, 0.3}}}, {"opening", {{token::cowl_flaps_position, 0.1}}}}},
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
    return table;
}

// ---- Drawing the sheet of one gauge

constexpr Rgba sheet_colour{58, 60, 64, 255};
constexpr Rgba caption_colour{230, 230, 224, 255};
constexpr int gap = 16;
constexpr int title_height = 26;
constexpr int caption_height = 18;
// Pictures smaller than this a side are drawn larger, pixel for pixel.
constexpr int small_picture = 120;

int enlargement(const Image& picture) {
    int side = std::max(picture.width(), picture.height());
    return side >= small_picture ? 1 : (small_picture + side - 1) / side;
}

void lay(Image& sheet, const Image& picture, int x0, int y0, int scale) {
    render::lay_over(sheet, picture, x0, y0, scale);
}

void caption(render::FontLibrary& fonts, Image& sheet, int x, int y, int width, int height,
             const std::string& text, bool bold) {
    fonts.draw_text(sheet, {.x = x,
                            .y = y,
                            .width = width,
                            .height = height,
                            .text = text,
                            .face = "Arial",
                            .bold = bold,
                            .colour = caption_colour});
}

struct Shot {
    std::string label;
    Image picture;
};

Image compose(const std::string& title, const std::vector<Shot>& shots,
              render::FontLibrary& fonts) {
    int width = gap, height = 0;
    for (const Shot& shot : shots) {
        int scale = enlargement(shot.picture);
        width += std::max(shot.picture.width() * scale, 110) + gap;
        height = std::max(height, shot.picture.height() * scale);
    }
    width = std::max(width, 260);
    Image sheet(width, title_height + height + caption_height + 2 * gap, sheet_colour);
    caption(fonts, sheet, gap, 4, width - 2 * gap, title_height - 6, title, true);
    int x = gap;
    for (const Shot& shot : shots) {
        int scale = enlargement(shot.picture);
        int cell = std::max(shot.picture.width() * scale, 110);
        lay(sheet, shot.picture, x + (cell - shot.picture.width() * scale) / 2, title_height + gap / 2,
            scale);
        caption(fonts, sheet, x - gap / 2, title_height + gap / 2 + height + 4, cell + gap,
                caption_height - 4, shot.label, false);
        x += cell + gap;
    }
    return sheet;
}

std::string html_escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

int run_sheet(const SheetRequest& request, std::ostream& out) {
    const std::string module = request.module.empty() ? default_module_path() : request.module;
    std::filesystem::path folder(request.out);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw HostError("sheet: cannot make the folder " + folder.string());

    std::vector<std::string> names;
    {
        ModuleFile catalogue(module);
        for (const GaugeHeader* gauge : catalogue.gauges())
            names.push_back(gauge->name ? gauge->name : "");
    }

    render::FontLibrary fonts;
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
         << "<title>Kestrel Instruments: every gauge</title>\n"
         << "<style>body{background:#2a2c30;color:#e6e6e0;font-family:sans-serif}"
         << "section{display:inline-block;vertical-align:top;margin:8px}"
         << "h2{font-size:14px;margin:4px 0}img{display:block}</style>\n"
         << "</head><body>\n<h1>Kestrel Instruments: the " << names.size()
         << " gauges of the catalogue" << (request.night ? ", at night" : "") << "</h1>\n";

    for (std::size_t number = 0; number < names.size(); ++number) {
        const std::string& name = names[number];
        Host host(module);
        host.capture_audio();
        render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
        GaugeInstance& gauge = host.place(name);
        host.update();

        static const std::vector<State> as_placed = {{"as placed"}};
        auto found = states().find(name);
        const std::vector<State>& shown = found == states().end() ? as_placed : found->second;
        std::vector<Shot> shots;
        for (const State& state : shown) {
            for (const Set& s : state.set) host.variables().set(s.token, s.value);
            for (const Named& n : state.named) host.variables().set_named(n.name, n.value);
            host.update();
            for (const Click& click : state.clicks) {
                host.click(gauge.name, click.x, click.y, click.button);
                host.update();
            }
            host.update(state.updates);
            shots.push_back({state.label, render::draw_gauge(gauge, bitmaps, fonts, {.night = request.night})});
        }

        std::ostringstream file;
        file << std::setw(2) << std::setfill('0') << number + 1 << '_' << name << ".png";
        std::ostringstream title;
        title << number + 1 << ". " << name;
        render::write_png(compose(title.str(), shots, fonts), (folder / file.str()).string());
        out << (folder / file.str()).string() << '\n';

        html << "<section><h2>" << number + 1 << ". " << html_escape(name) << "</h2><img src=\""
             << file.str() << "\" alt=\"" << html_escape(name) << "\"></section>\n";
    }
    html << "</body></html>\n";
    std::ofstream index(folder / "index.html");
    index << html.str();
    if (!index) throw HostError("sheet: cannot write " + (folder / "index.html").string());
    out << (folder / "index.html").string() << '\n';
    return 0;
}

}  // namespace kestrel::host::sheet
