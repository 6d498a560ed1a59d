// Landing gear and flaps: the gear lever, one position lamp for each gear leg,
// the green gear-down light, the flaps position dial and the amber flaps light.
// The host owns the gear and the flaps; these gauges show them, and the gear
// lever's click area makes the host send its gear toggle by itself.
#include <cmath>
#include <cstdint>

#include "gauges/toolkit/element_value.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::read_variable;


// The test is strict: a lever reading of exactly 8192 still counts as up.
constexpr double lever_down_above = 8192;
// Also strict, so 9.9 shows UP while 10 already counts as in transit. Together with the next limit
// it leaves 10 to 16300, both ends included, to the barber pole.
constexpr double leg_up_below = 10;
// Down and locked for the leg indicators; the gear-down light takes 16300 itself.
constexpr double leg_locked_above = 16300;
// Exactly 20 volts counts as no power. Only the leg lamps test the bus voltage themselves; the two
// lights rely on their failure records.
constexpr double gear_unpowered_at_or_below = 20;  // volts
// The lag is counted in updates, not in seconds, so a faster update rate settles the needle
// sooner. It must stay above 0 and at most 1: at 0 the needle would never move, and at 1 there
// would be no smoothing.
constexpr double flap_lag = 0.125;  // the part of the gap the needle closes each update

// One copy serves the whole module, not one for each gauge instance. The picture and needle
// callbacks write it, and nothing here resets it, so its values carry over from one update to the
// next.
struct GearFlapsState {
    std::int32_t lever_text_up = 1;  // 1: the lever's tooltip says "up", 0: "down"
    // In the units of the flap marks. Starting at 0 makes the needle climb from UP when the flaps
    // are already extended at the first update.
    double smoothed_flaps = 0;       // what the flaps needle shows
};
GearFlapsState gear_flaps;

// ---- Callbacks

double gear_lever_picture(Element* lever) {
    const bool down = icon_value(lever) > lever_down_above;
    // The tooltip callback gets no element to read, so the position is left for it here. Picture
    // and text come from the same test and cannot disagree: 8192 gives image 0 and "up", 8193
    // gives image 1 and "down".
    gear_flaps.lever_text_up = down ? 0 : 1;
    return down ? 1 : 0;
}

// Reports the position found by the last gear_lever_picture call, or "up" if there has been none.
// Both results are string literals, so the pointer stays valid after the return.
const char* gear_lever_text(TooltipArgument*) { return gear_flaps.lever_text_up ? "up" : "down"; }

// 0 barber pole (no power, or the leg in transit), 1 UP, 2 down and locked.
double gear_leg_picture(Element* lamp) {
    // Power is tested before the leg, so a dead bus hides even a locked gear: 20 volts with the
    // leg at 16383 gives the barber pole, not image 2.
    if (read_variable(token::bus_volts) <= gear_unpowered_at_or_below) return 0;
    const double leg = icon_value(lamp);
    // With power on, 9 gives image 1, 10 and 16300 fall through both tests to the barber pole, and
    // 16301 gives image 2.
    if (leg < leg_up_below) return 1;
    if (leg > leg_locked_above) return 2;
    return 0;
}

// Lit (image 0) when both main legs are down; the nose leg plays no part.
double gear_down_light(Element*) {
    // The element's own source is the nose leg, so both main legs are read by token instead of
    // through icon_value.
    const bool left_down = read_variable(token::left_gear_extension) >= leg_locked_above;
    const bool right_down = read_variable(token::right_gear_extension) >= leg_locked_above;
    // Both legs at 16300 give 0; one of them at 16299 gives -1, which selects no image and leaves
    // the unlit picture beneath in view.
    return left_down && right_down ? 0 : -1;
}

// The needle closes one eighth of the gap to the flaps each update. A value
// that is not a number (or a sum that overflows) is passed over, so one bad
// reading cannot stop the needle for the rest of the flight.
double smooth_flaps(Element* needle) {
    // With the needle at 0 and the flaps at 8192, successive updates give 1024, 1920 and 2704:
    // each step is an eighth of what remains, so the needle slows as it gets near.
    const double next =
        flap_lag * needle_value(needle) + (1 - flap_lag) * gear_flaps.smoothed_flaps;
    // The test is on the result, before it is stored, because the stored value feeds every later
    // sum. When it fails, the needle holds its previous position.
    if (std::isfinite(next)) gear_flaps.smoothed_flaps = next;
    return gear_flaps.smoothed_flaps;
}

// Brighter with the flap setting; images 0 and 3 are never shown.
double flaps_light(Element* light) {
    // This is the flap lever, not the flap position the needle follows, so the light can change
    // before the needle gets there.
    const double flaps = icon_value(light);
    // The limits must run from highest to lowest, since the first match wins. Lever readings of
    // 4096, 8192, 12288 and 16382 give images 1, 2, 4 and 5. A reading that is not a number fails
    // every test and gives -1.
    if (flaps >= 16000) return 5;
    if (flaps >= 12000) return 4;
    if (flaps >= 8000) return 2;
    if (flaps >= 4000) return 1;
    return -1;
}

