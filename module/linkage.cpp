// The exported records: Linkage lists the catalogue, ImportTable receives the
// host's services.
#include "module/linkage.h"

#include "module/catalogue.h"

namespace {

// Every record is initialised statically; all further set-up happens in gauge
// callbacks.
void module_init() {}
void module_deinit() {}

}  // namespace

using namespace kestrel::gauges;

extern "C" {

kestrel::ModuleLinkage Linkage{
    .kind = kestrel::module_kind,
    .init = module_init,
    .deinit = module_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges =
        {
            &registration,            //   1
            &map_toggle,              //   2
            &kneeboard_toggle,        //   3
            &atc_toggle,              //   4
            &panel_toggle_icons[0],   //   5 Invisible_Toggle
            &panel_toggle_icons[1],   //   6 Radios_Toggle
            &panel_toggle_icons[2],   //   7 GPS_Toggle
            &panel_toggle_icons[3],   //   8 Throttle_Toggle
            &panel_toggle_icons[4],   //   9 Compass_Toggle
            &panel_toggle_icons[5],   //  10 Close_Subpanel
            &panel_toggle_icons[6],   //  11 Nav_Instruments_Toggle
            &panel_toggle_icons[7],   //  12 Seat_Up_Toggle
            &panel_toggle_icons[8],   //  13 Seat_Down_Toggle
            &panel_toggle_icons[9],   //  14 Landing_View_Toggle
            &panel_toggle_icons[10],  //  15 Left_Taxi_Toggle
            &panel_toggle_icons[11],  //  16 Right_Taxi_Toggle
            &panel_toggle_icons[12],  //  17 Show_Yoke
            &panel_toggle_icons[13],  //  18 Overhead_Toggle
            &panel_toggle_icons[14],  //  19 Electricity_Toggle
            &panel_toggle_icons[15],  //  20 Fuel_Zoom
            &panel_toggle_icons[16],  //  21 ADF_Indicator_Toggle
            &panel_toggle_icons[17],  //  22 VOR_Indicator_Toggle
            &radio_adf,               //  23
            &radio_com1,              //  24
            &radio_com2,              //  25
            &radio_iff_xpdr,          //  26
            &radio_nav1,              //  27
            &radio_nav2,              //  28
            &take_off_placard_vc,     //  92
            &landing_placard_vc,      //  93
            nullptr,
        },
};

kestrel::ImportEntry ImportTable[2] = {
    {.identifier = kestrel::import_services_id, .services = nullptr},
    {.identifier = 0, .services = nullptr},
};
}
