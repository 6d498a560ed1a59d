// The DirectSound backend (Windows): a device handle is an IDirectSound
// object, a buffer handle an IDirectSoundBuffer (a secondary buffer).
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>
#include <vector>

#include "sound/backend.h"

namespace kestrel::sound::backend {

namespace {

// The bits add up to 0x80 + 0x40 + 0x20 + 0x8000 = 0x80E0. set_volume depends on
// DSBCAPS_CTRLVOLUME: DirectSound refuses SetVolume on a buffer created without it.
constexpr DWORD buffer_flags =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GLOBALFOCUS;
static_assert(buffer_flags == 0x80E0);
// On 32-bit, five 4-byte fields and a 16-byte GUID make 36 bytes; 8-byte pointers change the size,
// so the check applies to 32-bit builds.
static_assert(sizeof(DSBUFFERDESC) == 36 || sizeof(void*) != 4);
// The shared constants go to DirectSound, and its status word comes back, without translation, so
// the values here and below must be equal.
static_assert(DSSCL_NORMAL == cooperative_normal);
static_assert(DSBSTATUS_PLAYING == status_playing && DSBSTATUS_LOOPING == status_looping);
static_assert(DSBPLAY_LOOPING == play_looping);
static_assert(DSBVOLUME_MIN == volume_min && DSBVOLUME_MAX == volume_max);

IDirectSound* sound_object(void* device) { return static_cast<IDirectSound*>(device); }
IDirectSoundBuffer* sound_buffer(void* buffer) { return static_cast<IDirectSoundBuffer*>(buffer); }

}  // namespace

void* create_device() {
    IDirectSound* created = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &created, nullptr))) return nullptr;
    return created;
}

bool set_cooperative_level(void* device, HostWindow window, std::uint32_t level) {
    if (!device) return false;
    return SUCCEEDED(sound_object(device)->SetCooperativeLevel(static_cast<HWND>(window), level));
}

void* create_buffer(void* device, const WaveFormat& format, Bytes format_extra,
                    std::uint32_t size) {
    // cbSize tells DirectSound how many bytes to read behind the header, so a count larger than
    // the bytes supplied would send it past the end of the record.
    if (!device || format_extra.size() != format.extra_size) return nullptr;
    // The record as DirectSound reads it: a WAVEFORMATEX followed by its extra bytes.
    std::vector<std::uint8_t> record(sizeof(WAVEFORMATEX) + format_extra.size());
    WAVEFORMATEX header{
        .wFormatTag = format.format_tag,
        .nChannels = format.channels,
        .nSamplesPerSec = format.samples_per_second,
        .nAvgBytesPerSec = format.average_bytes_per_second,
        .nBlockAlign = format.block_align,
        .wBitsPerSample = format.bits_per_sample,
        .cbSize = format.extra_size,
    };
    // WAVEFORMATEX is packed to 18 bytes, so the extra bytes copied next follow cbSize with no
    // padding between.
    std::memcpy(record.data(), &header, sizeof header);
    if (!format_extra.empty())
        std::memcpy(record.data() + sizeof header, format_extra.data(), format_extra.size());
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = buffer_flags;
    description.dwBufferBytes = size;
    // This points into the local vector, which therefore has to stay alive and unresized until
    // CreateSoundBuffer returns.
    description.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(record.data());
    IDirectSoundBuffer* created = nullptr;
    if (FAILED(sound_object(device)->CreateSoundBuffer(&description, &created, nullptr)))
        return nullptr;
    return created;
}

bool write_buffer(void* buffer, Bytes samples) {
    if (!buffer) return false;
    void* first = nullptr;
    void* second = nullptr;
    DWORD first_size = 0;
    DWORD second_size = 0;
    auto size = static_cast<DWORD>(samples.size());
    // Lock can hand back two pieces when a range wraps past the end of the buffer, so both are
    // taken although the range starts at 0.
    if (FAILED(sound_buffer(buffer)->Lock(0, size, &first, &first_size, &second, &second_size, 0)))
        return false;
    // The copies below trust these sizes: a larger total would read past `samples`, a smaller one
    // would leave part unwritten. The lock is held by now, so it is given back before failing.
    if (first_size + second_size != size) {
        sound_buffer(buffer)->Unlock(first, first_size, second, second_size);
        return false;
    }
    std::memcpy(first, samples.data(), first_size);
    // The second piece continues where the first stopped: with 1000 bytes split 600 and 400, it is
    // filled from samples[600].
    if (second_size) std::memcpy(second, samples.data() + first_size, second_size);
    return SUCCEEDED(sound_buffer(buffer)->Unlock(first, first_size, second, second_size));
}

bool set_play_position(void* buffer, std::uint32_t position) {
    return buffer && SUCCEEDED(sound_buffer(buffer)->SetCurrentPosition(position));
}

bool play(void* buffer, std::uint32_t flags) {
    return buffer && SUCCEEDED(sound_buffer(buffer)->Play(0, 0, flags));
}

bool get_status(void* buffer, std::uint32_t& status) {
    // DWORD is unsigned long, a different type from std::uint32_t, so GetStatus needs a variable
    // of its own. `status` is left untouched on failure.
    DWORD word = 0;
    if (!buffer || FAILED(sound_buffer(buffer)->GetStatus(&word))) return false;
    // The whole word is passed on and may carry other DSBSTATUS bits, so callers must test single
    // bits, not compare the value.
    status = word;
    return true;
}

bool set_volume(void* buffer, std::int32_t volume) {
    return buffer && SUCCEEDED(sound_buffer(buffer)->SetVolume(volume));
}

void release_buffer(void* buffer) {
    if (buffer) sound_buffer(buffer)->Release();
}

void release_device(void* device) {
    if (device) sound_object(device)->Release();
}

}  // namespace kestrel::sound::backend
