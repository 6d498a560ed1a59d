// The parameter texts of every gauge that reads one: the registration
// placard, the eighteen panel toggle icons and the radio altimeter's s key.
// The first byte picks the gauge, the rest is the text the panel line gives
// it: placed through the host, updated, every area clicked, every tooltip
// built, then removed.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "fuzz_host.h"

namespace {

using namespace kestrel;

constexpr const char* gauges[] = {
    "Registration",       "Radio_Altimeter",      "Invisible_Toggle",     "Radios_Toggle",
    "GPS_Toggle",         "Throttle_Toggle",      "Compass_Toggle",       "Close_Subpanel",
    "Nav_Instruments_Toggle", "Seat_Up_Toggle",   "Seat_Down_Toggle",     "Landing_View_Toggle",
    "Left_Taxi_Toggle",   "Right_Taxi_Toggle",    "Show_Yoke",            "Overhead_Toggle",
    "Electricity_Toggle", "Fuel_Zoom",            "ADF_Indicator_Toggle", "VOR_Indicator_Toggle",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keep_module_loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const char* gauge = gauges[data[0] % std::size(gauges)];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    host::Host host(KESTREL_MODULE);
    host::GaugeInstance& placed = host.place(gauge, text);
    fuzz::require(placed.parameters.capacity() == text.size() + 1,
                  "the text is held in a block of its own size");
    host.update(2);
    fuzz::check_panel(host);
    fuzz::exercise_panel(host);
    host.update();
    fuzz::check_panel(host);
    host.remove(placed.name);
    return 0;
}
