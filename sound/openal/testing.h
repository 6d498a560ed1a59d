// Test-only controls of the OpenAL backend: OpenAL's loopback device in place
// of the default output, rendering it by hand, and a view of what the backend
// holds. Never included by the module's own code; nothing here is exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/sound.h"

namespace kestrel::sound::openal_testing {

inline constexpr int loopback_frequency = 22050;  // stereo, 16-bit

// Whether the next opening of the shared output uses the loopback device,
// which plays only as far as render() renders.
void use_loopback_device(bool loopback);

// Renders `frames` frames of the loopback output; the interleaved stereo
// samples are appended to `samples` when given. False if the output is not
// an open loopback device.
bool render(std::uint32_t frames, std::vector<std::int16_t>* samples = nullptr);

// Lets go of everything the backend holds, as when the module is unloaded, and
// forgets the counts below. Handles made before are dangling afterwards.
void tear_down();

// How often the shared output was opened since the last tear_down, and
// whether it is open now.
int output_opens();
bool output_open();

// How many device and buffer records the backend holds.
std::size_t devices_held();
std::size_t buffers_held();

// The AL names behind a buffer handle (0 when it has none, e.g. after its
// device was released).
unsigned int al_source(const SoundBuffer& buffer);
unsigned int al_buffer(const SoundBuffer& buffer);

}  // namespace kestrel::sound::openal_testing
