// The three trim controls: the pitch and rudder trim wheels and the aileron
// trim knob. A click on one half sends the host's trim event for that
// direction; the host moves the trim (in radians) and the gauge draws it as a
// pointer on a scale and as the turn of the wheel or knob. Nothing is kept in
// the module.
#include <cmath>
#include <cstdint>

#include "gauges/toolkit/element_value.h"
#include "kestrel/host_vocabulary.h"
#include "kestrel/numbers.h"
#include "module/catalogue.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

constexpr double degrees_per_radian = 57.29577951308232;  // 180 / pi

// A wheel shows three ribbed pictures in turn as the trim moves. The offset
// keeps the remainder's first argument positive for every trim the aircraft
// can take.
constexpr double pitch_wheel_offset = 3.183098861837907;   // 10 / pi radians
constexpr double pitch_wheel_cycle = 0.02617993877991494;  // pi / 120: 1.5 degrees
constexpr double pitch_wheel_step = 0.008726646259971648;  // pi / 360: 0.5 degree
constexpr double rudder_wheel_offset = 5.729577951308232;   // 18 / pi radians
constexpr double rudder_wheel_cycle = 0.01308996938995747;  // pi / 240: 0.75 degree
constexpr double rudder_wheel_step = 0.004363323129985824;  // pi / 720: 0.25 degree

// ---- Callbacks

double wheel_frame(Element* wheel, double offset, double cycle, double step) {
    return numbers::image_or_none(std::fmod(icon_value(wheel) + offset, cycle) / step,
                                  reinterpret_cast<IconElement*>(wheel)->image_count);
}

double pitch_wheel_frame(Element* wheel) {
    return wheel_frame(wheel, pitch_wheel_offset, pitch_wheel_cycle, pitch_wheel_step);
}

double rudder_wheel_frame(Element* wheel) {
    return wheel_frame(wheel, rudder_wheel_offset, rudder_wheel_cycle, rudder_wheel_step);
}

double trim_degrees(Element* pointer) { return needle_value(pointer) * degrees_per_radian; }

double knob_tenths_of_degree(Element* knob) {
    return needle_value(knob) * degrees_per_radian * 10;
}

constexpr std::uint32_t held = ClickFlag::left | ClickFlag::repeat;
constexpr std::uint32_t pointer_flags = ImageFlag::moves | ImageFlag::standard;

// ---- Pitch_Trim_Wheel

SliderElement pitch_pointer{
    .element = {.kind = ElementKind::slider,
                .bitmap = bitmap::pitch_trim_wheel::pointer,
                .position = {60, 76},
                .gauge = &pitch_trim_wheel,
                .image_flags = ImageFlag::standard},
    .y = {.source = {.token = token::elevator_trim_radians},
          .scale = 159.15494309189535},  // 500 / pi
};
Element* pitch_wheel_children[] = {&pitch_pointer.element, nullptr};
IconElement pitch_wheel{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::pitch_trim_wheel::wheel_phase_1,
                .position = {30, 0}, .gauge = &pitch_trim_wheel, .children = pitch_wheel_children,
                .image_flags = ImageFlag::standard},
    .source = {.token = token::elevator_trim_radians},
    .factor = 1.0,
    .image_count = 3,
    .callback = pitch_wheel_frame,
};
Element* pitch_plate_children[] = {&pitch_wheel.element, nullptr};
StaticImageElement pitch_plate{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::pitch_trim_wheel::plate,
                .gauge = &pitch_trim_wheel, .children = pitch_plate_children,
                .image_flags = ImageFlag::standard}};
Element* pitch_trim_wheel_elements[] = {&pitch_plate.element};

MouseArea pitch_trim_wheel_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::elevator_trim_tooltip),
    area::event(30, 0, 23, 77, Cursor::decrease, held, event::elevator_trim_down),
    area::event(30, 77, 23, 77, Cursor::increase, held, event::elevator_trim_up),
    area::close(),
    area::end(),
};

// ---- Aileron_Trim_Wheel: a pointer on an arc under a cover plate, and the
// six-lobed knob over both, turning about the same pivot.

NonlinearityEntry aileron_pointer_marks[] = {  // degrees of trim
    {.x = 14, .y = 51, .value = -10},
    {.x = 61, .y = 33, .value = 0},
    {.x = 109, .y = 50, .value = 10},
};
NonlinearityEntry aileron_knob_turn[] = {  // tenths of a degree: half a turn for 12 degrees
    {.x = 61, .y = 49, .value = 0},
    {.x = 61, .y = 129, .value = 120},
};

