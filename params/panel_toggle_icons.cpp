// The eighteen panel toggle icons: a 19 x 19 picture with one click area. The
// panel author writes what a click does in the parameter text (o open, c
// close, t toggle a panel window, p view steps); b and h change the picture
// and the tooltip at each installation, a closes a panel window once. Without
// a parameter text a click toggles panel window 0, and the seat icons move
// the seat three steps.
//
// The family is declared once over the member table; each member has records
// of its own, since installation may rewrite its picture and tooltip.
#include <array>
#include <cstddef>
#include <utility>

#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "params/parameter_scanner.h"

namespace kestrel::gauges {
namespace {

using host_access::send_event;
using params::find_parameter_key;
using params::read_panel_identifier;
using params::read_parameter_number;
using params::read_tooltip_id;

constexpr std::uint32_t open_panel_event = event::panel_window_open;
constexpr std::uint32_t close_panel_event = event::panel_window_close;
constexpr std::uint32_t toggle_panel_event = event::panel_window_toggle;
constexpr std::uint32_t view_reset_event = event::view_step_at_zero;
constexpr std::uint32_t view_step_up_event = event::view_step_above_zero;
constexpr std::uint32_t view_step_down_event = event::view_step_below_zero;
constexpr std::uint32_t seat_up_event = event::seat_up;
constexpr std::uint32_t seat_down_event = event::seat_down;

// A p command repeats its event; far more steps than any panel asks for would
// only freeze the host.
constexpr std::int32_t max_view_steps = 1000;

// The pictures b may choose: 100, 110, ..., 270.
constexpr std::int32_t first_picture = 100;
constexpr std::int32_t last_picture = 270;

struct ToggleMember {
    const char* name;
    std::int32_t bitmap;
    std::uint32_t tooltip;
    std::uint32_t fallback_event;  // sent three times after the fallback toggle; 0 for none
};

constexpr ToggleMember members[] = {
    {"Invisible_Toggle", 200, 0, 0},
    {"Radios_Toggle", 120, text::radio_stack_toggle_help, 0},
    {"GPS_Toggle", 130, text::gps_toggle_help, 0},
    {"Throttle_Toggle", 140, text::throttle_quadrant_toggle_help, 0},
    {"Compass_Toggle", 150, text::compass_toggle_help, 0},
    {"Close_Subpanel", 160, 0, 0},
    {"Nav_Instruments_Toggle", 190, 0, 0},
    {"Seat_Up_Toggle", 100, 0, seat_up_event},
    {"Seat_Down_Toggle", 110, 0, seat_down_event},
    {"Landing_View_Toggle", 230, 0, 0},
    {"Left_Taxi_Toggle", 170, 0, 0},
    {"Right_Taxi_Toggle", 180, 0, 0},
    {"Show_Yoke", 210, 0, 0},
    {"Overhead_Toggle", 220, text::overhead_panel_toggle_help, 0},
    {"Electricity_Toggle", 240, 0, 0},
    {"Fuel_Zoom", 250, text::fuel_panel_toggle_help, 0},
    {"ADF_Indicator_Toggle", 260, 0, 0},
    {"VOR_Indicator_Toggle", 270, 0, 0},
};
static_assert(std::size(members) == panel_toggle_icon_count);

constexpr std::size_t fallback_repeats = 3;

bool has_text(const GaugeHeader* gauge) {
    return gauge && gauge->parameters && gauge->parameters[0] != '\0';
}

// Every occurrence of `key`, each read as a panel identifier; a non-negative
// one sends `event` with it.
void send_for_each(const char* text, char key, std::uint32_t event) {
    for (const char* at = find_parameter_key(text, key); at;
         at = find_parameter_key(at + 1, key)) {
        params::PanelIdentifier panel = read_panel_identifier(at + 1);
        if (panel >= 0) send_event(event, static_cast<std::uint32_t>(panel));
    }
}

void send_view_steps(const char* text) {
    const char* at = find_parameter_key(text, 'p');
    if (!at) return;
    std::int32_t steps = read_parameter_number(at + 1);
    if (steps == 0) {
        send_event(view_reset_event);
        return;
    }
    std::uint32_t event = steps > 0 ? view_step_up_event : view_step_down_event;
    std::int64_t count = steps > 0 ? std::int64_t(steps) : -std::int64_t(steps);
    if (count > max_view_steps) count = max_view_steps;
    for (std::int64_t i = 0; i < count; ++i) send_event(event);
}

const ToggleMember* member_of(const GaugeHeader* gauge) {
    for (std::size_t i = 0; i < panel_toggle_icon_count; ++i)
        if (gauge == &panel_toggle_icons[i]) return &members[i];
    return nullptr;
}

std::int32_t toggle_click(ClickRecord* click, std::uint32_t) {
    GaugeHeader* gauge = click ? click->gauge : nullptr;
    if (has_text(gauge)) {
        const char* text = gauge->parameters;
        send_for_each(text, 'o', open_panel_event);
        send_for_each(text, 'c', close_panel_event);
        send_for_each(text, 't', toggle_panel_event);
        send_view_steps(text);
        return 0;
    }
    host_access::toggle_panel_window(0);
    if (const ToggleMember* member = member_of(gauge); member && member->fallback_event)
        for (std::size_t i = 0; i < fallback_repeats; ++i) send_event(member->fallback_event);
    return 0;
}

// b and h, at every installation.
void apply_appearance(GaugeHeader& gauge) {
    const char* text = gauge.parameters;
    if (const char* b = find_parameter_key(text, 'b')) {
        std::int32_t picture = read_parameter_number(b + 1);
        Element* top = gauge.elements ? gauge.elements[0] : nullptr;
        if (!top || picture % 10 != 0 || picture < first_picture || picture > last_picture) return;
        top->bitmap = picture;
    }
    if (const char* h = find_parameter_key(text, 'h'); h && gauge.mouse_areas)
        gauge.mouse_areas[0].text_id = read_tooltip_id(h + 1);
}

void toggle_install(GaugeHeader* gauge, std::int32_t service_id, ExtraWord) {
    if (service_id != Service::install || !gauge) return;
    if (has_text(gauge)) apply_appearance(*gauge);
    if (gauge->user_word != 0) return;
    if (has_text(gauge)) {
        if (const char* a = find_parameter_key(gauge->parameters, 'a')) {
            params::PanelIdentifier panel = read_panel_identifier(a + 1);
            if (panel >= 0) send_event(close_panel_event, static_cast<std::uint32_t>(panel));
        }
    }
    gauge->user_word = 1;
}

// ---- The members' records, one set per member.

template <std::size_t... I>
constexpr std::array<StaticImageElement, sizeof...(I)> make_pictures(std::index_sequence<I...>) {
    return {StaticImageElement{.element = {.kind = ElementKind::static_image,
                                           .bitmap = members[I].bitmap,
                                           .gauge = &panel_toggle_icons[I],
                                           .image_flags = ImageFlag::standard}}...};
}
constinit std::array<StaticImageElement, panel_toggle_icon_count> pictures =
    make_pictures(std::make_index_sequence<panel_toggle_icon_count>{});

template <std::size_t... I>
constexpr std::array<std::array<Element*, 1>, sizeof...(I)> make_element_lists(
    std::index_sequence<I...>) {
    return {std::array<Element*, 1>{&pictures[I].element}...};
}
constinit std::array<std::array<Element*, 1>, panel_toggle_icon_count> element_lists =
    make_element_lists(std::make_index_sequence<panel_toggle_icon_count>{});

using ToggleAreas = std::array<MouseArea, 4>;
constexpr ToggleAreas toggle_areas(std::uint32_t tooltip) {
    return {area::whole_gauge(tooltip),
            area::routine(3, 3, 13, 13, Cursor::hand, ClickFlag::left, toggle_click),
            area::close(), area::end()};
}
template <std::size_t... I>
constexpr std::array<ToggleAreas, sizeof...(I)> make_area_lists(std::index_sequence<I...>) {
    return {toggle_areas(members[I].tooltip)...};
}
constinit std::array<ToggleAreas, panel_toggle_icon_count> area_lists =
    make_area_lists(std::make_index_sequence<panel_toggle_icon_count>{});

template <std::size_t... I>
constexpr std::array<GaugeHeader, sizeof...(I)> make_headers(std::index_sequence<I...>) {
    return {GaugeHeader{.name = members[I].name,
                        .elements = element_lists[I].data(),
                        .default_width_mm = 19,
                        .mouse_areas = area_lists[I].data(),
                        .callback = toggle_install}...};
}

}  // namespace

constinit std::array<GaugeHeader, panel_toggle_icon_count> panel_toggle_icons =
    make_headers(std::make_index_sequence<panel_toggle_icon_count>{});

}  // namespace kestrel::gauges
