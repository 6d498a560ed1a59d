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
#include "host/render/png_file.h"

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

constexpr double feet_per_metre = 3.28084;
constexpr double psf_per_psi = 144;
constexpr double psf_per_inch_of_mercury = 70.7328;
constexpr double g = 624;
constexpr double radians_per_degree = 3.14159265358979 / 180;

double fpm(double feet_per_minute) { return feet_per_minute / feet_per_metre / 60 * 256; }
double rankine(double celsius) { return (celsius + 273.15) * 1.8; }
double metres(double feet) { return feet / feet_per_metre; }
// The radio altimeter's zero stands 1.7 m above the host's ground.
double radio_height(double feet) { return metres(feet) + 1.7; }
double tank(double pounds) { return pounds * 8388608 / 531; }

const std::map<std::string, std::vector<State>>& states() {
    static const std::map<std::string, std::vector<State>> table = {
        // Flight instruments.
        {"Airspeed", {{"0 kt", {{61, 0}}}, {"120 kt", {{61, 120}}}, {"300 kt", {{61, 300}}}}},
        {"Vertical_Speed",
         {{"2000 ft/min down", {{65, fpm(-2000)}}}, {"level", {{65, 0}}},
          {"1500 ft/min up", {{65, fpm(1500)}}}}},
        {"Altimeter",
         {{"0 ft, 29.92", {{74, 0}, {75, 1013}, {76, 29.92}}},
          {"3250 ft, 30.12", {{74, 3250}, {75, 1020}, {76, 30.12}}},
          {"12 800 ft, 29.50", {{74, 12800}, {75, 999}, {76, 29.50}}}}},
        {"Attitude",
         {{"level", {{78, 0}, {80, 0}}},
          {"pitch 10, bank 20", {{78, 10}, {80, 20}}},
          {"pitch -15, bank -45, gyro flag", {{78, -15}, {80, -45}, {279, 1}}}}},
        {"Directionnal_Gyro",
         {{"heading 000, bug 000", {{84, 0}, {855, 0}}},
          {"heading 075, bug 120", {{84, 75}, {855, 120}}},
          {"heading 250, bug 240", {{84, 250}, {855, 240}}}}},
        {"Turn_Coordinator",
         {{"straight", {{70, 0}, {69, 0}}},
          {"standard rate right, slipping", {{70, 3 * 256}, {69, 40}}},
          {"full left, skidding", {{70, -4.5 * 256}, {69, -100}}}}},
        {"RMI",
         {{"heading 000, VOR 2 045, ADF 300", {{84, 0}, {59, 45}, {39, 300}}},
          {"heading 120, VOR 2 200, ADF 090", {{84, 120}, {59, 200}, {39, 90}}}}},
        {"VOR1_Indicator",
         {{"no signal", {{43, 0}, {44, 0}}},
          {"course 030, half left, glide slope", {{43, 1}, {44, 1}, {45, 30}, {84, 40}, {40, 40}, {41, -30}}},
          {"course 270, marker", {{43, 1}, {44, 1}, {45, 270}, {84, 265}, {40, -80}, {41, 60}, {354, 2}}}}},
        {"VOR2_Indicator",
         {{"no signal", {{52, 0}, {53, 0}}},
          {"course 150, on course", {{52, 1}, {53, 1}, {54, 150}, {84, 140}, {50, 0}, {882, 0}}}}},
        {"Radio_Altimeter",
         {{"on the ground", {{614, radio_height(0)}, {615, metres(200)}}},
          {"250 ft, DH 200", {{614, radio_height(250)}, {615, metres(200)}, {616, 0}}},
          {"150 ft, below DH", {{614, radio_height(150)}, {615, metres(200)}, {616, 1}}},
          {"1800 ft", {{614, radio_height(1800)}, {615, metres(200)}}}}},
        {"Bendix_DME",
         {{"no signal", {{372, -1}, {373, 0}, {374, 0}, {355, 1}}},
          {"12.4 NM, 145 kt, NAV 1", {{372, 12.4}, {373, 145}, {374, 5}, {355, 1}}},
          {"123 NM, 210 kt, NAV 2", {{372, 123.4}, {373, 210}, {374, 35}, {355, 2}}}}},
        {"Clock",
         {{"10:10:30", {{557, 10 * 3600 + 10 * 60 + 30}}},
          {"3:45:15", {{557, 3 * 3600 + 45 * 60 + 15}}},
          {"setting mode", {}, {}, {{43, 270, ClickFlag::right}, {43, 270}, {43, 270}}}}},
        {"Whiskey_Compass", {{"000", {{83, 0}}}, {"095", {{83, 95}}}, {"250", {{83, 250}}}}},
        {"Magnetic_Compass", {{"000", {{83, 0}}}, {"095", {{83, 95}}}, {"250", {{83, 250}}}}},
        {"Accelerometer",
         {{"1 g", {{351, 1 * g}}}, {"pulled 4 g", {{351, 4 * g}}},
          {"pushed -1.5 g, memory kept", {{351, -1.5 * g}}},
          {"memory reset at 1 g", {{351, 1 * g}}, {}, {{23, 177}}}}},
        {"OAT_Indicator", {{"-40 C", {{341, -40}}}, {"0 C", {{341, 0}}}, {"+30 C", {{341, 30}}}}},
        // Engine and systems.
        {"Tachometer", {{"0 rpm", {{390, 0}}}, {"1800 rpm", {{390, 1800}}}, {"2700 rpm", {{390, 2700}}}}},
        {"Manifold_Pressure",
         {{"29.9 in", {{391, 29.9 * psf_per_inch_of_mercury}}},
          {"15 in", {{391, 15 * psf_per_inch_of_mercury}}},
          {"48 in", {{391, 48 * psf_per_inch_of_mercury}}}}},
        {"Fuel_Quantity",
         {{"empty", {{291, 0}, {297, 0}}},
          {"500 lb", {{291, tank(250)}, {297, tank(250)}}},
          {"full, 1062 lb", {{291, tank(531)}, {297, tank(531)}}}}},
        {"CHT_Indicator",
         {{"20 C", {{415, rankine(20)}}}, {"180 C", {{415, rankine(180)}}}, {"280 C", {{415, rankine(280)}}}}},
        {"Oil_Temperature",
         {{"15 C", {{416, rankine(15)}}}, {"75 C", {{416, rankine(75)}}}, {"120 C", {{416, rankine(120)}}}}},
        {"Carb_Temperature",
         {{"-30 C", {}, {{"RECIP CARBURETOR TEMPERATURE:1", -30}}},
          {"0 C", {}, {{"RECIP CARBURETOR TEMPERATURE:1", 0}}},
          {"+25 C", {}, {{"RECIP CARBURETOR TEMPERATURE:1", 25}}}}},
        {"Oil_Pressure",
         {{"0 psi", {{418, 0}}}, {"60 psi", {{418, 60 * psf_per_psi}}}, {"95 psi", {{418, 95 * psf_per_psi}}}}},
        {"Fuel_Pressure",
         {{"0 psi", {{425, 0}}}, {"17 psi", {{425, 17 * psf_per_psi}}}, {"26 psi", {{425, 26 * psf_per_psi}}}}},
        {"Hydraulic_Pressure",
         {{"0 psi", {{732, 0}}}, {"1000 psi", {{732, 1000 * psf_per_psi}}},
          {"1900 psi", {{732, 1900 * psf_per_psi}}}}},
        {"Voltmeter", {{"0 V", {{753, 0}}}, {"24 V", {{753, 24}}}, {"28.5 V", {{753, 28.5}}}}},
        {"Ammeter", {{"-8 A", {{751, -8}}}, {"0 A", {{751, 0}}}, {"+6 A", {{751, 6}}}}},
        {"Generator_Light",
         {{"generator on line", {{565, 1}, {364, 1}}}, {"generator off, engine turning", {{565, 0}, {364, 1}}}}},
        {"Master_Switch",
         {{"cover closed", {}},
          {"cover open, all off", {{759, 0}, {761, 0}}, {}, {{27, 96}}},
          {"battery", {{759, 1}, {761, 0}}},
          {"battery and generator", {{759, 1}, {761, 1}}}}},
        {"Fuel_Qty_Switch", {{"both tanks", {}}, {"left tank", {}, {}, {{20, 23}}}}},
        {"Low_Fuel_Light", {{"tanks empty", {{291, 0}, {297, 0}}}, {"tanks full", {{291, tank(531)}, {297, tank(531)}}}}},
        // Radios.
        {"Radio_COM1",
         {{"121.50", {{23, 0x2150}}}, {"118.975", {{23, 0x1897}}},
          {"switched off", {{23, 0x2150}}, {}, {{11, 84}}}}},
        {"Radio_COM2", {{"135.27", {{870, 0x3527}}}, {"switched off", {{870, 0x3527}}, {}, {{11, 84}}}}},
        {"Radio_NAV1", {{"110.90", {{24, 0x1090}}}, {"switched off", {{24, 0x1090}}, {}, {{19, 88}}}}},
        {"Radio_NAV2", {{"108.25", {{27, 0x0825}}}, {"switched off", {{27, 0x0825}}, {}, {{19, 88}}}}},
        {"Radio_ADF",
         {{"344.0 kHz, on", {{16, 0x0344}, {18, 0}}},
          {"1034.5 kHz, tone", {{16, 0x0034}, {18, 261}}, {}, {{113, 107}}},
          {"off", {}, {}, {{44, 126}}}}},
        {"Radio_IFF_XPDR", {{"code 1200", {{38, 0x1200}}}, {"code 7700", {{38, 0x7700}}},
                            {"switched off", {}, {}, {{64, 202}}}}},
        // Controls.
        {"VOR1_ADF_Switch_H", {{"VOR 1", {}}, {"ADF", {}, {}, {{40, 23}}}}},
        {"VOR1_ADF_Switch_V", {{"VOR 1", {}}, {"ADF", {}, {}, {{18, 60}}}}},
        {"Radio_Alti_Switch", {{"off", {}}, {"on", {}, {}, {{25, 50}}}}},
        {"Gear_Lever", {{"up", {{331, 0}}}, {"down", {{331, 16383}}}}},
        {"Gear_Lamp_Front",
         {{"no power", {{753, 0}}}, {"up", {{753, 28}, {332, 0}}}, {"in transit", {{753, 28}, {332, 8000}}},
          {"down and locked", {{753, 28}, {332, 16383}}}}},
        {"Gear_Lamp_Left", {{"up", {{753, 28}, {333, 0}}}, {"down and locked", {{753, 28}, {333, 16383}}}}},
        {"Gear_Lamp_Right", {{"up", {{753, 28}, {334, 0}}}, {"down and locked", {{753, 28}, {334, 16383}}}}},
        {"Gear_Light", {{"gear up", {{333, 0}, {334, 0}}}, {"gear down", {{333, 16383}, {334, 16383}}}}},
        {"Flaps_Position",
         {{"up", {{330, 0}}, {}, {}, 60}, {"20", {{330, 8192}}, {}, {}, 120},
          {"down", {{330, 16382}}, {}, {}, 120}}},
        {"Flaps_Warning_Light",
         {{"flaps up", {{329, 0}}}, {"flaps half", {{329, 8192}}}, {"flaps down", {{329, 16384}}}}},
        {"Magnetos_Switch",
         {{"OFF", {{399, 0}, {400, 0}}}, {"R", {{399, 0}, {400, 1}}}, {"L", {{399, 1}, {400, 0}}},
          {"BOTH", {{399, 1}, {400, 1}}}}},
        // A rising cowl flap position is the switch held towards CLOSE.
        {"Cowl_Flaps_Switch",
         {{"at rest", {{362, 0}}}, {"closing", {{362, 0.3}}}, {"opening", {{362, 0.1}}}}},
        {"Cowl_Flaps_Switch_VC",
         {{"at rest", {{362, 0}}}, {"closing", {{362, 0.3}}}, {"opening", {{362, 0.1}}}}},
        {"Canopy_Lever", {{"closed", {{868, 0}}}, {"open", {{868, 1}}, {}, {}, 40}}},
        {"Tail_Hook_Lever", {{"up", {{869, 0}}}, {"down", {{869, 1}}, {}, {}, 40}}},
        {"Speed_Brake_Light",
         {{"retracted", {{326, 0}}}, {"deploying", {{326, 7500}}}, {"deployed", {{326, 14000}}}}},
        {"Speed_Brake_Lamp", {{"retracted", {{326, 0}}}, {"deployed", {{326, 9000}}}}},
        {"Canopy_Lamp", {{"locked", {{868, 0}}}, {"unlocked", {{868, 0.5}}}}},
        {"Throttle_Quadrant",
         {{"all back", {{558, 0}, {559, 0}, {560, 0}, {325, 0}, {329, 0}}},
          {"cruise, half flaps", {{558, 0.6}, {559, 1}, {560, 1}, {325, 8192}, {329, 8192}}},
          {"full throttle, brakes and flaps", {{558, 1}, {559, 0.5}, {560, 0.3}, {325, 16384}, {329, 16384}}}}},
        {"Pitch_Trim_Wheel",
         {{"nose down", {{783, -6 * radians_per_degree}}}, {"neutral", {{783, 0}}},
          {"nose up", {{783, 10 * radians_per_degree}}}}},
        {"Aileron_Trim_Wheel",
         {{"left 8", {{785, -8 * radians_per_degree}}}, {"neutral", {{785, 0}}},
          {"right 5", {{785, 5 * radians_per_degree}}}}},
        {"Rudder_Trim_Wheel",
         {{"left 10", {{787, -10 * radians_per_degree}}}, {"neutral", {{787, 0}}},
          {"right 6", {{787, 6 * radians_per_degree}}}}},
        {"Fuel_Primer", {{"off", {{361, 0}}}, {"priming", {{361, 1}}}}},
        {"Starter_Knob", {{"released", {{401, 0}}}, {"pushed", {{401, 1}}}}},
        {"Taxi_Light_Switch", {{"off", {{369, 0}}}, {"on", {{369, 1}}}}},
        {"Navigation_Light_Switch", {{"off", {{619, 0}}}, {"on", {{619, 1}}}}},
        {"Strobe_Light_Switch", {{"off", {{11, 0}}}, {"on", {{11, 1}}}}},
        {"Panel_Light_Switch", {{"off", {{10, 0}}}, {"on", {{10, 1}}}}},
        {"Landing_Light_Switch", {{"off", {{14, 0}}}, {"on", {{14, 1}}}}},
        {"Beacon_Light_Switch", {{"off", {{368, 0}}}, {"on", {{368, 1}}}}},
        {"Avionics_Switch", {{"off", {{740, 0}}}, {"on", {{740, 1}}}}},
        {"Pitot_Heat_Switch", {{"off", {{13, 0}}}, {"on", {{13, 1}}}}},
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
    for (int y = 0; y < picture.height() * scale; ++y)
        for (int x = 0; x < picture.width() * scale; ++x) {
            const Rgba& p = picture.at(x / scale, y / scale);
            float a = p.a / 255.0f;
            sheet.blend(x0 + x, y0 + y, {p.r * a, p.g * a, p.b * a, a});
        }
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

std::string parse_sheet_arguments(const std::vector<std::string>& arguments, SheetRequest& request) {
    SheetRequest parsed = request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--out" || argument == "--module") {
            if (i + 1 == arguments.size()) return "'" + argument + "' needs a value";
            (argument == "--out" ? parsed.out : parsed.module) = arguments[++i];
        } else if (argument == "--night") {
            parsed.night = true;
        } else {
            return "'sheet' takes only --out DIR, --night and --module MODULE, not '" + argument + "'";
        }
    }
    request = parsed;
    return "";
}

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
