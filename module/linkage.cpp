// The exported records: Linkage lists the catalogue, ImportTable receives the
// host's services.
#include "module/linkage.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "module/catalogue.h"

namespace {

// Every record is initialised statically; all further set-up happens in gauge
// callbacks.
void module_init() {}
void module_deinit() {}

}  // namespace

using namespace kestrel::gauges;

// The catalogue in its order, ended by a null pointer: Linkage's gauge list.
#define KESTREL_CATALOGUE \
    &registration,             /*   1 */ \
    &map_toggle,               /*   2 */ \
    &kneeboard_toggle,         /*   3 */ \
    &atc_toggle,               /*   4 */ \
    &panel_toggle_icons[0],    /*   5 Invisible_Toggle */ \
    &panel_toggle_icons[1],    /*   6 Radios_Toggle */ \
    &panel_toggle_icons[2],    /*   7 GPS_Toggle */ \
    &panel_toggle_icons[3],    /*   8 Throttle_Toggle */ \
    &panel_toggle_icons[4],    /*   9 Compass_Toggle */ \
    &panel_toggle_icons[5],    /*  10 Close_Subpanel */ \
    &panel_toggle_icons[6],    /*  11 Nav_Instruments_Toggle */ \
    &panel_toggle_icons[7],    /*  12 Seat_Up_Toggle */ \
    &panel_toggle_icons[8],    /*  13 Seat_Down_Toggle */ \
    &panel_toggle_icons[9],    /*  14 Landing_View_Toggle */ \
    &panel_toggle_icons[10],   /*  15 Left_Taxi_Toggle */ \
    &panel_toggle_icons[11],   /*  16 Right_Taxi_Toggle */ \
    &panel_toggle_icons[12],   /*  17 Show_Yoke */ \
    &panel_toggle_icons[13],   /*  18 Overhead_Toggle */ \
    &panel_toggle_icons[14],   /*  19 Electricity_Toggle */ \
    &panel_toggle_icons[15],   /*  20 Fuel_Zoom */ \
    &panel_toggle_icons[16],   /*  21 ADF_Indicator_Toggle */ \
    &panel_toggle_icons[17],   /*  22 VOR_Indicator_Toggle */ \
    &radio_adf,                /*  23 */ \
    &radio_com1,               /*  24 */ \
    &radio_com2,               /*  25 */ \
    &radio_iff_xpdr,           /*  26 */ \
    &radio_nav1,               /*  27 */ \
    &radio_nav2,               /*  28 */ \
    &airspeed,                 /*  29 */ \
    &vertical_speed,           /*  30 */ \
    &altimeter,                /*  31 */ \
    &attitude,                 /*  32 */ \
    &directionnal_gyro,        /*  33 */ \
    &turn_coordinator,         /*  34 */ \
    &rmi,                      /*  35 */ \
    &vor1_indicator,           /*  36 */ \
    &vor2_indicator,           /*  37 */ \
    &engine_dials[0],          /*  38 Fuel_Pressure */ \
    &engine_dials[1],          /*  39 Oil_Pressure */ \
    &engine_dials[2],          /*  40 CHT_Indicator */ \
    &engine_dials[3],          /*  41 Carb_Temperature */ \
    &engine_dials[4],          /*  42 Oil_Temperature */ \
    &engine_dials[5],          /*  43 Manifold_Pressure */ \
    &engine_dials[6],          /*  44 Tachometer */ \
    &fuel_quantity,            /*  45 */ \
    &engine_dials[7],          /*  46 Hydraulic_Pressure */ \
    &throttle_quadrant,        /*  47 */ \
    &voltmeter,                /*  48 */ \
    &ammeter,                  /*  49 */ \
    &radio_altimeter,          /*  50 */ \
    &accelerometer,            /*  51 */ \
    &flaps_position,           /*  52 */ \
    &bendix_dme,               /*  53 */ \
    &whiskey_compass,          /*  54 */ \
    &magnetic_compass,         /*  55 */ \
    &panel_clock,              /*  56 Clock */ \
    &pitch_trim_wheel,         /*  57 */ \
    &aileron_trim_wheel,       /*  58 */ \
    &rudder_trim_wheel,        /*  59 */ \
    &oat_indicator,            /*  60 */ \
    &vor1_adf_switch_h,        /*  61 */ \
    &vor1_adf_switch_v,        /*  62 */ \
    &radio_alti_switch,        /*  63 */ \
    &fuel_qty_switch,          /*  64 */ \
    &gear_lever,               /*  65 */ \
    &magnetos_switch,          /*  66 */ \
    &two_position_controls[0], /*  67 Taxi_Light_Switch */ \
    &two_position_controls[1], /*  68 Navigation_Light_Switch */ \
    &two_position_controls[2], /*  69 Strobe_Light_Switch */ \
    &two_position_controls[3], /*  70 Panel_Light_Switch */ \
    &two_position_controls[4], /*  71 Landing_Light_Switch */ \
    &two_position_controls[5], /*  72 Beacon_Light_Switch */ \
    &two_position_controls[6], /*  73 Avionics_Switch */ \
    &two_position_controls[7], /*  74 Pitot_Heat_Switch */ \
    &cowl_flaps_switch,        /*  75 */ \
    &canopy_lever,             /*  76 */ \
    &master_switch,            /*  77 */ \
    &two_position_controls[8], /*  78 Fuel_Primer */ \
    &two_position_controls[9], /*  79 Starter_Knob */ \
    &tail_hook_lever,          /*  80 */ \
    &cowl_flaps_switch_vc,     /*  81 */ \
    &gear_lamp_front,          /*  82 */ \
    &gear_lamp_left,           /*  83 */ \
    &gear_lamp_right,          /*  84 */ \
    &low_fuel_light,           /*  85 */ \
    &flaps_warning_light,      /*  86 */ \
    &gear_light,               /*  87 */ \
    &speed_brake_light,        /*  88 */ \
    &speed_brake_lamp,         /*  89 */ \
    &generator_light,          /*  90 */ \
    &canopy_lamp,              /*  91 */ \
    &take_off_placard_vc,      /*  92 */ \
    &landing_placard_vc,       /*  93 */ \
    nullptr

