// Radio_ADF, the control head of the direction finder's receiver: five
// digits with a decimal point (thousands, hundreds, tens, units and tenths of
// kHz), two double knobs (hundreds and tens on the left, units and tenths on
// the right) and a selector: off, on, and on with the receiver's tone. Its
// display reads the host on every draw; its hundreds controls keep the
// frequency between the 100s and the 1600s of kHz.
#include <cmath>

#include "gauges/radios/tuning.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::send_event;

// ---- State

TuningCache adf_tuning;
// The constexpr head below stores this object's address, which the language permits only for
// static storage, so it has to stay at namespace scope.
OneSound adf_sound;

// The selector picture: image 0 off, 2 on, 3 on with tone. Image 1, the ANT
// position painted between off and on, is never shown.
namespace Selector {
// The three values are image indexes handed straight to the selector icon, which declares four
// images. Reordering the pictures in the bitmap means changing these constants too.
constexpr std::int32_t off = 0;
constexpr std::int32_t on = 2;
constexpr std::int32_t tone = 3;
}  // namespace Selector

// The module's own record of the selector. The click routines keep the two fields in step:
// position is Selector::tone just when the tone flag is set, and off or on otherwise. The picture
// is drawn from here and not from the host.
struct AdfSelector {
    // Changed by the click routines alone. align_selector only reads it, so the choice outlives a
    // new installation and can be sent to the host again.
    std::int32_t tone = 0;  // the module has switched the host's tone on
    // Holds an image index, not a count of steps: it goes from 0 to 2 when the set is switched on.
    std::int32_t position = Selector::off;
};

// Starts off with no tone; align_selector then derives the position from the power flag and the
// tone record.
AdfSelector adf_selector;

// Declared ahead because the head below needs its address while its body in turn reads the head.
void align_selector();

// It must be constexpr with static storage, since the callback templates below take it as a
// template argument. The tuning events that the COM heads list here are left at their defaults:
// this head's mouse areas name their events themselves through step_click and the two hundreds
// routines.
constexpr RadioHead adf{
    .power = &radio_power.adf,
    .cache = &adf_tuning,
    .sound = &adf_sound,
    .wave = 30,
    .refresh = refresh_adf,
    .first_steps = align_selector,
};

// ---- Callbacks

// At every installation the selector and the host's tone are brought in line
// with the module's own record: tone off first, then on again if the module
// had it on.
void align_selector() {
    // A first choice from the power flag alone; the tone branch below overwrites it, so that test
    // has to come second.
    adf_selector.position = is_on(adf) ? Selector::on : Selector::off;
    // Sent whether or not the tone was on, so that the host starts from a known state. It must go
    // before the on event, or it would cancel the tone just restored.
    send_event(event::adf_tone_off, 0);
    // With the tone recorded, the position goes from 2 to 3 and the host receives off, then on.
    // Without it the host receives off alone.
    if (adf_selector.tone) {
        adf_selector.position = Selector::tone;
        send_event(event::adf_tone_on, 0);
    }
}

// Returns the index as it stands, so the icon shows image 0, 2 or 3.
double selector_picture(Element*) { return adf_selector.position; }

// Switches off power and tone together. Each part acts only if it was on, so a second click on off
// makes no sound and sends nothing.
std::int32_t selector_off_click(ClickRecord*, std::uint32_t) {
    // The click belongs to the power change. Going from tone to off therefore plays it once, as
    // the tone branch below is silent.
    if (is_on(adf)) {
        radio_power.adf = 0;
        play_click(adf);
    }
    // The record is cleared along with the event; if it were left set, the next align_selector
    // would turn the tone on again with the power off.
    if (adf_selector.tone) {
        adf_selector.tone = 0;
        send_event(event::adf_tone_off, 0);
    }
    // Set outside the tests, so the picture is right even when neither part had to change.
    adf_selector.position = Selector::off;
    return 0;
}

