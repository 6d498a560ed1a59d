// The radio altimeter: height above the ground from 0 to 2500 ft on a
// compressed dial, a decision-height marker set with a knob, and a DH lamp.
// Its gauge callback carries the altitude call-outs: while the radio
// altimeter is on, its panel line says s1 and the electrical supply is up,
// a recorded voice calls 2500, 1000, 500, 400, 300, 200, 100, 50, 40, 30, 20
// and 10 ft and the decision height as the aircraft descends through them.
// Radio_Alti_Switch is its power switch; the on/off state lives here, not in
// the host.
//
// Host heights are metres; the dial and the call-outs are whole feet turned
// into metres with 3.28084 ft to the metre.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "gauges/toolkit/sound_holder.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "kestrel/numbers.h"
#include "params/parameter_scanner.h"
#include "resources/bitmap_ids.h"
#include "sound/sound.h"

namespace kestrel::gauges {
namespace {

using unit::feet_per_metre;
constexpr double metres(double feet) { return feet / feet_per_metre; }

constexpr double least_supply_voltage = 20;

// The pointer's zero stands 1.7 m above the host's ground.
constexpr double antenna_height = 1.7;

// Switched on at load; installing Radio_Alti_Switch switches it off. The
// pointer stores the height it computed for the tooltip.
struct RadioAltimeter {
    std::int32_t power = 1;
    double shown_height = 0;  // metres
};
RadioAltimeter radio_altimeter_state;

// ---- The call-out engine.

// A call-out fires when the radio height reaches or crosses `height_m` going
// down.
struct CalloutRow {
    double height_m = 0;
    std::uint16_t wave_id = 0;
    std::int32_t volume = 0;  // hundredths of a decibel
};

constexpr std::int32_t callout_volume = -500;
constexpr std::size_t callout_rows = 13;

// The call-outs in the order they are loaded and offered: the decision
// height, whose height follows the host on every update, then the fixed
// heights, the highest first. Row i plays sound i of the engine's holder.
constexpr std::size_t decision_row = 0;
CalloutRow callout_table[callout_rows] = {
    {.height_m = 0, .wave_id = 1400, .volume = callout_volume},
    {.height_m = metres(2500), .wave_id = 1280, .volume = callout_volume},
    {.height_m = metres(1000), .wave_id = 1290, .volume = callout_volume},
    {.height_m = metres(500), .wave_id = 1300, .volume = callout_volume},
    {.height_m = metres(400), .wave_id = 1310, .volume = callout_volume},
    {.height_m = metres(300), .wave_id = 1320, .volume = callout_volume},
    {.height_m = metres(200), .wave_id = 1330, .volume = callout_volume},
    {.height_m = metres(100), .wave_id = 1340, .volume = callout_volume},
    {.height_m = metres(50), .wave_id = 1350, .volume = callout_volume},
    {.height_m = metres(40), .wave_id = 1360, .volume = callout_volume},
    {.height_m = metres(30), .wave_id = 1370, .volume = callout_volume},
    {.height_m = metres(20), .wave_id = 1380, .volume = callout_volume},
    {.height_m = metres(10), .wave_id = 1390, .volume = callout_volume},
};

// The engine's sounds are held by the Radio_Altimeter instances whose panel
// line asks for call-outs (s1): the first of them loads them, the last one
// removed releases them, and the call-outs are on while one of them is placed.
SoundHolder<callout_rows> callout_sounds;

struct CalloutEngine {
    double previous_height = 0;  // metres
    double smoothed_vs = 0;      // feet per minute, low-pass filtered
    // Its value is the current height.
    HostVariable radio_height{.token = token::radio_height_metres};
    HostVariable decision_height{.token = token::decision_height_metres};
    HostVariable vertical_speed{.token = token::vertical_speed_256ths_mps};
};
CalloutEngine callout_engine;

// Weight of the newest vertical-speed sample in the filter.
constexpr double vs_sample_weight = 0.1;

double current_height() { return callout_engine.radio_height.current_value; }

bool callouts_enabled() { return callout_sounds.placed > 0; }

// Nothing is prepared unless the panel line asks for call-outs; the first
// sound that cannot be had ends the preparation.
void install_callouts(const GaugeHeader* gauge, ExtraWord module_instance) {
    if (!params::read_parameter_flag(gauge)) return;
    if (!hold_sounds(callout_sounds, module_instance)) return;
    if (!device_made(callout_sounds)) return;
    for (std::size_t row = 0; row < callout_rows; ++row) {
        if (!load_sound(callout_sounds, row, callout_table[row].wave_id)) return;
        sound::set_sound_volume(callout_sounds.buffers[row], callout_table[row].volume);
    }
}

// Only an instance that asked for call-outs counts itself off.
void remove_callouts(const GaugeHeader* gauge) {
    if (params::read_parameter_flag(gauge)) remove_sounds(callout_sounds);
}

// A row fires when the height reached or crossed it going down since the last
// update (either end counts), while descending at least as many feet per
// minute as the row's height holds metres, and while its own recording is not
// playing. Written so that a height, rate or row height that is not a number
// fires nothing.
bool offer(std::size_t row) {
    const CalloutEngine& engine = callout_engine;
    const double height = callout_table[row].height_m;
    if (!(current_height() <= height && height <= engine.previous_height)) return false;
    if (!(engine.smoothed_vs <= -height)) return false;
    if (sound::is_sound_playing(callout_sounds.buffers[row])) return false;
    play(callout_sounds, row);
    return true;
}

// Once per host cycle: track the heights and the vertical speed, then start
// at most one call-out, the first in the table's order.
void update_callouts() {
    CalloutEngine& engine = callout_engine;
    engine.previous_height = current_height();
    host_access::refresh(engine.radio_height);
    host_access::refresh(engine.decision_height);
    callout_table[decision_row].height_m = engine.decision_height.current_value;
    host_access::refresh(engine.vertical_speed);
    // A sample that is not a finite number is left out, so that it cannot
    // stay in the filter for good.
    if (double v = engine.vertical_speed.current_value; std::isfinite(v))
        engine.smoothed_vs = (v / unit::vertical_speed_per_mps * feet_per_metre * 60) *
                                 vs_sample_weight +
                             engine.smoothed_vs * (1 - vs_sample_weight);

    if (!radio_altimeter_state.power || !callouts_enabled()) return;
    if (!(host_access::read_variable(token::supply_volts) >= least_supply_voltage)) return;
    for (std::size_t row = 0; row < callout_rows; ++row)
        if (offer(row)) return;
}

// The next update sees no crossing.
void reset_heights() {
    CalloutEngine& engine = callout_engine;
    host_access::refresh(engine.radio_height);
    engine.previous_height = current_height();
}

void callout_engine_service(GaugeHeader* gauge, std::int32_t service_id, ExtraWord extra) {
    switch (service_id) {
    case Service::install: install_callouts(gauge, extra); break;
    case Service::update: update_callouts(); break;
    case Service::remove: remove_callouts(gauge); break;
    case Service::reset_memory: reset_heights(); break;
    default: break;
    }
}

// ---- The dial's callbacks.

double height_pointer(Element* element) {
    double height = reinterpret_cast<NeedleElement*>(element)->source.current_value -
                    antenna_height;
    radio_altimeter_state.shown_height = height;
    return radio_altimeter_state.power ? height : 0;
}

double dh_lamp(Element* element) {
    if (!radio_altimeter_state.power) return -1;
    const auto* lamp = reinterpret_cast<IconElement*>(element);
    return numbers::image_or_none(lamp->source.current_value, lamp->image_count);
}

// The number text holds at most 15 characters; a height beyond them shows the
// largest (or lowest) number they hold.
constexpr std::size_t number_characters = 15;
constexpr double highest_feet = 999999999999999;  // fifteen digits
constexpr double lowest_feet = -99999999999999;   // a sign and fourteen digits

char tooltip_text[48];

const char* tooltip(TooltipArgument*) {
    if (!radio_altimeter_state.power) {
        std::snprintf(tooltip_text, sizeof tooltip_text, "Radio Altimeter (inactive)");
        return tooltip_text;
    }
    double feet = radio_altimeter_state.shown_height * feet_per_metre;
    if (feet > highest_feet) feet = highest_feet;
    if (feet < lowest_feet) feet = lowest_feet;
    char number[number_characters + 1];
    std::snprintf(number, sizeof number, "%.0f", feet);
    std::snprintf(tooltip_text, sizeof tooltip_text, "Radio Altimeter (%s ft)", number);
    return tooltip_text;
}

// ---- Radio_Altimeter, in drawing order.

constexpr std::uint32_t needle_flags = ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;

// The compressed scale, shared by the marker and the pointer. Above 2500 ft
// the pointer creeps on to its stop, which it reaches at 99 999 ft.
NonlinearityEntry height_scale[] = {
    {156, 45, metres(0)},
    {179, 51, metres(50)},
    {205, 65, metres(100)},
    {244, 105, metres(200)},
    {257, 159, metres(300)},
    {235, 211, metres(400)},
    {192, 249, metres(500)},
    {155, 258, metres(1000)},
    {119, 249, metres(1500)},
    {87, 231, metres(2000)},
    {63, 204, metres(2500)},
    {53, 180, metres(99999)},
};

// The knob turns half a turn back and forth between neighbouring heights.
NonlinearityEntry knob_scale[] = {
    {41, 235, metres(0)},
    {41, 285, metres(50)},
    {41, 235, metres(100)},
    {41, 285, metres(200)},
    {41, 235, metres(300)},
    {41, 285, metres(400)},
    {41, 235, metres(500)},
    {41, 285, metres(1000)},
    {41, 235, metres(1500)},
    {41, 285, metres(2000)},
    {41, 235, metres(2500)},
    {41, 235, metres(99999)},
};

constexpr FailureRecord pointer_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::zero}, {}};
constexpr FailureRecord lamp_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::hide}, {}};

