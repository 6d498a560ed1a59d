#include "host/sheet/gauge_descriptions.h"

#include <algorithm>
#include <iterator>

namespace kestrel::host::sheet {
namespace {

struct Description {
    std::string_view gauge;
    std::string_view line;
};

// Kept in the catalogue's order.
constexpr Description descriptions[] = {
    {"Registration",
     "The aircraft's registration mark on a black strip; the parameter text sets "
     "the mark, its colour and its font."},
    {"Map_Toggle", "Icon that opens and closes the host's map window."},
    {"Kneeboard_Toggle", "Icon that opens and closes the kneeboard."},
    {"ATC_Toggle", "Icon that opens and closes the air traffic control window."},
    {"Invisible_Toggle",
     "A toggle icon drawn clear: a click spot over the panel that opens and "
     "closes the panel window its parameter text names."},
    {"Radios_Toggle", "Toggle icon for the radio stack's panel window."},
    {"GPS_Toggle", "Toggle icon for the GPS panel window."},
    {"Throttle_Toggle", "Toggle icon for the throttle quadrant's panel window."},
    {"Compass_Toggle", "Toggle icon for the compass's panel window."},
    {"Close_Subpanel", "Icon that closes the panel window its parameter text names."},
    {"Nav_Instruments_Toggle", "Toggle icon for the navigation instruments' panel window."},
    {"Seat_Up_Toggle",
     "Icon that raises the pilot's seat (three steps unless the parameter text "
     "says otherwise)."},
    {"Seat_Down_Toggle",
     "Icon that lowers the pilot's seat (three steps unless the parameter "
     "text says otherwise)."},
    {"Landing_View_Toggle", "Toggle icon for the landing view's panel window."},
    {"Left_Taxi_Toggle", "Toggle icon for the left taxi view's panel window."},
    {"Right_Taxi_Toggle", "Toggle icon for the right taxi view's panel window."},
    {"Show_Yoke", "Toggle icon that shows or hides the control column's panel window."},
    {"Overhead_Toggle", "Toggle icon for the overhead panel's window."},
    {"Electricity_Toggle", "Toggle icon for the electrical panel's window."},
    {"Fuel_Zoom", "Toggle icon for the fuel panel's window."},
    {"ADF_Indicator_Toggle", "Toggle icon for the ADF indicator's panel window."},
    {"VOR_Indicator_Toggle", "Toggle icon for the VOR indicator's panel window."},
    {"Radio_ADF", "ADF receiver head: the frequency in kHz, its tuning knobs, mode and tone."},
    {"Radio_COM1", "COM 1 radio head: the frequency in MHz, its tuning knobs and power switch."},
    {"Radio_COM2", "COM 2 radio head: the frequency in MHz, its tuning knobs and power switch."},
    {"Radio_IFF_XPDR", "IFF transponder head: the four-digit code, its knobs and mode switch."},
    {"Radio_NAV1", "NAV 1 receiver head: the frequency in MHz, its tuning knobs and power switch."},
    {"Radio_NAV2", "NAV 2 receiver head: the frequency in MHz, its tuning knobs and power switch."},
    {"Airspeed", "Airspeed indicator, in knots."},
    {"Vertical_Speed", "Vertical speed indicator, in feet a minute."},
    {"Altimeter", "Altimeter with its pressure setting windows and knob."},
    {"Attitude", "Attitude indicator: pitch and bank, with the gyro warning flag."},
    {"Directionnal_Gyro", "Directional gyro: the heading card and the heading bug."},
    {"Turn_Coordinator", "Turn coordinator: the rate of turn and the slip ball."},
    {"RMI", "Radio magnetic indicator: the heading card under a VOR and an ADF bearing pointer."},
    {"VOR1_Indicator",
     "NAV 1 course indicator: course, deviation, glide slope, flags and the "
     "marker lamp."},
    {"VOR2_Indicator", "NAV 2 course indicator: course, deviation, glide slope and flags."},
    {"Fuel_Pressure", "Fuel pressure gauge, in psi."},
    {"Oil_Pressure", "Oil pressure gauge, in psi."},
    {"CHT_Indicator", "Cylinder head temperature gauge, in degrees Celsius."},
    {"Carb_Temperature", "Carburettor air temperature gauge, in degrees Celsius."},
    {"Oil_Temperature", "Oil temperature gauge, in degrees Celsius."},
    {"Manifold_Pressure", "Manifold pressure gauge, in inches of mercury."},
    {"Tachometer", "Engine tachometer, in rpm."},
    {"Fuel_Quantity", "Fuel quantity gauge, in pounds."},
    {"Hydraulic_Pressure", "Hydraulic pressure gauge, in psi."},
    {"Throttle_Quadrant",
     "Throttle quadrant: throttle, propeller, mixture, dive brake and flap "
     "levers."},
    {"Voltmeter", "Voltmeter of the electrical bus."},
    {"Ammeter", "Ammeter: the electrical load, in amperes."},
    {"Radio_Altimeter", "Radio altimeter to 2500 ft, with its decision height bug, knob and lamp."},
    {"Accelerometer", "G-meter with lowest and highest memory needles and their reset button."},
    {"Flaps_Position", "Flap position indicator."},
    {"Bendix_DME", "DME head: distance, ground speed and time to the station of NAV 1 or NAV 2."},
    {"Whiskey_Compass", "Standby magnetic compass, a card seen through its window."},
    {"Magnetic_Compass", "Magnetic compass, a card seen through its window, in a second housing."},
    {"Clock", "Clock with hour, minute and second hands and a setting mode."},
    {"Pitch_Trim_Wheel", "Elevator trim wheel with its position mark."},
    {"Aileron_Trim_Wheel", "Aileron trim wheel with its position mark."},
    {"Rudder_Trim_Wheel", "Rudder trim wheel with its position mark."},
    {"OAT_Indicator", "Outside air temperature gauge, in degrees Celsius."},
    {"VOR1_ADF_Switch_H", "Switch, laid across, that puts VOR 1 or the ADF on the RMI's pointer."},
    {"VOR1_ADF_Switch_V", "Switch, standing up, that puts VOR 1 or the ADF on the RMI's pointer."},
    {"Radio_Alti_Switch", "The radio altimeter's power switch."},
    {"Fuel_Qty_Switch", "Selector of the tanks the fuel quantity gauge reads: both or the left."},
    {"Gear_Lever", "Landing gear lever, up or down."},
    {"Magnetos_Switch", "Magneto switch: OFF, R, L and BOTH."},
    {"Taxi_Light_Switch", "Taxi light switch."},
    {"Navigation_Light_Switch", "Navigation lights switch."},
    {"Strobe_Light_Switch", "Strobe lights switch."},
    {"Panel_Light_Switch", "Panel lights switch."},
    {"Landing_Light_Switch", "Landing light switch."},
    {"Beacon_Light_Switch", "Beacon light switch."},
    {"Avionics_Switch", "Avionics master switch."},
    {"Pitot_Heat_Switch", "Pitot heat switch."},
    {"Cowl_Flaps_Switch", "Cowl flaps switch, held towards OPEN or CLOSE."},
    {"Canopy_Lever", "Canopy lever, open or closed."},
    {"Master_Switch", "Battery and generator master switch under its guard."},
    {"Fuel_Primer", "The engine's fuel primer."},
    {"Starter_Knob", "The starter's push knob."},
    {"Tail_Hook_Lever", "Tail hook lever, up or down."},
    {"Cowl_Flaps_Switch_VC",
     "Cowl flaps switch of the virtual cockpit, held towards OPEN or "
     "CLOSE."},
    {"Gear_Lamp_Front", "Nose gear lamp: up, in transit, or down and locked."},
    {"Gear_Lamp_Left", "Left main gear lamp: up, in transit, or down and locked."},
    {"Gear_Lamp_Right", "Right main gear lamp: up, in transit, or down and locked."},
    {"Low_Fuel_Light", "Low fuel warning light."},
    {"Flaps_Warning_Light", "Flap light, lit by the flap lever's position."},
    {"Gear_Light", "Gear light, lit with the gear down."},
    {"Speed_Brake_Light", "Speed brake light: deploying, then deployed."},
    {"Speed_Brake_Lamp", "Speed brake lamp, lit once the brakes are out."},
    {"Generator_Light",
     "Generator light, lit when the generator is off line with the engine "
     "turning."},
    {"Canopy_Lamp", "Canopy lamp, lit while the canopy is unlocked."},
    {"Take_Off_Placard_VC", "Take-off checklist placard of the virtual cockpit."},
    {"Landing_Placard_VC", "Landing checklist placard of the virtual cockpit."},
};

}  // namespace

std::string_view gauge_description(std::string_view gauge) {
    const auto* found =
        std::find_if(std::begin(descriptions), std::end(descriptions),
                     [&](const Description& description) { return description.gauge == gauge; });
    return found == std::end(descriptions) ? std::string_view() : found->line;
}

}  // namespace kestrel::host::sheet
