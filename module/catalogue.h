// The catalogue: every gauge the module offers, in the order Linkage lists
// them. This one list gives both the declarations of the gauge headers (each
// defined in its gauge's own source unit) and Linkage's gauge list
// (module/linkage.cpp), so adding a gauge is one row here.
//
// A row is either
//   GAUGE(header)               a gauge of its own: GaugeHeader `header`;
//   MEMBER(family, index)       member `index` of a family's header array,
// and a family is declared once in the family list below, with the name of
// its member count. A family's members are numbered in catalogue order, from
// 0; each family's source unit builds one header a member row of its own and
// checks its row count against the count here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "kestrel/gauge_interface.h"

// clang-format off

// FAMILY(header array, name of its member count)
#define KESTREL_CATALOGUE_FAMILIES(FAMILY) \
    FAMILY(panel_toggle_icons,    panel_toggle_icon_count) /* params/panel_toggle_icons.cpp */ \
    FAMILY(vor_indicators,        vor_indicator_count) /* gauges/flight/course_indicators.cpp */ \
    FAMILY(vor1_adf_switches,     vor1_adf_switch_count) /* gauges/flight/vor1_adf_switch.cpp */ \
    FAMILY(engine_dials,          engine_dial_count) /* gauges/engine/engine_dials.cpp */ \
    FAMILY(two_position_controls, two_position_control_count) /* gauges/controls/switches.cpp */

