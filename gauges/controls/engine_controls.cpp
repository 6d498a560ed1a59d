// Engine controls: the magneto selector, the cowl flap switch (the panel's
// and the virtual cockpit's) and the throttle quadrant with its throttle,
// propeller and mixture levers, the dive brake lever and the flap handle.
//
// The host owns every state. The magneto selector is kept from turning past
// BOTH; the cowl flap switch shows for a moment which way the cowl flaps
// move; a lever slot sets its lever to the point clicked or dragged to; and
// the dive brake lever steps between three detents, with its own event for
// each step.
#include <cstdint>

#include "gauges/toolkit/element_value.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "kestrel/numbers.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::read_variable;
using host_access::send_event;

constexpr double magnetos_both = 3;         // OFF 0, R 1, L 2, BOTH 3
constexpr std::int32_t cowl_flap_hold = 6;  // updates a motion stays shown

// The dive brake lever's three detents: OFF, the middle and ON.
constexpr double dive_brake_off_at_most = 100;
constexpr double dive_brake_middle_above = 8000;
constexpr double dive_brake_middle_below = 8600;
constexpr double dive_brake_on_from = 16000;
constexpr std::uint32_t dive_brake_middle = 8192;

struct MagnetoSelector {
    double position = 0;  // as last drawn
};
MagnetoSelector magnetos;

// Which way one cowl flap switch last saw the cowl flaps move.
struct CowlFlapMotion {
    double last_position = 0;
    std::int32_t rising_countdown = 0;  // updates left showing a rise; rests at -1
    std::int32_t falling_countdown = 0;
};
CowlFlapMotion panel_cowl_flaps;
CowlFlapMotion vc_cowl_flaps;

// ---- Callbacks

double magneto_position(Element* selector) {
    magnetos.position = icon_value(selector) + 2 * read_variable(token::left_magneto);
    return numbers::image_or_none(magnetos.position,
                                  reinterpret_cast<IconElement*>(selector)->image_count);
}

std::int32_t turn_magnetos_left(ClickRecord*, std::uint32_t) {
    if (magnetos.position < magnetos_both) send_event(event::magnetos_inc);
    return 0;
}

// 0 middle, 1 toggle down (rising), 2 toggle up (falling).
template <CowlFlapMotion& motion>
double cowl_flap_picture(Element* toggle) {
    const double position = icon_value(toggle);
    if (motion.rising_countdown >= 0) --motion.rising_countdown;
    if (motion.falling_countdown >= 0) --motion.falling_countdown;
    if (position > motion.last_position) {
        motion.rising_countdown = cowl_flap_hold;
        motion.falling_countdown = 0;
    }
    if (position < motion.last_position) {
        motion.falling_countdown = cowl_flap_hold;
        motion.rising_countdown = 0;
    }
    motion.last_position = position;
    if (motion.rising_countdown > 0) return 1;
    if (motion.falling_countdown > 0) return 2;
    return 0;
}

// A lever slot: the top of the slot is 16384, its bottom edge 0. The slot's
// area names the event; a drag calls again with points that may lie beyond
// the slot, which hold the lever at that end.
std::int32_t set_lever(ClickRecord* click, std::uint32_t) {
    if (!click || !click->area || click->area->height <= 0) return 0;
    double fraction = 1 - static_cast<double>(click->y) / click->area->height;
    if (!(fraction > 0)) fraction = 0;
    if (!(fraction < 1)) fraction = 1;
    send_event(click->area->event, numbers::to_uint32(unit::lever_full_travel * fraction));
    return 0;
}

bool in_middle_detent(double lever) {
    return lever > dive_brake_middle_above && lever < dive_brake_middle_below;
}

// One step towards ON: from OFF to the middle, from the middle to ON.
std::int32_t dive_brake_up(ClickRecord*, std::uint32_t) {
    const double lever = read_variable(token::dive_brake_lever);
    if (in_middle_detent(lever)) send_event(event::dive_brakes_full_on);
    if (lever <= dive_brake_off_at_most) send_event(event::dive_brake_set, dive_brake_middle);
    return 0;
}

// One step towards OFF: from ON to the middle, from the middle to OFF.
std::int32_t dive_brake_down(ClickRecord*, std::uint32_t) {
    const double lever = read_variable(token::dive_brake_lever);
    if (in_middle_detent(lever)) send_event(event::dive_brakes_full_off);
    if (lever >= dive_brake_on_from) send_event(event::dive_brake_set, dive_brake_middle);
    return 0;
}

