// The two course indicators, VOR1_Indicator and VOR2_Indicator: a heading
// pointer, the course deviation and glide-slope bars, the glide-slope and
// course OFF flags, the selected course in three digits, the SET knob that
// turns it and, on VOR1_Indicator, the marker lamp.
//
// The receivers are the host's; whether each NAV radio is switched on is the
// module's (RadioPowerFlags), and the indicators park or blank their
// indications while their receiver is off. A parked pointer stands at 90, a
// quarter turn from the top of its scale.
//
// The indicators are a family declared once: one row of differences a
// member, in catalogue order, and the records of each member built from its
// row (gauges/toolkit/family.h). Their pictures are 320 x 320 compositions;
// positions, pivots and scale points are pixels of that square, (0, 0) at the
// top left, y downwards. Every element is the only child of the one before it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "gauges/flight/knob_360.h"
#include "gauges/radios/radio_power.h"
#include "gauges/toolkit/family.h"
#include "gauges/toolkit/number_text.h"
#include "kestrel/host_vocabulary.h"
#include "kestrel/numbers.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using numbers::to_int32;

constexpr double parked = 90;

constexpr std::uint32_t face_flags = ImageFlag::standard | ImageFlag::luminous;
constexpr std::uint32_t pointer_flags =
    ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;
constexpr std::uint32_t knob_flags = ImageFlag::standard | ImageFlag::moves;
constexpr std::uint32_t lamp_flags = ImageFlag::standard | ImageFlag::light_emitting;

double read(std::int32_t token) { return host_access::read_variable(token); }

// The value the host refreshed into the element's own source before the call.
double own_value(const Element* element) {
    switch (element->kind) {
    case ElementKind::needle:
        return reinterpret_cast<const NeedleElement*>(element)->source.current_value;
    case ElementKind::icon:
        return reinterpret_cast<const IconElement*>(element)->source.current_value;
    default:
        return 0;
    }
}

// ---- The members, one row each in catalogue order.

struct CourseMember {
    const char* name;
    std::int32_t RadioPowerFlags::*power;  // the NAV receiver's switch
    std::int32_t receiver_failure;         // the NAV receiver's failure key
    std::int32_t signal_token;             // receiver signal, an integer; 0 = none
    std::int32_t course_token;             // selected course, degrees
    std::int32_t deviation_token;          // course deviation, -127 to 127
    std::int32_t glide_slope_token;        // glide-slope deviation, -119 to 119
    std::int32_t glide_slope_valid_token;  // 0 or 1
    bool bars_blank_when_off;              // the bars centre while the receiver is off
    bool glide_slope_bar_first;            // drawn under the course deviation bar
    std::uint32_t course_digits_flags;
    bool has_marker_lamp;  // between the bezel and the SET knob
    std::int32_t face_box[4];
    const char* face_tooltip;
    const char* course_tooltip;
    Knob360 course_knob;
};

constexpr CourseMember course_members[] = {
    {
        .name = "VOR1_Indicator",
        .power = &RadioPowerFlags::nav1,
        .receiver_failure = failure_key::nav_receivers,
        .signal_token = token::vor1_signal,
        .course_token = token::vor1_course_degrees,
        .deviation_token = token::vor1_course_deviation,
        .glide_slope_token = token::vor1_glide_slope_deviation,
        .glide_slope_valid_token = token::vor1_glide_slope_valid,
        .bars_blank_when_off = true,
        .glide_slope_bar_first = false,
        .course_digits_flags = face_flags,
        .has_marker_lamp = true,
        .face_box = {28, 0, 176, 320},
        .face_tooltip = "VOR 1 Indicator (%2!s!)",
        .course_tooltip = "Selected VOR 1 course (%1!d!\xB0)",
        .course_knob = {.token = token::vor1_course_degrees, .event = event::vor1_course_set},
    },
    {
        .name = "VOR2_Indicator",
        .power = &RadioPowerFlags::nav2,
        .receiver_failure = failure_key::nav2_receiver,
        .signal_token = token::vor2_signal,
        .course_token = token::vor2_course_degrees,
        .deviation_token = token::vor2_course_deviation,
        .glide_slope_token = token::vor2_glide_slope_deviation,
        .glide_slope_valid_token = token::vor2_glide_slope_valid,
        .bars_blank_when_off = false,
        .glide_slope_bar_first = true,
        .course_digits_flags = lamp_flags,
        .has_marker_lamp = false,
        .face_box = {0, 0, 320, 244},
        .face_tooltip = "VOR 2 Indicator (%2!s!)",
        .course_tooltip = "Selected VOR 2 course (%1!d!\xB0)",
        .course_knob = {.token = token::vor2_course_degrees, .event = event::vor2_course_set},
    },
};
static_assert(std::size(course_members) == vor_indicator_count);