#define KESTREL_CATALOGUE(GAUGE, MEMBER) \
    GAUGE(registration)                /*  1 params/registration.cpp */ \
    GAUGE(map_toggle)                  /*  2 params/view_icons.cpp */ \
    GAUGE(kneeboard_toggle)            /*  3 params/view_icons.cpp */ \
    GAUGE(atc_toggle)                  /*  4 params/view_icons.cpp */ \
    MEMBER(panel_toggle_icons, 0)      /*  5 Invisible_Toggle */ \
    MEMBER(panel_toggle_icons, 1)      /*  6 Radios_Toggle */ \
    MEMBER(panel_toggle_icons, 2)      /*  7 GPS_Toggle */ \
    MEMBER(panel_toggle_icons, 3)      /*  8 Throttle_Toggle */ \
    MEMBER(panel_toggle_icons, 4)      /*  9 Compass_Toggle */ \
    MEMBER(panel_toggle_icons, 5)      /* Close_Subpanel */ \
    MEMBER(panel_toggle_icons, 6)      /* Nav_Instruments_Toggle */ \
    MEMBER(panel_toggle_icons, 7)      /* Seat_Up_Toggle */ \
    MEMBER(panel_toggle_icons, 8)      /* Seat_Down_Toggle */ \
    MEMBER(panel_toggle_icons, 9)      /* Landing_View_Toggle */ \
    MEMBER(panel_toggle_icons, 10)     /* Left_Taxi_Toggle */ \
    MEMBER(panel_toggle_icons, 11)     /* Right_Taxi_Toggle */ \
    MEMBER(panel_toggle_icons, 12)     /* Show_Yoke */ \
    MEMBER(panel_toggle_icons, 13)     /* Overhead_Toggle */ \
    MEMBER(panel_toggle_icons, 14)     /* Electricity_Toggle */ \
    MEMBER(panel_toggle_icons, 15)     /* Fuel_Zoom */ \
    MEMBER(panel_toggle_icons, 16)     /* ADF_Indicator_Toggle */ \
    MEMBER(panel_toggle_icons, 17)     /* VOR_Indicator_Toggle */ \
    GAUGE(radio_adf)                   /* gauges/radios/adf.cpp */ \
    GAUGE(radio_com1)                  /* gauges/radios/frequency_heads.cpp */ \
    GAUGE(radio_com2)                  /* gauges/radios/frequency_heads.cpp */ \
    GAUGE(radio_iff_xpdr)              /* gauges/radios/iff.cpp */ \
    GAUGE(radio_nav1)                  /* gauges/radios/frequency_heads.cpp */ \
    GAUGE(radio_nav2)                  /* gauges/radios/frequency_heads.cpp */ \
    GAUGE(airspeed)                    /* gauges/flight/airspeed_vsi_altimeter.cpp */ \
    GAUGE(vertical_speed)              /* gauges/flight/airspeed_vsi_altimeter.cpp */ \
    GAUGE(altimeter)                   /* gauges/flight/airspeed_vsi_altimeter.cpp */ \
    GAUGE(attitude)                    /* gauges/flight/gyros.cpp */ \
    GAUGE(directionnal_gyro)           /* gauges/flight/gyros.cpp */ \
    GAUGE(turn_coordinator)            /* gauges/flight/gyros.cpp */ \
    GAUGE(rmi)                         /* gauges/flight/rmi.cpp */ \
    MEMBER(vor_indicators, 0)          /* VOR1_Indicator */ \
    MEMBER(vor_indicators, 1)          /* VOR2_Indicator */ \
    MEMBER(engine_dials, 0)            /* Fuel_Pressure */ \
    MEMBER(engine_dials, 1)            /* Oil_Pressure */ \
    MEMBER(engine_dials, 2)            /* CHT_Indicator */ \
    MEMBER(engine_dials, 3)            /* Carb_Temperature */ \
    MEMBER(engine_dials, 4)            /* Oil_Temperature */ \
    MEMBER(engine_dials, 5)            /* Manifold_Pressure */ \
    MEMBER(engine_dials, 6)            /* Tachometer */ \
    GAUGE(fuel_quantity)               /* gauges/engine/fuel.cpp */ \
    MEMBER(engine_dials, 7)            /* Hydraulic_Pressure */ \
    GAUGE(throttle_quadrant)           /* gauges/controls/engine_controls.cpp */ \
    GAUGE(voltmeter)                   /* gauges/engine/electrical.cpp */ \
    GAUGE(ammeter)                     /* gauges/engine/electrical.cpp */ \
    GAUGE(radio_altimeter)             /* gauges/flight/radio_altimeter.cpp */ \
    GAUGE(accelerometer)               /* gauges/flight/standby.cpp */ \
    GAUGE(flaps_position)              /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(bendix_dme)                  /* gauges/flight/dme.cpp */ \
    GAUGE(whiskey_compass)             /* gauges/flight/standby.cpp */ \
    GAUGE(magnetic_compass)            /* gauges/flight/standby.cpp */ \
    GAUGE(panel_clock)                 /* Clock: gauges/flight/clock.cpp */ \
    GAUGE(pitch_trim_wheel)            /* gauges/controls/trim.cpp */ \
    GAUGE(aileron_trim_wheel)          /* gauges/controls/trim.cpp */ \
    GAUGE(rudder_trim_wheel)           /* gauges/controls/trim.cpp */ \
    GAUGE(oat_indicator)               /* gauges/flight/standby.cpp */ \
    MEMBER(vor1_adf_switches, 0)       /* VOR1_ADF_Switch_H */ \
    MEMBER(vor1_adf_switches, 1)       /* VOR1_ADF_Switch_V */ \
    GAUGE(radio_alti_switch)           /* gauges/flight/radio_altimeter.cpp */ \
    GAUGE(fuel_qty_switch)             /* gauges/engine/fuel.cpp */ \
    GAUGE(gear_lever)                  /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(magnetos_switch)             /* gauges/controls/engine_controls.cpp */ \
    MEMBER(two_position_controls, 0)   /* Taxi_Light_Switch */ \
    MEMBER(two_position_controls, 1)   /* Navigation_Light_Switch */ \
    MEMBER(two_position_controls, 2)   /* Strobe_Light_Switch */ \
    MEMBER(two_position_controls, 3)   /* Panel_Light_Switch */ \
    MEMBER(two_position_controls, 4)   /* Landing_Light_Switch */ \
    MEMBER(two_position_controls, 5)   /* Beacon_Light_Switch */ \
    MEMBER(two_position_controls, 6)   /* Avionics_Switch */ \
    MEMBER(two_position_controls, 7)   /* Pitot_Heat_Switch */ \
    GAUGE(cowl_flaps_switch)           /* gauges/controls/engine_controls.cpp */ \
    GAUGE(canopy_lever)                /* gauges/controls/brakes_canopy_hook.cpp */ \
    GAUGE(master_switch)               /* gauges/engine/electrical.cpp */ \
    MEMBER(two_position_controls, 8)   /* Fuel_Primer */ \
    MEMBER(two_position_controls, 9)   /* Starter_Knob */ \
    GAUGE(tail_hook_lever)             /* gauges/controls/brakes_canopy_hook.cpp */ \
    GAUGE(cowl_flaps_switch_vc)        /* gauges/controls/engine_controls.cpp */ \
    GAUGE(gear_lamp_front)             /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(gear_lamp_left)              /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(gear_lamp_right)             /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(low_fuel_light)              /* gauges/engine/fuel.cpp */ \
    GAUGE(flaps_warning_light)         /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(gear_light)                  /* gauges/controls/gear_flaps.cpp */ \
    GAUGE(speed_brake_light)           /* gauges/controls/brakes_canopy_hook.cpp */ \
    GAUGE(speed_brake_lamp)            /* gauges/controls/brakes_canopy_hook.cpp */ \
    GAUGE(generator_light)             /* gauges/engine/electrical.cpp */ \
    GAUGE(canopy_lamp)                 /* gauges/controls/brakes_canopy_hook.cpp */ \
    GAUGE(take_off_placard_vc)         /* params/checklist_placards.cpp */ \
    GAUGE(landing_placard_vc)          /* params/checklist_placards.cpp */

