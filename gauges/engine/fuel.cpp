// The fuel system: the quantity dial, its spring-loaded left-both-right
// selector, and the low-fuel lamp.
//
// The dial shows both tanks together. A click on the selector's left or right
// half shows that tank alone: the lever stays over for 8 updates of the
// selector, and the dial goes back to both tanks on the selector's 36th update
// after the click. The countdowns run only while the host updates the
// selector. The lamp lights at 200 lb or less in both tanks together.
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

// The gauges count a full tank (unit::full_tank_level) as 531 lb.
constexpr double full_tank_pounds = 531;
constexpr double low_fuel_pounds = 200;

constexpr std::uint16_t switch_click_wave = 10;

constexpr std::int32_t both_tanks = 0;
constexpr std::int32_t left_tank = 1;
constexpr std::int32_t right_tank = 2;

// Updates of the selector from a click until the lever is back in the middle,
// and until the dial shows both tanks again.
constexpr std::int32_t lever_updates = 9;
constexpr std::int32_t selection_updates = 36;

// The fuel gauges' state, one for the module: the selector writes the display
// selection, the dial reads it.
struct FuelDisplayState {
    std::int32_t selection = both_tanks;
    std::int32_t lever_countdown = 0;
    std::int32_t selection_countdown = 0;
    std::int32_t lever_picture = 0;  // 0 middle, 1 left, 2 right
    double displayed_quantity = 0;   // pounds, as the dial last computed it
};
FuelDisplayState fuel_display;
OneSound fuel_selector_sound;  // WAVE 10, the switch click

// The dial's value in pounds: the needle's own variable is the left tank.
double fuel_quantity_needle(Element* element) {
    const double left =
        element ? reinterpret_cast<NeedleElement*>(element)->source.current_value : 0;
    const double right = read_variable(token::fuel_right_tank_level);
    double& quantity = fuel_display.displayed_quantity;
    switch (fuel_display.selection) {
    case left_tank: quantity = full_tank_pounds * left / unit::full_tank_level; break;
    case right_tank: quantity = full_tank_pounds * right / unit::full_tank_level; break;
    default: quantity = (right + left) * full_tank_pounds / unit::full_tank_level; break;
    }
    return quantity;
}

// Each name ends with the blank before the tooltip's opening parenthesis.
const char* tank_name(TooltipArgument*) {
    switch (fuel_display.selection) {
    case left_tank: return "left tank ";
    case right_tank: return "right tank ";
    default: return "both tanks ";
    }
}

double displayed_quantity(TooltipArgument*) { return fuel_display.displayed_quantity; }

std::int32_t select_tank(std::int32_t tank) {
    fuel_display.selection = tank;
    fuel_display.lever_countdown = lever_updates;
    fuel_display.selection_countdown = selection_updates;
    play(fuel_selector_sound);
    return 0;
}

std::int32_t select_left(ClickRecord*, std::uint32_t) { return select_tank(left_tank); }
std::int32_t select_right(ClickRecord*, std::uint32_t) { return select_tank(right_tank); }

// Once per update of the selector: the lever shows the chosen side until its
// countdown runs out, the display selection goes back to both tanks when its
// own does.
double selector_lever(Element*) {
    FuelDisplayState& state = fuel_display;
    if (state.lever_countdown > 0) {
        state.lever_picture = state.selection;
        if (--state.lever_countdown <= 0) {
            state.lever_countdown = 0;
            state.lever_picture = 0;
        }
    }
    if (state.selection_countdown > 0) {
        if (--state.selection_countdown <= 0) {
            state.selection_countdown = 0;
            state.selection = both_tanks;
        }
    }
    return state.lever_picture;
}

// An installation puts the lever in the middle and stops the countdowns; the
// display selection stays as it was.
void selector_callback(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    if (service_id == Service::install) {
        fuel_display.lever_countdown = 0;
        fuel_display.selection_countdown = 0;
        fuel_display.lever_picture = 0;
        install_sounds(fuel_selector_sound, extra, {switch_click_wave});
    } else if (service_id == Service::remove) {
        remove_sounds(fuel_selector_sound);
    }
}

double low_fuel_lamp(Element*) {
    const double left = read_variable(token::fuel_left_tank_level);
    const double right = read_variable(token::fuel_right_tank_level);
    return (left + right) * full_tank_pounds / unit::full_tank_level <= low_fuel_pounds ? 1 : -1;
}

// ---- Fuel_Quantity: a dial in pounds, 0 to 1000 on the face.