// Failure lists are passed without a count; the empty record ends each one and must stay last.
const FailureRecord dark_without_power[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::hide}, {}};
const FailureRecord zero_without_power[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::zero}, {}};
// For the flaps needle: it names the same failure as the two lists above but asks for no action.
const FailureRecord unaffected_by_power[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::none}, {}};
const FailureRecord dark_without_avionics[] = {
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide}, {}};

// ---- Gear_Lever

IconElement gear_lever_handle{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::gear_lever::lever_up,
                .position = {15, 2}, .gauge = &gear_lever, .image_flags = ImageFlag::standard},
    .source = {.token = token::gear_lever},
    .factor = 1.0,
    .image_count = 2,
    .callback = gear_lever_picture,
};
Element* gear_lever_slot_children[] = {&gear_lever_handle.element, nullptr};
StaticImageElement gear_lever_slot{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::gear_lever::slot,
                .gauge = &gear_lever, .children = gear_lever_slot_children,
                .image_flags = ImageFlag::standard}};
// Only the root of the drawing tree is listed; the handle is reached through the slot's children.
Element* gear_lever_elements[] = {&gear_lever_slot.element};

// Fills the single %1!s! of the tooltip below, so the count passed there must match this array.
TooltipArgument gear_lever_arguments[] = {{.text = gear_lever_text}};
// The click box spans x 10 to 36 and y 2 to 172. A click changes nothing in the module: the
// picture moves only once the host's lever variable has changed. The closing entries must stay
// last, in this order.
MouseArea gear_lever_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Landing gear lever (%1!s!)", 1, gear_lever_arguments),
    area::event(10, 2, 26, 170, Cursor::hand, ClickFlag::left | ClickFlag::repeat,
                event::gear_toggle),
    area::close(),
    area::end(),
};

// ---- Gear_Lamp_Front, Gear_Lamp_Left, Gear_Lamp_Right: one a leg, alike but
// for the leg's host variable.

constexpr IconElement leg_lamp(GaugeHeader* gauge, std::int32_t leg_token) {
    return {
        .element = {.kind = ElementKind::icon, .bitmap = bitmap::gear_lamp_front::barber_pole,
                    .gauge = gauge, .failures = dark_without_power,
                    .image_flags = ImageFlag::standard},
        .source = {.token = leg_token},
        .factor = 1.0,
        .image_count = 3,
        .callback = gear_leg_picture,
    };
}
constexpr StaticImageElement leg_disc(GaugeHeader* gauge, Element** children) {
    return {.element = {.kind = ElementKind::static_image,
                        .bitmap = bitmap::gear_lamp_front::barber_pole, .gauge = gauge,
                        .children = children, .image_flags = ImageFlag::standard}};
}

// Only the address of the gauge header is taken, so the header can be defined at the end of the
// file.
IconElement front_leg_lamp = leg_lamp(&gear_lamp_front, token::nose_gear_extension);
// Each leg needs its own list, lamp and disc, because the list points at one particular lamp and
// each element points at its own gauge.
Element* front_leg_disc_children[] = {&front_leg_lamp.element, nullptr};
StaticImageElement front_leg_disc = leg_disc(&gear_lamp_front, front_leg_disc_children);
Element* gear_lamp_front_elements[] = {&front_leg_disc.element};
// Help text only, with no event area, so clicks on the lamp send nothing.
MouseArea gear_lamp_front_areas[] = {area::whole_gauge(text::gear_position_light_help),
                                     area::close(), area::end()};

// The gear-down light reads this same variable, so at 12000 the lamp shows the barber pole and the
// light is out.
IconElement left_leg_lamp = leg_lamp(&gear_lamp_left, token::left_gear_extension);
Element* left_leg_disc_children[] = {&left_leg_lamp.element, nullptr};
StaticImageElement left_leg_disc = leg_disc(&gear_lamp_left, left_leg_disc_children);
Element* gear_lamp_left_elements[] = {&left_leg_disc.element};
MouseArea gear_lamp_left_areas[] = {area::whole_gauge(text::gear_position_light_help),
                                    area::close(), area::end()};

IconElement right_leg_lamp = leg_lamp(&gear_lamp_right, token::right_gear_extension);
Element* right_leg_disc_children[] = {&right_leg_lamp.element, nullptr};
StaticImageElement right_leg_disc = leg_disc(&gear_lamp_right, right_leg_disc_children);
Element* gear_lamp_right_elements[] = {&right_leg_disc.element};
MouseArea gear_lamp_right_areas[] = {area::whole_gauge(text::gear_position_light_help),
                                     area::close(), area::end()};

// ---- Gear_Light

