// The two pictures of the VOR1/ADF switch, VOR1_ADF_Switch_H and
// VOR1_ADF_Switch_V: a plate and its lever, a click flipping the one selector
// that chooses what the RMI's single pointer shows (RmiPointerSource), with a
// click sound.
//
// The pictures are a family declared once: one row of differences a member,
// in catalogue order, and the records of each member built from its row
// (gauges/toolkit/family.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "gauges/flight/rmi_pointer_source.h"
#include "gauges/toolkit/family.h"
#include "gauges/toolkit/sound_holder.h"
#include "kestrel/host_vocabulary.h"
#include "module/catalogue.h"
#include "resources/bitmap_ids.h"

namespace kestrel::gauges {
namespace {

// ---- The members, one row each in catalogue order.

struct SelectorMember {
    const char* name;
    std::int32_t width_mm;
    std::int32_t plate;  // marked VOR 1 towards one end and ADF towards the other
    std::int32_t lever;  // two images: towards VOR 1, towards ADF
    Point lever_position;
    std::int32_t click_box[4];
};

constexpr SelectorMember selector_members[] = {
    {
        .name = "VOR1_ADF_Switch_H",
        .width_mm = 30,
        .plate = bitmap::vor1_adf_switch_h::plate,
        .lever = bitmap::vor1_adf_switch_h::lever_vor1,
        .lever_position = {17, 7},
        .click_box = {5, 3, 70, 40},
    },
    {
        .name = "VOR1_ADF_Switch_V",
        .width_mm = 20,
        .plate = bitmap::vor1_adf_switch_v::plate,
        .lever = bitmap::vor1_adf_switch_v::lever_vor1,
        .lever_position = {3, 37},
        .click_box = {0, 30, 37, 60},
    },
};
static_assert(std::size(selector_members) == vor1_adf_switch_count);

// Each picture holds its own click sound.
std::array<OneSound, vor1_adf_switch_count> selector_sounds;

// ---- Callbacks

constexpr std::array<std::uint16_t, 1> switch_click_wave = {10};

// Image 1: the lever towards ADF; image 0: towards VOR 1.
double selector_picture(Element*) { return rmi_pointer_source.shows_vor1 == 0 ? 1 : 0; }

template <std::size_t I>
std::int32_t selector_click(ClickRecord*, std::uint32_t) {
    rmi_pointer_source.shows_vor1 = rmi_pointer_source.shows_vor1 == 0 ? 1 : 0;
    play(selector_sounds[I]);
    return 0;
}

// Installing either picture points the RMI's single pointer at VOR 1.
template <std::size_t I>
void selector_service(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    if (service_id == Service::install) {
        rmi_pointer_source.shows_vor1 = 1;
        install_sounds(selector_sounds[I], extra, switch_click_wave);
    } else if (service_id == Service::remove) {
        remove_sounds(selector_sounds[I]);
    }
}

// ---- Records

struct SelectorSwitch {
    StaticImageElement plate;
    IconElement lever;
    Element* plate_children[2];
    Element* top[1];
    MouseArea areas[4];
};

constexpr FailureRecord lever_failures[] = {
    {.key = failure_key::electrical_panel, .action = FailureAction::zero},
    {},
};

template <std::size_t I>
constexpr SelectorSwitch selector_switch(SelectorSwitch& self, GaugeHeader& header) {
    const SelectorMember& member = selector_members[I];
    const auto& box = member.click_box;
    return {
        .plate = {.element = {.kind = ElementKind::static_image,
                              .bitmap = member.plate,
                              .gauge = &header,
                              .children = self.plate_children,
                              .image_flags = ImageFlag::standard}},
        .lever = {.element = {.kind = ElementKind::icon,
                              .bitmap = member.lever,
                              .position = member.lever_position,
                              .gauge = &header,
                              .failures = lever_failures,
                              .image_flags = ImageFlag::standard},
                  .factor = 1.0,
                  .image_count = 2,
                  .callback = selector_picture},
        .plate_children = {&self.lever.element, nullptr},
        .top = {&self.plate.element},
        .areas = {area::whole_gauge(),
                  area::routine(box[0], box[1], box[2], box[3], Cursor::hand, ClickFlag::left,
                                selector_click<I>),
                  area::close(), area::end()},
    };
}

template <std::size_t I>
constexpr GaugeHeader selector_header(SelectorSwitch& self) {
    return {.name = selector_members[I].name,
            .elements = self.top,
            .default_width_mm = selector_members[I].width_mm,
            .mouse_areas = self.areas,
            .callback = selector_service<I>};
}

constinit std::array<SelectorSwitch, vor1_adf_switch_count> records =
    family::per_member<vor1_adf_switch_count>([](auto i) {
        return selector_switch<decltype(i)::value>(records[i], vor1_adf_switches[i]);
    });

}  // namespace

constinit std::array<GaugeHeader, vor1_adf_switch_count> vor1_adf_switches =
    family::per_member<vor1_adf_switch_count>(
        [](auto i) { return selector_header<decltype(i)::value>(records[i]); });

}  // namespace kestrel::gauges