constexpr FailureRecord fuel_needle_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::freeze},
    {.key = failure_key::instrument_panel, .action = FailureAction::none},
    {},
};

NonlinearityEntry fuel_quantity_scale[] = {
    {89, 258, 0},
    {150, 36, 500},
    {215, 251, 1000},
    {192, 267, 1050},
    {192, 267, 2000},
};

TooltipArgument fuel_quantity_arguments[] = {
    {.text = tank_name},
    {.number = displayed_quantity},
};

constexpr dial::DialMember fuel_quantity_member{
    .name = "Fuel_Quantity",
    .face = bitmap::fuel_quantity::face,
    .needle = bitmap::fuel_quantity::needle,
    .glass = bitmap::fuel_quantity::glass,
    .pivot = {150, 151}, .needle_pivot = {44, 14},
    .token = token::fuel_left_tank_level,
    .scale = fuel_quantity_scale, .scale_entries = std::size(fuel_quantity_scale),
    .callback = fuel_quantity_needle,
    .help_id = 0,
    .tooltip = area::tooltip_format("Fuel quantity %1!s!(%2!d! lbs)", 2, fuel_quantity_arguments),
    .failures = fuel_needle_failures,
};

constinit dial::DialRecords fuel_quantity_records =
    dial::dial_records(fuel_quantity_member, fuel_quantity_records, fuel_quantity);

// ---- Fuel_Qty_Switch: the lever over its plate.

constexpr FailureRecord selector_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::zero},
    {},
};

extern IconElement selector_lever_icon;

Element* selector_plate_children[] = {&selector_lever_icon.element, nullptr};
StaticImageElement selector_plate{.element = {.kind = ElementKind::static_image,
                                              .bitmap = bitmap::fuel_qty_switch::plate,
                                              .gauge = &fuel_qty_switch,
                                              .children = selector_plate_children,
                                              .image_flags = ImageFlag::standard}};
IconElement selector_lever_icon{.element = {.kind = ElementKind::icon,
                                            // lever_middle, then lever_left and lever_right
                                            .bitmap = bitmap::fuel_qty_switch::lever_middle,
                                            .position = {17, 7},
                                            .gauge = &fuel_qty_switch,
                                            .failures = selector_failures,
                                            .image_flags = ImageFlag::standard},
                                .factor = 1.0,
                                .image_count = 3,
                                .callback = selector_lever};
Element* selector_elements[] = {&selector_plate.element};

MouseArea selector_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Fuel quantity display switch (Left-Both-Right)"),
    area::routine(0, 0, 40, 47, Cursor::hand, ClickFlag::left, select_left),
    area::routine(40, 0, 40, 47, Cursor::hand, ClickFlag::left, select_right),
    area::close(),
    area::end(),
};

// ---- Low_Fuel_Light: the lit lamp over the unlit one.

constexpr FailureRecord low_fuel_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::hide},
    {},
};

extern IconElement low_fuel_lit;

Element* low_fuel_base_children[] = {&low_fuel_lit.element, nullptr};
StaticImageElement low_fuel_base{.element = {.kind = ElementKind::static_image,
                                             .bitmap = bitmap::low_fuel_light::lamp_unlit,
                                             .gauge = &low_fuel_light,
                                             .children = low_fuel_base_children,
                                             .image_flags = ImageFlag::standard}};
IconElement low_fuel_lit{.element = {.kind = ElementKind::icon,
                                     .bitmap = bitmap::low_fuel_light::lamp_unlit,  // then lamp_lit
                                     .gauge = &low_fuel_light,
                                     .failures = low_fuel_failures,
                                     .image_flags = ImageFlag::light_emitting |
                                                    ImageFlag::standard},
                         .factor = 1.0,
                         .image_count = 2,
                         .callback = low_fuel_lamp};
Element* low_fuel_elements[] = {&low_fuel_base.element};

MouseArea low_fuel_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Low fuel level warning light (<200 lbs)"),
    area::close(),
    area::end(),
};

}  // namespace

constinit GaugeHeader fuel_quantity =
    dial::dial_header(fuel_quantity_member, fuel_quantity_records);
GaugeHeader fuel_qty_switch{.name = "Fuel_Qty_Switch", .elements = selector_elements,
                            .default_width_mm = 30, .mouse_areas = selector_areas,
                            .callback = selector_callback};
GaugeHeader low_fuel_light{.name = "Low_Fuel_Light", .elements = low_fuel_elements,
                           .default_width_mm = 25, .mouse_areas = low_fuel_areas};

}  // namespace kestrel::gauges
