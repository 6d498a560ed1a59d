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

// gauges/radios/adf.cpp
extern GaugeHeader radio_adf;

// gauges/radios/com.cpp
extern GaugeHeader radio_com1;
extern GaugeHeader radio_com2;

// gauges/radios/iff.cpp
extern GaugeHeader radio_iff_xpdr;

// gauges/radios/nav.cpp
extern GaugeHeader radio_nav1;
extern GaugeHeader radio_nav2;

// params/checklist_placards.cpp
extern GaugeHeader take_off_placard_vc;
extern GaugeHeader landing_placard_vc;

}  // namespace kestrel::gauges
