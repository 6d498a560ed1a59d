// The electrical system: the guarded three-position master switch, the
// voltmeter and ammeter dials, and the generator warning lamp.
//
// The host owns the battery master and generator switches; Master_Switch
// shows them as one lever (middle all off, down battery, up battery and
// generator), turns a click on a lever band into the one or two host toggles
// that reach that position, and keeps its red cover, which while closed holds
// the lever. A right click on the lever, or any click on the hinge, opens or
// closes the cover.
#include <cstdint>
#include <iterator>

#include "gauges/toolkit/dial.h"
#include "gauges/toolkit/sound_holder.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::read_variable;
using host_access::send_event;

constexpr std::uint16_t switch_click_wave = 10;

// The master switch, one for the module: the cover starts closed when the
// module loads and is never reset by an installation.
struct MasterSwitchState {
    std::int32_t lever_position = 0;  // 0 all off, 1 battery, 2 battery and generator
    std::int32_t cover_closed = 1;
};
OneSound master_switch_sound;  // WAVE 10, the switch click
MasterSwitchState master_switch_state;

// What each lever position asks of the two host switches.
struct LeverPosition {
    bool battery_on;
    bool generator_on;
};
constexpr LeverPosition lever_positions[] = {
    {.battery_on = false, .generator_on = false},
    {.battery_on = true, .generator_on = false},
    {.battery_on = true, .generator_on = true},
};

// Toggles a host switch that is not where it should be. A switch that reads
// neither 0 nor above 0 is left alone.
void bring_switch(std::uint32_t toggle_event, double state, bool on) {
    if (on ? state == 0 : state > 0) send_event(toggle_event);
}

void toggle_cover() {
    master_switch_state.cover_closed = !master_switch_state.cover_closed;
    play(master_switch_sound);
}

// The lever as the host's switches place it: the generator on puts it up
// even with the battery off. A negative or unreadable value keeps it.
double lever_position(Element*) {
    const double battery = read_variable(token::battery_switch);
    const double generator = read_variable(token::generator_switch);
    std::int32_t& position = master_switch_state.lever_position;
    if (battery == 0 && generator == 0)
        position = 0;
    else if (battery > 0 && generator == 0)
        position = 1;
    else if (battery >= 0 && generator > 0)
        position = 2;
    return position;
}

double cover_image(Element*) { return master_switch_state.cover_closed ? 0 : -1; }

// Left: moves the lever to `Position` unless the cover holds it; right: opens
// or closes the cover.
template <std::int32_t Position>
std::int32_t lever_band(ClickRecord*, std::uint32_t flags) {
    const double battery = read_variable(token::battery_switch);
    const double generator = read_variable(token::generator_switch);
    if (flags & ClickFlag::left) {
        if (master_switch_state.cover_closed) return 0;
        bring_switch(event::battery_master_toggle, battery, lever_positions[Position].battery_on);
        bring_switch(event::generator_switch_toggle, generator,
                     lever_positions[Position].generator_on);
        play(master_switch_sound);
        master_switch_state.lever_position = Position;
    } else if (flags & ClickFlag::right) {
        toggle_cover();
    }
    return 0;
}

std::int32_t cover_hinge(ClickRecord*, std::uint32_t flags) {
    if (flags & (ClickFlag::left | ClickFlag::right)) toggle_cover();
    return 0;
}

const char* master_switch_text(TooltipArgument*) {
    const double battery = read_variable(token::battery_switch);
    const double generator = read_variable(token::generator_switch);
    const bool closed = master_switch_state.cover_closed;
    if (battery == 0 && generator == 0) return closed ? "protected and all off" : "all off";
    if (battery > 0 && generator == 0) return closed ? "protected with battery on" : "battery on";
    if (battery > 0 && generator > 0)
        return closed ? "protected with battery and generator on" : "battery and generator on";
    return "off";
}

void master_switch_callback(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    if (service_id == Service::install) {
        std::int32_t& position = master_switch_state.lever_position;
        position = 0;
        if (read_variable(token::battery_switch) > 0) position = 1;
        if (read_variable(token::generator_switch) > 0) position = 2;
        install_sounds(master_switch_sound, extra, {switch_click_wave});
    } else if (service_id == Service::remove) {
        remove_sounds(master_switch_sound);
    }
}

// The generator lamp lights while the generator gives nothing (exactly 0 volts)
// with the engine turning.
double generator_lamp(Element*) {
    return read_variable(token::generator_volts) == 0 && read_variable(token::engine_running) > 0
               ? 0
               : -1;
}

// ---- Master_Switch: the lever over its base, the cover over the lever.

extern IconElement master_lever, master_cover;

Element* master_base_children[] = {&master_lever.element, nullptr};
StaticImageElement master_base{.element = {.kind = ElementKind::static_image,
                                           .bitmap = bitmap::master_switch::lever_off,
                                           .gauge = &master_switch,
                                           .children = master_base_children,
                                           .image_flags = ImageFlag::standard}};