IconElement gear_light_lit{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::gear_light::lamp_lit,
                .gauge = &gear_light, .failures = zero_without_power,
                .image_flags = ImageFlag::standard | ImageFlag::light_emitting},
    .source = {.token = token::nose_gear_extension},
    .factor = 1.0,
    .image_count = 1,
    .callback = gear_down_light,
};
Element* gear_light_unlit_children[] = {&gear_light_lit.element, nullptr};
StaticImageElement gear_light_unlit{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::gear_light::lamp_unlit,
                .gauge = &gear_light, .children = gear_light_unlit_children,
                .image_flags = ImageFlag::standard}};
Element* gear_light_elements[] = {&gear_light_unlit.element};

MouseArea gear_light_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Gear down light"),
    area::close(),
    area::end(),
};

// ---- Flaps_Position

NonlinearityEntry flap_marks[] = {
    {.x = 102, .y = 35, .value = 0},       // UP
    {.x = 138, .y = 50, .value = 4096},    // 10
    {.x = 159, .y = 80, .value = 8192},    // 20
    {.x = 160, .y = 117, .value = 12288},  // 30
    {.x = 139, .y = 150, .value = 16382},  // DOWN
};

StaticImageElement flaps_glass{.element = {.kind = ElementKind::static_image,
                                           .bitmap = bitmap::flaps_position::glass,
                                           .gauge = &flaps_position,
                                           .image_flags = ImageFlag::standard}};
Element* flaps_needle_children[] = {&flaps_glass.element, nullptr};
NeedleElement flaps_needle{
    .element = {.kind = ElementKind::needle, .bitmap = bitmap::flaps_position::needle,
                .position = {100, 100}, .offset = {18, 4}, .gauge = &flaps_position,
                .children = flaps_needle_children, .failures = unaffected_by_power,
                .image_flags = ImageFlag::luminous | ImageFlag::moves | ImageFlag::standard},
    .source = {.token = token::flap_position},
    .table = flap_marks,
    .table_entries = 5,
    .callback = smooth_flaps,
};
Element* flaps_face_children[] = {&flaps_needle.element, nullptr};
StaticImageElement flaps_face{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::flaps_position::face,
                .gauge = &flaps_position, .children = flaps_face_children,
                .image_flags = ImageFlag::luminous | ImageFlag::standard}};
Element* flaps_position_elements[] = {&flaps_face.element};

MouseArea flaps_position_areas[] = {area::whole_gauge(text::flaps_position_help), area::close(),
                                    area::end()};

// ---- Flaps_Warning_Light

IconElement flaps_light_lit{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::flaps_warning_light::lamp_brightness_1,
                .gauge = &flaps_warning_light, .failures = dark_without_avionics,
                .image_flags = ImageFlag::standard | ImageFlag::light_emitting},
    .source = {.token = token::flap_lever},
    .factor = 1.0,
    .image_count = 6,
    .callback = flaps_light,
};
Element* flaps_light_unlit_children[] = {&flaps_light_lit.element, nullptr};
StaticImageElement flaps_light_unlit{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::flaps_warning_light::lamp_unlit, .gauge = &flaps_warning_light,
                .children = flaps_light_unlit_children, .image_flags = ImageFlag::standard}};
Element* flaps_warning_light_elements[] = {&flaps_light_unlit.element};

MouseArea flaps_warning_light_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Flaps position light"),
    area::close(),
    area::end(),
};

}  // namespace

// The headers stand outside the unnamed namespace to have external linkage, while the elements and
// areas they point at stay private to this file.
GaugeHeader gear_lever{.name = "Gear_Lever", .elements = gear_lever_elements,
                       .default_width_mm = 47, .mouse_areas = gear_lever_areas};
GaugeHeader gear_lamp_front{.name = "Gear_Lamp_Front", .elements = gear_lamp_front_elements,
                            .default_width_mm = 40, .mouse_areas = gear_lamp_front_areas};
GaugeHeader gear_lamp_left{.name = "Gear_Lamp_Left", .elements = gear_lamp_left_elements,
                           .default_width_mm = 40, .mouse_areas = gear_lamp_left_areas};
GaugeHeader gear_lamp_right{.name = "Gear_Lamp_Right", .elements = gear_lamp_right_elements,
                            .default_width_mm = 40, .mouse_areas = gear_lamp_right_areas};
GaugeHeader gear_light{.name = "Gear_Light", .elements = gear_light_elements,
                       .default_width_mm = 40, .mouse_areas = gear_light_areas};
GaugeHeader flaps_position{.name = "Flaps_Position", .elements = flaps_position_elements,
                           .default_width_mm = 100, .mouse_areas = flaps_position_areas};
GaugeHeader flaps_warning_light{.name = "Flaps_Warning_Light",
                                .elements = flaps_warning_light_elements,
                                .default_width_mm = 80,
                                .mouse_areas = flaps_warning_light_areas};

}  // namespace kestrel::gauges