extern NeedleElement decision_marker, height_needle, dh_knob;
extern IconElement decision_lamp;
extern StaticImageElement radio_altimeter_bezel;

Element* dial_children[] = {&decision_marker.element, nullptr};
StaticImageElement dial{.element = {.kind = ElementKind::static_image,
                                    .bitmap = bitmap::radio_altimeter::dial,
                                    .gauge = &radio_altimeter, .children = dial_children,
                                    .image_flags = ImageFlag::standard | ImageFlag::luminous}};
Element* decision_marker_children[] = {&height_needle.element, nullptr};
NeedleElement decision_marker{
    .element = {.kind = ElementKind::needle, .bitmap = bitmap::radio_altimeter::decision_marker,
                .position = {152, 151}, .offset = {0, 10}, .gauge = &radio_altimeter,
                .children = decision_marker_children, .image_flags = needle_flags},
    .source = {.token = token::decision_height_metres},
    .table = height_scale,
    .table_entries = std::size(height_scale)};
Element* height_needle_children[] = {&decision_lamp.element, nullptr};
NeedleElement height_needle{
    .element = {.kind = ElementKind::needle, .bitmap = bitmap::radio_altimeter::height_pointer,
                .position = {152, 151}, .offset = {0, 12}, .gauge = &radio_altimeter,
                .children = height_needle_children, .failures = pointer_failures,
                .image_flags = needle_flags},
    .source = {.token = token::radio_height_metres},
    .table = height_scale,
    .table_entries = std::size(height_scale),
    .callback = height_pointer};
