// The two NAV receivers, Radio_NAV1 (VOR.ILS) and Radio_NAV2 (TACAN): the
// face and controls of the COM heads over the band 108 to 117 MHz, with a
// tens drum of two cells and a tooltip without channel correction. Switched
// off, a head sends the receivers' tone-off request after its click; NAV1
// also sends it at every installation. Their power flags also park or blank
// the navigation indicators.
//
// The two heads are declared once; the twin table holds what differs.
#include "gauges/radios/tuning.h"
#include "module/catalogue.h"
#include "module/host_access.h"

namespace kestrel::gauges {
namespace {

// Declares both receivers as constant-initialised data and hands the work to the shared radio
// callbacks. A RadioHead ties a head to its power flag, cache, sound and events, a NavTwin adds
// the face values that differ, and nav_records turns the pair into one linked block of elements
// and mouse areas. The headers at the end give out each block's top list and areas. The callbacks
// take their head as a template argument, so drawing and clicks of one receiver use its own cache
// and sound.
constexpr std::uint32_t tone_off_event = 0x10128;

// ---- State: one cache and one sound per head.

TuningCache nav_tuning[2];
// Indexed like nav_tuning, 0 for NAV1 and 1 for NAV2; a head has to take the same index in both
// arrays, or it would share state with its twin.
RadioSound nav_sound[2];

// ---- Callbacks

void send_tone_off() { host_access::send_event(tone_off_event, 0); }

// ---- The twin table

constexpr RadioHead nav1{
    .power = &radio_power.nav1,
    .cache = &nav_tuning[0],
    .sound = &nav_sound[0],
    .wave = 30,
    .refresh = refresh_frequency,
    .first_steps = send_tone_off,
    .token = 24,
    .band = &nav_band,
    .whole_up = 0x10069,
    .whole_down = 0x10068,
    .fraction_up = 0x1006b,
    .fraction_down = 0x1006a,
    .off_event = tone_off_event,
};

// Sets no first_steps, so the tone-off request leaves this head only through off_event. The tuning
// events come in pairs with the up event one above the down event (0x1006d and 0x1006c); swapping
// a pair would reverse the digits and the knob together.
constexpr RadioHead nav2{
    .power = &radio_power.nav2,
    .cache = &nav_tuning[1],
    .sound = &nav_sound[1],
    .wave = 30,
    .refresh = refresh_frequency,
    .token = 27,
    .band = &nav_band,
    .whole_up = 0x1006d,
    .whole_down = 0x1006c,
    .fraction_up = 0x1006f,
    .fraction_down = 0x1006e,
    .off_event = tone_off_event,
};

// What differs on the face.
struct NavTwin {
    // Dereferenced at compile time in nav_records, so it must point to a constexpr head with
    // static storage.
    const RadioHead* head;
    // Stored in each element of the block, so it has to be the header that is later built from
    // that same block.
    GaugeHeader* gauge;
    // Bitmap id of the face, the one bitmap that differs between the heads; the drums, knobs,
    // switch and lamp have fixed ids in nav_records.
    std::int32_t background;
    // The area is 23 px wide, so it covers x 35 to 57 on NAV1 and 39 to 61 on NAV2. The off area
    // ends at x 30 on both, so the two do not overlap.
    std::int32_t power_on_x;  // left edge of the power on area
    // Takes argument 1, a number with three decimals padded with zeros to seven characters: 110.5
    // reads 110.500.
    const char* frequency_tooltip;
    // Takes argument 2, the power text, and skips the number; it is still passed the whole
    // two-entry argument array, so the %2 must stay.
    const char* switch_tooltip;
};

// Used as a reference template argument, which requires an object with static storage; a local
// twin would not compile.
constexpr NavTwin nav1_twin{
    .head = &nav1,
    .gauge = &radio_nav1,
    .background = 3000,
    .power_on_x = 35,
    .frequency_tooltip = "Navigation Radio NAV1 - %1!07.3f! MHz",
    .switch_tooltip = "NAV1 main switch (%2!s!)",
};

constexpr NavTwin nav2_twin{
    .head = &nav2,
    .gauge = &radio_nav2,
    .background = 3080,
    .power_on_x = 39,
    .frequency_tooltip = "Navigation Radio NAV2 - %1!07.3f! MHz",
    .switch_tooltip = "NAV2 main switch (%2!s!)",
};

// ---- Records

constexpr FailureRecord nav_failures[] = {
    {.key = 21, .action = FailureAction::hide},
    {.key = 14, .action = FailureAction::none},
    {},
};

// One whole-gauge entry, four tooltip groups of three entries, four digit areas, four knob areas,
// two switch areas, a close and an end: 1 + 12 + 4 + 4 + 2 + 2 = 25. A smaller count does not
// compile; a larger one leaves empty entries after the end.
constexpr std::size_t nav_area_count = 25;

// One head's records, in drawing order: each element is the only child of
// the one before it.
struct NavRecords {
    StaticImageElement face;
    MovingImageElement hundredths_drum;
    MovingImageElement tenths_drum;
    MovingImageElement units_drum;
    MovingImageElement tens_drum;
    // Has a single image and a factor of 0, so there is no second picture to choose; it shares the
    // drums' failure list.
    IconElement leading_one;
    NeedleElement fraction_knob;
    NeedleElement whole_knob;
    // Like the knobs it carries no failure list, unlike the digits and the lamp.
    IconElement power_switch;
    // Ends the chain: it is the one element without a child list.
    IconElement power_lamp;
    Element* top[1];
    // Row n holds the child of the nth element and a closing null: row 0 leads from the face to
    // the hundredths drum, row 8 from the switch to the lamp. Ten elements need nine rows. Moving
    // an element means changing both the rows and the index in its .children.
    Element* children[9][2];
    NonlinearityEntry fraction_table[2];
    // Maps 108 to the point above the knob's centre (35, 116) and 112 to the point below it, so
    // 110 lies midway. The 108 is written out here and has to match the bottom of nav_band.
    NonlinearityEntry whole_table[2];
    // The order is fixed by the tooltip formats: entry 0 is the %1 number, entry 1 the %2 text.
    TooltipArgument arguments[2];
    // Every group is closed before the next opens; the last close belongs to the whole-gauge
    // entry.
    MouseArea areas[nav_area_count];
};

// Receives the block it is filling as self, so the links between elements are constant addresses.
// It may only take addresses in self, not read values, because self is not yet initialised while
// this runs.
template <const NavTwin& twin, NavRecords& self>
constexpr NavRecords nav_records() {
    // A constexpr reference to a static object can itself be a template argument, which gives each
    // head its own instance of every callback below.
    constexpr const RadioHead& head = *twin.head;
    // The initialisers must keep the declaration order of NavRecords. The digits stand 13 px
    // apart, from x 39 for the leading 1 to x 91 for the hundredths: 110.50 shows 1, tens cell 1,
    // units 0, tenths 5, hundredths 0.
    return {
        .face = {.element = {.kind = ElementKind::static_image,
                             .bitmap = twin.background,
                             .gauge = twin.gauge,
                             .children = self.children[0],
                             .image_flags = radio_flags::face}},
        .hundredths_drum = {.element = {.kind = ElementKind::moving_image,
                                        .bitmap = 3030,
                                        .position = {91, 39},
                                        .gauge = twin.gauge,
                                        .children = self.children[1],
                                        .failures = nav_failures,
                                        .image_flags = radio_flags::moving},
                            .y = {.minimum = 0,
                                  .maximum = 10,
                                  .callback = digit_callback<head, Digit::hundredths_mhz>}},
        .tenths_drum = {.element = {.kind = ElementKind::moving_image,
                                    .bitmap = 3030,
                                    .position = {78, 39},
                                    .gauge = twin.gauge,
                                    .children = self.children[2],
                                    .failures = nav_failures,
                                    .image_flags = radio_flags::moving},
                        .y = {.minimum = 0,
                              .maximum = 10,
                              .callback = digit_callback<head, Digit::tenths_mhz>}},
        .units_drum = {.element = {.kind = ElementKind::moving_image,
                                   .bitmap = 3030,
                                   .position = {65, 39},
                                   .gauge = twin.gauge,
                                   .children = self.children[3],
                                   .failures = nav_failures,
                                   .image_flags = radio_flags::moving},
                       .y = {.minimum = 0,
                             .maximum = 10,
                             .callback = digit_callback<head, Digit::units_mhz>}},
        // Two cells: 0 for 108 and 109, 1 for 110 to 117.
        .tens_drum = {.element = {.kind = ElementKind::moving_image,
                                  .bitmap = 3040,
                                  .position = {52, 39},
                                  .gauge = twin.gauge,
                                  .children = self.children[4],
                                  .failures = nav_failures,
                                  .image_flags = radio_flags::moving},
                      .y = {.minimum = 0,
                            .maximum = 1,
                            .callback = digit_callback<head, Digit::tens_mhz>}},
        .leading_one = {.element = {.kind = ElementKind::icon,
                                    .bitmap = 3050,
                                    .position = {39, 39},
                                    .gauge = twin.gauge,
                                    .children = self.children[5],
                                    .failures = nav_failures,
                                    .image_flags = radio_flags::moving},
                        .factor = 0.0,
                        .image_count = 1,
                        .callback = digit_callback<head, Digit::fixed>},
        .fraction_knob = {.element = {.kind = ElementKind::needle,
                                      .bitmap = 3020,
                                      .position = {125, 116},
                                      .offset = {25, 25},
                                      .gauge = twin.gauge,
                                      .children = self.children[6],
                                      .image_flags = radio_flags::moving},
                          .table = self.fraction_table,
                          .table_entries = 2,
                          .callback = knob_callback<head, Knob::hundredths>},
        .whole_knob = {.element = {.kind = ElementKind::needle,
                                   .bitmap = 3010,
                                   .position = {35, 116},
                                   .offset = {25, 25},
                                   .gauge = twin.gauge,
                                   .children = self.children[7],
                                   .image_flags = radio_flags::moving},
                       .table = self.whole_table,
                       .table_entries = 2,
                       .callback = knob_callback<head, Knob::whole_mhz>},
        .power_switch = {.element = {.kind = ElementKind::icon,
                                     .bitmap = 3060,
                                     .position = {0, 89},
                                     .gauge = twin.gauge,
                                     .children = self.children[8],
                                     .image_flags = radio_flags::face},
                         .image_count = 2,
                         .callback = power_picture<head>},
        .power_lamp = {.element = {.kind = ElementKind::icon,
                                   .bitmap = 3070,
                                   .position = {71, 128},
                                   .gauge = twin.gauge,
                                   .failures = nav_failures,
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
        // Half a turn for 4 MHz; the fraction knob's tips lie left of it.
        .fraction_table = {{.x = 35, .y = 66, .value = 0}, {.x = 35, .y = 166, .value = 50}},
        .whole_table = {{.x = 35, .y = 66, .value = 108}, {.x = 35, .y = 166, .value = 112}},
        .arguments = {{.number = frequency_argument<head>}, {.text = power_argument<head>}},
        // ---- Mouse areas
        .areas =
            {
                area::whole_gauge(),
                area::group(0, 0, 155, 77),
                area::tooltip_format(twin.frequency_tooltip, 2, self.arguments),
                area::close(),
                area::group(59, 77, 96, 15),
                area::tooltip_format(twin.frequency_tooltip, 2, self.arguments),
                area::close(),
                area::group(0, 92, 155, 61),
                area::tooltip_format(twin.frequency_tooltip, 2, self.arguments),
                area::close(),
                area::group(0, 77, 59, 15),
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
                area::routine(8, 77, 23, 23, Cursor::hand, ClickFlag::left, power_off_click<head>),
                area::routine(twin.power_on_x, 77, 23, 23, Cursor::hand, ClickFlag::left,
                              power_on_click<head>),
                area::close(),
                area::end(),
            },
    };
}

// Names itself as the second argument, which works because its address is known before its value.
// With constinit the block is complete before any code runs, yet stays writable.
constinit NavRecords nav1_records = nav_records<nav1_twin, nav1_records>();
// The twin and the block must belong together; with nav1_records as the second argument, this
// block's links would lead into NAV1's elements.
constinit NavRecords nav2_records = nav_records<nav2_twin, nav2_records>();

}  // namespace

// Closes the circle: the elements already hold this header's address, and the header points back
// to their lists. The head given to the callback must be the one in nav1_twin, or the gauge and
// its elements would serve different radios.
constinit GaugeHeader radio_nav1 =
    radio_header("Radio_NAV1", nav1_records.top, nav1_records.areas, radio_gauge_callback<nav1>);
constinit GaugeHeader radio_nav2 =
    radio_header("Radio_NAV2", nav2_records.top, nav2_records.areas, radio_gauge_callback<nav2>);

}  // namespace kestrel::gauges