constexpr std::uint32_t held = ClickFlag::left | ClickFlag::repeat;
constexpr std::uint32_t dragged = ClickFlag::left | ClickFlag::drag;

// A lever slot's area: its routine sends the event the area names.
constexpr MouseArea lever_slot(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::uint32_t set_event) {
    MouseArea slot = area::routine(x, y, width, height, Cursor::hand, dragged, set_lever);
    slot.event = set_event;
    return slot;
}

// ---- Magnetos_Switch

IconElement magneto_handle{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::magnetos_switch::handle_off,
                .position = {9, 23}, .gauge = &magnetos_switch, .image_flags = ImageFlag::standard},
    .source = {.token = token::right_magneto},
    .factor = 1.0,
    .image_count = 4,
    .callback = magneto_position,
};
Element* magneto_plate_children[] = {&magneto_handle.element, nullptr};
StaticImageElement magneto_plate{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::magnetos_switch::plate,
                .gauge = &magnetos_switch, .children = magneto_plate_children,
                .image_flags = ImageFlag::standard}};
Element* magnetos_switch_elements[] = {&magneto_plate.element};

MouseArea magnetos_switch_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::magnetos_tooltip),
    area::routine(0, 20, 49, 75, Cursor::increase, held, turn_magnetos_left),
    area::event(50, 20, 49, 75, Cursor::decrease, held, event::magnetos_dec),
    area::close(),
    area::end(),
};

// ---- Cowl_Flaps_Switch and Cowl_Flaps_Switch_VC: the same switch, bare and
// on its placard, each with its own motion record.

IconElement panel_cowl_toggle{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::cowl_flaps_switch::toggle_middle,
                .gauge = &cowl_flaps_switch, .image_flags = ImageFlag::standard},
    .source = {.token = token::cowl_flaps_position},
    .factor = 1.0,
    .image_count = 3,
    .callback = cowl_flap_picture<panel_cowl_flaps>,
};
Element* panel_cowl_body_children[] = {&panel_cowl_toggle.element, nullptr};
StaticImageElement panel_cowl_body{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::cowl_flaps_switch::toggle_middle, .gauge = &cowl_flaps_switch,
                .children = panel_cowl_body_children, .image_flags = ImageFlag::standard}};
Element* cowl_flaps_switch_elements[] = {&panel_cowl_body.element};

MouseArea cowl_flaps_switch_areas[] = {
    area::whole_gauge(text::cowl_flaps_help),
    area::event(0, 0, 45, 22, Cursor::decrease, held, event::cowl_flaps_lower),
    area::event(0, 22, 45, 22, Cursor::increase, held, event::cowl_flaps_raise),
    area::close(),
    area::end(),
};

IconElement vc_cowl_toggle{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::cowl_flaps_switch::toggle_middle,
                .position = {105, 28}, .gauge = &cowl_flaps_switch_vc,
                .image_flags = ImageFlag::standard},
    .source = {.token = token::cowl_flaps_position},
    .factor = 1.0,
    .image_count = 3,
    .callback = cowl_flap_picture<vc_cowl_flaps>,
};
Element* vc_cowl_placard_children[] = {&vc_cowl_toggle.element, nullptr};
StaticImageElement vc_cowl_placard{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::cowl_flaps_switch_vc::placard,
                .gauge = &cowl_flaps_switch_vc, .children = vc_cowl_placard_children,
                .image_flags = ImageFlag::standard}};
Element* cowl_flaps_switch_vc_elements[] = {&vc_cowl_placard.element};

MouseArea cowl_flaps_switch_vc_areas[] = {
    area::whole_gauge(text::cowl_flaps_help),
    area::event(105, 18, 45, 32, Cursor::decrease, held, event::cowl_flaps_lower),
    area::event(105, 50, 45, 32, Cursor::increase, held, event::cowl_flaps_raise),
    area::close(),
    area::end(),
};

// ---- Throttle_Quadrant: each element is the only child of the one before,
// so the chain is also the drawing order. The sliders move up or down their
// slots by the lever's value times their scale, in pixels.