NeedleElement aileron_knob{
    .element = {.kind = ElementKind::needle, .bitmap = bitmap::aileron_trim_wheel::knob,
                .position = {61, 89}, .offset = {47, 47}, .gauge = &aileron_trim_wheel,
                .image_flags = pointer_flags},
    .source = {.token = token::aileron_trim_radians},
    .table = aileron_knob_turn,
    .table_entries = 2,
    .callback = knob_tenths_of_degree,
};
Element* aileron_cover_children[] = {&aileron_knob.element, nullptr};
StaticImageElement aileron_cover{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::aileron_trim_wheel::cover_plate, .gauge = &aileron_trim_wheel,
                .children = aileron_cover_children, .image_flags = ImageFlag::standard}};
Element* aileron_pointer_children[] = {&aileron_cover.element, nullptr};
NeedleElement aileron_pointer{
    .element = {.kind = ElementKind::needle, .bitmap = bitmap::aileron_trim_wheel::pointer,
                .position = {61, 89}, .offset = {0, 2}, .gauge = &aileron_trim_wheel,
                .children = aileron_pointer_children, .image_flags = pointer_flags},
    .source = {.token = token::aileron_trim_radians},
    .table = aileron_pointer_marks,
    .table_entries = 3,
    .callback = trim_degrees,
};
Element* aileron_plate_children[] = {&aileron_pointer.element, nullptr};
StaticImageElement aileron_plate{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::aileron_trim_wheel::plate,
                .gauge = &aileron_trim_wheel, .children = aileron_plate_children,
                .image_flags = ImageFlag::standard}};
Element* aileron_trim_wheel_elements[] = {&aileron_plate.element};

MouseArea aileron_trim_wheel_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::aileron_trim_tooltip),
    area::event(14, 42, 47, 94, Cursor::decrease, held, event::aileron_trim_left),
    area::event(61, 42, 47, 94, Cursor::increase, held, event::aileron_trim_right),
    area::close(),
    area::end(),
};

// ---- Rudder_Trim_Wheel

SliderElement rudder_pointer{
    .element = {.kind = ElementKind::slider, .bitmap = bitmap::rudder_trim_wheel::pointer,
                .position = {74, 60}, .gauge = &rudder_trim_wheel,
                .image_flags = ImageFlag::standard},
    .x = {.source = {.token = token::rudder_trim_radians}, .scale = 286.4788975654116},  // 900 / pi
};
Element* rudder_wheel_children[] = {&rudder_pointer.element, nullptr};
IconElement rudder_wheel{
    .element = {.kind = ElementKind::icon, .bitmap = bitmap::rudder_trim_wheel::wheel_phase_1,
                .position = {0, 30}, .gauge = &rudder_trim_wheel, .children = rudder_wheel_children,
                .image_flags = ImageFlag::standard},
    .source = {.token = token::rudder_trim_radians},
    .factor = 1.0,
    .image_count = 3,
    .callback = rudder_wheel_frame,
};
Element* rudder_plate_children[] = {&rudder_wheel.element, nullptr};
StaticImageElement rudder_plate{
    .element = {.kind = ElementKind::static_image, .bitmap = bitmap::rudder_trim_wheel::plate,
                .gauge = &rudder_trim_wheel, .children = rudder_plate_children,
                .image_flags = ImageFlag::standard}};
Element* rudder_trim_wheel_elements[] = {&rudder_plate.element};

MouseArea rudder_trim_wheel_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::rudder_trim_tooltip),
    area::event(0, 30, 77, 23, Cursor::decrease, held, event::rudder_trim_left),
    area::event(77, 30, 77, 23, Cursor::increase, held, event::rudder_trim_right),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader pitch_trim_wheel{.name = "Pitch_Trim_Wheel", .elements = pitch_trim_wheel_elements,
                             .default_width_mm = 17, .mouse_areas = pitch_trim_wheel_areas};
GaugeHeader aileron_trim_wheel{.name = "Aileron_Trim_Wheel",
                               .elements = aileron_trim_wheel_elements, .default_width_mm = 17,
                               .mouse_areas = aileron_trim_wheel_areas};
GaugeHeader rudder_trim_wheel{.name = "Rudder_Trim_Wheel", .elements = rudder_trim_wheel_elements,
                              .default_width_mm = 17, .mouse_areas = rudder_trim_wheel_areas};

}  // namespace kestrel::gauges
