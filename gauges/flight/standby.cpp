// The standby instruments, which need neither radios nor gyros: the g-meter
// with its two memory needles, the two strip compasses and the outside air
// thermometer. Only the g-meter has code: its memories keep the lowest and
// the highest load factor until the pilot presses the reset button. The
// memories are one record for every g-meter placed.
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

// Both values start at 0, so until the first reset the lowest is never above 0 and the highest
// never below it. The two memory callbacks widen the range, and reset_memories collapses it to a
// single value.
struct GMemory {
    double lowest = 0;  // in the units of the load factor
    double highest = 0;
};
GMemory g_memory;

// The cast holds only for an Element that is the first member of a NeedleElement, so attach the
// callbacks that use this to needles alone.
double load_factor(Element* element) {
    return reinterpret_cast<NeedleElement*>(element)->source.current_value;
}

// The memory advances only when this callback runs for its needle. From a lowest of 0, readings of
// 600, -300 and 100 return 0, -300 and -300. A reading that is not a number fails the comparison
// and leaves the memory alone.
double lowest_memory(Element* element) {
    if (double now = load_factor(element); now < g_memory.lowest) g_memory.lowest = now;
    return g_memory.lowest;
}

// Mirror of lowest_memory: from a highest of 0, readings of 600, 900 and 700 return 600, 900 and
// 900.
double highest_memory(Element* element) {
    if (double now = load_factor(element); now > g_memory.highest) g_memory.highest = now;
    return g_memory.highest;
}

// A click brings no needle with it, so the load factor is read through a variable of its own,
// which must be refreshed before its value is used.
std::int32_t reset_memories(ClickRecord*, std::uint32_t) {
    HostVariable now{.token = token::load_factor_624ths_g};
    host_access::refresh(now);
    // Starting from the present load rather than 0 lets the lowest needle record a minimum that is
    // still positive. Both memory needles then meet at the live reading and part again as the load
    // changes.
    g_memory.lowest = g_memory.highest = now.current_value;
    return 0;
}

// ---- Accelerometer, in drawing order.

constexpr std::uint32_t face_flags = ImageFlag::standard | ImageFlag::luminous;
// Shared by the g needles, the compass strips and the thermometer needle, so a change here reaches
// all of them.
constexpr std::uint32_t needle_flags = ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;
// The list is handed over without a length; keep the empty record last.
constexpr FailureRecord g_needle_failures[] = {
    {.key = failure_key::instrument_panel, .action = FailureAction::none},
    {.key = failure_key::electrical_panel, .action = FailureAction::zero},
    {},
};

// Stops at -5 g and +10 g; 1 g at nine o'clock.
constexpr double g(double value) { return value * unit::load_factor_per_g; }
// Each row pairs a point on the face with a load, in ascending order. The repeated end points make
// the stops: -7 g falls between two rows that both name 146, 147, so the needle stays there.
NonlinearityEntry g_scale[] = {
    {146, 147, g(-10)},
    {146, 147, g(-5)},
    {36, 101, g(1)},
    {161, 126, g(10)},
    {161, 126, g(20)},
};

// Builds all three g needles on one pivot, source and scale, so that they agree wherever their
// values do. The entry count is written by hand and must follow the number of rows in g_scale.
constexpr NeedleElement g_needle(std::int32_t bitmap, UpdateCallback callback, Element** children) {
    return {.element = {.kind = ElementKind::needle, .bitmap = bitmap, .position = {101, 101},
                        .offset = {33, 11}, .gauge = &accelerometer, .children = children,
                        .failures = g_needle_failures, .image_flags = needle_flags},
            .source = {.token = token::load_factor_624ths_g},
            .table = g_scale,
            .table_entries = 5,
            .callback = callback};
}

// Declared ahead because each child list takes the address of an element defined after it.
extern NeedleElement g_pointer, lowest_pointer, highest_pointer;
extern StaticImageElement g_bezel;

Element* g_dial_children[] = {&g_pointer.element, nullptr};
StaticImageElement g_dial{.element = {.kind = ElementKind::static_image,
                                      .bitmap = bitmap::accelerometer::dial,
                                      .gauge = &accelerometer, .children = g_dial_children,
                                      .image_flags = face_flags}};
Element* g_pointer_children[] = {&lowest_pointer.element, nullptr};
NeedleElement g_pointer =
    g_needle(bitmap::accelerometer::load_factor_needle, nullptr, g_pointer_children);
Element* lowest_pointer_children[] = {&highest_pointer.element, nullptr};
NeedleElement lowest_pointer =
    g_needle(bitmap::accelerometer::memory_needle, lowest_memory, lowest_pointer_children);
Element* highest_pointer_children[] = {&g_bezel.element, nullptr};
NeedleElement highest_pointer =
    g_needle(bitmap::accelerometer::memory_needle, highest_memory, highest_pointer_children);
StaticImageElement g_bezel{.element = {.kind = ElementKind::static_image,
                                       .bitmap = bitmap::accelerometer::bezel,
                                       .gauge = &accelerometer,
                                       .image_flags = ImageFlag::standard}};
Element* accelerometer_elements[] = {&g_dial.element};

