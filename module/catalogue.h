// The gauge headers of the catalogue, defined each in its gauge's own source
// unit and listed in catalogue order by the module's Linkage.
#pragma once

#include <array>
#include <cstddef>

#include "kestrel/gauge_interface.h"

namespace kestrel::gauges {

// params/registration.cpp
extern GaugeHeader registration;

// params/view_icons.cpp
extern GaugeHeader map_toggle;
extern GaugeHeader kneeboard_toggle;
extern GaugeHeader atc_toggle;

// params/panel_toggle_icons.cpp: Invisible_Toggle to VOR_Indicator_Toggle, in
// catalogue order.
inline constexpr std::size_t panel_toggle_icon_count = 18;
extern std::array<GaugeHeader, panel_toggle_icon_count> panel_toggle_icons;

// gauges/flight/radio_altimeter.cpp
extern GaugeHeader radio_altimeter;
extern GaugeHeader radio_alti_switch;

// gauges/flight/standby.cpp
extern GaugeHeader accelerometer;
extern GaugeHeader whiskey_compass;
extern GaugeHeader magnetic_compass;
extern GaugeHeader oat_indicator;

// gauges/flight/dme.cpp
extern GaugeHeader bendix_dme;

// gauges/flight/clock.cpp
extern GaugeHeader panel_clock;

// params/checklist_placards.cpp
extern GaugeHeader take_off_placard_vc;
extern GaugeHeader landing_placard_vc;

}  // namespace kestrel::gauges
