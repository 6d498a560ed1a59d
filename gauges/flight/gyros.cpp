// The gyro instruments of the main panel: Attitude (horizon, gyro warning flag,
// adjustable miniature aircraft), Directionnal_Gyro (heading card with a
// desired-heading marker set by its knob) and Turn_Coordinator (turn needle
// and inclinometer ball). The host supplies attitude, heading, turn rate and
// ball position; small callbacks limit, combine or rescale them. Nothing here
// keeps state between calls.
//
// Attitude and Directionnal_Gyro pictures are 300 x 300 compositions,
// Turn_Coordinator's 228 x 228: positions, pivots and scale points are pixels
// of that square, (0, 0) at the top left, y downwards. In each gauge every
// element is the only child of the one before it.
#include <cmath>
#include <iterator>
#include <limits>

#include "gauges/flight/knob_360.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "kestrel/numbers.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

using host_access::read_variable;

// ---- Callbacks

// The horizon bar stops 39 degrees of pitch from its centre.
constexpr double pitch_limit = 39;

double limited_pitch(Element* element) {
    const double pitch = reinterpret_cast<SpriteElement*>(element)->y.source.current_value;
    if (std::isnan(pitch)) return 0;  // no pitch: the bar stays level
    if (pitch > pitch_limit) return pitch_limit;
    if (pitch < -pitch_limit) return -pitch_limit;
    return pitch;
}

// The GYRO flag shows (image 0) while either gyro warning is raised.
double gyro_flag(Element*) {
    HostVariable first{.token = token::gyro_warning_first};
    HostVariable second{.token = token::gyro_warning_second};
    host_access::refresh(first);
    host_access::refresh(second);
    const bool raised =
        numbers::to_int32(first.current_value) != 0 || numbers::to_int32(second.current_value) != 0;
    return raised ? 0 : -1;
}

// The marker has no scale: the host draws its value as an angle, clockwise
// from three o'clock. Less 90 puts it under the lubber mark at the top when
// the desired heading is the heading.
double desired_heading_marker(Element* element) {
    HostVariable heading{.token = token::heading_degrees};
    host_access::refresh(heading);
    return reinterpret_cast<NeedleElement*>(element)->source.current_value -
           heading.current_value - 90;
}

// The ball climbs the curved tube with the square of its offset, as far as
// the offset goes, the way it goes on sideways; an offset that is not a
// number lifts nothing, and a square beyond the largest number is that number.
double ball_lift(Element* element) {
    const double ball = reinterpret_cast<SliderElement*>(element)->y.source.current_value;
    if (std::isnan(ball)) return 0;
    return std::fmin(ball * ball, std::numeric_limits<double>::max());
}

// The host's turn rate is 256 times the needle's scale.
double turn_rate(Element* element) {
    return reinterpret_cast<NeedleElement*>(element)->source.current_value / 256;
}

double heading_argument(TooltipArgument*) { return read_variable(token::heading_degrees); }
double desired_heading_argument(TooltipArgument*) {
    return read_variable(token::desired_heading_degrees);
}

constexpr Knob360 heading_knob{.token = token::desired_heading_degrees,
                               .event = event::desired_heading_set};

constexpr std::uint32_t face_flags = ImageFlag::standard | ImageFlag::luminous;
constexpr std::uint32_t pointer_flags =
    ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;
constexpr std::uint32_t knob_flags = ImageFlag::standard | ImageFlag::moves;
constexpr std::uint32_t stepping = ClickFlag::left | ClickFlag::repeat;

// ---- Attitude

extern SpriteElement horizon_bar;
extern SpriteElement bank_ring;
extern IconElement gyro_warning_flag;
extern SliderElement miniature_aircraft;
extern StaticImageElement attitude_bezel;

Element* attitude_case_children[] = {&horizon_bar.element, nullptr};
StaticImageElement attitude_case{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::attitude::instrument_case,
                .gauge = &attitude,
                .children = attitude_case_children,
                .image_flags = face_flags},
};

constexpr FailureRecord attitude_failures[] = {
    {.key = failure_key::attitude_indicator, .action = FailureAction::none},
    {.key = failure_key::instrument_panel, .action = FailureAction::none},
    {.key = failure_key::gyro_suction, .action = FailureAction::none},
    {},
};

Element* horizon_bar_children[] = {&bank_ring.element, nullptr};
SpriteElement horizon_bar{
    .element = {.kind = ElementKind::sprite,
                .bitmap = bitmap::attitude::horizon_bar,
                .position = {0, 0},
                .offset = {150, 150},
                .gauge = &attitude,
                .children = horizon_bar_children,
                .failures = attitude_failures,
                .image_flags = pointer_flags},
    .x = {.scale = 0},
    .y = {.source = {.token = token::pitch_degrees},  // pitch, degrees
          .scale = 1.25,
          .callback = limited_pitch},
    .rotation = {.source = {.token = token::bank_degrees},  // bank, degrees
                 .scale = -1},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 0.9f,
};

