// The RMI: a compass card turning with the heading under two bearing
// pointers, the double pointer showing the VOR 2 bearing and the single
// pointer the VOR 1 or the ADF bearing, as the VOR1/ADF switch chooses
// (RmiPointerSource, defined here).
//
// The receivers are the host's; whether each radio is switched on is the
// module's (RadioPowerFlags), and a pointer parks while its radio is off or
// has no bearing. A parked pointer stands at 90, a quarter turn from the top
// of its scale.
//
// The pictures are 300 x 300 compositions; positions, pivots and scale points
// are pixels of that square, (0, 0) at the top left, y downwards. Every
// element is the only child of the one before it.
#include <cstdint>
#include <iterator>

#include "gauges/flight/rmi_pointer_source.h"
#include "gauges/radios/radio_power.h"
#include "kestrel/host_vocabulary.h"
#include "kestrel/numbers.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {

RmiPointerSource rmi_pointer_source;

namespace {

using numbers::to_int32;

constexpr double parked = 90;

// Bit 0x80 of a receiver's bearing status word means no usable bearing.
constexpr std::int32_t no_bearing_bit = 0x80;

constexpr std::uint32_t face_flags = ImageFlag::standard | ImageFlag::luminous;
constexpr std::uint32_t pointer_flags =
    ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;

// ---- Callbacks

bool no_bearing(std::int32_t status_token) {
    return (to_int32(host_access::read_variable(status_token)) & no_bearing_bit) != 0;
}

// The double pointer shows the VOR 2 bearing, its own host variable, parked
// while NAV 2 is off or has no bearing.
double vor2_bearing(Element* element) {
    if (radio_power.nav2 == 0) return parked;
    if (no_bearing(token::vor2_bearing_status)) return parked;
    return reinterpret_cast<NeedleElement*>(element)->source.current_value;
}

// The single pointer follows the bearing the selector chooses. It switches its
// own host variable; the host reads the new one from the next update on.
double selected_bearing(Element* element) {
    auto* pointer = reinterpret_cast<NeedleElement*>(element);
    if (rmi_pointer_source.shows_vor1 == 0) {
        pointer->source.token = token::adf_bearing_degrees;
        return radio_power.adf == 0 ? parked : pointer->source.current_value;
    }
    pointer->source.token = token::vor1_bearing_degrees;
    if (radio_power.nav1 == 0) return parked;
    if (no_bearing(token::vor1_bearing_status)) return parked;
    return pointer->source.current_value;
}

// ---- Records

extern SpriteElement rmi_card;
extern NeedleElement vor2_pointer;
extern NeedleElement single_pointer;
extern StaticImageElement rmi_bezel;

Element* rmi_case_children[] = {&rmi_card.element, nullptr};
StaticImageElement rmi_case{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::rmi::instrument_case,
                .gauge = &rmi,
                .children = rmi_case_children,
                .image_flags = face_flags},
};

constexpr FailureRecord rmi_card_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::freeze},
    {.key = failure_key::heading_indicator, .action = FailureAction::none},
    {},
};
Element* rmi_card_children[] = {&vor2_pointer.element, nullptr};
SpriteElement rmi_card{
    .element = {.kind = ElementKind::sprite,
                .bitmap = bitmap::rmi::compass_card,
                .position = {44, 20},
                .offset = {149, 150},
                .gauge = &rmi,
                .children = rmi_card_children,
                .failures = rmi_card_failures,
                .image_flags = pointer_flags},
    .x = {.scale = 1},
    .y = {.scale = 1},
    .rotation = {.source = {.token = token::heading_degrees}, .scale = 1},
};

// Both pointers: 0 up, to the top of the card; 90 a quarter turn from it.
NonlinearityEntry bearing_scale[] = {
    {.x = 149, .y = 50, .value = 0},
    {.x = 149, .y = 250, .value = 180},
};

constexpr FailureRecord vor2_pointer_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::freeze},
    {.key = failure_key::nav2_receiver, .action = FailureAction::none},
    {.key = failure_key::electrical_avionics, .action = FailureAction::none},
    {},
};
Element* vor2_pointer_children[] = {&single_pointer.element, nullptr};
NeedleElement vor2_pointer{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::rmi::double_pointer,
                .position = {149, 150},
                .offset = {94, 18},
                .gauge = &rmi,
                .children = vor2_pointer_children,
                .failures = vor2_pointer_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::vor2_bearing_degrees},
    .table = bearing_scale,
    .table_entries = std::size(bearing_scale),
    .callback = vor2_bearing,
};

constexpr FailureRecord single_pointer_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::freeze},
    {.key = failure_key::adf_receiver, .action = FailureAction::none},
    {.key = failure_key::nav_receivers, .action = FailureAction::none},
    {.key = failure_key::electrical_avionics, .action = FailureAction::none},
    {},
};
Element* single_pointer_children[] = {&rmi_bezel.element, nullptr};
NeedleElement single_pointer{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::rmi::single_pointer,
                .position = {149, 150},
                .offset = {95, 13},
                .gauge = &rmi,
                .children = single_pointer_children,
                .failures = single_pointer_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::vor1_bearing_degrees},
    .table = bearing_scale,
    .table_entries = std::size(bearing_scale),
    .callback = selected_bearing,
};

StaticImageElement rmi_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::rmi::bezel,
                .gauge = &rmi,
                .image_flags = ImageFlag::standard},
};

Element* rmi_elements[] = {&rmi_case.element};

MouseArea rmi_areas[] = {
    area::whole_gauge(text::rmi_help),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader rmi{
    .name = "RMI",
    .elements = rmi_elements,
    .default_width_mm = 100,
    .mouse_areas = rmi_areas,
};

}  // namespace kestrel::gauges
