#include "tests/render/reference_pictures.h"

#include <filesystem>
#include <sstream>
#include <variant>

#include "host/cli/render_command.h"
#include "host/core/host_error.h"
#include "host/sheet/contact_sheet.h"

namespace kestrel::test {

const std::vector<CockpitState>& cockpit_states() {
    // Cruise: every kind of element away from its rest (needles, drums,
    // cards, sprites, icons, texts).
    static const std::vector<std::string> cruise = {
        "indicated_airspeed_knots=128",
        "indicated_altitude_feet=4350",
        "altimeter_setting_inhg=30.05",
        "altimeter_setting_millibars=1017",
        "pitch_degrees=4",
        "bank_degrees=-17",
        "heading_degrees=73.5",
        "desired_heading_degrees=110",
        "magnetic_compass_degrees=71",
        "turn_rate=500",
        "turn_ball_position=30",
        "engine_rpm=2350",
        "manifold_pressure_psf=1700",
        "bus_volts=28",
        "generator_volts=28",
        "com1_frequency_bcd=0x2150",
        "nav1_frequency_bcd=0x1030",
        "vor1_signal=1",
        "vor1_course_degrees=40",
        "vor1_course_deviation=35",
        "vor1_glide_slope_valid=1",
        "vor1_glide_slope_deviation=-20",
        "vor2_bearing_degrees=45",
        "time_of_day_seconds=37815",
        "dme_distance_nm=12.4",
        "radio_height_metres=400",
        "decision_height_metres=76.2",
        "oil_pressure_psf=8640",
        "oil_temperature_rankine=630",
        "fuel_left_tank_level=5000000",
        "fuel_right_tank_level=4000000",
        "load_factor_624ths_g=1000",
        "vertical_speed_256ths_mps=-800",
    };
    // The trainer's panel as the simulator shows it on a 1024 x 768 screen,
    // its pop-ups opened and its virtual-cockpit texture beside the screen.
    static const std::vector<std::string> trainer_screen = {
        "--screen", "1024x768",       "--window", "RADIO_STACK_PANEL",
        "--window", "THROTTLE_PANEL", "--window", "Vcockpit01"};
    static const std::vector<CockpitState> states = {
        {"cockpit_as_placed.png", {}, false, false},
        {"cockpit_cruise.png", cruise, false, false},
        {"cockpit_cruise_night_areas.png", cruise, true, true},
        {"trainer_screen_cruise.png", cruise, false, false, "kestrel_trainer.cfg", trainer_screen},
        {"trainer_screen_cruise_night.png", cruise, true, false, "kestrel_trainer.cfg",
         trainer_screen},
    };
    return states;
}

std::vector<std::string> draw_reference_pictures(const std::string& folder,
                                                 const std::string& module,
                                                 const std::string& panel) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::vector<std::string> written;
    for (const CockpitState& state : cockpit_states()) {
        const std::string file =
            state.panel.empty() ? panel : (fs::path(panel).parent_path() / state.panel).string();
        std::vector<std::string> arguments = {file, "-o", (fs::path(folder) / state.file).string(),
                                              "--module", module};
        arguments.insert(arguments.end(), state.arguments.begin(), state.arguments.end());
        for (const std::string& setting : state.settings) {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        if (state.night) arguments.push_back("--night");
        if (state.show_areas) arguments.push_back("--show-areas");
        auto request = host::render::parse_render_arguments(arguments);
        if (auto* wrong = std::get_if<std::string>(&request)) throw host::HostError(*wrong);
        std::ostringstream out, errors;
        host::render::run_render(std::get<host::render::RenderRequest>(request), out, errors);
        if (!errors.str().empty()) throw host::HostError(file + ": " + errors.str());
        written.push_back(state.file);
    }
    const fs::path sheet = fs::path(folder) / "sheet";
    std::ostringstream listing;
    host::sheet::run_sheet({.out = sheet.string(), .module = module, .night = false}, listing);
    // The pages and their pictures are the reference's, not the renderer's.
    fs::remove(sheet / "index.html");
    fs::remove_all(sheet / "gauges");
    for (const auto& entry : fs::directory_iterator(sheet))
        if (entry.path().extension() == ".png")
            written.push_back((fs::path("sheet") / entry.path().filename()).string());
    return written;
}

}  // namespace kestrel::test
