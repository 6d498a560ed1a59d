// Speed brake, canopy and arresting hook: the speed brake light, the two
// press-to-test warning lamps (speed brake and canopy unlocked), and the
// canopy and tail-hook levers.
//
// The host offers only a toggle event for the canopy and for the hook, so a
// lever's picture is not read from a lever variable: a click shows the new
// handle position at once, and every 9th update the lever samples its system
// and follows the direction in which it moves.
#include <cstdint>

#include "gauges/toolkit/element_value.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::send_event;


constexpr std::int32_t test_updates = 27;    // a press lights the lens this many updates
constexpr std::int32_t sample_interval = 9;  // updates between two samples of a lever
constexpr double lever_near_open = 0.95;     // of travel: the lever is taken as at its end
constexpr double lever_near_closed = 0.05;

// A warning lamp with a press-to-test lens.
struct PressToTestLamp {
    std::int32_t testing = 0;
    std::int32_t test_countdown = 0;  // updates left in the test
};
PressToTestLamp speed_brake_test;
PressToTestLamp canopy_test;

// A lever whose picture follows the motion of the system it toggles.
struct LeverFollower {
    std::int32_t picture = 0;     // 0 handle at the top, 1 at the bottom
    double sampled_position = 0;  // the system's position at the last sample
    double trend = 0;             // -1, 0 or +1: the motion the last sample found
    std::int32_t sample_countdown = sample_interval;  // updates left to the next sample
};
LeverFollower canopy_follower;
LeverFollower hook_follower;

// ---- Callbacks

// Dark at 7000 or less, lit up to 13000, bright from there.
double speed_brake_picture(Element* light) {
    const double brake = icon_value(light);
    if (brake <= 7000) return -1;
    if (brake < 13000) return 1;
    return 2;
}

// Lit while a test runs, else while the system's value is above `lit_above` (a
// whole number: clang 14, which builds the fuzz targets, takes no floating-point
// template arguments).
template <PressToTestLamp& lamp, std::int32_t lit_above>
double lamp_picture(Element* lens) {
    if (lamp.testing) {
        --lamp.test_countdown;
        if (lamp.test_countdown <= 0) lamp.testing = 0;
        return 1;
    }
    return icon_value(lens) > lit_above ? 1 : -1;
}

// A press (again) lights the lens for the next 27 updates.
template <PressToTestLamp& lamp>
std::int32_t press_to_test(ClickRecord*, std::uint32_t) {
    lamp.test_countdown = test_updates;
    lamp.testing = 1;
    return 0;
}

template <LeverFollower& lever>
double follow_lever(Element* handle) {
    const double position = icon_value(handle);
    if (lever.sample_countdown > 0) --lever.sample_countdown;
    if (lever.sample_countdown == 0) {
        lever.sample_countdown = sample_interval;
        if (position == lever.sampled_position) {
            lever.trend = 0;
        } else if (position > lever.sampled_position) {
            lever.picture = 1;
            lever.trend = 1;
            lever.sampled_position = position;
        } else if (position < lever.sampled_position) {
            lever.picture = 0;
            lever.trend = -1;
            lever.sampled_position = position;
        }
    }
    if (lever.sampled_position >= lever_near_open && lever.trend == 1) lever.picture = 1;
    if (lever.sampled_position <= lever_near_closed && lever.trend == -1) lever.picture = 0;
    return lever.picture;
}

// Either half toggles the system, whatever its state, and shows the handle
// where the pilot put it.
template <LeverFollower& lever, std::uint32_t toggle_event>
std::int32_t lever_up(ClickRecord*, std::uint32_t) {
    send_event(toggle_event, 0);
    lever.picture = 0;
    return 0;
}

template <LeverFollower& lever, std::uint32_t toggle_event>
std::int32_t lever_down(ClickRecord*, std::uint32_t) {
    send_event(toggle_event, 0);
    lever.picture = 1;
    return 0;
}

const FailureRecord zero_without_power[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::zero}, {}};

constexpr std::uint32_t lamp_flags = ImageFlag::standard | ImageFlag::light_emitting;
constexpr std::uint32_t held = ClickFlag::left | ClickFlag::repeat;

// ---- Speed_Brake_Light

IconElement speed_brake_light_lit{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::speed_brake_light::lamp_dark,
                .gauge = &speed_brake_light, .failures = zero_without_power,
                .image_flags = lamp_flags},
    .source = {.token = token::speed_brake_position},
    .factor = 1.0,
    .image_count = 3,
    .callback = speed_brake_picture,
};
Element* speed_brake_light_dark_children[] = {&speed_brake_light_lit.element, nullptr};
StaticImageElement speed_brake_light_dark{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::speed_brake_light::lamp_dark,
                .gauge = &speed_brake_light, .children = speed_brake_light_dark_children,
                .image_flags = ImageFlag::standard}};
Element* speed_brake_light_elements[] = {&speed_brake_light_dark.element};

MouseArea speed_brake_light_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Speed brake deployed light"),
    area::close(),
    area::end(),
};

// ---- Speed_Brake_Lamp and Canopy_Lamp: a labelled panel with a lens that
// lights, and a press-to-test area over the lens. Image 0 of the lens is the
// panel picture again and is never shown.