template <std::size_t I>
bool receiver_on() {
    return radio_power.*course_members[I].power != 0;
}

// ---- Callbacks

// Stands up when the heading is the selected course and turns with their
// difference; parked while the receiver is off or has no signal, and in the
// two quarters either side of the heading. The difference is not brought into
// a turn: 270 is drawn, -90 is parked.
template <std::size_t I>
double heading_pointer(Element*) {
    const double heading = read(token::heading_degrees);
    if (!receiver_on<I>()) return parked;
    const double signal = read(course_members[I].signal_token);
    const double course = read(course_members[I].course_token);
    double result = heading - course;
    if (to_int32(signal) == 0) return parked;
    if (result > -135 && result < -45) result = parked;
    if (result > 45 && result < 135) result = parked;
    return result;
}

// The deviation bars centre and the glide-slope flag shows while the receiver
// is off.
template <std::size_t I>
double receiver_gate(Element* element) {
    return receiver_on<I>() ? own_value(element) : 0;
}

// The glide-slope flag: the validity's picture while the receiver is on, image
// 0 while it is off; none for a validity that picks no picture of its two.
template <std::size_t I>
double glide_slope_flag(Element* element) {
    return numbers::image_or_none(receiver_gate<I>(element),
                                  reinterpret_cast<IconElement*>(element)->image_count);
}

// Image 1 hides the course OFF flag: the receiver is on and has a signal.
template <std::size_t I>
double signal_flag(Element* element) {
    return receiver_on<I>() && to_int32(own_value(element)) != 0 ? 1 : 0;
}

// The marker lamp lights only for the marker value 2, with the receiver on.
template <std::size_t I>
double marker_light(Element* element) {
    return receiver_on<I>() && own_value(element) == 2 ? 0 : -1;
}

// The course digits as last written, one an indicator.
NumberTexts<2> course_texts;

// The selected course in three digits, rounded; never more than the field holds.
double course_digits(Element* element) {
    auto* digits = reinterpret_cast<StringElement*>(element);
    const double course = digits->sources[0].current_value;
    if (!digits->text || digits->char_count <= 0) return course;
    const auto room = static_cast<std::size_t>(digits->char_count);
    const auto& written = course_texts.text(element, "%03.0f", course);
    if (written.length < 0 || room >= sizeof written.text) {
        std::snprintf(digits->text, room + 1, "%03.0f", course);
    } else {
        // What snprintf writes into the field: as much of the text as it holds.
        const std::size_t length = std::min(static_cast<std::size_t>(written.length), room);
        std::memcpy(digits->text, written.text, length);
        digits->text[length] = '\0';
    }
    return course;
}

template <std::size_t I>
double course_argument(TooltipArgument*) {
    return to_int32(read(course_members[I].course_token));
}

template <std::size_t I>
const char* status_argument(TooltipArgument*) {
    return receiver_on<I>() ? "active" : "off";
}

// ---- Records

struct CourseIndicator {
    StaticImageElement face;
    NeedleElement heading_pointer;
    NeedleElement deviation_bar;
    NeedleElement glide_slope_bar;
    StaticImageElement course_scale;
    IconElement glide_slope_flag;
    IconElement course_flag;
    StringElement course_digits;
    StaticImageElement bezel;
    IconElement marker_lamp;  // drawn only where the member has one
    NeedleElement set_knob;

    // Each element's one-child list, in drawing order.
    Element* face_children[2];
    Element* heading_pointer_children[2];
    Element* first_bar_children[2];
    Element* second_bar_children[2];
    Element* course_scale_children[2];
    Element* glide_slope_flag_children[2];
    Element* course_flag_children[2];
    Element* course_digits_children[2];
    Element* bezel_children[2];
    Element* marker_lamp_children[2];
    Element* top[1];

    FailureRecord face_failures[2];
    FailureRecord receiver_failures[4];

    NonlinearityEntry heading_scale[2];
    NonlinearityEntry deviation_scale[2];
    NonlinearityEntry glide_slope_scale[2];
    NonlinearityEntry set_knob_scale[2];

    // Argument 1: the selected course; argument 2: the receiver's status.
    TooltipArgument arguments[2];
    // The list ends at its first end entry; a member without the marker lamp
    // leaves the last slots as end entries.
    std::array<MouseArea, 13> areas;
};

constexpr FailureRecord display_failures[] = {
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide},
    {},
};