extern "C" {

#if !defined(__clang__)

kestrel::ModuleLinkage Linkage{
    .kind = kestrel::module_kind,
    .init = module_init,
    .deinit = module_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges = {KESTREL_CATALOGUE},
};

#else

// clang refuses to initialise a flexible array member (a GCC extension): the
// same bytes are laid out as a record of ModuleLinkage's fields and a gauge
// list of fixed length, under the exported name. Used by the clang build of
// the fuzz targets only.
constexpr kestrel::GaugeHeader* catalogue_list[] = {KESTREL_CATALOGUE};
struct LinkageLayout {
    std::uint32_t kind;
    void (*init)();
    void (*deinit)();
    std::uint32_t reserved[2];
    std::uint32_t version;
    kestrel::GaugeHeader* gauges[std::size(catalogue_list)];
};
static_assert(offsetof(LinkageLayout, gauges) == offsetof(kestrel::ModuleLinkage, gauges));
static_assert(offsetof(LinkageLayout, version) == offsetof(kestrel::ModuleLinkage, version));
static_assert(offsetof(LinkageLayout, init) == offsetof(kestrel::ModuleLinkage, init));

KESTREL_EXPORT LinkageLayout linkage_layout __asm__("Linkage") = {
    .kind = kestrel::module_kind,
    .init = module_init,
    .deinit = module_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges = {KESTREL_CATALOGUE},
};

#endif

kestrel::ImportEntry ImportTable[2] = {
    {.identifier = kestrel::import_services_id, .services = nullptr},
    {.identifier = 0, .services = nullptr},
};
}
