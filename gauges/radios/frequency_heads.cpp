// The four frequency heads: the COM radios Radio_COM1 and Radio_COM2 and the
// NAV receivers Radio_NAV1 (VOR.ILS) and Radio_NAV2 (TACAN). Each has five
// digits (a fixed leading 1, tens and units of MHz, tenths and hundredths), a
// whole-MHz knob, a fraction knob, an on/off switch and its lamp.
//
// The COM heads tune 118 to 135 MHz; their last drum reads out the 25 kHz
// channel endings, which their tooltip restores. The NAV heads tune 108 to
// 117 MHz, with a tens drum of two cells and a tooltip without channel
// correction; their power flags also park or blank the navigation
// indicators. Switched off, COM2 and both NAV heads send the receivers'
// tone-off request after the click; NAV1 also sends it at every
// installation. COM2 clicks with the switch sound, the others with the radio
// click.
//
// The family is declared once: a row a head (what its tuning model does, and
// what its face draws its own way), and the records of each head built from
// its row.
#include <array>
#include <cstddef>
#include <iterator>

#include "gauges/radios/tuning.h"
#include "gauges/toolkit/family.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

constexpr std::size_t head_count = 4;  // COM1, COM2, NAV1, NAV2

constexpr std::uint16_t radio_click_wave = 30;
constexpr std::uint16_t switch_click_wave = 10;

// ---- State: one cache and one sound a head.

TuningCache head_tuning[head_count];
OneSound head_sound[head_count];

// ---- Callbacks

void send_tone_off() { host_access::send_event(event::nav_tone_off, 0); }

// ---- The heads' tuning, one record a head

constexpr RadioHead com1{
    .power = &radio_power.com1,
    .cache = &head_tuning[0],
    .sound = &head_sound[0],
    .wave = radio_click_wave,
    .refresh = refresh_frequency,
    .token = token::com1_frequency_bcd,
    .band = &com_band,
    .whole_up = event::com1_whole_inc,
    .whole_down = event::com1_whole_dec,
    .fraction_up = event::com1_fraction_inc,
    .fraction_down = event::com1_fraction_dec,
};

constexpr RadioHead com2{
    .power = &radio_power.com2,
    .cache = &head_tuning[1],
    .sound = &head_sound[1],
    .wave = switch_click_wave,
    .refresh = refresh_frequency,
    .token = token::com2_frequency_bcd,
    .band = &com_band,
    .whole_up = event::com2_whole_inc,
    .whole_down = event::com2_whole_dec,
    .fraction_up = event::com2_fraction_inc,
    .fraction_down = event::com2_fraction_dec,
    .off_event = event::nav_tone_off,
};

constexpr RadioHead nav1{
    .power = &radio_power.nav1,
    .cache = &head_tuning[2],
    .sound = &head_sound[2],
    .wave = radio_click_wave,
    .refresh = refresh_frequency,
    .first_steps = send_tone_off,
    .token = token::nav1_frequency_bcd,
    .band = &nav_band,
    .whole_up = event::nav1_whole_inc,
    .whole_down = event::nav1_whole_dec,
    .fraction_up = event::nav1_fraction_inc,
    .fraction_down = event::nav1_fraction_dec,
    .off_event = event::nav_tone_off,
};

constexpr RadioHead nav2{
    .power = &radio_power.nav2,
    .cache = &head_tuning[3],
    .sound = &head_sound[3],
    .wave = radio_click_wave,
    .refresh = refresh_frequency,
    .token = token::nav2_frequency_bcd,
    .band = &nav_band,
    .whole_up = event::nav2_whole_inc,
    .whole_down = event::nav2_whole_dec,
    .fraction_up = event::nav2_fraction_inc,
    .fraction_down = event::nav2_fraction_dec,
    .off_event = event::nav_tone_off,
};

// ---- The faces: what the COM heads and the NAV heads each draw their own way

struct Box {
    std::int32_t x, y, width, height;
};

struct FrequencyFace {
    std::int32_t hundredths_drum;  // bitmap ids
    std::int32_t tenths_drum;
    std::int32_t units_drum;
    std::int32_t tens_drum;
    double tens_last_cell;  // the tens drum's cells: 0 to 3, or 0 to 1 (108 and 109, 110 to 117)
    std::int32_t leading_one;
    std::int32_t fraction_knob;
    std::int32_t whole_knob;
    std::int32_t power_switch;
    std::int32_t power_switch_y;
    std::int32_t power_lamp;
    const FailureRecord* failures;  // of the digits and the lamp
    // The tooltip groups: the digits, the band right of the switch, the knobs
    // and the switch.
    Box digits_group, band_group, knobs_group, switch_group;
};

