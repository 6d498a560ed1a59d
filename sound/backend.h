// The device work under the sound rules: one set of free functions, written
// once for each platform (directsound/ on Windows, openal/ on Linux) and once
// more by the tests (a recording backend). Handles are the backend's own: a
// null handle is none. Each call reports failure by its result and changes
// nothing else when it fails (create_buffer leaves no buffer behind).
#pragma once

#include <cstdint>

#include "sound/sound.h"
#include "sound/wave_reader.h"

namespace kestrel::sound::backend {

inline constexpr std::uint32_t cooperative_normal = 1;

inline constexpr std::uint32_t status_playing = 0x1;
inline constexpr std::uint32_t status_looping = 0x4;

inline constexpr std::uint32_t play_looping = 0x1;

inline constexpr std::int32_t volume_min = -10000;  // hundredths of a decibel
inline constexpr std::int32_t volume_max = 0;

// A sound object on the default output device, or null.
void* create_device();
bool set_cooperative_level(void* device, HostWindow window, std::uint32_t level);

// A buffer of `size` bytes in `format` (its extra bytes follow the record) with
// volume, pan and frequency control that keeps playing when the host window
// loses the focus; or null.
void* create_buffer(void* device, const WaveFormat& format, Bytes format_extra, std::uint32_t size);
// Writes `samples` (the buffer's whole size) from offset 0: lock, copy, unlock.
bool write_buffer(void* buffer, Bytes samples);
bool set_play_position(void* buffer, std::uint32_t position);
// Plays from the current position; flags 0 once, play_looping to loop.
bool play(void* buffer, std::uint32_t flags);
// The status word (status_playing, status_looping), or false.
bool get_status(void* buffer, std::uint32_t& status);
// `volume` in hundredths of a decibel, volume_min..volume_max.
bool set_volume(void* buffer, std::int32_t volume);

void release_buffer(void* buffer);
void release_device(void* device);

}  // namespace kestrel::sound::backend
