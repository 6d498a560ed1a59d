// The registration placard: the aircraft's mark in white letters on a black
// strip. The parameter text sets the mark (t, first character), then after a
// blank the text colour (r, g, b) and the font (f, the rest of the text), for
// example "tF-AZBC r255 g200 b0 fArial Black". Without it: "N700MS" in Arial.
#include <cstring>

#include "module/catalogue.h"
#include "params/parameter_scanner.h"

namespace kestrel::gauges {
namespace {

using params::find_parameter_key;
using params::read_parameter_number;

constexpr char default_mark[] = "N700MS";
constexpr std::int32_t brightest = 255;

// Copies at most `room - 1` characters and always terminates.
void copy_bounded(char* to, std::size_t room, const char* from, std::size_t length) {
    if (room == 0) return;
    if (length > room - 1) length = room - 1;
    std::memcpy(to, from, length);
    to[length] = '\0';
}

std::uint32_t colour_byte(std::uint32_t colour, int byte, const char* rest, char key) {
    std::int32_t value = static_cast<std::int32_t>((colour >> (8 * byte)) & 0xFF);
    if (const char* at = find_parameter_key(rest, key)) {
        value = read_parameter_number(at + 1);
        if (value > brightest || value < 0) value = brightest;
    }
    return static_cast<std::uint32_t>(value);
}

// At every installation: font and colour from the keys after the first blank.
// The parameter text is cut at the f, so a later installation reads no font.
void registration_install(GaugeHeader* gauge, std::int32_t service_id, ExtraWord) {
    if (service_id != Service::install || !gauge || !gauge->parameters ||
        gauge->parameters[0] == '\0')
        return;
    Element* top = gauge->elements ? gauge->elements[0] : nullptr;
    if (!top || !top->children || !top->children[0]) return;
    auto* mark = reinterpret_cast<StringElement*>(top->children[0]);
    char* blank = find_parameter_key(gauge->parameters, ' ');
    if (!blank) return;
    char* rest = blank + 1;
    if (char* f = find_parameter_key(rest, 'f')) {
        copy_bounded(mark->font_face, sizeof mark->font_face, f + 1, std::strlen(f + 1));
        *f = '\0';
    }
    std::uint32_t colour = mark->text_colour;
    mark->text_colour = colour_byte(colour, 0, rest, 'r') | colour_byte(colour, 1, rest, 'g') << 8 |
                        colour_byte(colour, 2, rest, 'b') << 16;
}

// On every update: the mark from the t at the very start of the text, up to
// its first blank, with every "_" shown as a blank.
double registration_text(Element* element) {
    auto* mark = reinterpret_cast<StringElement*>(element);
    if (!mark->text || mark->char_count <= 0) return mark->sources[0].current_value;
    const std::size_t room = static_cast<std::size_t>(mark->char_count) + 1;
    const char* text = element->gauge ? element->gauge->parameters : nullptr;
    if (!text) text = "";
    const char* t = find_parameter_key(text, 't');
    const char* shown = t == text ? text + 1 : default_mark;
    const char* blank = find_parameter_key(shown, ' ');
    copy_bounded(mark->text, room, shown, blank ? std::size_t(blank - shown) : std::strlen(shown));
    for (char* underscore = find_parameter_key(mark->text, '_'); underscore;
         underscore = find_parameter_key(mark->text, '_'))
        *underscore = ' ';
    return mark->sources[0].current_value;
}

StringElement mark{
    .element = {.kind = ElementKind::string, .gauge = &registration,
                .image_flags = ImageFlag::standard},
    .box_width = 150,
    .box_height = 25,
    .text_colour = 0xFFFFFF,
    .background_colour = 0x000000,
    .highlight_colour = 0x5C5C5C,
    .font_face = "Arial",
    .font_weight = 400,
    .charset = 1,
    .draw_flags = 0x25,
    .char_count = 7,
    .callback = registration_text,
};
Element* strip_children[] = {&mark.element, nullptr};
StaticImageElement strip{.element = {.kind = ElementKind::static_image, .bitmap = 40,
                                     .gauge = &registration, .children = strip_children,
                                     .image_flags = ImageFlag::standard}};
Element* registration_elements[] = {&strip.element};

MouseArea registration_areas[] = {area::whole_gauge(), area::close(), area::end()};

}  // namespace

GaugeHeader registration{.name = "Registration", .elements = registration_elements,
                         .default_width_mm = 150, .mouse_areas = registration_areas,
                         .callback = registration_install};

}  // namespace kestrel::gauges