SliderElement throttle_handle{
    .element = {.kind = ElementKind::slider, .bitmap = bitmap::throttle_quadrant::throttle_handle,
                .position = {0, 228}, .gauge = &throttle_quadrant,
                .image_flags = ImageFlag::standard},
    .x = {.scale = 1.0},
    .y = {.source = {.token = token::throttle_lever}, .scale = -228},  // CLOSED to OPEN
};
Element* propeller_knob_children[] = {&throttle_handle.element, nullptr};
SliderElement propeller_knob{
    .element = {.kind = ElementKind::slider, .bitmap = bitmap::throttle_quadrant::propeller_knob,
                .position = {94, 239}, .gauge = &throttle_quadrant,
                .children = propeller_knob_children, .image_flags = ImageFlag::standard},
    .x = {.scale = 1.0},
    .y = {.source = {.token = token::propeller_lever}, .scale = -232},  // DEC to INC
};
Element* mixture_knob_children[] = {&propeller_knob.element, nullptr};
SliderElement mixture_knob{
    .element = {.kind = ElementKind::slider, .bitmap = bitmap::throttle_quadrant::mixture_knob,
                .position = {158, 233}, .gauge = &throttle_quadrant,
                .children = mixture_knob_children, .image_flags = ImageFlag::standard},
    .x = {.scale = 1.0},
    .y = {.source = {.token = token::mixture_lever}, .scale = -202},  // CUT OFF to RICH
};
Element* dive_brake_knob_children[] = {&mixture_knob.element, nullptr};
SliderElement dive_brake_knob{
    .element = {.kind = ElementKind::slider,
                .bitmap = bitmap::throttle_quadrant::dive_brake_knob,
                .position = {249, 105},
                .gauge = &throttle_quadrant,
                .children = dive_brake_knob_children,
                .image_flags = ImageFlag::standard},
    .y = {.source = {.token = token::dive_brake_lever},
          .scale = -0.00640869140625},  // -105 / 16384
};
Element* flap_handle_children[] = {&dive_brake_knob.element, nullptr};
SliderElement flap_handle{
    .element = {.kind = ElementKind::slider, .bitmap = bitmap::throttle_quadrant::flap_handle,
                .position = {229, 156}, .gauge = &throttle_quadrant,
                .children = flap_handle_children, .image_flags = ImageFlag::standard},
    .y = {.source = {.token = token::flap_lever}, .scale = 0.00445556640625},  // 73 / 16384
};
Element* quadrant_children[] = {&flap_handle.element, nullptr};
StaticImageElement quadrant{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::throttle_quadrant::quadrant,
                .gauge = &throttle_quadrant, .children = quadrant_children,
                .image_flags = ImageFlag::standard}};
Element* throttle_quadrant_elements[] = {&quadrant.element};

MouseArea throttle_quadrant_areas[] = {
    area::whole_gauge(),
    area::group(0, 0, 93, 300),
    area::tooltip_text(text::throttle_tooltip),
    area::close(),
    area::group(94, 7, 56, 291),
    area::tooltip_text(text::propeller_tooltip),
    area::close(),
    area::group(158, 31, 54, 267),
    area::tooltip_text(text::mixture_tooltip),
    area::close(),
    area::group(249, 0, 51, 156),
    area::tooltip_text(text::dive_brakes_tooltip),
    area::close(),
    area::group(229, 156, 30, 110),
    area::tooltip_text(text::flaps_tooltip),
    area::close(),
    lever_slot(0, 0, 93, 300, event::throttle_set),
    lever_slot(94, 7, 56, 291, event::propeller_set),
    lever_slot(158, 31, 54, 267, event::mixture_set),
    area::routine(249, 78, 51, 78, Cursor::decrease, ClickFlag::left, dive_brake_down),
    area::routine(249, 0, 51, 78, Cursor::increase, ClickFlag::left, dive_brake_up),
    area::event(229, 156, 30, 55, Cursor::decrease, ClickFlag::left, event::flaps_up_one_detent),
    area::event(229, 211, 30, 55, Cursor::increase, ClickFlag::left, event::flaps_down_one_detent),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader throttle_quadrant{.name = "Throttle_Quadrant", .elements = throttle_quadrant_elements,
                              .default_width_mm = 150, .mouse_areas = throttle_quadrant_areas};
GaugeHeader magnetos_switch{.name = "Magnetos_Switch", .elements = magnetos_switch_elements,
                            .default_width_mm = 36, .mouse_areas = magnetos_switch_areas};
GaugeHeader cowl_flaps_switch{.name = "Cowl_Flaps_Switch", .elements = cowl_flaps_switch_elements,
                              .default_width_mm = 30, .mouse_areas = cowl_flaps_switch_areas};
GaugeHeader cowl_flaps_switch_vc{.name = "Cowl_Flaps_Switch_VC",
                                 .elements = cowl_flaps_switch_vc_elements,
                                 .default_width_mm = 30,
                                 .mouse_areas = cowl_flaps_switch_vc_areas};

}  // namespace kestrel::gauges
