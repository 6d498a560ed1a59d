// A test-only gauge module with one sound-using gauge, for the host's audio
// capture: Click_Sound loads the WAVE whose id its parameter text gives
// (default 10) at installation, plays it on a left click and releases it at
// removal. Element 2, an icon, shows 1 while the sound plays, else 0; element 3
// shows the number of sample bytes the load returned.
#include <cstdlib>

#include "module/host_access.h"
#include "module/linkage.h"
#include "sound/sound.h"

namespace kestrel::fixture {

extern GaugeHeader click_sound;

namespace {

sound::SoundDevice device;
sound::SoundBuffer click;
double loaded_bytes = 0;

void click_sound_callback(GaugeHeader* gauge, std::int32_t service_id, ExtraWord extra) {
    if (service_id == Service::install) {
        long id = gauge->parameters ? std::strtol(gauge->parameters, nullptr, 10) : 0;
        sound::HostWindow window = sound::find_host_window();
        sound::create_sound_device(window, device);
        loaded_bytes = sound::load_wave_resource(
            window, device, click, static_cast<std::uint16_t>(id > 0 ? id : 10), extra);
    } else if (service_id == Service::remove) {
        sound::release_sound_buffer(click);
        sound::release_sound_device(device);
    }
}

std::int32_t play_click(ClickRecord*, std::uint32_t) {
    sound::play_sound(click, 0);
    return 0;
}

double playing(Element*) { return sound::is_sound_playing(click); }
double bytes(Element*) { return loaded_bytes; }

IconElement playing_lamp{
    .element = {.kind = ElementKind::icon,
                .bitmap = 200,
                .gauge = &click_sound,
                .image_flags = ImageFlag::standard},
    .image_count = 2,
    .callback = playing,
};
IconElement loaded{
    .element = {.kind = ElementKind::icon,
                .bitmap = 210,
                .gauge = &click_sound,
                .image_flags = ImageFlag::standard},
    .factor = 0.0,
    .image_count = 1,
    .callback = bytes,
};
Element* children[] = {&playing_lamp.element, &loaded.element, nullptr};
StaticImageElement background{.element = {.kind = ElementKind::static_image,
                                          .bitmap = 40,
                                          .gauge = &click_sound,
                                          .children = children,
                                          .image_flags = ImageFlag::standard}};
Element* elements[] = {&background.element};
MouseArea areas[] = {
    area::whole_gauge(),
    area::routine(0, 0, 20, 20, Cursor::hand, ClickFlag::left, play_click),
    area::close(),
    area::end(),
};

void init() {}
void deinit() {}

}  // namespace

GaugeHeader click_sound{.name = "Click_Sound",
                        .elements = elements,
                        .default_width_mm = 20,
                        .mouse_areas = areas,
                        .callback = click_sound_callback};

}  // namespace kestrel::fixture

extern "C" {
kestrel::ModuleLinkage Linkage{
    .kind = kestrel::module_kind,
    .init = kestrel::fixture::init,
    .deinit = kestrel::fixture::deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges = {&kestrel::fixture::click_sound, nullptr},
};
kestrel::ImportEntry ImportTable[2] = {{.identifier = kestrel::import_services_id}, {}};
}
