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

// gauges/flight/airspeed_vsi_altimeter.cpp
extern GaugeHeader airspeed;
extern GaugeHeader vertical_speed;
extern GaugeHeader altimeter;

// gauges/flight/gyros.cpp
extern GaugeHeader attitude;
extern GaugeHeader directionnal_gyro;
extern GaugeHeader turn_coordinator;

// gauges/flight/nav_indicators.cpp
extern GaugeHeader rmi;
extern GaugeHeader vor1_indicator;
extern GaugeHeader vor2_indicator;
extern GaugeHeader vor1_adf_switch_h;
extern GaugeHeader vor1_adf_switch_v;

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

// gauges/controls/switches.cpp: Taxi_Light_Switch to Pitot_Heat_Switch, then
// Fuel_Primer and Starter_Knob, in catalogue order.
inline constexpr std::size_t two_position_control_count = 10;
extern std::array<GaugeHeader, two_position_control_count> two_position_controls;

// gauges/controls/gear_flaps.cpp
extern GaugeHeader gear_lever;
extern GaugeHeader gear_lamp_front;
extern GaugeHeader gear_lamp_left;
extern GaugeHeader gear_lamp_right;
extern GaugeHeader gear_light;
extern GaugeHeader flaps_position;
extern GaugeHeader flaps_warning_light;

// gauges/controls/brakes_canopy_hook.cpp
extern GaugeHeader speed_brake_light;
extern GaugeHeader speed_brake_lamp;
extern GaugeHeader canopy_lever;
extern GaugeHeader tail_hook_lever;
extern GaugeHeader canopy_lamp;

// gauges/controls/engine_controls.cpp
extern GaugeHeader throttle_quadrant;
extern GaugeHeader magnetos_switch;
extern GaugeHeader cowl_flaps_switch;
extern GaugeHeader cowl_flaps_switch_vc;

// gauges/controls/trim.cpp
extern GaugeHeader pitch_trim_wheel;
extern GaugeHeader aileron_trim_wheel;
extern GaugeHeader rudder_trim_wheel;

}  // namespace kestrel::gauges