// Reached from either side: from off it raises the power, from tone it leaves the power alone and
// drops the tone. Each of these moves plays one click, and a click while already on does nothing.
std::int32_t selector_on_click(ClickRecord*, std::uint32_t) {
    if (!is_on(adf)) {
        radio_power.adf = 1;
        play_click(adf);
    }
    // Unlike the off routine, this branch plays the click itself, because with the power already
    // on the branch above stayed silent.
    if (adf_selector.tone) {
        adf_selector.tone = 0;
        send_event(event::adf_tone_off, 0);
        play_click(adf);
    }
    adf_selector.position = Selector::on;
    return 0;
}

// From off straight to tone the click plays twice: once for power, once for
// the tone.
std::int32_t selector_tone_click(ClickRecord*, std::uint32_t) {
    // Power comes up before the tone, so this position never leaves the tone recorded on a head
    // that is off. From on, this branch is skipped and one click is heard.
    if (!is_on(adf)) {
        radio_power.adf = 1;
        play_click(adf);
    }
    // The test keeps a repeated click on this position from sending the event and playing the
    // sound again.
    if (!adf_selector.tone) {
        adf_selector.tone = 1;
        send_event(event::adf_tone_on, 0);
        play_click(adf);
    }
    // Matches the flag set above, which keeps align_selector and the click routines in agreement
    // on the picture.
    adf_selector.position = Selector::tone;
    return 0;
}

// The thousands and hundreds digits of the frequency the display last read.
double thousands() { return std::floor(adf_tuning.khz / 1000); }
// Takes the thousands off first, so the result is a single digit. For 1650.5 kHz, thousands()
// gives 1, the remainder 650.5 gives 6.505, and the floor is 6. Both helpers return whole numbers
// held as doubles, so the exact comparisons in the click routines hold.
double hundreds() { return std::floor((adf_tuning.khz - 1000 * thousands()) / 100); }

// Up stops once the frequency reaches the 1600s of kHz.
std::int32_t hundreds_up_click(ClickRecord*, std::uint32_t) {
    // Below 1000 kHz the step is passed on whatever the hundreds digit. At 1599 the digits are 1
    // and 5, so one more step goes through; at 1600 the 6 stops it. A refused click sends nothing,
    // and send_if_on adds the condition that the head has power.
    if (thousands() == 0 || (thousands() == 1 && hundreds() < 6))
        send_if_on(adf, event::adf_hundreds_inc);
    return 0;
}

// Down stops below the 200s of kHz.
std::int32_t hundreds_down_click(ClickRecord*, std::uint32_t) {
    // From 1000 kHz up to 1999 a step down is passed on, even with a hundreds digit of 0. Below
    // that the digit must be at least 2: 250 may step down into the 100s, while 199 is refused.
    if (thousands() == 1 || (thousands() == 0 && hundreds() > 1))
        send_if_on(adf, event::adf_hundreds_dec);
    return 0;
}

// Fills %1 in the tooltips from the cache's separate tooltip field, not from the khz field that
// the hundreds limits use.
double frequency_argument(TooltipArgument*) { return adf_tuning.tooltip_value; }

// Fills %2 in the switch tooltip. It asks the host, whereas the selector picture follows the
// module's own record, so the text reports what the host has in effect.
const char* tone_argument(TooltipArgument*) {
    // Only exactly 1.0 reads as on. Both results are string literals, so the pointer stays valid
    // after the return.
    return host_access::read_variable(token::adf_tone) == 1.0 ? "on" : "off";
}

// ---- Records

constexpr FailureRecord adf_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::hide},
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide},
    {.key = failure_key::adf_receiver, .action = FailureAction::none},
    {},
};

// One whole-gauge entry, two tooltip groups of three entries, 19 click areas, and the final close
// and end make 28. Too small a count fails to compile, but too large a one leaves zeroed entries
// after the end, so change it with the list.
constexpr std::size_t adf_area_count = 28;

