// The two COM radios, Radio_COM1 and Radio_COM2: five digits (a fixed
// leading 1, tens and units of MHz, tenths and hundredths, the last drum
// reading out the 25 kHz channel endings), a whole-MHz knob, a fraction knob,
// an on/off switch and its lamp. The whole MHz stays between 118 and 135.
//
// The two heads are declared once; the twin table holds what differs.
#include "gauges/radios/tuning.h"
#include "module/catalogue.h"

namespace kestrel::gauges {
namespace {

// ---- State: one cache and one sound per head.

TuningCache com_tuning[2];
// Index 0 is COM1 and index 1 is COM2, as in com_tuning. Each constexpr head keeps a pointer to
// its own entry, which calls for static storage.
RadioSound com_sound[2];

// ---- The twin table

constexpr RadioHead com1{
    .power = &radio_power.com1,
    .cache = &com_tuning[0],
    .sound = &com_sound[0],
    .wave = 30,
    .refresh = refresh_frequency,
    .token = 23,
    .band = &com_band,
    .whole_up = 0x10065,
    .whole_down = 0x10064,
    .fraction_up = 0x10067,
    .fraction_down = 0x10066,
};

// COM2 clicks with the switch sound and, switched off, sends the receivers'
// tone-off request after the click.
constexpr RadioHead com2{
    .power = &radio_power.com2,
    .cache = &com_tuning[1],
    .sound = &com_sound[1],
    .wave = 10,
    .refresh = refresh_frequency,
    .token = 870,
    .band = &com_band,
    .whole_up = 0x10385,
    .whole_down = 0x10384,
    .fraction_up = 0x10388,
    .fraction_down = 0x10386,
    .off_event = 0x10128,
};

// What differs on the face.
struct ComTwin {
    // Followed at compile time to choose the callbacks, so it must point to a constexpr head.
    const RadioHead* head;
    // Written into each element as its gauge. It has to be the header that is built from the same
    // set of records.
    GaugeHeader* gauge;
    // The face is the only bitmap that differs between the two; the digits, knobs, switch and lamp
    // share theirs.
    std::int32_t background;
    // The knob's pivot is (125, 116) and the tips are at y 66 and 166. With x at 125 they stand 50
    // above and below the pivot, so 50 hundredths make half a turn. With x at 35 they lie 90 to
    // its left, and the same 50 hundredths make about 58 degrees.
    std::int32_t fraction_tip_x;  // COM1's tips lie left of the knob, COM2's above and below it
    // Takes its number from %1, so the frequency must stay first in the arguments. Three decimals
    // show the 25 kHz endings in full, as in 118.025.
    const char* frequency_tooltip;
    // Takes its text from %2, the power argument.
    const char* switch_tooltip;
};

// A named constexpr object at namespace scope, because com_records takes it by reference as a
// template argument.
constexpr ComTwin com1_twin{
    .head = &com1,
    .gauge = &radio_com1,
    .background = 3180,
    .fraction_tip_x = 35,
    .frequency_tooltip = "Communications Radio COM1 - %1!07.3f! MHz",
    .switch_tooltip = "COM1 main switch (%2!s!)",
};

constexpr ComTwin com2_twin{
    .head = &com2,
    .gauge = &radio_com2,
    .background = 3190,
    .fraction_tip_x = 125,
    .frequency_tooltip = "Communications Radio COM2 - %1!07.3f! MHz",
    .switch_tooltip = "COM2 main switch (%2!s!)",
};

// ---- Records

constexpr FailureRecord com_failures[] = {
    {.key = 21, .action = FailureAction::hide},
    {.key = 9, .action = FailureAction::none},
    {},
};

// One whole-gauge entry, four tooltip groups of three entries, ten click areas, and the final
// close and end make 25. Both heads use the same list, so one count serves them.
constexpr std::size_t com_area_count = 25;

// One head's records, in drawing order: each element is the only child of
// the one before it.
struct ComRecords {
    // The only element in top; the other nine are reached from it through the child lists.
    StaticImageElement face;
    // The digits are chained from right to left. This drum has a bitmap of its own, since it reads
    // out channel endings and not a plain digit.
    MovingImageElement hundredths_drum;
    MovingImageElement tenths_drum;
    MovingImageElement units_drum;
    // Runs to 3 where the other drums run to 10: between 118 and 135 the tens digit is 1, 2 or 3.
    // It has its own bitmap to match.
    MovingImageElement tens_drum;
    // Always the same image, as the hundreds of MHz never change in this band. It has no click
    // area either.
    IconElement leading_one;
    // The right-hand knob. Neither knob has a failure list, so both stay in view when the digits
    // are hidden.
    NeedleElement fraction_knob;
    NeedleElement whole_knob;
    // Has no failure list, unlike the lamp after it: the switch stays visible in a failure that
    // hides the lamp.
    IconElement power_switch;
    // The end of the chain, so it is given no child list.
    IconElement power_lamp;
    Element* top[1];
    // Row n holds the element after the nth and a closing nullptr; ten elements need nine rows. A
    // new element shifts the row index of those behind it.
    Element* children[9][2];
    // Kept in each head's own records because the x of its two tips comes from the twin.
    NonlinearityEntry fraction_table[2];
    // The same for both heads: the tips stand 50 above and 50 below the pivot (35, 116), for 118
    // and 122 MHz.
    NonlinearityEntry whole_table[2];
    // The tooltips refer to these by number: %1 the frequency, %2 the power. Each tooltip entry
    // passes the count of 2.
    TooltipArgument arguments[2];
    // The tooltip groups tile the face, 153 wide and 155 high. The strip from y 76 to 91 is split
    // at x 43, so that the switch there gets its own text while the rest shows the frequency.
    MouseArea areas[com_area_count];
};

// Builds one head's records at compile time. The object being initialized is passed in as self so
// that the links can point into it; only its addresses may be used here, because its contents do
// not exist yet.
template <const ComTwin& twin, ComRecords& self>
constexpr ComRecords com_records() {
    // A constexpr reference to a static object can itself serve as a template argument, which the
    // callback templates below need; a plain local reference could not.
    constexpr const RadioHead& head = *twin.head;
    // The links name self and not the returned value, so they are right once the result has been
    // stored in self, and would be wrong for any other object.
    return {
        .face = {.element = {.kind = ElementKind::static_image,
                             .bitmap = twin.background,
                             .gauge = twin.gauge,
                             .children = self.children[0],
                             .image_flags = radio_flags::face}},
        .hundredths_drum = {.element = {.kind = ElementKind::moving_image,
                                        .bitmap = 3150,
                                        .position = {91, 39},
                                        .gauge = twin.gauge,
                                        .children = self.children[1],
                                        .failures = com_failures,
                                        .image_flags = radio_flags::moving},
                            .y = {.minimum = 0,
                                  .maximum = 10,
                                  .callback = digit_callback<head, Digit::hundredths_mhz>}},
        .tenths_drum = {.element = {.kind = ElementKind::moving_image,
                                    .bitmap = 3120,
                                    .position = {78, 39},
                                    .gauge = twin.gauge,
                                    .children = self.children[2],
                                    .failures = com_failures,
                                    .image_flags = radio_flags::moving},
                        .y = {.minimum = 0,
                              .maximum = 10,
                              .callback = digit_callback<head, Digit::tenths_mhz>}},
        .units_drum = {.element = {.kind = ElementKind::moving_image,
                                   .bitmap = 3120,
                                   .position = {65, 39},
                                   .gauge = twin.gauge,
                                   .children = self.children[3],
                                   .failures = com_failures,
                                   .image_flags = radio_flags::moving},
                       .y = {.minimum = 0,
                             .maximum = 10,
                             .callback = digit_callback<head, Digit::units_mhz>}},
        .tens_drum = {.element = {.kind = ElementKind::moving_image,
                                  .bitmap = 3130,
                                  .position = {52, 39},
                                  .gauge = twin.gauge,
                                  .children = self.children[4],
                                  .failures = com_failures,
                                  .image_flags = radio_flags::moving},
                      .y = {.minimum = 0,
                            .maximum = 3,
                            .callback = digit_callback<head, Digit::tens_mhz>}},
        .leading_one = {.element = {.kind = ElementKind::icon,
                                    .bitmap = 3140,
                                    .position = {39, 39},
                                    .gauge = twin.gauge,
                                    .children = self.children[5],
                                    .failures = com_failures,
                                    .image_flags = radio_flags::moving},
                        .factor = 0.0,
                        .image_count = 1,
                        .callback = digit_callback<head, Digit::fixed>},
        .fraction_knob = {.element = {.kind = ElementKind::needle,
                                      .bitmap = 3110,
                                      .position = {125, 116},
                                      .offset = {25, 25},
                                      .gauge = twin.gauge,
                                      .children = self.children[6],
                                      .image_flags = radio_flags::moving},
                          .table = self.fraction_table,
                          .table_entries = 2,
                          .callback = knob_callback<head, Knob::hundredths>},
        .whole_knob = {.element = {.kind = ElementKind::needle,
                                   .bitmap = 3100,
                                   .position = {35, 116},
                                   .offset = {25, 25},
                                   .gauge = twin.gauge,
                                   .children = self.children[7],
                                   .image_flags = radio_flags::moving},
                       .table = self.whole_table,
                       .table_entries = 2,
                       .callback = knob_callback<head, Knob::whole_mhz>},
        .power_switch = {.element = {.kind = ElementKind::icon,
                                     .bitmap = 3160,
                                     .position = {0, 88},
                                     .gauge = twin.gauge,
                                     .children = self.children[8],
                                     .image_flags = radio_flags::face},
                         .image_count = 2,
                         .callback = power_picture<head>},
        .power_lamp = {.element = {.kind = ElementKind::icon,
                                   .bitmap = 3170,
                                   .position = {71, 128},
                                   .gauge = twin.gauge,
                                   .failures = com_failures,
                                   .image_flags = radio_flags::lamp},
                       .image_count = 1,
                       .callback = power_lamp<head>},
        .top = {&self.face.element},
        .children = {{&self.hundredths_drum.element, nullptr},
                     {&self.tenths_drum.element, nullptr},
                     {&self.units_drum.element, nullptr},
                     {&self.tens_drum.element, nullptr},
                     {&self.leading_one.element, nullptr},
                     {&self.fraction_knob.element, nullptr},
                     {&self.whole_knob.element, nullptr},
                     {&self.power_switch.element, nullptr},
                     {&self.power_lamp.element, nullptr}},
        // Half a turn for 4 MHz; the fraction knob turns with the hundredths.
        .fraction_table = {{.x = twin.fraction_tip_x, .y = 66, .value = 0},
                           {.x = twin.fraction_tip_x, .y = 166, .value = 50}},
        .whole_table = {{.x = 35, .y = 66, .value = 118}, {.x = 35, .y = 166, .value = 122}},
        .arguments = {{.number = frequency_argument<head>}, {.text = power_argument<head>}},
        // ---- Mouse areas
        .areas =
            {
                area::whole_gauge(),
                area::group(0, 0, 153, 76),
                area::tooltip_format(twin.frequency_tooltip, 2, self.arguments),
                area::close(),
                area::group(43, 76, 110, 15),
                area::tooltip_format(twin.frequency_tooltip, 2, self.arguments),
                area::close(),
                area::group(0, 91, 153, 64),
                area::tooltip_format(twin.frequency_tooltip, 2, self.arguments),
                area::close(),
                area::group(0, 76, 43, 15),
                area::tooltip_format(twin.switch_tooltip, 2, self.arguments),
                area::close(),
                // The MHz digits and the fraction digits: upper half up, lower half down.
                area::routine(52, 31, 26, 20, Cursor::increase, ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::whole_up>),
                area::routine(52, 52, 26, 20, Cursor::decrease, ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::whole_down>),
                area::routine(78, 31, 26, 20, Cursor::increase, ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::fraction_up>),
                area::routine(78, 52, 26, 20, Cursor::decrease, ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::fraction_down>),
                // The knobs: left half down, right half up.
                area::routine(10, 91, 25, 50, Cursor::decrease, ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::whole_down>),
                area::routine(35, 91, 25, 50, Cursor::increase, ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::whole_up>),
                area::routine(100, 91, 25, 50, Cursor::decrease,
                              ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::fraction_down>),
                area::routine(125, 91, 25, 50, Cursor::increase,
                              ClickFlag::left | ClickFlag::repeat,
                              tuning_click<head, Tuning::fraction_up>),
                // The switch: off on the left, on on the right.
                area::routine(0, 77, 23, 14, Cursor::hand, ClickFlag::left, power_off_click<head>),
                area::routine(23, 77, 23, 14, Cursor::hand, ClickFlag::left, power_on_click<head>),
                area::close(),
                area::end(),
            },
    };
}

// The name is already in scope in its own initializer, which is what lets the object be its own
// template argument.
constinit ComRecords com1_records = com_records<com1_twin, com1_records>();
// The twin and the records must belong to the same head. With com1_records as the second argument,
// this face would lead on to COM1's elements.
constinit ComRecords com2_records = com_records<com2_twin, com2_records>();

}  // namespace

// Joins the records to the callback for the same head. It stands outside the unnamed namespace
// because the twin above already points to it by its earlier declaration.
constinit GaugeHeader radio_com1 =
    radio_header("Radio_COM1", com1_records.top, com1_records.areas, radio_gauge_callback<com1>);
// All three arguments after the name must be COM2's, since nothing in the types would reveal a mix
// with COM1's.
constinit GaugeHeader radio_com2 =
    radio_header("Radio_COM2", com2_records.top, com2_records.areas, radio_gauge_callback<com2>);

}  // namespace kestrel::gauges
