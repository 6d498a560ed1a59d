// The three view icons: a picture and one click area whose host event the
// host sends by itself. Data only.
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"

namespace kestrel::gauges {
namespace {

// Picture and header point at each other: the picture names map_toggle, whose definition comes
// further down and leads back here through map_elements. Only addresses are taken, so the order of
// the definitions does no harm.
StaticImageElement map_picture{.element = {.kind = ElementKind::static_image, .bitmap = 60,
                                           .gauge = &map_toggle,
                                           .image_flags = ImageFlag::standard}};
Element* map_elements[] = {&map_picture.element};
// The click area carries an event rather than a routine, so no function in this module runs on a
// click. The tooltip belongs to the whole-gauge area, not to the click area.
MouseArea map_areas[] = {
    area::whole_gauge(text::map_help),
    area::event(3, 3, 13, 13, Cursor::hand, ClickFlag::left, event::map_window_toggle),
    area::close(),
    area::end(),
};

// Each icon needs a picture record of its own, because the record holds both the bitmap number and
// the pointer back to its gauge.
StaticImageElement kneeboard_picture{.element = {.kind = ElementKind::static_image, .bitmap = 50,
                                                 .gauge = &kneeboard_toggle,
                                                 .image_flags = ImageFlag::standard}};
Element* kneeboard_elements[] = {&kneeboard_picture.element};
MouseArea kneeboard_areas[] = {
    area::whole_gauge(text::kneeboard_help),
    area::event(3, 3, 13, 13, Cursor::hand, ClickFlag::left, event::kneeboard_toggle),
    area::close(),
    area::end(),
};

StaticImageElement atc_picture{.element = {.kind = ElementKind::static_image, .bitmap = 70,
                                           .gauge = &atc_toggle,
                                           .image_flags = ImageFlag::standard}};
Element* atc_elements[] = {&atc_picture.element};
// Keep the end entry last when adding an area, as in the other two lists.
MouseArea atc_areas[] = {
    area::whole_gauge(text::atc_window_help),
    area::event(3, 3, 13, 13, Cursor::hand, ClickFlag::left, event::atc_window_toggle),
    area::close(),
    area::end(),
};

}  // namespace

// The headers stand outside the unnamed namespace so that they are the same objects the catalogue
// header declares and the pictures above point to. No callback is given, as there is nothing to do
// at installation.
GaugeHeader map_toggle{.name = "Map_Toggle", .elements = map_elements, .default_width_mm = 19,
                       .mouse_areas = map_areas};
GaugeHeader kneeboard_toggle{.name = "Kneeboard_Toggle", .elements = kneeboard_elements,
                             .default_width_mm = 19, .mouse_areas = kneeboard_areas};
GaugeHeader atc_toggle{.name = "ATC_Toggle", .elements = atc_elements, .default_width_mm = 19,
                       .mouse_areas = atc_areas};

}  // namespace kestrel::gauges
