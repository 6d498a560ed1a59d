// The sound rules, written once over the backend: SoundEnabled, and what each
// operation does to its handle on success and on failure.
#include "sound/sound.h"

#include <algorithm>
#include <optional>

#include "kestrel/resources.h"
#include "sound/backend.h"
#include "sound/wave_resource.h"

namespace kestrel::sound {

std::int32_t SoundEnabled = 1;

namespace {

// Every failing operation ends here: sound stays off while the module is loaded.
template <typename Result>
Result switch_off(Result failure) {
    // The argument is handed back so that callers can clear the switch and return in one
    // statement.
    SoundEnabled = 0;
    return failure;
}

}  // namespace

// SoundEnabled is not tested here and success does not set it again, so a device made after a
// failure is valid but load_wave_resource still returns 0 for it.
int create_sound_device(HostWindow window, SoundDevice& device) {
    device.handle = nullptr;
    void* created = backend::create_device();
    if (!created) return switch_off(0);
    if (!backend::set_cooperative_level(created, window, backend::cooperative_normal)) {
        // The caller has not received the handle yet, so the device must be released here or
        // nobody could.
        backend::release_device(created);
        return switch_off(0);
    }
    device.handle = created;
    return 1;
}

std::uint32_t load_wave_resource(HostWindow, SoundDevice& device, SoundBuffer& buffer,
                                 std::uint16_t wave_id, ExtraWord module) {
    if (!SoundEnabled) return 0;
    buffer.handle = nullptr;
    std::optional<platform::ResourceBytes> bytes = platform::find_resource(
        module, platform::resource_type::wave, wave_id, platform::language_french);
    // One missing or unreadable resource silences every gauge in the module, not just the one
    // loading it.
    if (!bytes) return switch_off(0u);
    LoadedWave wave;
    if (!load_wave(*bytes, wave)) return switch_off(0u);
    const auto size = static_cast<std::uint32_t>(wave.samples.size());
    // The comparison catches sample data too long for 32 bits: 4294967306 bytes would be cut to
    // 10.
    if (size != wave.samples.size() || !device.handle) return switch_off(0u);
    void* created = backend::create_buffer(device.handle, wave.format, wave.format_extra, size);
    if (!created) return switch_off(0u);
    // `buffer` gets the handle only after both calls succeed, so a half-prepared buffer is
    // released here and never reaches a caller.
    if (!backend::write_buffer(created, wave.samples) ||
        !backend::set_play_position(created, 0)) {
        backend::release_buffer(created);
        return switch_off(0u);
    }
    buffer.handle = created;
    return size;
}

int play_sound(SoundBuffer& buffer, std::uint32_t flags) {
    // An empty handle just returns 0 and leaves SoundEnabled alone; only a failing backend call
    // switches sound off.
    if (!SoundEnabled || !buffer.handle) return 0;
    if (!backend::play(buffer.handle, flags)) {
        buffer.handle = nullptr;
        return switch_off(0);
    }
    return 1;
}

int is_sound_playing(SoundBuffer& buffer) {
    if (!SoundEnabled || !buffer.handle) return 0;
    std::uint32_t status = 0;
    if (!backend::get_status(buffer.handle, status)) {
        buffer.handle = nullptr;
        return switch_off(0);
    }
    // A looping buffer reports 0x1 | 0x4 = 5, so the playing bit is masked out.
    return (status & backend::status_playing) ? 1 : 0;
}

int set_sound_volume(SoundBuffer& buffer, std::int32_t volume) {
    if (!SoundEnabled || !buffer.handle) return 0;
    // Clamping keeps an out-of-range request from becoming a backend failure, which would switch
    // sound off for good: -12000 becomes -10000 and 500 becomes 0.
    volume = std::clamp(volume, backend::volume_min, backend::volume_max);
    if (!backend::set_volume(buffer.handle, volume)) {
        buffer.handle = nullptr;
        return switch_off(0);
    }
    return 1;
}

void release_sound_buffer(SoundBuffer& buffer) {
    if (!SoundEnabled || !buffer.handle) return;
    backend::release_buffer(buffer.handle);
    buffer.handle = nullptr;
}

void release_sound_device(SoundDevice& device) {
    if (!SoundEnabled || !device.handle) return;
    // Buffers made on this device must not be used afterwards: in the OpenAL backend, playing one
    // fails, and play_sound then switches sound off.
    backend::release_device(device.handle);
    device.handle = nullptr;
}

}  // namespace kestrel::sound
