// What every cockpit control declares the same way: each element names the
// gauge it belongs to (the callbacks reach their gauge through it), and the
// gauge draws with the standard flags.
#include <string>

#include "controls_test_support.h"

namespace {

using namespace kestrel;
using namespace kestrel::controls_test;

const char* const controls[] = {
    "Throttle_Quadrant",   "Flaps_Position",     "Pitch_Trim_Wheel",
    "Aileron_Trim_Wheel",  "Rudder_Trim_Wheel",  "Gear_Lever",
    "Magnetos_Switch",     "Taxi_Light_Switch",  "Navigation_Light_Switch",
    "Strobe_Light_Switch", "Panel_Light_Switch", "Landing_Light_Switch",
    "Beacon_Light_Switch", "Avionics_Switch",    "Pitot_Heat_Switch",
    "Cowl_Flaps_Switch",   "Canopy_Lever",       "Fuel_Primer",
    "Starter_Knob",        "Tail_Hook_Lever",    "Cowl_Flaps_Switch_VC",
    "Gear_Lamp_Front",     "Gear_Lamp_Left",     "Gear_Lamp_Right",
    "Flaps_Warning_Light", "Gear_Light",         "Speed_Brake_Light",
    "Speed_Brake_Lamp",    "Canopy_Lamp",
};

TEST(CockpitControls, EveryElementNamesItsOwnGaugeAndDrawsWithTheStandardFlags) {
    Host host(KESTREL_MODULE);
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        host::GaugeInstance& gauge = host.place(name);
        ASSERT_GE(gauge.elements.size(), 2u);
        for (const host::ElementDisplay& shown : gauge.elements) {
            EXPECT_EQ(shown.element->gauge, gauge.header);
            EXPECT_EQ(shown.element->image_flags & ImageFlag::standard, ImageFlag::standard);
        }
        EXPECT_EQ(gauge.areas.problem, "");
    }
}

}  // namespace