IconElement speed_brake_lens{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::speed_brake_lamp::panel,
                .position = {41, 64}, .gauge = &speed_brake_lamp, .failures = zero_without_power,
                .image_flags = lamp_flags},
    .source = {.token = token::speed_brake_position},
    .factor = 1.0,
    .image_count = 2,
    .callback = lamp_picture<speed_brake_test, 8000>,
};
Element* speed_brake_panel_children[] = {&speed_brake_lens.element, nullptr};
StaticImageElement speed_brake_panel{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::speed_brake_lamp::panel,
                .gauge = &speed_brake_lamp, .children = speed_brake_panel_children,
                .image_flags = ImageFlag::standard}};
Element* speed_brake_lamp_elements[] = {&speed_brake_panel.element};

MouseArea speed_brake_lamp_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Speed brake warning light"),
    area::routine(41, 64, 32, 32, Cursor::hand, held, press_to_test<speed_brake_test>),
    area::close(),
    area::end(),
};

IconElement canopy_lens{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::canopy_lamp::panel,
                .position = {41, 64}, .gauge = &canopy_lamp, .failures = zero_without_power,
                .image_flags = lamp_flags},
    .source = {.token = token::canopy_open_fraction},
    .factor = 1.0,
    .image_count = 2,
    .callback = lamp_picture<canopy_test, 0>,
};
Element* canopy_panel_children[] = {&canopy_lens.element, nullptr};
StaticImageElement canopy_panel{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::canopy_lamp::panel,
                .gauge = &canopy_lamp, .children = canopy_panel_children,
                .image_flags = ImageFlag::standard}};
Element* canopy_lamp_elements[] = {&canopy_panel.element};

MouseArea canopy_lamp_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Canopy unlocked warning light"),
    area::routine(41, 64, 32, 32, Cursor::hand, held, press_to_test<canopy_test>),
    area::close(),
    area::end(),
};

// ---- Canopy_Lever and Tail_Hook_Lever: a slot and a handle at the top or the
// bottom; the upper half of the slot pushes the handle up, the lower half down.

IconElement canopy_handle{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::canopy_lever::handle_closed,
                .gauge = &canopy_lever, .image_flags = ImageFlag::standard},
    .source = {.token = token::canopy_open_fraction},
    .factor = 1.0,
    .image_count = 2,
    .callback = follow_lever<canopy_follower>,
};
Element* canopy_slot_children[] = {&canopy_handle.element, nullptr};
StaticImageElement canopy_slot{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::canopy_lever::slot,
                .gauge = &canopy_lever, .children = canopy_slot_children,
                .image_flags = ImageFlag::standard}};
Element* canopy_lever_elements[] = {&canopy_slot.element};

MouseArea canopy_lever_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Canopy lever"),
    area::routine(0, 0, 76, 149, Cursor::increase, held,
                  lever_up<canopy_follower, event::canopy_toggle>),
    area::routine(0, 149, 76, 149, Cursor::decrease, held,
                  lever_down<canopy_follower, event::canopy_toggle>),
    area::close(),
    area::end(),
};

IconElement hook_handle{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::tail_hook_lever::handle_up,
                .gauge = &tail_hook_lever, .image_flags = ImageFlag::standard},
    .source = {.token = token::tail_hook_position},
    .factor = 1.0,
    .image_count = 2,
    .callback = follow_lever<hook_follower>,
};
Element* hook_slot_children[] = {&hook_handle.element, nullptr};
StaticImageElement hook_slot{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::tail_hook_lever::slot,
                .gauge = &tail_hook_lever, .children = hook_slot_children,
                .image_flags = ImageFlag::standard}};
Element* tail_hook_lever_elements[] = {&hook_slot.element};

MouseArea tail_hook_lever_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Tailhook lever"),
    area::routine(0, 0, 30, 75, Cursor::increase, held,
                  lever_up<hook_follower, event::tail_hook_toggle>),
    area::routine(0, 75, 30, 75, Cursor::decrease, held,
                  lever_down<hook_follower, event::tail_hook_toggle>),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader speed_brake_light{.name = "Speed_Brake_Light",
                                    .elements = speed_brake_light_elements,
                                    .default_width_mm = 20,
                                    .mouse_areas = speed_brake_light_areas};
GaugeHeader speed_brake_lamp{.name = "Speed_Brake_Lamp", .elements = speed_brake_lamp_elements,
                             .default_width_mm = 40, .mouse_areas = speed_brake_lamp_areas};
GaugeHeader canopy_lever{.name = "Canopy_Lever", .elements = canopy_lever_elements,
                         .default_width_mm = 40, .mouse_areas = canopy_lever_areas};
GaugeHeader tail_hook_lever{.name = "Tail_Hook_Lever", .elements = tail_hook_lever_elements,
                            .default_width_mm = 30, .mouse_areas = tail_hook_lever_areas};
GaugeHeader canopy_lamp{.name = "Canopy_Lamp", .elements = canopy_lamp_elements,
                        .default_width_mm = 40, .mouse_areas = canopy_lamp_areas};

}  // namespace kestrel::gauges
