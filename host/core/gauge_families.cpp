#include "host/core/gauge_families.h"

#include <algorithm>
#include <array>

namespace kestrel::host {
namespace {

constexpr std::array<std::string_view, 9> families = {
    "Flight instruments", "Navigation", "Radios", "Engine and systems",
    "Levers and trims",   "Switches",   "Lamps",  "Clocks and placards",
    "Panel toggles",
};

struct Member {
    std::string_view gauge;
    std::string_view family;
};

// Kept in the catalogue's order.
constexpr Member members[] = {
    {"Registration", families[7]},
    {"Map_Toggle", families[8]},
    {"Kneeboard_Toggle", families[8]},
    {"ATC_Toggle", families[8]},
    {"Invisible_Toggle", families[8]},
    {"Radios_Toggle", families[8]},
    {"GPS_Toggle", families[8]},
    {"Throttle_Toggle", families[8]},
    {"Compass_Toggle", families[8]},
    {"Close_Subpanel", families[8]},
    {"Nav_Instruments_Toggle", families[8]},
    {"Seat_Up_Toggle", families[8]},
    {"Seat_Down_Toggle", families[8]},
    {"Landing_View_Toggle", families[8]},
    {"Left_Taxi_Toggle", families[8]},
    {"Right_Taxi_Toggle", families[8]},
    {"Show_Yoke", families[8]},
    {"Overhead_Toggle", families[8]},
    {"Electricity_Toggle", families[8]},
    {"Fuel_Zoom", families[8]},
    {"ADF_Indicator_Toggle", families[8]},
    {"VOR_Indicator_Toggle", families[8]},
    {"Radio_ADF", families[2]},
    {"Radio_COM1", families[2]},
    {"Radio_COM2", families[2]},
    {"Radio_IFF_XPDR", families[2]},
    {"Radio_NAV1", families[2]},
    {"Radio_NAV2", families[2]},
    {"Airspeed", families[0]},
    {"Vertical_Speed", families[0]},
    {"Altimeter", families[0]},
    {"Attitude", families[0]},
    {"Directionnal_Gyro", families[0]},
    {"Turn_Coordinator", families[0]},
    {"RMI", families[1]},
    {"VOR1_Indicator", families[1]},
    {"VOR2_Indicator", families[1]},
    {"Fuel_Pressure", families[3]},
    {"Oil_Pressure", families[3]},
    {"CHT_Indicator", families[3]},
    {"Carb_Temperature", families[3]},
    {"Oil_Temperature", families[3]},
    {"Manifold_Pressure", families[3]},
    {"Tachometer", families[3]},
    {"Fuel_Quantity", families[3]},
    {"Hydraulic_Pressure", families[3]},
    {"Throttle_Quadrant", families[4]},
    {"Voltmeter", families[3]},
    {"Ammeter", families[3]},
    {"Radio_Altimeter", families[0]},
    {"Accelerometer", families[0]},
    {"Flaps_Position", families[3]},
    {"Bendix_DME", families[2]},
    {"Whiskey_Compass", families[1]},
    {"Magnetic_Compass", families[1]},
    {"Clock", families[7]},
    {"Pitch_Trim_Wheel", families[4]},
    {"Aileron_Trim_Wheel", families[4]},
    {"Rudder_Trim_Wheel", families[4]},
    {"OAT_Indicator", families[3]},
    {"VOR1_ADF_Switch_H", families[1]},
    {"VOR1_ADF_Switch_V", families[1]},
    {"Radio_Alti_Switch", families[5]},
    {"Fuel_Qty_Switch", families[5]},
    {"Gear_Lever", families[4]},
    {"Magnetos_Switch", families[5]},
    {"Taxi_Light_Switch", families[5]},
    {"Navigation_Light_Switch", families[5]},
    {"Strobe_Light_Switch", families[5]},
    {"Panel_Light_Switch", families[5]},
    {"Landing_Light_Switch", families[5]},
    {"Beacon_Light_Switch", families[5]},
    {"Avionics_Switch", families[5]},
    {"Pitot_Heat_Switch", families[5]},
    {"Cowl_Flaps_Switch", families[5]},
    {"Canopy_Lever", families[4]},
    {"Master_Switch", families[5]},
    {"Fuel_Primer", families[4]},
    {"Starter_Knob", families[4]},
    {"Tail_Hook_Lever", families[4]},
    {"Cowl_Flaps_Switch_VC", families[5]},
    {"Gear_Lamp_Front", families[6]},
    {"Gear_Lamp_Left", families[6]},
    {"Gear_Lamp_Right", families[6]},
    {"Low_Fuel_Light", families[6]},
    {"Flaps_Warning_Light", families[6]},
    {"Gear_Light", families[6]},
    {"Speed_Brake_Light", families[6]},
    {"Speed_Brake_Lamp", families[6]},
    {"Generator_Light", families[6]},
    {"Canopy_Lamp", families[6]},
    {"Take_Off_Placard_VC", families[7]},
    {"Landing_Placard_VC", families[7]},
};

}  // namespace

std::span<const std::string_view> gauge_families() { return families; }

std::string_view gauge_family(std::string_view gauge) {
    const auto* found = std::find_if(std::begin(members), std::end(members),
                                     [&](const Member& member) { return member.gauge == gauge; });
    return found == std::end(members) ? std::string_view("Other") : found->family;
}

}  // namespace kestrel::host