Element* decision_lamp_children[] = {&radio_altimeter_bezel.element, nullptr};
IconElement decision_lamp{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::radio_altimeter::dh_lamp_yellow,
                .position = {99, 51}, .gauge = &radio_altimeter, .children = decision_lamp_children,
                .failures = lamp_failures,
                .image_flags = ImageFlag::standard | ImageFlag::light_emitting},
    .source = {.token = token::below_decision_height},
    .factor = 1.0,
    .image_count = 2,
    .callback = dh_lamp};
Element* bezel_children[] = {&dh_knob.element, nullptr};
StaticImageElement radio_altimeter_bezel{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::radio_altimeter::bezel,
                .gauge = &radio_altimeter, .children = bezel_children,
                .image_flags = ImageFlag::standard}};
NeedleElement dh_knob{.element = {.kind = ElementKind::needle,
                                  .bitmap = bitmap::radio_altimeter::dh_knob_index,
                                  .position = {41, 260}, .offset = {25, 25},
                                  .gauge = &radio_altimeter, .image_flags = needle_flags},
                      .source = {.token = token::decision_height_metres},
                      .table = knob_scale,
                      .table_entries = std::size(knob_scale)};
Element* radio_altimeter_elements[] = {&dial.element};

TooltipArgument tooltip_argument[] = {{.text = tooltip}};
constexpr std::uint32_t knob_flags = ClickFlag::left | ClickFlag::repeat;
MouseArea radio_altimeter_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("%1!s!", 1, tooltip_argument),
    area::event(16, 235, 25, 50, Cursor::decrease, knob_flags, event::decision_height_dec),
    area::event(41, 235, 25, 50, Cursor::increase, knob_flags, event::decision_height_inc),
    area::close(),
    area::end(),
};

// ---- Radio_Alti_Switch: its own click sound, and the power it flips.

// Its click sound, one for every switch placed.
OneSound switch_sound;

constexpr std::array<std::uint16_t, 1> switch_click_wave = {10};

void switch_service(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    if (service_id == Service::install) {
        radio_altimeter_state.power = 0;
        install_sounds(switch_sound, extra, switch_click_wave);
    } else if (service_id == Service::remove) {
        remove_sounds(switch_sound);
    }
}

double lever_picture(Element*) { return radio_altimeter_state.power ? 1 : 0; }

std::int32_t power_click(ClickRecord*, std::uint32_t) {
    play(switch_sound);
    radio_altimeter_state.power = radio_altimeter_state.power ? 0 : 1;
    return 0;
}

extern IconElement lever;

Element* plate_children[] = {&lever.element, nullptr};
StaticImageElement plate{.element = {.kind = ElementKind::static_image,
                                     .bitmap = bitmap::radio_alti_switch::plate,
                                     .gauge = &radio_alti_switch, .children = plate_children,
                                     .image_flags = ImageFlag::standard}};
IconElement lever{.element = {.kind = ElementKind::icon,
                              .bitmap = bitmap::radio_alti_switch::lever_off, .position = {10, 34},
                              .gauge = &radio_alti_switch, .image_flags = ImageFlag::standard},
                  .factor = 1.0,
                  .image_count = 2,
                  .callback = lever_picture};
Element* switch_elements[] = {&plate.element};

MouseArea switch_areas[] = {
    area::whole_gauge(),
    area::routine(5, 30, 40, 40, Cursor::hand, ClickFlag::left, power_click),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader radio_altimeter{.name = "Radio_Altimeter", .elements = radio_altimeter_elements,
                            .default_width_mm = 90, .mouse_areas = radio_altimeter_areas,
                            .callback = callout_engine_service};
GaugeHeader radio_alti_switch{.name = "Radio_Alti_Switch", .elements = switch_elements,
                              .default_width_mm = 30, .mouse_areas = switch_areas,
                              .callback = switch_service};

}  // namespace kestrel::gauges
