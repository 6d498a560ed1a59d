// The host's own tooltip and help texts, by text id. Gauges name these ids in
// their mouse areas; the host shows the text.
#include <cstdio>

#include "host/core/tooltip_text.h"

namespace kestrel::host {
namespace {

struct HostText {
    std::uint32_t id;
    const char* text;
};

// Tooltip texts (0x3000 and up) and help texts (0xA000 and up): the host's own
// wording for the instruments and controls the gauges name.
constexpr HostText host_texts[] = {
    {0x3002, "Airspeed indicator"},
    {0x3010, "Flaps"},
    {0x3018, "Clock"},
    {0x3032, "Generator warning light"},
    {0x3051, "Altimeter"},
    {0x3090, "Turn coordinator"},
    {0x3092, "Attitude indicator"},
    {0x3099, "Vertical speed indicator"},
    {0x30A0, "Manifold pressure"},
    {0x30D0, "Cylinder head temperature"},
    {0x30F1, "Oil temperature"},
    {0x3100, "Oil pressure"},
    {0x3128, "Elevator trim"},
    {0x3129, "Aileron trim"},
    {0x312A, "Rudder trim"},
    {0x3140, "Ammeter"},
    {0x3180, "Transponder"},
    {0x3190, "Mixture"},
    {0x3198, "Propeller"},
    {0x31A0, "Throttle"},
    {0x31B8, "Magnetic compass"},
    {0x3200, "Dive brakes"},
    {0x3224, "Outside air temperature"},
    {0x3280, "Magnetos"},
    {0x3331, "Voltmeter"},
    {0x3339, "Fuel pressure"},
    {0x333F, "Tachometer"},
    {0xA41B, "Hydraulic pressure gauge"},
    {0xA51C, "Accelerometer"},
    {0xA527, "Load factor memory reset"},
    {0xA704, "Distance measuring equipment"},
    {0xAB02, "Airspeed indicator: shows the indicated airspeed"},
    {0xAB05, "Instrument help"},
    {0xAB07, "Altimeter: shows the altitude above the pressure setting"},
    {0xAB17, "Cowl flaps"},
    {0xAB24, "Flaps position indicator"},
    {0xAB31, "Landing gear position light"},
    {0xAB3A, "Altimeter setting knob"},
    {0xAB46, "Manifold pressure gauge"},
    {0xAB48, "Course selector knob"},
    {0xAB4F, "Oil temperature gauge"},
    {0xAB5A, "Radio magnetic indicator"},
    {0xAB68, "Tachometer: engine speed"},
    {0xAB71, "Turn coordinator: rate of turn and slip"},
    {0xAB76, "Vertical speed indicator: rate of climb or descent"},
    {0xAB86, "Toggle radio stack"},
    {0xAB87, "Toggle GPS"},
    {0xAB88, "Toggle throttle quadrant"},
    {0xAB89, "Toggle compass"},
    {0xAB8A, "Toggle fuel panel"},
    {0xAB8B, "Toggle collective"},
    {0xAB8F, "Map"},
    {0xAB93, "Kneeboard"},
    {0xAB94, "ATC window"},
    {0xAB95, "Toggle overhead panel"},
};

}  // namespace

std::string host_text(std::uint32_t text_id) {
    for (const HostText& entry : host_texts)
        if (entry.id == text_id) return entry.text;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "Text 0x%X", text_id);
    return fallback;
}

}  // namespace kestrel::host