// The click area starts at the group's own corner and repeats its size, so the help text and the
// reset cover the same square. The first close ends the group, the second the whole gauge.
// Repeated resets while the button is held just take the load of the moment.
MouseArea accelerometer_areas[] = {
    area::whole_gauge(text::accelerometer_help),
    area::group(4, 158, 38, 38, text::load_factor_reset_help),
    area::routine(0, 0, 38, 38, Cursor::hand, ClickFlag::left | ClickFlag::repeat,
                  reset_memories),
    area::close(),
    area::close(),
    area::end(),
};

// ---- The two strip compasses: the housing, and the heading strip behind
// its window. Both are declared by the same two builders; they differ in
// their pictures and width.

constexpr FailureRecord compass_failures[] = {
    {.key = failure_key::magnetic_compass, .action = FailureAction::none}, {}};

// The gauge passed here must be the one whose element list holds the housing, and the strip it
// parents must name the same gauge.
constexpr StaticImageElement compass_housing(std::int32_t bitmap, GaugeHeader* gauge,
                                             Element** children) {
    return {.element = {.kind = ElementKind::static_image, .bitmap = bitmap, .gauge = gauge,
                        .children = children, .image_flags = ImageFlag::standard}};
}

// The strip's left end stands for 360 degrees and its right end for 0, so the
// strip moves right as the heading grows.
constexpr MovingImageElement compass_strip(std::int32_t bitmap, GaugeHeader* gauge) {
    // On an even strip, heading 90 lies three quarters of the way from the left end. The vertical
    // axis has no source and equal limits, which keeps the strip level.
    return {
        .element = {.kind = ElementKind::moving_image,
                    .bitmap = bitmap,
                    .gauge = gauge,
                    .failures = compass_failures,
                    .image_flags = needle_flags},
        .x = {.source = {.token = token::magnetic_compass_degrees}, .minimum = 360, .maximum = 0},
        .y = {.minimum = 360, .maximum = 360}};
}

// Each housing's child list needs its strip's address before the strip is defined.
extern MovingImageElement whiskey_strip, magnetic_strip;

Element* whiskey_housing_children[] = {&whiskey_strip.element, nullptr};
StaticImageElement whiskey_housing =
    compass_housing(bitmap::whiskey_compass::housing, &whiskey_compass, whiskey_housing_children);
MovingImageElement whiskey_strip =
    compass_strip(bitmap::whiskey_compass::heading_strip, &whiskey_compass);
Element* whiskey_elements[] = {&whiskey_housing.element};

Element* magnetic_housing_children[] = {&magnetic_strip.element, nullptr};
StaticImageElement magnetic_housing =
    compass_housing(bitmap::magnetic_compass::housing, &magnetic_compass,
                    magnetic_housing_children);
MovingImageElement magnetic_strip =
    compass_strip(bitmap::magnetic_compass::heading_strip, &magnetic_compass);
Element* magnetic_elements[] = {&magnetic_housing.element};

// Both compasses take the same tooltip text, so rewording it changes both.
MouseArea whiskey_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::magnetic_compass_tooltip),
    area::close(),
    area::end(),
};
MouseArea magnetic_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::magnetic_compass_tooltip),
    area::close(),
    area::end(),
};

// ---- OAT_Indicator, in drawing order.

// Stops at -70 and +50 degrees Celsius.
NonlinearityEntry temperature_scale[] = {
    {70, 200, -80},
    {70, 200, -70},
    {157, 32, 0},
    {166, 200, 50},
    {166, 200, 60},
};

extern NeedleElement oat_needle;
extern StaticImageElement oat_bezel;

Element* oat_dial_children[] = {&oat_needle.element, nullptr};
StaticImageElement oat_dial{.element = {.kind = ElementKind::static_image,
                                        .bitmap = bitmap::oat_indicator::dial,
                                        .gauge = &oat_indicator, .children = oat_dial_children,
                                        .image_flags = face_flags}};
Element* oat_needle_children[] = {&oat_bezel.element, nullptr};
NeedleElement oat_needle{.element = {.kind = ElementKind::needle,
                                     .bitmap = bitmap::oat_indicator::needle,
                                     .position = {115, 115}, .offset = {28, 28},
                                     .gauge = &oat_indicator, .children = oat_needle_children,
                                     .image_flags = needle_flags},
                         .source = {.token = token::outside_air_temperature_celsius},
                         .table = temperature_scale,
                         .table_entries = 5};
StaticImageElement oat_bezel{.element = {.kind = ElementKind::static_image,
                                         .bitmap = bitmap::oat_indicator::bezel,
                                         .gauge = &oat_indicator,
                                         .image_flags = ImageFlag::standard}};
Element* oat_elements[] = {&oat_dial.element};

MouseArea oat_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::outside_air_tooltip),
    area::close(),
    area::end(),
};

}  // namespace

// No gauge callback is needed: drawing the memory needles updates the memories and the mouse area
// resets them.
GaugeHeader accelerometer{.name = "Accelerometer", .elements = accelerometer_elements,
                          .default_width_mm = 100, .mouse_areas = accelerometer_areas};
GaugeHeader whiskey_compass{.name = "Whiskey_Compass", .elements = whiskey_elements,
                            .default_width_mm = 100, .mouse_areas = whiskey_areas};
GaugeHeader magnetic_compass{.name = "Magnetic_Compass", .elements = magnetic_elements,
                             .default_width_mm = 80, .mouse_areas = magnetic_areas};
GaugeHeader oat_indicator{.name = "OAT_Indicator", .elements = oat_elements,
                          .default_width_mm = 100, .mouse_areas = oat_areas};

}  // namespace kestrel::gauges