Element* bank_ring_children[] = {&gyro_warning_flag.element, nullptr};
SpriteElement bank_ring{
    .element = {.kind = ElementKind::sprite,
                .bitmap = bitmap::attitude::bank_ring,
                .position = {0, 0},
                .offset = {150, 150},
                .gauge = &attitude,
                .children = bank_ring_children,
                .failures = attitude_failures,
                .image_flags = pointer_flags},
    .x = {.scale = 0},
    .y = {.scale = 1},
    .rotation = {.source = {.token = token::bank_degrees},
                 .scale = -1},
};

Element* gyro_warning_flag_children[] = {&miniature_aircraft.element, nullptr};
IconElement gyro_warning_flag{
    .element = {.kind = ElementKind::icon,
                .bitmap = bitmap::attitude::gyro_flag,
                .position = {50, 47},
                .gauge = &attitude,
                .children = gyro_warning_flag_children,
                .image_flags = face_flags},
    .factor = 1.0,
    .image_count = 1,
    .callback = gyro_flag,
};

Element* miniature_aircraft_children[] = {&attitude_bezel.element, nullptr};
SliderElement miniature_aircraft{
    .element = {.kind = ElementKind::slider,
                .bitmap = bitmap::attitude::miniature_aircraft,
                .position = {80, 144},
                .gauge = &attitude,
                .children = miniature_aircraft_children,
                .image_flags = ImageFlag::standard},
    .x = {.scale = 0},
    .y = {.source = {.token = token::attitude_bars_offset},  // the miniature aircraft's offset
          .scale = -0.3},
};

StaticImageElement attitude_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::attitude::bezel,
                .gauge = &attitude,
                .image_flags = ImageFlag::standard},
};

Element* attitude_elements[] = {&attitude_case.element};

// The adjustment knob's halves make the host move the miniature aircraft; the
// caging knob has no area.
MouseArea attitude_areas[] = {
    area::whole_gauge(),
    area::tooltip_text(text::attitude_indicator_tooltip),
    area::event(1, 249, 25, 50, Cursor::decrease, stepping, event::attitude_bars_down),
    area::event(26, 249, 25, 50, Cursor::increase, stepping, event::attitude_bars_up),
    area::close(),
    area::end(),
};

// ---- Directionnal_Gyro

extern SpriteElement heading_card;
extern NeedleElement desired_heading_pointer;
extern StaticImageElement gyro_bezel;
extern NeedleElement heading_knob_picture;

Element* gyro_case_children[] = {&heading_card.element, nullptr};
StaticImageElement gyro_case{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::directionnal_gyro::instrument_case,
                .gauge = &directionnal_gyro,
                .children = gyro_case_children,
                .image_flags = ImageFlag::standard},
};

constexpr FailureRecord heading_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::freeze},
    {.key = failure_key::heading_indicator, .action = FailureAction::freeze},
    {},
};

Element* heading_card_children[] = {&desired_heading_pointer.element, nullptr};
SpriteElement heading_card{
    .element = {.kind = ElementKind::sprite,
                .bitmap = bitmap::directionnal_gyro::compass_card,
                .position = {13, 13},
                .offset = {151, 151},
                .gauge = &directionnal_gyro,
                .children = heading_card_children,
                .failures = heading_failures,
                .image_flags = pointer_flags},
    .x = {.scale = 1},
    .y = {.scale = 1},
    .rotation = {.source = {.token = token::heading_degrees},
                 .scale = 1},
};

Element* desired_heading_children[] = {&gyro_bezel.element, nullptr};
NeedleElement desired_heading_pointer{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::directionnal_gyro::desired_heading_marker,
                .position = {151, 151},
                .offset = {1, 7},
                .gauge = &directionnal_gyro,
                .children = desired_heading_children,
                .failures = heading_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::desired_heading_degrees},
    .table = nullptr,
    .table_entries = 0,
    .callback = desired_heading_marker,
};

Element* gyro_bezel_children[] = {&heading_knob_picture.element, nullptr};
StaticImageElement gyro_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::directionnal_gyro::bezel,
                .gauge = &directionnal_gyro,
                .children = gyro_bezel_children,
                .image_flags = ImageFlag::standard},
};

