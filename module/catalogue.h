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

// gauges/engine/engine_dials.cpp: Fuel_Pressure, Oil_Pressure, CHT_Indicator,
// Carb_Temperature, Oil_Temperature, Manifold_Pressure, Tachometer and
// Hydraulic_Pressure, in catalogue order.
inline constexpr std::size_t engine_dial_count = 8;
extern std::array<GaugeHeader, engine_dial_count> engine_dials;

// gauges/engine/electrical.cpp
extern GaugeHeader voltmeter;
extern GaugeHeader ammeter;
extern GaugeHeader master_switch;
extern GaugeHeader generator_light;

// gauges/engine/fuel.cpp
extern GaugeHeader fuel_quantity;
extern GaugeHeader fuel_qty_switch;
extern GaugeHeader low_fuel_light;

// params/checklist_placards.cpp
extern GaugeHeader take_off_placard_vc;
extern GaugeHeader landing_placard_vc;

}  // namespace kestrel::gauges
