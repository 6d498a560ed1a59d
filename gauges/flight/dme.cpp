// The DME display: three red readouts (distance in NM, ground speed in knots,
// time to the station in minutes) with their unit labels, and the selector
// knob that shows whether the DME follows NAV 1 or NAV 2. The host computes
// the values and owns the selection; a click on the knob makes the host send
// its own switch event.
//
// Each readout keeps to the characters of its element. A number whose text
// would be longer shows the nearest value that fits (9999 or -999 in four
// characters, 99 or -9 in two); a distance from 99.95 on shows in the whole
// form (0100); a value that is not a number shows dashes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gauges/toolkit/number_text.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "kestrel/numbers.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

// The NAV receiver (1 or 2) the DME follows, as the knob last read it.
struct DmeSource {
    std::uint32_t receiver = 1;
};
DmeSource dme_source;

constexpr std::uint32_t nav_receivers = 2;

StringElement& readout(Element* element) { return *reinterpret_cast<StringElement*>(element); }

double first_value(Element* element) { return readout(element).sources[0].current_value; }
double second_value(Element* element) { return readout(element).sources[1].current_value; }

// The room of the element's text: its character count, within the host's buffer.
std::size_t characters(const StringElement& string) {
    return string.text && string.char_count > 0 ? static_cast<std::size_t>(string.char_count) : 0;
}

void write_text(Element* element, const char* text) {
    StringElement& string = readout(element);
    std::size_t room = characters(string);
    if (room == 0) return;
    std::size_t length = strnlen(text, room);
    std::memcpy(string.text, text, length);
    string.text[length] = '\0';
}

void write_dashes(Element* element) {
    const char dashes[] = "-------";  // the longest readout's worth
    write_text(element, dashes);
}

// The readouts' numbers as last written, one a format (each format is one
// readout's).
NumberTexts<4> number_texts;

// Writes `value` with `format` when its text fits the element; false otherwise.
bool write_if_fits(Element* element, const char* format, double value) {
    std::size_t room = characters(readout(element));
    const auto& number = number_texts.text(format, format, value);
    if (room == 0 || number.length < 0 || static_cast<std::size_t>(number.length) > room)
        return false;
    write_text(element, number.text);
    return true;
}

// A whole number padded with zeros, held to the values whose text fits:
// `lowest` and `highest` are the extremes the element can show.
void write_whole(Element* element, const char* format, double value, double lowest,
                 double highest) {
    if (std::isnan(value)) return write_dashes(element);
    write_if_fits(element, format, numbers::clamp(value, lowest, highest));
}

double distance_text(Element* element) {
    double distance = first_value(element);
    if (!(second_value(element) >= 0) || std::isnan(distance)) {
        write_dashes(element);
    } else if (!(distance < 100 && write_if_fits(element, "%-4.1f", distance))) {
        write_whole(element, "%04.0f", distance, -999, 9999);
    }
    return distance;
}

double speed_text(Element* element) {
    double speed = first_value(element);
    if (!(second_value(element) >= 0))
        write_dashes(element);
    else
        write_whole(element, "%03.0f", speed, -999, 9999);
    return speed;
}

double time_text(Element* element) {
    double minutes = first_value(element);
    write_whole(element, "%02.0f", minutes, -9, 99);
    return minutes;
}

double nm_label(Element* element) {
    write_text(element, "NM");
    return first_value(element);
}
double kt_label(Element* element) {
    write_text(element, "KT");
    return first_value(element);
}
double min_label(Element* element) {
    write_text(element, "MIN");
    return first_value(element);
}

// Image 0 for NAV 1, image 1 for NAV 2; any other receiver number shows no
// image.
double selector_picture(Element* element) {
    dme_source.receiver =
        numbers::to_uint32(reinterpret_cast<IconElement*>(element)->source.current_value);
    if (dme_source.receiver < 1 || dme_source.receiver > nav_receivers) return -1;
    return dme_source.receiver - 1.0;
}

double source_tooltip(TooltipArgument*) { return dme_source.receiver; }

// ---- Records, in drawing order.

constexpr std::uint32_t red = 0x0000FF;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr FailureRecord display_failures[] = {
    {.key = failure_key::electrical_avionics, .action = FailureAction::hide}, {}};

constexpr StringElement dme_string(std::int32_t x, std::int32_t y, std::int32_t width,
                                   std::int32_t count, std::int32_t value_token,
                                   UpdateCallback callback) {
    return {.element = {.kind = ElementKind::string, .position = {x, y}, .gauge = &bendix_dme,
                        .failures = display_failures,
                        .image_flags = ImageFlag::standard | ImageFlag::light_emitting},
            .sources = {{.token = value_token}, {.token = token::dme_distance_nm}, {}},
            .box_width = width,
            .box_height = 12,
            .text_colour = red,
            .background_colour = 0,
            .highlight_colour = white,
            .font_face = "Quartz",
            .font_weight = 400,
            .charset = 1,
            .draw_flags = 0x25,
            .char_count = count,
            .callback = callback};
}

extern StringElement distance_readout, speed_readout, time_readout, nm_caption, kt_caption,
    min_caption;
extern IconElement selector;

Element* window_children[] = {&distance_readout.element, &speed_readout.element,
                              &time_readout.element,     &nm_caption.element,
                              &kt_caption.element,       &min_caption.element,
                              &selector.element,         nullptr};
StaticImageElement window{.element = {.kind = ElementKind::static_image,
                                      .bitmap = bitmap::bendix_dme::display_window,
                                      .gauge = &bendix_dme, .children = window_children,
                                      .image_flags = ImageFlag::standard}};
// Readouts and labels: x, y, box width, characters, first source, callback.
StringElement distance_readout = dme_string(14, 9, 32, 4, 372, distance_text);
StringElement speed_readout = dme_string(47, 9, 32, 4, token::dme_speed_knots, speed_text);
StringElement time_readout = dme_string(80, 9, 22, 2, token::dme_time_minutes, time_text);
StringElement nm_caption = dme_string(18, 21, 21, 2, 372, nm_label);
StringElement kt_caption = dme_string(50, 21, 21, 4, token::dme_speed_knots, kt_label);
StringElement min_caption = dme_string(76, 21, 24, 3, token::dme_time_minutes, min_label);
IconElement selector{.element = {.kind = ElementKind::icon,
                                 .bitmap = bitmap::bendix_dme::selector_nav1, .position = {51, 37},
                                 .gauge = &bendix_dme, .image_flags = ImageFlag::standard},
                     .source = {.token = token::dme_source},
                     .factor = 1.0,
                     .image_offset = 0,
                     .image_count = 2,
                     .callback = selector_picture};
Element* dme_elements[] = {&window.element};

TooltipArgument source_argument[] = {{.number = source_tooltip}};
MouseArea dme_areas[] = {
    area::whole_gauge(text::dme_help),
    area::tooltip_format("Distance Measuring Equipment set on VOR%1!d!", 1, source_argument),
    area::event(51, 37, 15, 15, Cursor::hand, ClickFlag::left, event::dme_source_toggle),
    area::close(),
    area::end(),
};

}  // namespace

GaugeHeader bendix_dme{.name = "Bendix_DME", .elements = dme_elements, .default_width_mm = 100,
                       .mouse_areas = dme_areas};

}  // namespace kestrel::gauges
