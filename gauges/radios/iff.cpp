// Radio_IFF_XPDR, the control head of the transponder: the four-digit reply
// code on four drums, each digit stepped up or down by the host's events, and
// a rotary knob with a power lamp. The face paints OFF, STBY, LO, ON and
// EMERG, but the knob is an on/off switch kept in the module: switching it
// sends nothing to the host, it only darkens the digits, hides the lamp and
// stops the digit areas.
#include "gauges/radios/tuning.h"
#include "module/catalogue.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

// ---- State

TuningCache iff_tuning;
OneSound iff_sound;

constexpr RadioHead iff{
    .power = &radio_power.iff,
    .cache = &iff_tuning,
    .sound = &iff_sound,
    .wave = 30,
    .refresh = refresh_code,
};

// ---- Callbacks

// Every click turns the knob to the other position, with a click.
std::int32_t power_knob_click(ClickRecord*, std::uint32_t) {
    radio_power.iff = is_on(iff) ? 0 : 1;
    play_click(iff);
    return 0;
}

// ---- Records

constexpr FailureRecord iff_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::hide},
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide},
    {.key = failure_key::transponder, .action = FailureAction::none},
    {},
};

constexpr std::size_t iff_area_count = 21;

// The head's records, in drawing order: each element is the only child of
// the one before it.
struct IffRecords {
    StaticImageElement face;
    MovingImageElement fourth_drum;
    MovingImageElement third_drum;
    MovingImageElement second_drum;
    MovingImageElement first_drum;
    IconElement power_lamp;
    IconElement power_knob;
    Element* top[1];
    Element* children[6][2];
    TooltipArgument arguments[1];
    MouseArea areas[iff_area_count];
};

constexpr std::uint32_t digit_step = ClickFlag::left | ClickFlag::repeat;

// Eleven cells of 19 px (0 to 10); a transponder digit takes 0 to 7.
constinit IffRecords iff_records{
    .face = {.element = {.kind = ElementKind::static_image,
                         .bitmap = bitmap::radio_iff_xpdr::face,
                         .gauge = &radio_iff_xpdr,
                         .children = iff_records.children[0],
                         .image_flags = radio_flags::face}},
    .fourth_drum = {.element = {.kind = ElementKind::moving_image,
                                .bitmap = bitmap::radio_iff_xpdr::digit_drum,
                                .position = {171, 84},
                                .gauge = &radio_iff_xpdr,
                                .children = iff_records.children[1],
                                .failures = iff_failures,
                                .image_flags = radio_flags::moving},
                    .y = {.source = {.token = token::transponder_code_bcd},
                          .minimum = 0,
                          .maximum = 10,
                          .callback = digit_callback<iff, Digit::code_fourth>}},
    .third_drum = {.element = {.kind = ElementKind::moving_image,
                               .bitmap = bitmap::radio_iff_xpdr::digit_drum,
                               .position = {132, 84},
                               .gauge = &radio_iff_xpdr,
                               .children = iff_records.children[2],
                               .failures = iff_failures,
                               .image_flags = radio_flags::moving},
                   .y = {.minimum = 0,
                         .maximum = 10,
                         .callback = digit_callback<iff, Digit::code_third>}},
    .second_drum = {.element = {.kind = ElementKind::moving_image,
                                .bitmap = bitmap::radio_iff_xpdr::digit_drum,
                                .position = {92, 84},
                                .gauge = &radio_iff_xpdr,
                                .children = iff_records.children[3],
                                .failures = iff_failures,
                                .image_flags = radio_flags::moving},
                    .y = {.source = {.token = token::transponder_code_bcd},
                          .minimum = 0,
                          .maximum = 10,
                          .callback = digit_callback<iff, Digit::code_second>}},
    .first_drum = {.element = {.kind = ElementKind::moving_image,
                               .bitmap = bitmap::radio_iff_xpdr::digit_drum,
                               .position = {51, 84},
                               .gauge = &radio_iff_xpdr,
                               .children = iff_records.children[4],
                               .failures = iff_failures,
                               .image_flags = radio_flags::moving},
                   .y = {.source = {.token = token::transponder_code_bcd},
                         .minimum = 0,
                         .maximum = 10,
                         .callback = digit_callback<iff, Digit::code_first>}},
    .power_lamp = {.element = {.kind = ElementKind::icon,
                               .bitmap = bitmap::radio_iff_xpdr::power_lamp,
                               .position = {118, 208},
                               .gauge = &radio_iff_xpdr,
                               .children = iff_records.children[5],
                               .failures = iff_failures,
                               .image_flags = radio_flags::lamp},
                   .image_count = 1,
                   .callback = power_lamp<iff>},
    // Image 0 the knob at off, image 1 at on.
    .power_knob = {.element = {.kind = ElementKind::icon,
                               .bitmap = bitmap::radio_iff_xpdr::power_knob_off,
                               .position = {25, 163},
                               .gauge = &radio_iff_xpdr,
                               .image_flags = radio_flags::face},
                   .image_count = 2,
                   .callback = power_picture<iff>},
    .top = {&iff_records.face.element},
    .children = {{&iff_records.fourth_drum.element, nullptr},
                 {&iff_records.third_drum.element, nullptr},
                 {&iff_records.second_drum.element, nullptr},
                 {&iff_records.first_drum.element, nullptr},
                 {&iff_records.power_lamp.element, nullptr},
                 {&iff_records.power_knob.element, nullptr}},
    .arguments = {{.text = power_argument<iff>}},
    // ---- Mouse areas
    .areas =
        {
            area::whole_gauge(),
            area::group(0, 0, 250, 163),
            area::tooltip_text(text::transponder_tooltip),
            area::close(),
            area::group(103, 163, 147, 117),
            area::tooltip_text(text::transponder_tooltip),
            area::close(),
            area::group(25, 163, 78, 78),
            area::tooltip_format("Transponder (IFF) main switch (%1!s!)", 1, iff_records.arguments),
            area::close(),
            area::routine(25, 163, 78, 78, Cursor::hand, ClickFlag::left, power_knob_click),
            // Each digit: the up area over its upper part and above it, the down
            // area over its lower part and below it.
            area::routine(43, 94, 33, 46, Cursor::decrease, digit_step,
                          step_click<iff, event::transponder_first_dec>),
            area::routine(43, 48, 33, 46, Cursor::increase, digit_step,
                          step_click<iff, event::transponder_first_inc>),
            area::routine(84, 94, 33, 46, Cursor::decrease, digit_step,
                          step_click<iff, event::transponder_second_dec>),
            area::routine(84, 48, 33, 46, Cursor::increase, digit_step,
                          step_click<iff, event::transponder_second_inc>),
            area::routine(125, 94, 33, 46, Cursor::decrease, digit_step,
                          step_click<iff, event::transponder_third_dec>),
            area::routine(125, 48, 33, 46, Cursor::increase, digit_step,
                          step_click<iff, event::transponder_third_inc>),
            area::routine(166, 94, 33, 46, Cursor::decrease, digit_step,
                          step_click<iff, event::transponder_fourth_dec>),
            area::routine(166, 48, 33, 46, Cursor::increase, digit_step,
                          step_click<iff, event::transponder_fourth_inc>),
            area::close(),
            area::end(),
        },
};

}  // namespace

constinit GaugeHeader radio_iff_xpdr =
    radio_header("Radio_IFF_XPDR", iff_records.top, iff_records.areas, radio_gauge_callback<iff>);

}  // namespace kestrel::gauges
