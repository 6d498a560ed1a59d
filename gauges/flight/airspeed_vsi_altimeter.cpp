// The pitot-static instruments of the main panel: Airspeed, Vertical_Speed and
// Altimeter. The host supplies every value; the module declares the pictures,
// the scales that place the needles, the mouse areas, and one callback that
// turns the altimeter's pressure setting into the rotation of its disc.
// Nothing here keeps state between calls.
//
// Pictures are 300 x 300 compositions: positions, pivots and scale points are
// pixels of that square, (0, 0) at the top left, y downwards. In each gauge
// every element is the only child of the one before it, so each is drawn over
// the one before.
#include <cmath>
#include <iterator>

#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

// ---- Callbacks

// The pressure setting (inches of mercury) brought into the disc's printed
// range, 28.1 to 31.5, as its distance from the standard 29.92; a setting
// that is not a number shows the standard one. The rotation
// scale of 100 turns the disc one degree per 0.01 inch.
constexpr double lowest_setting = 28.1;
constexpr double highest_setting = 31.5;
constexpr double standard_setting = 29.92;

double pressure_disc_rotation(Element* element) {
    double setting = reinterpret_cast<SpriteElement*>(element)->rotation.source.current_value;
    if (std::isnan(setting)) return 0;  // no setting: the disc rests at the standard one
    if (setting <= lowest_setting) setting = lowest_setting;
    if (setting >= highest_setting) setting = highest_setting;
    return setting - standard_setting;
}

// Vertical speeds come in 1/256 m/s; the dial is marked in thousands of feet
// per minute.
constexpr double thousand_fpm(int thousands) {
    return thousands * 1000 / unit::feet_per_metre / 60 * unit::vertical_speed_per_mps;
}

constexpr std::uint32_t face_flags = ImageFlag::standard | ImageFlag::luminous;
constexpr std::uint32_t pointer_flags =
    ImageFlag::standard | ImageFlag::moves | ImageFlag::luminous;
constexpr std::uint32_t knob_flags = ImageFlag::standard | ImageFlag::moves;

// ---- Airspeed

extern NeedleElement airspeed_needle;
extern StaticImageElement airspeed_bezel;

Element* airspeed_dial_children[] = {&airspeed_needle.element, nullptr};
StaticImageElement airspeed_dial{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::airspeed::dial,
                .gauge = &airspeed,
                .children = airspeed_dial_children,
                .image_flags = face_flags},
};

// Rests at the top for 0 and below, stops at the 400 mark.
NonlinearityEntry airspeed_scale[] = {
    {.x = 148, .y = 32, .value = -1},
    {.x = 148, .y = 32, .value = 0},
    {.x = 180, .y = 37, .value = 40},
    {.x = 191, .y = 51, .value = 50},
    {.x = 249, .y = 89, .value = 80},
    {.x = 260, .y = 150, .value = 100},
    {.x = 150, .y = 260, .value = 200},
    {.x = 114, .y = 51, .value = 400},
    {.x = 114, .y = 51, .value = 450},
};
constexpr FailureRecord airspeed_needle_failures[] = {
    {.key = failure_key::airspeed_indicator, .action = FailureAction::freeze},
    {.key = failure_key::pitot_static, .action = FailureAction::zero},
    {},
};
Element* airspeed_needle_children[] = {&airspeed_bezel.element, nullptr};
NeedleElement airspeed_needle{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::airspeed::needle,
                .position = {150, 150},
                .offset = {49, 18},
                .gauge = &airspeed,
                .children = airspeed_needle_children,
                .failures = airspeed_needle_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::indicated_airspeed_knots},  // indicated airspeed
    .table = airspeed_scale,
    .table_entries = std::size(airspeed_scale),
};

StaticImageElement airspeed_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::airspeed::bezel,
                .gauge = &airspeed,
                .image_flags = ImageFlag::standard},
};

Element* airspeed_elements[] = {&airspeed_dial.element};

MouseArea airspeed_areas[] = {
    area::whole_gauge(text::airspeed_indicator_help),
    area::tooltip_text(text::airspeed_indicator_tooltip),
    area::close(),
    area::end(),
};

// ---- Vertical_Speed

extern NeedleElement vertical_speed_needle;
extern StaticImageElement vertical_speed_bezel;