// clang-format on

namespace kestrel::gauges {

namespace catalogue {

// The family of every member row, and its index, in catalogue order.
struct MemberRow {
    std::string_view family;
    std::size_t index;
};

#define KESTREL_CATALOGUE_NO_GAUGE(header)
#define KESTREL_CATALOGUE_MEMBER_ROW(family, index) MemberRow{#family, index},
inline constexpr MemberRow member_rows[] = {
    KESTREL_CATALOGUE(KESTREL_CATALOGUE_NO_GAUGE, KESTREL_CATALOGUE_MEMBER_ROW)};
#undef KESTREL_CATALOGUE_MEMBER_ROW
#undef KESTREL_CATALOGUE_NO_GAUGE

// How many member rows name `family`.
constexpr std::size_t members_of(std::string_view family) {
    std::size_t count = 0;
    for (const MemberRow& row : member_rows)
        if (row.family == family) ++count;
    return count;
}

// True when the rows of `family` are numbered 0, 1, 2 ... in catalogue order.
constexpr bool numbered_in_order(std::string_view family) {
    std::size_t next = 0;
    for (const MemberRow& row : member_rows)
        if (row.family == family && row.index != next++) return false;
    return true;
}

}  // namespace catalogue

// The gauges of their own.
#define KESTREL_CATALOGUE_DECLARE_GAUGE(header) extern GaugeHeader header;
#define KESTREL_CATALOGUE_NO_MEMBER(family, index)
KESTREL_CATALOGUE(KESTREL_CATALOGUE_DECLARE_GAUGE, KESTREL_CATALOGUE_NO_MEMBER)
#undef KESTREL_CATALOGUE_NO_MEMBER
#undef KESTREL_CATALOGUE_DECLARE_GAUGE

// The families: the member count and the header array of each, in catalogue
// order.
#define KESTREL_CATALOGUE_DECLARE_FAMILY(family, count)                               \
    inline constexpr std::size_t count = catalogue::members_of(#family);              \
    static_assert(count > 0, #family " has no member row in the catalogue");          \
    static_assert(catalogue::numbered_in_order(#family),                              \
                  #family " members are not numbered 0, 1, 2 ... in catalogue order"); \
    extern std::array<GaugeHeader, count> family;
KESTREL_CATALOGUE_FAMILIES(KESTREL_CATALOGUE_DECLARE_FAMILY)
#undef KESTREL_CATALOGUE_DECLARE_FAMILY

}  // namespace kestrel::gauges
