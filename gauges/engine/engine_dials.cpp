// The eight engine and hydraulic dials: fuel pressure, oil pressure, cylinder
// head temperature, carburettor air temperature, oil temperature, manifold
// pressure, engine speed and hydraulic pressure. Each is a face, a needle
// through its scale table and a glass over it. Seven are data only: the host
// turns their needles from its own variables. The carburettor temperature
// comes from calculator code that the host evaluates, and its tooltip shows
// the value the needle last drew.
//
// The family is declared once: a member table in catalogue order, and the
// records of each member built from its row (gauges/toolkit/dial.h).
#include <array>
#include <cstddef>
#include <iterator>

#include "gauges/toolkit/dial.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

// The last carburettor air temperature read, degrees Celsius; 0 at load.
struct CarbTemperature {
    double celsius = 0;
};
CarbTemperature carb_temperature;

constexpr char carb_temperature_code[] = "(A:RECIP CARBURETOR TEMPERATURE:1,celsius)";

// The needle's value: the host evaluates the calculator code into the stored
// temperature (which keeps its value if the host stores none).
double carb_temperature_needle(Element*) {
    host_access::evaluate(carb_temperature_code, carb_temperature.celsius);
    return carb_temperature.celsius;
}

double carb_temperature_tooltip(TooltipArgument*) { return carb_temperature.celsius; }

TooltipArgument carb_tooltip_arguments[] = {
    {.number = carb_temperature_tooltip},
};

// The scales: the needle's tip is over the face pixel when the value equals
// the entry's value, in the unit of the variable that drives it. Where two
// neighbouring rows share a pixel, the needle stops there.

// Pounds per square foot: 0 to 35 psi (the face reads 0 to 30).
NonlinearityEntry fuel_pressure_scale[] = {
    {166, 89, -1440},
    {166, 89, 0},
    {35, 89, 2880},
    {143, 52, 5040},
    {143, 52, 5760},
};

// Pounds per square foot: 0 to 100 psi.
NonlinearityEntry oil_pressure_scale[] = {
    {147, 147, 0},
    {39, 83, 7200},
    {162, 84, 14400},
    {162, 84, 15840},
};

// Degrees Rankine: -50 to 300 degrees Celsius.
NonlinearityEntry cht_scale[] = {
    {85, 163, 383.67},
    {85, 163, 401.67},
    {74, 147, 491.67},
    {88, 40, 1031.67},
    {88, 40, 1211.67},
};

// Degrees Celsius: -50 to 50.
NonlinearityEntry carb_temperature_scale[] = {
    {89, 161, -60},
    {89, 161, -50},
    {61, 101, 0},
    {90, 42, 50},
    {90, 42, 60},
};

// Degrees Rankine: -70 to 150 degrees Celsius.
NonlinearityEntry oil_temperature_scale[] = {
    {81, 162, 347.67},
    {81, 162, 365.67},
    {81, 43, 761.67},
    {81, 43, 779.67},
};

// Pounds per square foot, 707.328 to 10 inches of mercury: 0 to 75 inHg.
NonlinearityEntry manifold_pressure_scale[] = {
    {47, 203, 0},
    {37, 181, 707.328},
    {150, 37, 2121.984},
    {55, 220, 5304.96},
    {55, 220, 5658.624},
};

// Revolutions per minute: 0 to 4000.
NonlinearityEntry tachometer_scale[] = {
    {251, 94, 0},
    {258, 110, 500},
    {34, 172, 2500},
    {227, 66, 4000},
    {227, 66, 4500},
};

// Pounds per square foot: 0 to 2000 psi.
NonlinearityEntry hydraulic_pressure_scale[] = {
    {20, 74, -1},
    {20, 74, 0},
    {126, 75, 288000},
    {126, 75, 432000},
};

// ---- The members, in catalogue order.