Element* vertical_speed_dial_children[] = {&vertical_speed_needle.element, nullptr};
StaticImageElement vertical_speed_dial{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::vertical_speed::dial,
                .gauge = &vertical_speed,
                .children = vertical_speed_dial_children,
                .image_flags = face_flags},
};

// No mark at 0: between -1000 and +1000 ft/min the needle moves between the two
// nearest marks. It stops at 6000 ft/min each way.
NonlinearityEntry vertical_speed_scale[] = {
    {.x = 260, .y = 166, .value = thousand_fpm(-7)},
    {.x = 260, .y = 166, .value = thousand_fpm(-6)},
    {.x = 255, .y = 182, .value = thousand_fpm(-5)},
    {.x = 245, .y = 204, .value = thousand_fpm(-4)},
    {.x = 224, .y = 231, .value = thousand_fpm(-3)},
    {.x = 177, .y = 254, .value = thousand_fpm(-2)},
    {.x = 95, .y = 249, .value = thousand_fpm(-1)},
    {.x = 97, .y = 57, .value = thousand_fpm(1)},
    {.x = 178, .y = 43, .value = thousand_fpm(2)},
    {.x = 224, .y = 70, .value = thousand_fpm(3)},
    {.x = 244, .y = 97, .value = thousand_fpm(4)},
    {.x = 253, .y = 120, .value = thousand_fpm(5)},
    {.x = 258, .y = 136, .value = thousand_fpm(6)},
    {.x = 258, .y = 136, .value = thousand_fpm(7)},
};
constexpr FailureRecord vertical_speed_needle_failures[] = {
    {.key = failure_key::vertical_speed_indicator, .action = FailureAction::freeze},
    {.key = failure_key::pitot_static, .action = FailureAction::zero},
    {},
};
Element* vertical_speed_needle_children[] = {&vertical_speed_bezel.element, nullptr};
NeedleElement vertical_speed_needle{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::vertical_speed::needle,
                .position = {150, 150},
                .offset = {50, 13},
                .gauge = &vertical_speed,
                .children = vertical_speed_needle_children,
                .failures = vertical_speed_needle_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::vertical_speed_256ths_mps},  // vertical speed, 1/256 m/s
    .table = vertical_speed_scale,
    .table_entries = std::size(vertical_speed_scale),
};

StaticImageElement vertical_speed_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::vertical_speed::bezel,
                .gauge = &vertical_speed,
                .image_flags = ImageFlag::standard},
};

Element* vertical_speed_elements[] = {&vertical_speed_dial.element};

MouseArea vertical_speed_areas[] = {
    area::whole_gauge(text::vertical_speed_help),
    area::tooltip_text(text::vertical_speed_tooltip),
    area::close(),
    area::end(),
};

// ---- Altimeter: three pointers, the pressure disc in the window at three
// o'clock and the setting knob at the lower left.

extern SpriteElement pressure_disc;
extern NeedleElement ten_thousands_pointer;
extern NeedleElement thousands_pointer;
extern NeedleElement hundreds_pointer;
extern StaticImageElement altimeter_bezel;
extern NeedleElement setting_knob;

Element* altimeter_dial_children[] = {&pressure_disc.element, nullptr};
StaticImageElement altimeter_dial{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::altimeter::dial,
                .gauge = &altimeter,
                .children = altimeter_dial_children,
                .image_flags = face_flags},
};

Element* pressure_disc_children[] = {&ten_thousands_pointer.element, nullptr};
SpriteElement pressure_disc{
    .element = {.kind = ElementKind::sprite,
                .bitmap = bitmap::altimeter::pressure_disc,
                .position = {220, 127},
                .offset = {138, 150},
                .gauge = &altimeter,
                .children = pressure_disc_children,
                .image_flags = pointer_flags},
    .x = {.scale = 1},
    .y = {.scale = 1},
    .rotation = {.source = {.token = token::altimeter_setting_inhg},
                 .scale = 100,
                 .callback = pressure_disc_rotation},
};

