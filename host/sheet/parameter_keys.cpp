#include "host/sheet/parameter_keys.h"

#include <iterator>

namespace kestrel::host::sheet {
namespace {

constexpr ParameterKey registration_keys[] = {
    {"t",
     "the mark, from the t at the very start of the text up to the first blank, at most 7 "
     "characters; every _ is shown as a blank",
     "N700MS"},
    {"r, g, b",
     "after the first blank: the red, green and blue of the letters, 0 to 255 (a number "
     "out of that range is 255)",
     "255 each: white letters"},
    {"f",
     "after the first blank: the font's face name, the rest of the text (at most 31 "
     "characters)",
     "Arial"},
};

constexpr ParameterKey toggle_keys[] = {
    {"o", "opens the panel window named or numbered after it on a click; every o counts",
     "a click toggles panel window 0"},
    {"c", "closes that panel window on a click; every c counts", "-"},
    {"t", "toggles that panel window on a click; every t counts", "-"},
    {"p",
     "view steps on a click: above 0 that many steps one way, below 0 the other, 0 the "
     "view reset (at most 1000 steps)",
     "the seat icons move the seat 3 steps"},
    {"b", "the picture at installation: 100, 110, ... 270", "the icon's own picture"},
    {"h",
     "the tooltip at installation: a tooltip window name, or a help text number of at "
     "least 0xA000",
     "the icon's own tooltip"},
    {"a", "closes that panel window once, at the first installation", "nothing closed"},
};

constexpr ParameterKey radio_altimeter_keys[] = {
    {"s",
     "s1: this instance calls out the heights (2500 ft down to 10 ft and the decision "
     "height) while the radio altimeter is on and the supply is up",
     "no call-outs from this instance"},
};

constexpr std::string_view toggle_icons[] = {
    "Invisible_Toggle",
    "Radios_Toggle",
    "GPS_Toggle",
    "Throttle_Toggle",
    "Compass_Toggle",
    "Close_Subpanel",
    "Nav_Instruments_Toggle",
    "Seat_Up_Toggle",
    "Seat_Down_Toggle",
    "Landing_View_Toggle",
    "Left_Taxi_Toggle",
    "Right_Taxi_Toggle",
    "Show_Yoke",
    "Overhead_Toggle",
    "Electricity_Toggle",
    "Fuel_Zoom",
    "ADF_Indicator_Toggle",
    "VOR_Indicator_Toggle",
};

bool is_toggle_icon(std::string_view gauge) {
    for (std::string_view name : toggle_icons)
        if (name == gauge) return true;
    return false;
}

// The t key stands first because the mark is read from the very start, and f stands last because
// the face name takes the rest of the text, blanks included.
constexpr const char* registration_texts[] = {"tF-AZBC r255 g200 b0 fArial Black"};
constexpr const char* radio_altimeter_texts[] = {"s1"};
// The first text uses all seven keys at once; h43520 is 0xAA00, above the 0xA000 from which a help
// text number starts. The other two texts add the negative and the zero case of p.
constexpr const char* toggle_texts[] = {"oRADIO_STACK_PANEL cGPS_PANEL t10 p2 b120 h43520 a10",
                                        "p-2", "p0"};

}  // namespace

std::span<const char* const> parameter_texts(std::string_view gauge) {
    if (gauge == "Registration") return registration_texts;
    if (gauge == "Radio_Altimeter") return radio_altimeter_texts;
    if (is_toggle_icon(gauge)) return toggle_texts;
    return {};
}

std::span<const ParameterKey> parameter_keys(std::string_view gauge) {
    if (gauge == "Registration") return registration_keys;
    if (gauge == "Radio_Altimeter") return radio_altimeter_keys;
    if (is_toggle_icon(gauge)) return toggle_keys;
    return {};
}

const char* parameter_example(std::string_view gauge) {
    if (gauge == "Registration") return "tF-AZBC r255 g200 b0 fArial Black";
    if (gauge == "Radio_Altimeter") return "s1";
    if (is_toggle_icon(gauge)) return "oRADIO_STACK_PANEL cGPS_PANEL";
    return nullptr;
}

}  // namespace kestrel::host::sheet
