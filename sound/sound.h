// The sound layer the gauges share: the host window, one sound device per
// sound-using gauge, sound buffers loaded from the module's WAVE resources,
// and SoundEnabled, which the first failing sound call clears for good.
// The rules live here once; a backend (sound/backend.h) does the device work.
#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/gauge_interface.h"

namespace kestrel::sound {

// What stands for the host's main window: a window handle on Windows; on
// Linux the host program itself, named by its process (see find_host_window).
using HostWindow = void*;

#if !defined(_WIN32)
// Linux has no host window: find_host_window returns the address of this
// module-wide record instead, filled with the class the host's window would
// have (from /proc/self/exe). It is never null.
struct HostProgram {
    const char* window_class = nullptr;
};
#endif

// One output device (or none), owned by one gauge from installation to removal.
struct SoundDevice {
    void* handle = nullptr;
};

// One buffer of sample data (or none), made from one WAVE resource.
struct SoundBuffer {
    void* handle = nullptr;
};

// 1 at load; cleared by any failing sound operation and never set again
// while the module is loaded. While it is 0 every operation except
// create_sound_device returns its failure result at once.
extern std::int32_t SoundEnabled;

// The base name of a program file: no folder (after the last '/' or '\\'), no
// extension (from the last '.' of what is left).
std::string_view program_base_name(std::string_view program_path);

// The window class the host's main window has, from the base name of the
// host's program file: "MSCFSMAIN" if its fourth character is '2', else
// "MSCFSMAIN" if its first is 'C', else "FS98MAIN". Case-sensitive; null
// reads as the empty name.
const char* host_window_class(const char* program_base_name);

// Windows: the top-level window of the class named by the host's program file
// (GetModuleFileNameA of the main program), any title, or null.
// Linux: the HostProgram record, never null.
HostWindow find_host_window();

// 1 on success, 0 on failure.
int create_sound_device(HostWindow window, SoundDevice& device);

// Makes `buffer` from the module's WAVE resource `wave_id` (language 1036) on
// `device`, at play position 0. The number of sample bytes in the buffer, or 0
// on failure (`buffer` none). Microsoft ADPCM is decoded to 16-bit PCM first:
// the number is then that of the decoded bytes.
std::uint32_t load_wave_resource(HostWindow window, SoundDevice& device, SoundBuffer& buffer,
                                 std::uint16_t wave_id, ExtraWord module);

// Plays once from the buffer's current position (flags 0). 1 on success.
int play_sound(SoundBuffer& buffer, std::uint32_t flags = 0);
// 1 while the buffer plays, else 0.
int is_sound_playing(SoundBuffer& buffer);
// Volume in hundredths of a decibel, 0 full, negative quieter. 1 on success.
int set_sound_volume(SoundBuffer& buffer, std::int32_t volume);

// While SoundEnabled is 1 and the handle is not none: releases the object and
// sets the handle to none. Otherwise nothing (the object stays with the backend,
// which lets it go when the module is unloaded).
void release_sound_buffer(SoundBuffer& buffer);
void release_sound_device(SoundDevice& device);

}  // namespace kestrel::sound