// Each two-point scale is half a turn; the host carries it on beyond its
// second point, so the pointers turn on round the dial.
NonlinearityEntry ten_thousands_scale[] = {
    {.x = 151, .y = 101, .value = 0},
    {.x = 151, .y = 201, .value = 50000},
};
NonlinearityEntry thousands_scale[] = {
    {.x = 151, .y = 101, .value = 0},
    {.x = 151, .y = 201, .value = 5000},
};
NonlinearityEntry hundreds_scale[] = {
    {.x = 151, .y = 101, .value = 0},
    {.x = 151, .y = 201, .value = 500},
};
constexpr FailureRecord altitude_failures[] = {
    {.key = failure_key::pitot_static, .action = FailureAction::freeze},
    {.key = failure_key::altimeter, .action = FailureAction::freeze},
    {},
};

Element* ten_thousands_children[] = {&thousands_pointer.element, nullptr};
NeedleElement ten_thousands_pointer{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::altimeter::ten_thousands_disc,
                .position = {151, 151},
                .offset = {62, 65},
                .gauge = &altimeter,
                .children = ten_thousands_children,
                .failures = altitude_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::indicated_altitude_feet},  // indicated altitude, feet
    .table = ten_thousands_scale,
    .table_entries = std::size(ten_thousands_scale),
};

Element* thousands_children[] = {&hundreds_pointer.element, nullptr};
NeedleElement thousands_pointer{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::altimeter::thousands_pointer,
                .position = {151, 151},
                .offset = {0, 7},
                .gauge = &altimeter,
                .children = thousands_children,
                .failures = altitude_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::indicated_altitude_feet},
    .table = thousands_scale,
    .table_entries = std::size(thousands_scale),
};

Element* hundreds_children[] = {&altimeter_bezel.element, nullptr};
NeedleElement hundreds_pointer{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::altimeter::hundreds_pointer,
                .position = {151, 151},
                .offset = {7, 10},
                .gauge = &altimeter,
                .children = hundreds_children,
                .failures = altitude_failures,
                .image_flags = pointer_flags},
    .source = {.token = token::indicated_altitude_feet},
    .table = hundreds_scale,
    .table_entries = std::size(hundreds_scale),
};

Element* altimeter_bezel_children[] = {&setting_knob.element, nullptr};
StaticImageElement altimeter_bezel{
    .element = {.kind = ElementKind::static_image,
                .bitmap = bitmap::altimeter::bezel,
                .gauge = &altimeter,
                .children = altimeter_bezel_children,
                .image_flags = ImageFlag::standard},
};

// Half a turn of the knob from 1013 to 1070 millibars.
NonlinearityEntry setting_knob_scale[] = {
    {.x = 57, .y = 260, .value = 1013},
    {.x = 7, .y = 260, .value = 1070},
};
NeedleElement setting_knob{
    .element = {.kind = ElementKind::needle,
                .bitmap = bitmap::altimeter::setting_knob,
                .position = {32, 260},
                .offset = {25, 25},
                .gauge = &altimeter,
                .image_flags = knob_flags},
    .source = {.token = token::altimeter_setting_millibars},  // pressure setting, millibars
    .table = setting_knob_scale,
    .table_entries = std::size(setting_knob_scale),
};

Element* altimeter_elements[] = {&altimeter_dial.element};

// The knob's halves make the host send the setting events itself; the knob
// and the disc follow the host's new setting on the next update.
constexpr std::uint32_t stepping = ClickFlag::left | ClickFlag::repeat;

MouseArea altimeter_areas[] = {
    area::whole_gauge(text::altimeter_help),
    area::tooltip_text(text::altimeter_tooltip),
    area::group(17, 235, 50, 50, text::altimeter_knob_help),
    area::event(0, 0, 25, 50, Cursor::decrease, stepping, event::altimeter_setting_dec),
    area::event(25, 0, 25, 50, Cursor::increase, stepping, event::altimeter_setting_inc),
    area::close(),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader airspeed{
    .name = "Airspeed",
    .elements = airspeed_elements,
    .default_width_mm = 100,
    .mouse_areas = airspeed_areas,
};

GaugeHeader vertical_speed{
    .name = "Vertical_Speed",
    .elements = vertical_speed_elements,
    .default_width_mm = 100,
    .mouse_areas = vertical_speed_areas,
};

GaugeHeader altimeter{
    .name = "Altimeter",
    .elements = altimeter_elements,
    .default_width_mm = 100,
    .mouse_areas = altimeter_areas,
};

}  // namespace kestrel::gauges
