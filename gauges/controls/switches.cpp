// The ten two-position controls: eight toggle switches, the engine primer
// button and the starter push knob. The host keeps each control's state in a
// host variable (0 off, 1 on); the picture shows it, the one click area makes
// the host send the control's event by itself, and the tooltip names the
// control and says "on" or "off".
//
// The eight toggle switches click audibly when they move (the primer and the
// starter make no sound). The family is declared once over the member table,
// in catalogue order; each member gets records of its own, built by the
// constexpr functions below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "gauges/controls/element_value.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "sound/sound.h"

namespace kestrel::gauges {
namespace {

using host_access::read_variable;

struct ClickBox {
    std::int32_t x, y, width, height;
};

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

constexpr TwoPositionMember members[] = {
    {"Taxi_Light_Switch", 30, 369, 0x102C0, single, "Taxi lights switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Navigation_Light_Switch", 30, 619, 0x1034B, single, "Navigation lights switch (%1!s!)",
     4020, 4030, switch_box},
    {"Strobe_Light_Switch", 30, 11, 0x10018, single, "Strobe lights switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Panel_Light_Switch", 30, 10, 0x100D6, single, "Panel lights switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Landing_Light_Switch", 30, 14, 0x100D7, single, "Landing lights switch (%1!s!)", 4020,
     4030, switch_box},
    {"Beacon_Light_Switch", 30, 368, 0x102BF, single, "Beacon lights switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Avionics_Switch", 30, 740, 0x102F5, single, "Avionics switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Pitot_Heat_Switch", 30, 13, 0x10142, single, "Pitot_Heat switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Fuel_Primer", 36, 361, 0x102BE, held, "Engine primer switch (%1!s!)", 4020, 4030,
     switch_box},
    {"Starter_Knob", 40, 401, 0x102FC, held, "Starter knob (%1!s!)", 4370, 4370,
     {6, 6, 70, 70}},
};
static_assert(std::size(members) == two_position_control_count);

constexpr std::size_t toggle_switch_count = 8;  // the first eight members
constexpr std::uint16_t switch_click_wave = 10;
constexpr std::size_t fuel_primer = 8;
static_assert(members[fuel_primer].state_token == 361);

// What a toggle switch keeps for its click: its own sound device and the
// click loaded on it, held from the installation of its first instance to the
// removal of its last, and the position it showed at the last update.
struct SwitchClick {
    sound::SoundDevice device{};
    sound::SoundBuffer click{};
    ExtraWord module = 0;        // the module's resources, from the installation
    std::int32_t installed = 0;  // instances placed and not yet removed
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
// changes before the next update.
template <std::size_t I>
void toggle_switch_service(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    SwitchClick& sw = switch_clicks[I];
    switch (service_id) {
    case Service::install: {
        if (sw.installed++ > 0) return;  // a further instance shares the click
        sw.module = extra;
        sw.shown_on = -1;
        const sound::HostWindow window = sound::find_host_window();
        sound::create_sound_device(window, sw.device);
        sound::load_wave_resource(window, sw.device, sw.click, switch_click_wave, sw.module);
        return;
    }
    case Service::update: {
        const std::int32_t on = read_variable(members[I].state_token) > 0 ? 1 : 0;
        if (sw.shown_on >= 0 && on != sw.shown_on) sound::play_sound(sw.click, 0);
        sw.shown_on = on;
        return;
    }
    case Service::remove:
        if (sw.installed == 0 || --sw.installed > 0) return;
        sound::release_sound_buffer(sw.click);
        sound::release_sound_device(sw.device);
        return;
    default:
        return;
    }
}

// Pushed in for any value but exactly 0.
double primer_picture(Element* primer) { return icon_value(primer) != 0 ? 1 : 0; }

// ---- The members' records

template <std::size_t I>
constexpr IconElement make_lever() {
    return {
        .element = {.kind = ElementKind::icon, .bitmap = members[I].lever_bitmap,
                    .gauge = &two_position_controls[I], .image_flags = ImageFlag::standard},
        .source = {.token = members[I].state_token},
        .factor = 1.0,
        .image_count = 2,
        .callback = I == fuel_primer ? primer_picture : nullptr,
    };
}
template <std::size_t... I>
constexpr std::array<IconElement, sizeof...(I)> make_levers(std::index_sequence<I...>) {
    return {make_lever<I>()...};
}
constinit std::array<IconElement, two_position_control_count> levers =
    make_levers(std::make_index_sequence<two_position_control_count>{});

using BodyChildren = std::array<Element*, 2>;
template <std::size_t... I>
constexpr std::array<BodyChildren, sizeof...(I)> make_body_children(std::index_sequence<I...>) {
    return {BodyChildren{&levers[I].element, nullptr}...};
}
constinit std::array<BodyChildren, two_position_control_count> body_children =
    make_body_children(std::make_index_sequence<two_position_control_count>{});

template <std::size_t... I>
constexpr std::array<StaticImageElement, sizeof...(I)> make_bodies(std::index_sequence<I...>) {
    return {StaticImageElement{.element = {.kind = ElementKind::static_image,
                                           .bitmap = members[I].body_bitmap,
                                           .gauge = &two_position_controls[I],
                                           .children = body_children[I].data(),
                                           .image_flags = ImageFlag::standard}}...};
}
constinit std::array<StaticImageElement, two_position_control_count> bodies =
    make_bodies(std::make_index_sequence<two_position_control_count>{});

using ElementList = std::array<Element*, 1>;
template <std::size_t... I>
constexpr std::array<ElementList, sizeof...(I)> make_element_lists(std::index_sequence<I...>) {
    return {ElementList{&bodies[I].element}...};
}
constinit std::array<ElementList, two_position_control_count> element_lists =
    make_element_lists(std::make_index_sequence<two_position_control_count>{});

using StateArgument = std::array<TooltipArgument, 1>;
template <std::size_t... I>
constexpr std::array<StateArgument, sizeof...(I)> make_arguments(std::index_sequence<I...>) {
    return {StateArgument{TooltipArgument{.text = on_off_text<I>}}...};
}
constinit std::array<StateArgument, two_position_control_count> state_arguments =
    make_arguments(std::make_index_sequence<two_position_control_count>{});

using SwitchAreas = std::array<MouseArea, 5>;
template <std::size_t I>
constexpr SwitchAreas make_area_list() {
    constexpr const TwoPositionMember& member = members[I];
    return {
        area::whole_gauge(),
        area::tooltip_format(member.tooltip, 1, state_arguments[I].data()),
        area::event(member.box.x, member.box.y, member.box.width, member.box.height,
                    Cursor::hand, member.click_flags, member.event),
        area::close(),
        area::end(),
    };
}
template <std::size_t... I>
constexpr std::array<SwitchAreas, sizeof...(I)> make_area_lists(std::index_sequence<I...>) {
    return {make_area_list<I>()...};
}
constinit std::array<SwitchAreas, two_position_control_count> area_lists =
    make_area_lists(std::make_index_sequence<two_position_control_count>{});

template <std::size_t I>
constexpr GaugeCallback service_of() {
    if constexpr (I < toggle_switch_count) return toggle_switch_service<I>;
    return nullptr;
}
template <std::size_t I>
constexpr GaugeHeader make_header() {
    return {
        .name = members[I].name,
        .elements = element_lists[I].data(),
        .default_width_mm = members[I].width_mm,
        .mouse_areas = area_lists[I].data(),
        .callback = service_of<I>(),
    };
}
template <std::size_t... I>
constexpr std::array<GaugeHeader, sizeof...(I)> make_headers(std::index_sequence<I...>) {
    return {make_header<I>()...};
}

}  // namespace

constinit std::array<GaugeHeader, two_position_control_count> two_position_controls =
    make_headers(std::make_index_sequence<two_position_control_count>{});

}  // namespace kestrel::gauges
