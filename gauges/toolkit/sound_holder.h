// The sounds a gauge holds: its own sound device and its buffers, made from
// the module's WAVE resources. Every sound-using gauge keeps one holder (per
// gauge, not per instance) and follows one rule for a gauge placed more than
// once:
//
//   - the first installation finds the host window, creates the device (with
//     the module handle that installation passes) and loads the buffers;
//   - a further installation while one is placed shares them: nothing is
//     created again;
//   - each removal counts one instance off; the last releases the buffers, in
//     order, then the device; a removal with nothing placed does nothing;
//   - placed again after its last removal, the gauge starts over as at its
//     first installation.
//
// So one device a gauge, whatever the number of its instances, and nothing is
// left behind when the last goes. Every sound call does nothing once the
// module's sound is off (sound/sound.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kestrel/gauge_interface.h"
#include "sound/sound.h"

namespace kestrel::gauges {

template <std::size_t N>
struct SoundHolder {
    ExtraWord module = 0;  // the module's resource handle, from the first installation
    sound::HostWindow window = nullptr;
    sound::SoundDevice device{};
    std::array<sound::SoundBuffer, N> buffers{};
    std::int32_t placed = 0;  // instances installed and not yet removed
};

// Installation. True for the first instance, which has found the host window
// and tried to create the device: the caller loads its buffers (load_sound)
// then, when it returns true and the device was made (device_made).
template <std::size_t N>
bool hold_sounds(SoundHolder<N>& holder, ExtraWord module) {
    if (holder.placed++ > 0) return false;
    holder.module = module;
    holder.window = sound::find_host_window();
    sound::create_sound_device(holder.window, holder.device);
    return true;
}

template <std::size_t N>
bool device_made(const SoundHolder<N>& holder) {
    return holder.device.handle != nullptr;
}

// Loads WAVE `wave` into buffer `index`; false when it failed.
template <std::size_t N>
bool load_sound(SoundHolder<N>& holder, std::size_t index, std::uint16_t wave) {
    return sound::load_wave_resource(holder.window, holder.device, holder.buffers[index], wave,
                                     holder.module) != 0;
}

// The usual installation: the first instance loads one WAVE a buffer, in
// order, stopping at the first that fails.
template <std::size_t N>
void install_sounds(SoundHolder<N>& holder, ExtraWord module,
                    const std::array<std::uint16_t, N>& waves) {
    if (!hold_sounds(holder, module)) return;
    for (std::size_t i = 0; i < N; ++i)
        if (!load_sound(holder, i, waves[i])) return;
}

// Removal: the last instance releases the buffers, then the device.
template <std::size_t N>
void remove_sounds(SoundHolder<N>& holder) {
    if (holder.placed == 0) return;
    if (--holder.placed > 0) return;
    for (sound::SoundBuffer& buffer : holder.buffers) sound::release_sound_buffer(buffer);
    sound::release_sound_device(holder.device);
}

template <std::size_t N>
void play(SoundHolder<N>& holder, std::size_t index = 0) {
    sound::play_sound(holder.buffers[index], 0);
}

// A gauge with a single sound.
using OneSound = SoundHolder<1>;

}  // namespace kestrel::gauges