constexpr FailureRecord com_failures[] = {
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide},
    {.key = failure_key::com_radio, .action = FailureAction::none},
    {},
};

// Both NAV heads list the NAV 1 receiver.
constexpr FailureRecord nav_failures[] = {
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide},
    {.key = failure_key::nav_receivers, .action = FailureAction::none},
    {},
};

constexpr FrequencyFace com_face{
    .hundredths_drum = bitmap::radio_com1::endings_drum,
    .tenths_drum = bitmap::radio_com1::digit_drum,
    .units_drum = bitmap::radio_com1::digit_drum,
    .tens_drum = bitmap::radio_com1::tens_drum,
    .tens_last_cell = 3,
    .leading_one = bitmap::radio_com1::leading_one,
    .fraction_knob = bitmap::radio_com1::fraction_knob,
    .whole_knob = bitmap::radio_com1::whole_mhz_knob,
    .power_switch = bitmap::radio_com1::power_switch_off, .power_switch_y = 88,
    .power_lamp = bitmap::radio_com1::power_lamp,
    .failures = com_failures,
    .digits_group = {0, 0, 153, 76}, .band_group = {43, 76, 110, 15},
    .knobs_group = {0, 91, 153, 64}, .switch_group = {0, 76, 43, 15},
};

constexpr FrequencyFace nav_face{
    .hundredths_drum = bitmap::radio_nav1::digit_drum,
    .tenths_drum = bitmap::radio_nav1::digit_drum,
    .units_drum = bitmap::radio_nav1::digit_drum,
    .tens_drum = bitmap::radio_nav1::tens_drum,
    .tens_last_cell = 1,
    .leading_one = bitmap::radio_nav1::leading_one,
    .fraction_knob = bitmap::radio_nav1::fraction_knob,
    .whole_knob = bitmap::radio_nav1::whole_mhz_knob,
    .power_switch = bitmap::radio_nav1::power_switch_off, .power_switch_y = 89,
    .power_lamp = bitmap::radio_nav1::power_lamp,
    .failures = nav_failures,
    .digits_group = {0, 0, 155, 77}, .band_group = {59, 77, 96, 15},
    .knobs_group = {0, 92, 155, 61}, .switch_group = {0, 77, 59, 15},
};

// ---- The members, in catalogue order of their headers

struct FrequencyHeadMember {
    const char* name;
    const RadioHead* head;
    GaugeHeader* gauge;
    const FrequencyFace* face;
    std::int32_t background;
    std::int32_t
        fraction_tip_x;  // COM2's tips lie above and below its knob, the others' left of it
    Box power_off, power_on;      // the switch's areas
    const char* frequency_tooltip;
    const char* switch_tooltip;
};

constexpr FrequencyHeadMember members[] = {
    {.name = "Radio_COM1", .head = &com1, .gauge = &radio_com1, .face = &com_face,
     .background = bitmap::radio_com1::face, .fraction_tip_x = 35,
     .power_off = {0, 77, 23, 14}, .power_on = {23, 77, 23, 14},
     .frequency_tooltip = "Communications Radio COM1 - %1!07.3f! MHz",
     .switch_tooltip = "COM1 main switch (%2!s!)"},
    {.name = "Radio_COM2", .head = &com2, .gauge = &radio_com2, .face = &com_face,
     .background = bitmap::radio_com2::face, .fraction_tip_x = 125,
     .power_off = {0, 77, 23, 14}, .power_on = {23, 77, 23, 14},
     .frequency_tooltip = "Communications Radio COM2 - %1!07.3f! MHz",
     .switch_tooltip = "COM2 main switch (%2!s!)"},
    {.name = "Radio_NAV1", .head = &nav1, .gauge = &radio_nav1, .face = &nav_face,
     .background = bitmap::radio_nav1::face, .fraction_tip_x = 35,
     .power_off = {8, 77, 23, 23}, .power_on = {35, 77, 23, 23},
     .frequency_tooltip = "Navigation Radio NAV1 - %1!07.3f! MHz",
     .switch_tooltip = "NAV1 main switch (%2!s!)"},
    {.name = "Radio_NAV2", .head = &nav2, .gauge = &radio_nav2, .face = &nav_face,
     .background = bitmap::radio_nav2::face, .fraction_tip_x = 35,
     .power_off = {8, 77, 23, 23}, .power_on = {39, 77, 23, 23},
     .frequency_tooltip = "Navigation Radio NAV2 - %1!07.3f! MHz",
     .switch_tooltip = "NAV2 main switch (%2!s!)"},
};
static_assert(std::size(members) == head_count);