// The head's records, in drawing order: each element is the only child of
// the one before it.
struct AdfRecords {
    // The root of the chain and the only element in top; everything else hangs from it.
    StaticImageElement face;
    // The outer ring comes before its inner knob in the chain, so the smaller knob is drawn over
    // the ring. Both turn on the same point.
    NeedleElement right_outer_ring;
    NeedleElement right_inner_knob;
    // Turns with the hundreds and shares its bitmap with the right ring; only position, table and
    // callback differ.
    NeedleElement left_outer_ring;
    NeedleElement left_inner_knob;
    // The digits are chained from right to left, tenths first and thousands last.
    MovingImageElement tenths_drum;
    // A fixed icon between the units and the tenths; the four pixels it takes up have no click
    // area.
    IconElement decimal_point;
    MovingImageElement units_drum;
    MovingImageElement tens_drum;
    MovingImageElement hundreds_drum;
    // An icon of two images rather than a drum, as this digit is only 0 or 1 in the range the head
    // tunes. It has no click area; the hundreds controls carry it.
    IconElement thousands_digit;
    IconElement power_lamp;
    // The end of the chain: it is given no child list.
    IconElement selector;
    // Holds just the face, with no null entry after it, unlike the child lists below.
    Element* top[1];
    // Row n holds the element that follows the nth in the chain and a closing nullptr, so 13
    // elements need 12 rows. Putting in a new element means adding a row and shifting the row
    // index in each element after it.
    Element* children[12][2];
    // A quarter turn is 4 steps on the left knob; the right knob's tips lie
    // left of its pivot.
    NonlinearityEntry knob_tables[4][2];
    // The order is fixed by the tooltip texts: %1 is the frequency, %2 the tone and %3 the power.
    // Both tooltips are given the whole array and its count of 3.
    TooltipArgument arguments[3];
    // Groups are opened and closed by entries of the list itself, so each group needs its close,
    // and the end entry must stay last.
    MouseArea areas[adf_area_count];
};

// Measured for the left knob, whose pivot is (54, 77): the tips lie 28 above and 28 below it, half
// a turn for 8 steps. The right knob's pivot is (105, 77), 51 to the right of the tips, so there
// the same 8 steps span only about 57 degrees.
constexpr NonlinearityEntry knob_table[2] = {{.x = 54, .y = 49, .value = 0},
                                             {.x = 54, .y = 105, .value = 8}};

// Used for the knobs and digits, so that holding the button keeps stepping. The selector areas use
// the left flag alone, as its positions are not steps.
constexpr std::uint32_t knob_step = ClickFlag::left | ClickFlag::repeat;