// Half a knob turn per 45 degrees of desired heading.
NonlinearityEntry heading_knob_scale[] = {
    {.x = 27, .y = 253, .value = 0},
    {.x = 27, .y = 293, .value = 45},
};
NeedleElement heading_knob_picture{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::directionnal_gyro::heading_knob,
                .position = {27, 273},
                .offset = {27, 27},
                .gauge = &directionnal_gyro,
                .image_flags = knob_flags,
                .special_flags = 0x2},
    .source = {.token = token::desired_heading_degrees},
    .table = heading_knob_scale,
    .table_entries = std::size(heading_knob_scale),
};

Element* gyro_elements[] = {&gyro_case.element};

TooltipArgument gyro_tooltip_arguments[] = {
    {.number = heading_argument},
    {.number = desired_heading_argument},
};

MouseArea gyro_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Gyro-magnetic compass (Heading %1!d!\xB0 - Desired heading %2!d!\xB0)",
                         std::size(gyro_tooltip_arguments), gyro_tooltip_arguments),
    area::routine(0, 246, 27, 54, Cursor::decrease, knob_click_flags,
                  knob_click<heading_knob, KnobHalf::left>),
    area::routine(27, 246, 27, 54, Cursor::increase, knob_click_flags,
                  knob_click<heading_knob, KnobHalf::right>),
    area::close(),
    area::end(),
};

// ---- Turn_Coordinator

extern SliderElement inclinometer_ball;
extern StaticImageElement tube_wires;
extern NeedleElement turn_needle;
extern StaticImageElement turn_coordinator_bezel;

Element* turn_dial_children[] = {&inclinometer_ball.element, nullptr};
StaticImageElement turn_dial{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::turn_coordinator::dial,
                .gauge = &turn_coordinator,
                .children = turn_dial_children,
                .image_flags = face_flags},
};

// Sideways 63/128 pixel per unit of ball offset; upwards 7/16384 pixel per
// unit squared, so the ball climbs towards the ends of the tube.
Element* inclinometer_ball_children[] = {&tube_wires.element, nullptr};
SliderElement inclinometer_ball{
    .element = {.kind = ElementKind::slider,
                .bitmap = bitmap::turn_coordinator::ball,
                .position = {104, 131},
                .gauge = &turn_coordinator,
                .children = inclinometer_ball_children,
                .image_flags = pointer_flags},
    .x = {.source = {.token = token::turn_ball_position},  // ball position
          .scale = 63.0 / 128},
    .y = {.source = {.token = token::turn_ball_position},
          .scale = -7.0 / 16384,
          .callback = ball_lift},
};

Element* tube_wires_children[] = {&turn_needle.element, nullptr};
StaticImageElement tube_wires{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::turn_coordinator::tube_wires,
                .position = {97, 124},
                .gauge = &turn_coordinator,
                .children = tube_wires_children,
                .image_flags = face_flags},
};

// 45 degrees either side at a rate of 4.5, and no further.
NonlinearityEntry turn_scale[] = {
    {.x = 82, .y = 143, .value = -5},
    {.x = 82, .y = 143, .value = -4.5},
    {.x = 148, .y = 143, .value = 4.5},
    {.x = 148, .y = 143, .value = 5},
};
constexpr FailureRecord turn_needle_failures[] = {
    {.key = failure_key::turn_coordinator, .action = FailureAction::freeze},
    {.key = failure_key::gyro_suction, .action = FailureAction::none},
    {},
};
Element* turn_needle_children[] = {&turn_coordinator_bezel.element, nullptr};
NeedleElement turn_needle{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::turn_coordinator::turn_needle,
                .position = {115, 176},
                .offset = {22, 13},
                .gauge = &turn_coordinator,
                .children = turn_needle_children,
                .failures = turn_needle_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::turn_rate},  // turn rate
    .table = turn_scale,
    .table_entries = std::size(turn_scale),
    .callback = turn_rate,
};

StaticImageElement turn_coordinator_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::turn_coordinator::bezel,
                .gauge = &turn_coordinator,
                .image_flags = ImageFlag::standard},
};

Element* turn_coordinator_elements[] = {&turn_dial.element};

MouseArea turn_coordinator_areas[] = {
    area::whole_gauge(text::turn_coordinator_help),
    area::tooltip_text(text::turn_coordinator_tooltip),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader attitude{
    .name = "Attitude",
    .elements = attitude_elements,
    .default_width_mm = 100,
    .mouse_areas = attitude_areas,
};

GaugeHeader directionnal_gyro{
    .name = "Directionnal_Gyro",
    .elements = gyro_elements,
    .default_width_mm = 100,
    .mouse_areas = gyro_areas,
};

GaugeHeader turn_coordinator{
    .name = "Turn_Coordinator",
    .elements = turn_coordinator_elements,
    .default_width_mm = 111,
    .mouse_areas = turn_coordinator_areas,
};

}  // namespace kestrel::gauges
