// A test bench for the flight instruments: a module of their own gauges plus
// Radio_Power_Panel, a test-only gauge whose click areas switch the radio
// power flags the way the radio heads do, so the instruments can be watched
// with each radio on or off. One 10-pixel-wide area a flag, left to right:
// NAV1, NAV2, COM1, COM2, ADF, IFF; a left click switches that radio off, a
// right click on.
#include <cstddef>

#include "gauges/radios/radio_power.h"
#include "module/catalogue.h"
#include "module/linkage.h"

namespace kestrel::gauges {
namespace {

template <std::int32_t RadioPowerFlags::*flag>
std::int32_t switch_radio(ClickRecord*, std::uint32_t click_flags) {
    radio_power.*flag = (click_flags & ClickFlag::right) ? 1 : 0;
    return 0;
}

constexpr std::uint32_t either_button = ClickFlag::left | ClickFlag::right;

StaticImageElement power_panel_picture{
    .element = {.kind = ElementKind::static_image,
                .bitmap = 40,
                .image_flags = ImageFlag::standard},
};
Element* power_panel_elements[] = {&power_panel_picture.element};

MouseArea power_panel_areas[] = {
    area::whole_gauge(),
    area::routine(0, 0, 10, 10, Cursor::hand, either_button, switch_radio<&RadioPowerFlags::nav1>),
    area::routine(10, 0, 10, 10, Cursor::hand, either_button, switch_radio<&RadioPowerFlags::nav2>),
    area::routine(20, 0, 10, 10, Cursor::hand, either_button, switch_radio<&RadioPowerFlags::com1>),
    area::routine(30, 0, 10, 10, Cursor::hand, either_button, switch_radio<&RadioPowerFlags::com2>),
    area::routine(40, 0, 10, 10, Cursor::hand, either_button, switch_radio<&RadioPowerFlags::adf>),
    area::routine(50, 0, 10, 10, Cursor::hand, either_button, switch_radio<&RadioPowerFlags::iff>),
    area::close(),
    area::end(),
};

GaugeHeader radio_power_panel{.name = "Radio_Power_Panel",
                              .elements = power_panel_elements,
                              .default_width_mm = 60,
                              .mouse_areas = power_panel_areas};

void bench_init() {}
void bench_deinit() {}

}  // namespace
}  // namespace kestrel::gauges

using namespace kestrel::gauges;

extern "C" {
kestrel::ModuleLinkage Linkage{
    .kind = kestrel::module_kind,
    .init = bench_init,
    .deinit = bench_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges = {&radio_power_panel, &airspeed, &vertical_speed, &altimeter, &attitude,
               &directionnal_gyro, &turn_coordinator, &rmi, &vor_indicators[0], &vor_indicators[1],
               &vor1_adf_switches[0], &vor1_adf_switches[1], nullptr},
};
kestrel::ImportEntry ImportTable[2] = {{.identifier = kestrel::import_services_id}, {}};
}
