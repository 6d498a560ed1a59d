// The panel clock: hour, minute and sweep-second hands on the host's time of
// day, and a setting knob. A right click on the knob enters the setting mode:
// the hands stop at the setting time, a small red light comes on, and left
// clicks move the time by a minute (left half back, right half on). A second
// right click leaves the mode and sends the set hours and minutes to the host.
// The setting is one record for every clock placed.
#include <cmath>

#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "module/host_access.h"
#include "kestrel/numbers.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

constexpr double seconds_per_day = 86400;
constexpr double seconds_per_hour = 3600;
constexpr double seconds_per_minute = 60;

struct ClockSetting {
    std::int32_t setting_mode = 0;
    double host_time = 0;     // the host's time of day in seconds, as the hands last read it
    double setting_time = 0;  // whole seconds of the day, 0 to 86 399
};
ClockSetting clock_setting;


// Whole seconds of the day: truncated, brought into 0 to 86 399; a time of day
// that is not a finite number starts the setting at midnight.
double whole_seconds_of_day(double time) {
    if (!std::isfinite(time)) return 0;
    double seconds = std::fmod(std::trunc(time), seconds_per_day);
    return seconds < 0 ? seconds + seconds_per_day : seconds;
}

double hand(Element* element) {
    clock_setting.host_time = reinterpret_cast<NeedleElement*>(element)->source.current_value;
    return clock_setting.setting_mode ? clock_setting.setting_time : clock_setting.host_time;
}

double setting_light(Element*) { return clock_setting.setting_mode ? 1 : 0; }

void send_setting_time() {
    double t = std::trunc(clock_setting.setting_time);
    double hours = std::trunc(t / seconds_per_hour);
    double minutes = std::trunc((t - std::floor(t / seconds_per_hour) * seconds_per_hour) /
                                seconds_per_minute);
    host_access::send_event(event::clock_hours_set, numbers::to_uint32(hours));
    host_access::send_event(event::clock_minutes_set, numbers::to_uint32(minutes));
}

void turn_knob(std::uint32_t flags, double step) {
    ClockSetting& clock = clock_setting;
    if (clock.setting_mode) {
        if (flags & ClickFlag::right) {
            clock.setting_mode = 0;
            send_setting_time();
        } else if (flags & ClickFlag::left) {
            clock.setting_time += step;
            if (clock.setting_time < 0) clock.setting_time += seconds_per_day;
            if (clock.setting_time >= seconds_per_day)
                clock.setting_time -=
                    seconds_per_day * std::floor(clock.setting_time / seconds_per_day);
        }
    } else if (flags & ClickFlag::right) {
        clock.setting_mode = 1;
        clock.setting_time = whole_seconds_of_day(clock.host_time);
    }
}

std::int32_t knob_right_half(ClickRecord*, std::uint32_t flags) {
    turn_knob(flags, +seconds_per_minute);
    return 0;
}
std::int32_t knob_left_half(ClickRecord*, std::uint32_t flags) {
    turn_knob(flags, -seconds_per_minute);
    return 0;
}

// ---- Records, in drawing order.

constexpr std::uint32_t face_flags = ImageFlag::standard | ImageFlag::luminous;
constexpr std::uint32_t hand_flags = ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;

// Two rows at twelve and six o'clock: the host carries the turn on beyond the
// second row, so each hand goes round and round.
NonlinearityEntry second_turn[] = {{151, 100, 0}, {151, 200, 30}};
NonlinearityEntry hour_turn[] = {{151, 100, 0}, {151, 200, 21600}};
NonlinearityEntry minute_turn[] = {{151, 100, 0}, {151, 200, 1800}};

constexpr NeedleElement clock_hand(std::int32_t bitmap, Point pivot, NonlinearityEntry* table,
                                   Element** children) {
    return {.element = {.kind = ElementKind::needle, .bitmap = bitmap, .position = {151, 150},
                        .offset = pivot, .gauge = &panel_clock, .children = children,
                        .image_flags = hand_flags},
            .source = {.token = token::time_of_day_seconds},
            .table = table,
            .table_entries = 2,
            .callback = hand};
}

extern IconElement light;
extern NeedleElement second_hand, hour_hand, minute_hand;
extern StaticImageElement bezel;

Element* face_children[] = {&light.element, nullptr};
StaticImageElement face{.element = {.kind = ElementKind::static_image,
                                    .bitmap = bitmap::clock::face, .gauge = &panel_clock,
                                    .children = face_children, .image_flags = face_flags}};
Element* light_children[] = {&second_hand.element, nullptr};
IconElement light{.element = {.kind = ElementKind::icon, .bitmap = bitmap::clock::setting_light_off,
                              .position = {147, 188}, .gauge = &panel_clock,
                              .children = light_children, .image_flags = face_flags},
                  .factor = 1.0,
                  .image_count = 2,
                  .callback = setting_light};
Element* second_hand_children[] = {&hour_hand.element, nullptr};
NeedleElement second_hand =
    clock_hand(bitmap::clock::second_hand, {53, 7}, second_turn, second_hand_children);
Element* hour_hand_children[] = {&minute_hand.element, nullptr};
NeedleElement hour_hand =
    clock_hand(bitmap::clock::hour_hand, {12, 11}, hour_turn, hour_hand_children);
Element* minute_hand_children[] = {&bezel.element, nullptr};
NeedleElement minute_hand =
    clock_hand(bitmap::clock::minute_hand, {12, 11}, minute_turn, minute_hand_children);
StaticImageElement bezel{.element = {.kind = ElementKind::static_image,
                                     .bitmap = bitmap::clock::bezel, .gauge = &panel_clock,
                                     .image_flags = ImageFlag::standard}};
Element* clock_elements[] = {&face.element};

constexpr std::uint32_t knob_flags = ClickFlag::left | ClickFlag::right | ClickFlag::repeat;
MouseArea clock_areas[] = {
    area::whole_gauge(),
    area::group(0, 0, 300, 242),
    area::tooltip_text(text::clock_tooltip),
    area::close(),
    area::group(29, 242, 58, 58),
    area::tooltip_format(
        "Right click to enter setting mode, left click to set time, right click to exit"),
    area::close(),
    area::routine(29, 242, 29, 58, Cursor::increase, knob_flags, knob_right_half),
    area::routine(0, 242, 29, 58, Cursor::decrease, knob_flags, knob_left_half),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader panel_clock{.name = "Clock", .elements = clock_elements, .default_width_mm = 100,
                        .mouse_areas = clock_areas};

}  // namespace kestrel::gauges