constinit AdfRecords adf_records{
    .face = {.element = {.kind = ElementKind::static_image,
                         .bitmap = bitmap::radio_adf::face,
                         .gauge = &radio_adf,
                         .children = adf_records.children[0],
                         .image_flags = radio_flags::face}},
    .right_outer_ring = {.element = {.kind = ElementKind::needle,
                                     .bitmap = bitmap::radio_adf::outer_knob_ring,
                                     .position = {105, 77},
                                     .offset = {14, 14},
                                     .gauge = &radio_adf,
                                     .children = adf_records.children[1],
                                     .image_flags = radio_flags::moving},
                         .table = adf_records.knob_tables[0],
                         .table_entries = 2,
                         .callback = knob_callback<adf, Knob::adf_units>},
    .right_inner_knob = {.element = {.kind = ElementKind::needle,
                                     .bitmap = bitmap::radio_adf::inner_knob,
                                     .position = {105, 77},
                                     .offset = {8, 8},
                                     .gauge = &radio_adf,
                                     .children = adf_records.children[2],
                                     .image_flags = radio_flags::moving},
                         .table = adf_records.knob_tables[1],
                         .table_entries = 2,
                         .callback = knob_callback<adf, Knob::adf_tenths>},
    .left_outer_ring = {.element = {.kind = ElementKind::needle,
                                    .bitmap = bitmap::radio_adf::outer_knob_ring,
                                    .position = {54, 77},
                                    .offset = {14, 14},
                                    .gauge = &radio_adf,
                                    .children = adf_records.children[3],
                                    .image_flags = radio_flags::moving},
                        .table = adf_records.knob_tables[2],
                        .table_entries = 2,
                        .callback = knob_callback<adf, Knob::adf_hundreds>},
    .left_inner_knob = {.element = {.kind = ElementKind::needle,
                                    .bitmap = bitmap::radio_adf::inner_knob,
                                    .position = {54, 77},
                                    .offset = {8, 8},
                                    .gauge = &radio_adf,
                                    .children = adf_records.children[4],
                                    .image_flags = radio_flags::moving},
                        .table = adf_records.knob_tables[3],
                        .table_entries = 2,
                        .callback = knob_callback<adf, Knob::adf_tens>},
    .tenths_drum = {.element = {.kind = ElementKind::moving_image,
                                .bitmap = bitmap::radio_adf::digit_drum,
                                .position = {100, 21},
                                .gauge = &radio_adf,
                                .children = adf_records.children[5],
                                .failures = adf_failures,
                                .image_flags = radio_flags::moving},
                    .y = {.source = {.token = token::adf_khz_extra},
                          .minimum = 0,
                          .maximum = 10,
                          .callback = digit_callback<adf, Digit::tenths_khz>}},
    .decimal_point = {.element = {.kind = ElementKind::icon,
                                  .bitmap = bitmap::radio_adf::decimal_point,
                                  .position = {96, 21},
                                  .gauge = &radio_adf,
                                  .children = adf_records.children[6],
                                  .failures = adf_failures,
                                  .image_flags = radio_flags::moving},
                      .image_count = 1,
                      .callback = digit_callback<adf, Digit::fixed>},
    .units_drum = {.element = {.kind = ElementKind::moving_image,
                               .bitmap = bitmap::radio_adf::digit_drum,
                               .position = {83, 21},
                               .gauge = &radio_adf,
                               .children = adf_records.children[7],
                               .failures = adf_failures,
                               .image_flags = radio_flags::moving},
                   .y = {.source = {.token = token::adf_khz_bcd},
                         .minimum = 0,
                         .maximum = 10,
                         .callback = digit_callback<adf, Digit::units_khz>}},
    .tens_drum = {.element = {.kind = ElementKind::moving_image,
                              .bitmap = bitmap::radio_adf::digit_drum,
                              .position = {70, 21},
                              .gauge = &radio_adf,
                              .children = adf_records.children[8],
                              .failures = adf_failures,
                              .image_flags = radio_flags::moving},
                  .y = {.minimum = 0,
                        .maximum = 10,
                        .callback = digit_callback<adf, Digit::tens_khz>}},
    .hundreds_drum = {.element = {.kind = ElementKind::moving_image,
                                  .bitmap = bitmap::radio_adf::digit_drum,
                                  .position = {57, 21},
                                  .gauge = &radio_adf,
                                  .children = adf_records.children[9],
                                  .failures = adf_failures,
                                  .image_flags = radio_flags::moving},
                      .y = {.source = {.token = token::adf_khz_bcd},
                            .minimum = 0,
                            .maximum = 10,
                            .callback = digit_callback<adf, Digit::hundreds_khz>}},
    .thousands_digit = {.element = {.kind = ElementKind::icon,
                                    .bitmap = bitmap::radio_adf::thousands_digit_0,
                                    .position = {44, 21},
                                    .gauge = &radio_adf,
                                    .children = adf_records.children[10],
                                    .failures = adf_failures,
                                    .image_flags = radio_flags::moving},
                        .source = {.token = token::adf_khz_bcd},
                        .image_count = 2,
                        .callback = digit_callback<adf, Digit::thousands_khz>},
    .power_lamp = {.element = {.kind = ElementKind::icon,
                               .bitmap = bitmap::radio_adf::power_lamp,
                               .position = {136, 55},
                               .gauge = &radio_adf,
                               .children = adf_records.children[11],
                               .failures = adf_failures,
                               .image_flags = radio_flags::lamp},
                   .image_count = 1,
                   .callback = power_lamp<adf>},
    .selector = {.element = {.kind = ElementKind::icon,
                             .bitmap = bitmap::radio_adf::selector_off,
                             .position = {60, 111},
                             .gauge = &radio_adf,
                             .failures = adf_failures,
                             .image_flags = radio_flags::face},
                 .image_count = 4,
                 .callback = selector_picture},
    .top = {&adf_records.face.element},
    .children = {{&adf_records.right_outer_ring.element, nullptr},
                 {&adf_records.right_inner_knob.element, nullptr},
                 {&adf_records.left_outer_ring.element, nullptr},
                 {&adf_records.left_inner_knob.element, nullptr},
                 {&adf_records.tenths_drum.element, nullptr},
                 {&adf_records.decimal_point.element, nullptr},
                 {&adf_records.units_drum.element, nullptr},
                 {&adf_records.tens_drum.element, nullptr},
                 {&adf_records.hundreds_drum.element, nullptr},
                 {&adf_records.thousands_digit.element, nullptr},
                 {&adf_records.power_lamp.element, nullptr},
                 {&adf_records.selector.element, nullptr}},
    .knob_tables = {{knob_table[0], knob_table[1]},
                    {knob_table[0], knob_table[1]},
                    {knob_table[0], knob_table[1]},
                    {knob_table[0], knob_table[1]}},
    .arguments = {{.number = frequency_argument},
                  {.text = tone_argument},
                  {.text = power_argument<adf>}},
    // ---- Mouse areas
    .areas =
        {
            area::whole_gauge(),
            area::group(0, 0, 155, 108),
            area::tooltip_format("Navigation Radio ADF - %1!07.2f! MHz", 3, adf_records.arguments),
            area::close(),
            area::group(62, 108, 36, 38),
            area::tooltip_format("ADF Main switch (%3!s!) - Tone switch (%2!s!)", 3,
                                 adf_records.arguments),
            area::close(),
            // The selector's three positions.
            area::routine(29, 118, 31, 16, Cursor::hand, ClickFlag::left, selector_off_click),
            area::routine(64, 95, 31, 16, Cursor::hand, ClickFlag::left, selector_on_click),
            area::routine(98, 99, 31, 16, Cursor::hand, ClickFlag::left, selector_tone_click),
            // The left knob: the outer ring's edges step the hundreds, the inner
            // knob's halves the tens.
            area::routine(31, 63, 10, 28, Cursor::decrease, knob_step, hundreds_down_click),
            area::routine(61, 63, 10, 28, Cursor::increase, knob_step, hundreds_up_click),
            area::routine(41, 63, 10, 28, Cursor::decrease, knob_step,
                          step_click<adf, event::adf_tens_dec>),
            area::routine(51, 63, 10, 28, Cursor::increase, knob_step,
                          step_click<adf, event::adf_tens_inc>),
            // The right knob: units on the outer ring, tenths on the inner knob.
            area::routine(85, 63, 10, 28, Cursor::decrease, knob_step,
                          step_click<adf, event::adf_units_dec>),
            area::routine(115, 63, 10, 28, Cursor::increase, knob_step,
                          step_click<adf, event::adf_units_inc>),
            area::routine(95, 63, 10, 28, Cursor::decrease, knob_step,
                          step_click<adf, event::adf_tenths_dec>),
            area::routine(105, 63, 10, 28, Cursor::increase, knob_step,
                          step_click<adf, event::adf_tenths_inc>),
            // The digits: upper half up, lower half down.
            area::routine(57, 12, 13, 24, Cursor::increase, knob_step, hundreds_up_click),
            area::routine(57, 37, 13, 24, Cursor::decrease, knob_step, hundreds_down_click),
            area::routine(70, 12, 13, 24, Cursor::increase, knob_step,
                          step_click<adf, event::adf_tens_inc>),
            area::routine(70, 37, 13, 24, Cursor::decrease, knob_step,
                          step_click<adf, event::adf_tens_dec>),
            area::routine(83, 12, 13, 24, Cursor::increase, knob_step,
                          step_click<adf, event::adf_units_inc>),
            area::routine(83, 37, 13, 24, Cursor::decrease, knob_step,
                          step_click<adf, event::adf_units_dec>),
            area::routine(100, 12, 13, 24, Cursor::increase, knob_step,
                          step_click<adf, event::adf_tenths_inc>),
            area::routine(100, 37, 13, 24, Cursor::decrease, knob_step,
                          step_click<adf, event::adf_tenths_dec>),
            area::close(),
            area::end(),
        },
};

}  // namespace

// Defined outside the unnamed namespace because the records above already point to it through an
// earlier declaration, and it must be that same object. It closes the circle: header to records,
// and each element back to the header.
constinit GaugeHeader radio_adf =
    radio_header("Radio_ADF", adf_records.top, adf_records.areas, radio_gauge_callback<adf>);

}  // namespace kestrel::gauges
