// The ten two-position controls: eight toggle switches, the engine primer
// button and the starter push knob. The host keeps each control's state in a
// host variable (0 off, 1 on); the picture shows it, the one click area makes
// the host send the control's event by itself, and the tooltip names the
// control and says "on" or "off".
//
// The eight toggle switches click audibly when they move (the primer and the
// starter make no sound). The family is declared once: a member table in
// catalogue order, and the records of each member built from its row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "gauges/toolkit/element_value.h"
#include "gauges/toolkit/family.h"
#include "gauges/toolkit/sound_holder.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::read_variable;

struct ClickBox {
    std::int32_t x, y, width, height;
};

// What one control has of its own.
struct TwoPositionMember {
    const char* name;
    std::int32_t width_mm;
    std::int32_t state_token;  // 0 off, 1 on
    std::uint32_t event;       // the host's toggle, sent by the host on a click
    std::uint32_t click_flags;
    const char* tooltip;        // one %1!s!: "on" or "off"
    std::int32_t body_bitmap;
    std::int32_t lever_bitmap;  // the off picture; the on picture follows it
    ClickBox box;
};

constexpr std::uint32_t single = ClickFlag::left;
constexpr std::uint32_t held = ClickFlag::left | ClickFlag::repeat;
constexpr ClickBox switch_box{0, 0, 45, 45};
// The toggle switches' and the primer's pictures, all Avionics_Switch's.
constexpr std::int32_t switch_body = bitmap::avionics_switch::body;
constexpr std::int32_t switch_lever = bitmap::avionics_switch::lever_off;

constexpr TwoPositionMember members[] = {
    {"Taxi_Light_Switch", 30, token::taxi_lights_switch, event::taxi_lights_toggle, single,
     "Taxi lights switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Navigation_Light_Switch", 30, token::navigation_lights_switch,
     event::navigation_lights_toggle, single, "Navigation lights switch (%1!s!)", switch_body,
     switch_lever, switch_box},
    {"Strobe_Light_Switch", 30, token::strobe_lights_switch, event::strobe_lights_toggle, single,
     "Strobe lights switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Panel_Light_Switch", 30, token::panel_lights_switch, event::panel_lights_toggle, single,
     "Panel lights switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Landing_Light_Switch", 30, token::landing_lights_switch, event::landing_lights_toggle,
     single, "Landing lights switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Beacon_Light_Switch", 30, token::beacon_lights_switch, event::beacon_lights_toggle, single,
     "Beacon lights switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Avionics_Switch", 30, token::avionics_switch, event::avionics_master_toggle, single,
     "Avionics switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Pitot_Heat_Switch", 30, token::pitot_heat_switch, event::pitot_heat_toggle, single,
     "Pitot_Heat switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Fuel_Primer", 36, token::engine_primer, event::engine_primer_press, held,
     "Engine primer switch (%1!s!)", switch_body, switch_lever, switch_box},
    {"Starter_Knob", 40, token::starter, event::starter_press, held, "Starter knob (%1!s!)",
     bitmap::starter_knob::knob_released, bitmap::starter_knob::knob_released, {6, 6, 70, 70}},
};
static_assert(std::size(members) == two_position_control_count);

constexpr std::size_t toggle_switch_count = 8;  // the first eight members
constexpr std::uint16_t switch_click_wave = 10;
constexpr std::size_t fuel_primer = 8;
static_assert(members[fuel_primer].state_token == token::engine_primer);

// What a toggle switch keeps for its click: the click, held from the
// installation of its first instance to the removal of its last, and the
// position it showed at the last update.
struct SwitchClick {
    OneSound sound;
    std::int32_t shown_on = -1;  // 1 on, 0 off, -1 before its first update
};
std::array<SwitchClick, toggle_switch_count> switch_clicks;

// ---- Callbacks

template <std::size_t I>
const char* on_off_text(TooltipArgument*) {
    return read_variable(members[I].state_token) > 0 ? "on" : "off";
}

// A toggle switch clicks when it moves between off and on, whatever moved
// it: its click area makes the host send the toggle, and the host's state
// changes before the next update. A further instance shares the click and
// the position shown.
template <std::size_t I>
void toggle_switch_service(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    SwitchClick& sw = switch_clicks[I];
    switch (service_id) {
    case Service::install:
        if (sw.sound.placed == 0) sw.shown_on = -1;
        install_sounds(sw.sound, extra, {switch_click_wave});
        return;
    case Service::update: {
        const std::int32_t on = read_variable(members[I].state_token) > 0 ? 1 : 0;
        if (sw.shown_on >= 0 && on != sw.shown_on) play(sw.sound);
        sw.shown_on = on;
        return;
    }
    case Service::remove:
        remove_sounds(sw.sound);
        return;
    default:
        return;
    }
}

// Pushed in for any value but exactly 0.
double primer_picture(Element* primer) { return icon_value(primer) != 0 ? 1 : 0; }

// ---- Records

// Every record of one control, drawn body, lever.
struct TwoPositionRecords {
    StaticImageElement body;
    IconElement lever;
    Element* body_children[2];
    Element* elements[1];
    TooltipArgument state_argument[1];
    MouseArea areas[5];
};

template <std::size_t I>
constexpr TwoPositionRecords two_position_records(TwoPositionRecords& self, GaugeHeader& header) {
    constexpr const TwoPositionMember& member = members[I];
    return {
        .body = {.element = {.kind = ElementKind::static_image,
                             .bitmap = member.body_bitmap,
                             .gauge = &header,
                             .children = self.body_children,
                             .image_flags = ImageFlag::standard}},
        .lever = {.element = {.kind = ElementKind::icon,
                              .bitmap = member.lever_bitmap,
                              .gauge = &header,
                              .image_flags = ImageFlag::standard},
                  .source = {.token = member.state_token},
                  .factor = 1.0,
                  .image_count = 2,
                  .callback = I == fuel_primer ? primer_picture : nullptr},
        .body_children = {&self.lever.element, nullptr},
        .elements = {&self.body.element},
        .state_argument = {{.text = on_off_text<I>}},
        // ---- Mouse areas
        .areas = {area::whole_gauge(),
                  area::tooltip_format(member.tooltip, 1, self.state_argument),
                  area::event(member.box.x, member.box.y, member.box.width, member.box.height,
                              Cursor::hand, member.click_flags, member.event),
                  area::close(),
                  area::end()},
    };
}

template <std::size_t I>
constexpr GaugeHeader two_position_header(TwoPositionRecords& records) {
    GaugeCallback service = nullptr;
    if constexpr (I < toggle_switch_count) service = toggle_switch_service<I>;
    return {.name = members[I].name,
            .elements = records.elements,
            .default_width_mm = members[I].width_mm,
            .mouse_areas = records.areas,
            .callback = service};
}

constinit std::array<TwoPositionRecords, two_position_control_count> records =
    family::per_member<two_position_control_count>([](auto i) {
        return two_position_records<decltype(i)::value>(records[i], two_position_controls[i]);
    });

}  // namespace

constinit std::array<GaugeHeader, two_position_control_count> two_position_controls =
    family::per_member<two_position_control_count>(
        [](auto i) { return two_position_header<decltype(i)::value>(records[i]); });

}  // namespace kestrel::gauges