template <std::size_t I>
constexpr std::array<MouseArea, 13> course_areas(CourseIndicator& self) {
    const CourseMember& member = course_members[I];
    const auto& box = member.face_box;
    std::array<MouseArea, 13> list{};
    std::size_t n = 0;
    list[n++] = area::whole_gauge();
    list[n++] = area::group(box[0], box[1], box[2], box[3]);
    list[n++] = area::tooltip_format(member.face_tooltip, 2, self.arguments);
    list[n++] = area::close();
    list[n++] = area::group(3, 244, 74, 74);
    list[n++] = area::tooltip_format(member.course_tooltip, 2, self.arguments);
    list[n++] = area::close();
    if (member.has_marker_lamp) {
        list[n++] = area::group(253, 18, 56, 56, text::course_knob_help);  // the marker lamp
        list[n++] = area::close();
    }
    list[n++] = area::routine(3, 244, 37, 74, Cursor::decrease, knob_click_flags,
                              knob_click<member.course_knob, KnobHalf::left>);
    list[n++] = area::routine(40, 244, 37, 74, Cursor::increase, knob_click_flags,
                              knob_click<member.course_knob, KnobHalf::right>);
    list[n++] = area::close();
    list[n++] = area::end();
    return list;
}

template <std::size_t I>
constexpr CourseIndicator course_indicator(CourseIndicator& self, GaugeHeader& header) {
    const CourseMember& member = course_members[I];
    GaugeHeader* gauge = &header;
    Element* first_bar =
        member.glide_slope_bar_first ? &self.glide_slope_bar.element : &self.deviation_bar.element;
    Element* second_bar =
        member.glide_slope_bar_first ? &self.deviation_bar.element : &self.glide_slope_bar.element;
    Element* after_bezel =
        member.has_marker_lamp ? &self.marker_lamp.element : &self.set_knob.element;
    UpdateCallback bar_callback = member.bars_blank_when_off ? receiver_gate<I> : nullptr;
    return {
        .face = {.element = {.kind = ElementKind::static_image,
                             .bitmap = bitmap::vor1_indicator::face,
                             .gauge = gauge,
                             .children = self.face_children,
                             .failures = self.face_failures,
                             .image_flags = face_flags}},
        .heading_pointer = {.element = {.kind = ElementKind::needle,
                                        .bitmap = bitmap::vor1_indicator::heading_pointer,
                                        .position = {159, 168},
                                        .offset = {39, 12},
                                        .gauge = gauge,
                                        .children = self.heading_pointer_children,
                                        .failures = self.receiver_failures,
                                        .image_flags = pointer_flags},
                            .table = self.heading_scale,
                            .table_entries = 2,
                            .callback = heading_pointer<I>},
        .deviation_bar = {.element = {.kind = ElementKind::needle,
                                      .bitmap = bitmap::vor1_indicator::deviation_bar,
                                      .position = {158, 93},
                                      .offset = {-7, 2},
                                      .gauge = gauge,
                                      .children = member.glide_slope_bar_first
                                                      ? self.second_bar_children
                                                      : self.first_bar_children,
                                      .failures = self.receiver_failures,
                                      .image_flags = pointer_flags},
                          .source = {.token = member.deviation_token},
                          .table = self.deviation_scale,
                          .table_entries = 2,
                          .callback = bar_callback},
        .glide_slope_bar = {.element = {.kind = ElementKind::needle,
                                        .bitmap = bitmap::vor1_indicator::glide_slope_bar,
                                        .position = {77, 168},
                                        .offset = {0, 2},
                                        .gauge = gauge,
                                        .children = member.glide_slope_bar_first
                                                        ? self.first_bar_children
                                                        : self.second_bar_children,
                                        .failures = self.receiver_failures,
                                        .image_flags = pointer_flags},
                            .source = {.token = member.glide_slope_token},
                            .table = self.glide_slope_scale,
                            .table_entries = 2,
                            .callback = bar_callback},
        .course_scale = {.element = {.kind = ElementKind::static_image,
                                     .bitmap = bitmap::vor1_indicator::course_scale,
                                     .gauge = gauge,
                                     .children = self.course_scale_children,
                                     .image_flags = pointer_flags}},
        .glide_slope_flag = {.element = {.kind = ElementKind::icon,
                                         .bitmap = bitmap::vor1_indicator::glide_slope_flag,
                                         .position = {75, 148},
                                         .gauge = gauge,
                                         .children = self.glide_slope_flag_children,
                                         .failures = self.receiver_failures,
                                         .image_flags = pointer_flags},
                             .source = {.token = member.glide_slope_valid_token},
                             .factor = 1.0,
                             .image_count = 2,
                             .callback = glide_slope_flag<I>},
        .course_flag = {.element = {.kind = ElementKind::icon,
                                    .bitmap = bitmap::vor1_indicator::course_flag,
                                    .position = {134, 232},
                                    .gauge = gauge,
                                    .children = self.course_flag_children,
                                    .failures = self.receiver_failures,
                                    .image_flags = pointer_flags},
                        .source = {.token = member.signal_token},
                        .factor = 1.0,
                        .image_count = 2,
                        .callback = signal_flag<I>},
        .course_digits = {.element = {.kind = ElementKind::string,
                                      .position = {130, 43},
                                      .gauge = gauge,
                                      .children = self.course_digits_children,
                                      .failures = display_failures,
                                      .image_flags = member.course_digits_flags},
                          .sources = {{.token = member.course_token},
                                      {.token = member.course_token}},
                          .box_width = 66,
                          .box_height = 26,
                          .text_colour = 0xFFFFFF,
                          .background_colour = 0x000000,
                          .highlight_colour = 0xFFFFFF,
                          .font_face = "Arial",
                          .font_weight = 700,
                          .charset = 1,
                          .draw_flags = 0x25,
                          .char_count = 3,
                          .callback = course_digits},
        .bezel = {.element = {.kind = ElementKind::static_image,
                              .bitmap = bitmap::vor1_indicator::bezel,
                              .gauge = gauge,
                              .children = self.bezel_children,
                              .image_flags = ImageFlag::standard}},
        .marker_lamp = {.element = {.kind = ElementKind::icon,
                                    .bitmap = bitmap::vor1_indicator::marker_lamp,
                                    .position = {253, 18},
                                    .gauge = gauge,
                                    .children = self.marker_lamp_children,
                                    .failures = display_failures,
                                    .image_flags = lamp_flags},
                        .source = {.token = token::marker_beacon},
                        .factor = 1.0,
                        .image_count = 1,
                        .callback = marker_light<I>},
        // Half a knob turn per 30 degrees of course.
        .set_knob = {.element = {.kind = ElementKind::needle,
                                 .bitmap = bitmap::vor1_indicator::set_knob,
                                 .position = {40, 281},
                                 .offset = {37, 37},
                                 .gauge = gauge,
                                 .image_flags = knob_flags},
                     .source = {.token = member.course_token},
                     .table = self.set_knob_scale,
                     .table_entries = 2},

        .face_children = {&self.heading_pointer.element, nullptr},
        .heading_pointer_children = {first_bar, nullptr},
        .first_bar_children = {second_bar, nullptr},
        .second_bar_children = {&self.course_scale.element, nullptr},
        .course_scale_children = {&self.glide_slope_flag.element, nullptr},
        .glide_slope_flag_children = {&self.course_flag.element, nullptr},
        .course_flag_children = {&self.course_digits.element, nullptr},
        .course_digits_children = {&self.bezel.element, nullptr},
        .bezel_children = {after_bezel, nullptr},
        .marker_lamp_children = {&self.set_knob.element, nullptr},
        .top = {&self.face.element},

        .face_failures = {{.key = member.receiver_failure, .action = FailureAction::none}, {}},
        .receiver_failures = {{.key = member.receiver_failure, .action = FailureAction::zero},
                              {.key = failure_key::electrical_avionics,
                               .action = FailureAction::zero},
                              {.key = failure_key::electrical_panel,
                               .action = FailureAction::freeze},
                              {}},

        // 0 up, 180 down: parked at 90, a quarter turn.
        .heading_scale = {{.x = 159, .y = 88, .value = 0}, {.x = 159, .y = 248, .value = 180}},
        .deviation_scale = {{.x = 221, .y = 168, .value = 127}, {.x = 98, .y = 168, .value = -127}},
        .glide_slope_scale = {{.x = 160, .y = 107, .value = -119},
                              {.x = 160, .y = 230, .value = 119}},
        .set_knob_scale = {{.x = 40, .y = 261, .value = 0}, {.x = 40, .y = 301, .value = 30}},

        .arguments = {{.number = course_argument<I>}, {.text = status_argument<I>}},
        .areas = course_areas<I>(self),
    };
}

constexpr GaugeHeader course_header(const CourseMember& member, CourseIndicator& indicator) {
    return {.name = member.name,
            .elements = indicator.top,
            .default_width_mm = 100,
            .mouse_areas = indicator.areas.data()};
}

constinit std::array<CourseIndicator, vor_indicator_count> records =
    family::per_member<vor_indicator_count>(
        [](auto i) { return course_indicator<decltype(i)::value>(records[i], vor_indicators[i]); });

}  // namespace

constinit std::array<GaugeHeader, vor_indicator_count> vor_indicators =
    family::per_member<vor_indicator_count>(
        [](auto i) { return course_header(course_members[i], records[i]); });

}  // namespace kestrel::gauges