constexpr dial::DialMember members[] = {
    {.name = "Fuel_Pressure",
     .face = bitmap::fuel_pressure::face,
     .needle = bitmap::fuel_pressure::needle,
     .glass = bitmap::fuel_pressure::glass,
     .pivot = {100, 100}, .needle_pivot = {16, 3},
     .token = token::fuel_pressure_psf,
     .scale = fuel_pressure_scale, .scale_entries = std::size(fuel_pressure_scale),
     .callback = nullptr,
     .help_id = 0,
     .tooltip = area::tooltip_text(text::fuel_pressure_tooltip)},
    {.name = "Oil_Pressure",
     .face = bitmap::oil_pressure::face,
     .needle = bitmap::oil_pressure::needle,
     .glass = bitmap::oil_pressure::glass,
     .pivot = {102, 100}, .needle_pivot = {34, 12},
     .token = token::oil_pressure_psf,
     .scale = oil_pressure_scale, .scale_entries = std::size(oil_pressure_scale),
     .callback = nullptr,
     .help_id = 0,
     .tooltip = area::tooltip_text(text::oil_pressure_tooltip)},
    {.name = "CHT_Indicator",
     .face = bitmap::cht_indicator::face,
     .needle = bitmap::cht_indicator::needle,
     .glass = bitmap::cht_indicator::glass,
     .pivot = {140, 101}, .needle_pivot = {10, 4},
     .token = token::cylinder_head_temperature_rankine,
     .scale = cht_scale, .scale_entries = std::size(cht_scale),
     .callback = nullptr,
     .help_id = 0,
     .tooltip = area::tooltip_text(text::cylinder_head_tooltip)},
    {.name = "Carb_Temperature",
     .face = bitmap::carb_temperature::face,
     .needle = bitmap::carb_temperature::needle,
     .glass = bitmap::carb_temperature::glass,
     .pivot = {140, 101}, .needle_pivot = {0, 4},
     .token = 0,
     .scale = carb_temperature_scale, .scale_entries = std::size(carb_temperature_scale),
     .callback = carb_temperature_needle,
     .help_id = 0,
     .tooltip = area::tooltip_format("Admission air temperature (%1!d!\xB0" "C)", 1,
                                     carb_tooltip_arguments)},
    {.name = "Oil_Temperature",
     .face = bitmap::oil_temperature::face,
     .needle = bitmap::oil_temperature::needle,
     .glass = bitmap::oil_temperature::glass,
     .pivot = {141, 101}, .needle_pivot = {0, 3},
     .token = token::oil_temperature_rankine,
     .scale = oil_temperature_scale, .scale_entries = std::size(oil_temperature_scale),
     .callback = nullptr,
     .help_id = text::oil_temperature_help,
     .tooltip = area::tooltip_text(text::oil_temperature_tooltip)},
    {.name = "Manifold_Pressure",
     .face = bitmap::manifold_pressure::face,
     .needle = bitmap::manifold_pressure::needle,
     .glass = bitmap::manifold_pressure::glass,
     .pivot = {150, 150}, .needle_pivot = {49, 18},
     .token = token::manifold_pressure_psf,
     .scale = manifold_pressure_scale, .scale_entries = std::size(manifold_pressure_scale),
     .callback = nullptr,
     .help_id = text::manifold_pressure_help,
     .tooltip = area::tooltip_text(text::manifold_pressure_tooltip)},
    {.name = "Tachometer",
     .face = bitmap::tachometer::face,
     .needle = bitmap::tachometer::needle,
     .glass = bitmap::tachometer::glass,
     .pivot = {150, 150}, .needle_pivot = {50, 13},
     .token = token::engine_rpm,
     .scale = tachometer_scale, .scale_entries = std::size(tachometer_scale),
     .callback = nullptr,
     .help_id = text::tachometer_help,
     .tooltip = area::tooltip_text(text::tachometer_tooltip)},
    {.name = "Hydraulic_Pressure",
     .face = bitmap::hydraulic_pressure::face,
     .needle = bitmap::hydraulic_pressure::needle,
     .glass = bitmap::hydraulic_pressure::glass,
     .pivot = {74, 74}, .needle_pivot = {29, 9},
     .token = token::hydraulic_pressure_psf,
     .scale = hydraulic_pressure_scale, .scale_entries = std::size(hydraulic_pressure_scale),
     .callback = nullptr,
     .help_id = text::hydraulic_pressure_help,
     .tooltip = area::end()},
};
static_assert(std::size(members) == engine_dial_count);

constinit std::array<dial::DialRecords, engine_dial_count> records =
    dial::family_records(members, records, engine_dials);

}  // namespace

constinit std::array<GaugeHeader, engine_dial_count> engine_dials =
    dial::family_headers(members, records);

}  // namespace kestrel::gauges
