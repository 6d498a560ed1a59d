// The click a switch of the engine and systems panel plays: WAVE 10, in the
// switch's own buffer on its own sound device. Made when the switch is
// installed, played on its clicks, released when it is removed (the buffer,
// then the device). Every call does nothing once the module's sound is off.
#pragma once

#include <cstdint>

#include "kestrel/gauge_interface.h"
#include "sound/sound.h"

namespace kestrel::gauges {

inline constexpr std::uint16_t click_wave = 10;

struct ClickSound {
    ExtraWord module = 0;  // the handle of the module's resources, kept at installation
    sound::HostWindow window = nullptr;
    sound::SoundDevice device{};
    sound::SoundBuffer buffer{};
};

inline void release_click(ClickSound& click) {
    sound::release_sound_buffer(click.buffer);
    sound::release_sound_device(click.device);
}

// A switch installed again while its sound is still held lets the old one go
// first, so no device is left behind.
inline void install_click(ClickSound& click, ExtraWord module) {
    release_click(click);
    click.module = module;
    click.window = sound::find_host_window();
    sound::create_sound_device(click.window, click.device);
    sound::load_wave_resource(click.window, click.device, click.buffer, click_wave, click.module);
}

inline void play_click(ClickSound& click) { sound::play_sound(click.buffer, 0); }

}  // namespace kestrel::gauges