// ---- Records

constexpr std::size_t head_area_count = 25;

// One head's records, in drawing order: each element is the only child of
// the one before it.
struct FrequencyHeadRecords {
    StaticImageElement face;
    MovingImageElement hundredths_drum;
    MovingImageElement tenths_drum;
    MovingImageElement units_drum;
    MovingImageElement tens_drum;
    IconElement leading_one;
    NeedleElement fraction_knob;
    NeedleElement whole_knob;
    IconElement power_switch;
    IconElement power_lamp;
    Element* top[1];
    Element* children[9][2];
    NonlinearityEntry fraction_table[2];
    NonlinearityEntry whole_table[2];
    TooltipArgument arguments[2];
    MouseArea areas[head_area_count];
};

constexpr MouseArea group(const Box& box) {
    return area::group(box.x, box.y, box.width, box.height);
}

template <std::size_t I>
constexpr FrequencyHeadRecords head_records(FrequencyHeadRecords& self) {
    constexpr const FrequencyHeadMember& member = members[I];
    constexpr const RadioHead& head = *member.head;
    constexpr const FrequencyFace& face = *member.face;
    constexpr std::uint32_t held = ClickFlag::left | ClickFlag::repeat;
    return {
        .face = {.element = {.kind = ElementKind::static_image,
                             .bitmap = member.background,
                             .gauge = member.gauge,
                             .children = self.children[0],
                             .image_flags = radio_flags::face}},
        .hundredths_drum = {.element = {.kind = ElementKind::moving_image,
                                        .bitmap = face.hundredths_drum,
                                        .position = {91, 39},
                                        .gauge = member.gauge,
                                        .children = self.children[1],
                                        .failures = face.failures,
                                        .image_flags = radio_flags::moving},
                            .y = {.minimum = 0,
                                  .maximum = 10,
                                  .callback = digit_callback<head, Digit::hundredths_mhz>}},
        .tenths_drum = {.element = {.kind = ElementKind::moving_image,
                                    .bitmap = face.tenths_drum,
                                    .position = {78, 39},
                                    .gauge = member.gauge,
                                    .children = self.children[2],
                                    .failures = face.failures,
                                    .image_flags = radio_flags::moving},
                        .y = {.minimum = 0,
                              .maximum = 10,
                              .callback = digit_callback<head, Digit::tenths_mhz>}},
        .units_drum = {.element = {.kind = ElementKind::moving_image,
                                   .bitmap = face.units_drum,
                                   .position = {65, 39},
                                   .gauge = member.gauge,
                                   .children = self.children[3],
                                   .failures = face.failures,
                                   .image_flags = radio_flags::moving},
                       .y = {.minimum = 0,
                             .maximum = 10,
                             .callback = digit_callback<head, Digit::units_mhz>}},
        .tens_drum = {.element = {.kind = ElementKind::moving_image,
                                  .bitmap = face.tens_drum,
                                  .position = {52, 39},
                                  .gauge = member.gauge,
                                  .children = self.children[4],
                                  .failures = face.failures,
                                  .image_flags = radio_flags::moving},
                      .y = {.minimum = 0,
                            .maximum = face.tens_last_cell,
                            .callback = digit_callback<head, Digit::tens_mhz>}},
        .leading_one = {.element = {.kind = ElementKind::icon,
                                    .bitmap = face.leading_one,
                                    .position = {39, 39},
                                    .gauge = member.gauge,
                                    .children = self.children[5],
                                    .failures = face.failures,
                                    .image_flags = radio_flags::moving},
                        .factor = 0.0,
                        .image_count = 1,
                        .callback = digit_callback<head, Digit::fixed>},
        .fraction_knob = {.element = {.kind = ElementKind::needle,
                                      .bitmap = face.fraction_knob,
                                      .position = {125, 116},
                                      .offset = {25, 25},
                                      .gauge = member.gauge,
                                      .children = self.children[6],
                                      .image_flags = radio_flags::moving},
                          .table = self.fraction_table,
                          .table_entries = 2,
                          .callback = knob_callback<head, Knob::hundredths>},
        .whole_knob = {.element = {.kind = ElementKind::needle,
                                   .bitmap = face.whole_knob,
                                   .position = {35, 116},
                                   .offset = {25, 25},
                                   .gauge = member.gauge,
                                   .children = self.children[7],
                                   .image_flags = radio_flags::moving},
                       .table = self.whole_table,
                       .table_entries = 2,
                       .callback = knob_callback<head, Knob::whole_mhz>},
        .power_switch = {.element = {.kind = ElementKind::icon,
                                     .bitmap = face.power_switch,
                                     .position = {0, face.power_switch_y},
                                     .gauge = member.gauge,
                                     .children = self.children[8],
                                     .image_flags = radio_flags::face},
                         .image_count = 2,
                         .callback = power_picture<head>},
        .power_lamp = {.element = {.kind = ElementKind::icon,
                                   .bitmap = face.power_lamp,
                                   .position = {71, 128},
                                   .gauge = member.gauge,
                                   .failures = face.failures,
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
        // Half a turn for 4 MHz from the bottom of the band; the fraction knob
        // turns with the hundredths.
        .fraction_table = {{.x = member.fraction_tip_x, .y = 66, .value = 0},
                           {.x = member.fraction_tip_x, .y = 166, .value = 50}},
        .whole_table = {{.x = 35, .y = 66, .value = head.band->lowest_mhz},
                        {.x = 35, .y = 166, .value = head.band->lowest_mhz + 4}},
        .arguments = {{.number = frequency_argument<head>}, {.text = power_argument<head>}},
        // ---- Mouse areas
        .areas =
            {
                area::whole_gauge(),
                group(face.digits_group),
                area::tooltip_format(member.frequency_tooltip, 2, self.arguments),
                area::close(),
                group(face.band_group),
                area::tooltip_format(member.frequency_tooltip, 2, self.arguments),
                area::close(),
                group(face.knobs_group),
                area::tooltip_format(member.frequency_tooltip, 2, self.arguments),
                area::close(),
                group(face.switch_group),
                area::tooltip_format(member.switch_tooltip, 2, self.arguments),
                area::close(),
                // The MHz digits and the fraction digits: upper half up, lower half down.
                area::routine(52, 31, 26, 20, Cursor::increase, held,
                              tuning_click<head, Tuning::whole_up>),
                area::routine(52, 52, 26, 20, Cursor::decrease, held,
                              tuning_click<head, Tuning::whole_down>),
                area::routine(78, 31, 26, 20, Cursor::increase, held,
                              tuning_click<head, Tuning::fraction_up>),
                area::routine(78, 52, 26, 20, Cursor::decrease, held,
                              tuning_click<head, Tuning::fraction_down>),
                // The knobs: left half down, right half up.
                area::routine(10, 91, 25, 50, Cursor::decrease, held,
                              tuning_click<head, Tuning::whole_down>),
                area::routine(35, 91, 25, 50, Cursor::increase, held,
                              tuning_click<head, Tuning::whole_up>),
                area::routine(100, 91, 25, 50, Cursor::decrease, held,
                              tuning_click<head, Tuning::fraction_down>),
                area::routine(125, 91, 25, 50, Cursor::increase, held,
                              tuning_click<head, Tuning::fraction_up>),
                // The switch: off on the left, on on the right.
                area::routine(member.power_off.x, member.power_off.y, member.power_off.width,
                              member.power_off.height, Cursor::hand, ClickFlag::left,
                              power_off_click<head>),
                area::routine(member.power_on.x, member.power_on.y, member.power_on.width,
                              member.power_on.height, Cursor::hand, ClickFlag::left,
                              power_on_click<head>),
                area::close(),
                area::end(),
            },
    };
}

constinit std::array<FrequencyHeadRecords, head_count> records =
    family::per_member<head_count>(
        [](auto i) { return head_records<decltype(i)::value>(records[i]); });

template <std::size_t I>
constexpr GaugeHeader head_header() {
    return radio_header(members[I].name, records[I].top, records[I].areas,
                        radio_gauge_callback<*members[I].head>);
}

}  // namespace

constinit GaugeHeader radio_com1 = head_header<0>();
constinit GaugeHeader radio_com2 = head_header<1>();
constinit GaugeHeader radio_nav1 = head_header<2>();
constinit GaugeHeader radio_nav2 = head_header<3>();

}  // namespace kestrel::gauges