Element* master_lever_children[] = {&master_cover.element, nullptr};
IconElement master_lever{.element = {.kind = ElementKind::icon,
                                     // lever_off in the middle, then lever_battery (down) and
                                     // lever_battery_generator (up)
                                     .bitmap = bitmap::master_switch::lever_off,
                                     .gauge = &master_switch,
                                     .children = master_lever_children,
                                     .image_flags = ImageFlag::standard},
                         .factor = 1.0,
                         .image_count = 3,
                         .callback = lever_position};
IconElement master_cover{.element = {.kind = ElementKind::icon,
                                     .bitmap = bitmap::master_switch::cover,
                                     .gauge = &master_switch,
                                     .image_flags = ImageFlag::standard},
                         .factor = 1.0,
                         .image_count = 1,
                         .callback = cover_image};
Element* master_elements[] = {&master_base.element};

TooltipArgument master_tooltip_arguments[] = {
    {.text = master_switch_text},
};

MouseArea master_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Master switch (%1!s!)", 1, master_tooltip_arguments),
    area::routine(0, 24, 54, 24, Cursor::hand, ClickFlag::left | ClickFlag::right, lever_band<0>),
    area::routine(0, 48, 54, 24, Cursor::hand, ClickFlag::left | ClickFlag::right, lever_band<1>),
    area::routine(0, 0, 54, 24, Cursor::hand, ClickFlag::left | ClickFlag::right, lever_band<2>),
    area::routine(0, 72, 54, 48, Cursor::hand, ClickFlag::left | ClickFlag::right, cover_hinge),
    area::close(),
    area::end(),
};

// ---- Voltmeter and Ammeter: dials of the bus voltage and of the DC load.

// Volts: 0 to 30.
NonlinearityEntry voltmeter_scale[] = {
    {43, 92, -1},
    {43, 92, 0},
    {103, 67, 15},
    {163, 91, 30},
    {163, 91, 30},
};

// Amperes: the needle goes on down the left side to -15 but stops at +10.
NonlinearityEntry ammeter_scale[] = {
    {41, 80, -15},
    {41, 50, -10},
    {76, 39, 0},
    {111, 50, 10},
    {111, 50, 15},
};

constexpr dial::DialMember voltmeter_member{
    .name = "Voltmeter",
    .face = bitmap::voltmeter::face,
    .needle = bitmap::voltmeter::needle,
    .glass = bitmap::voltmeter::glass,
    .pivot = {104, 158}, .needle_pivot = {0, 4},
    .token = token::bus_volts,
    .scale = voltmeter_scale, .scale_entries = std::size(voltmeter_scale),
    .callback = nullptr,
    .help_id = 0,
    .tooltip = area::tooltip_text(text::voltmeter_tooltip),
};
constexpr dial::DialMember ammeter_member{
    .name = "Ammeter",
    .face = bitmap::ammeter::face,
    .needle = bitmap::ammeter::needle,
    .glass = bitmap::ammeter::glass,
    .pivot = {76, 92}, .needle_pivot = {0, 4},
    .token = token::electrical_load_amps,
    .scale = ammeter_scale, .scale_entries = std::size(ammeter_scale),
    .callback = nullptr,
    .help_id = 0,
    .tooltip = area::tooltip_text(text::ammeter_tooltip),
};

constinit dial::DialRecords voltmeter_records =
    dial::dial_records(voltmeter_member, voltmeter_records, voltmeter);
constinit dial::DialRecords ammeter_records =
    dial::dial_records(ammeter_member, ammeter_records, ammeter);

// ---- Generator_Light: the lit lamp over the unlit one.

constexpr FailureRecord generator_lamp_failures[] = {
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide},
    {},
};

extern IconElement generator_lit;

Element* generator_unlit_children[] = {&generator_lit.element, nullptr};
StaticImageElement generator_unlit{.element = {.kind = ElementKind::static_image,
                                               .bitmap = bitmap::generator_light::lamp_unlit,
                                               .gauge = &generator_light,
                                               .children = generator_unlit_children,
                                               .image_flags = ImageFlag::standard}};
IconElement generator_lit{.element = {.kind = ElementKind::icon,
                                      .bitmap = bitmap::generator_light::lamp_lit,
                                      .gauge = &generator_light,
                                      .failures = generator_lamp_failures,
                                      .image_flags = ImageFlag::standard},
                          .source = {.token = token::generator_warning},
                          .factor = 1.0,
                          .image_count = 1,
                          .callback = generator_lamp};
Element* generator_elements[] = {&generator_unlit.element};

MouseArea generator_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::generator_light_tooltip),
    area::close(),
    area::end(),
};

}  // namespace

constinit GaugeHeader voltmeter = dial::dial_header(voltmeter_member, voltmeter_records);
constinit GaugeHeader ammeter = dial::dial_header(ammeter_member, ammeter_records);
GaugeHeader master_switch{.name = "Master_Switch", .elements = master_elements,
                          .default_width_mm = 20, .mouse_areas = master_areas,
                          .callback = master_switch_callback};
GaugeHeader generator_light{.name = "Generator_Light", .elements = generator_elements,
                            .default_width_mm = 30, .mouse_areas = generator_areas};

}  // namespace kestrel::gauges
