// The two checklist placards of the virtual cockpit: one picture each and a
// tooltip that names it. Data only.
#include "module/catalogue.h"

namespace kestrel::gauges {
namespace {

// The element and its header point at each other; this works because the catalogue has already
// declared the header extern.
StaticImageElement take_off_picture{.element = {.kind = ElementKind::static_image,
                                                .bitmap = 4420, .gauge = &take_off_placard_vc,
                                                .image_flags = ImageFlag::standard}};
Element* take_off_elements[] = {&take_off_picture.element};
// Same four entries in the same order as landing_areas; only the tooltip text differs.
MouseArea take_off_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Take-Off placard"),
    area::close(),
    area::end(),
};

// The back pointer must name the header whose element list holds this picture, here
// landing_placard_vc.
StaticImageElement landing_picture{.element = {.kind = ElementKind::static_image, .bitmap = 4430,
                                               .gauge = &landing_placard_vc,
                                               .image_flags = ImageFlag::standard}};
Element* landing_elements[] = {&landing_picture.element};
MouseArea landing_areas[] = {
    area::whole_gauge(),
    area::tooltip_format("Landing placard"),
    area::close(),
    area::end(),
};

}  // namespace

// Defined outside the unnamed namespace because the catalogue declares it extern and Linkage takes
// its address from another source unit.
GaugeHeader take_off_placard_vc{.name = "Take_Off_Placard_VC", .elements = take_off_elements,
                                .default_width_mm = 40, .mouse_areas = take_off_areas};
GaugeHeader landing_placard_vc{.name = "Landing_Placard_VC", .elements = landing_elements,
                               .default_width_mm = 40, .mouse_areas = landing_areas};

}  // namespace kestrel::gauges
