// The Windows host's recording layer over DirectSound. When the host loads a
// module it points the module's import of dsound.dll's DirectSoundCreate at
// the layer (record_direct_sound). While a DirectSoundRecording lives on a
// thread (the audio capture makes one), a device the module creates there is
// the layer's: it forwards every call it takes to the real DirectSound
// device, so that the machine still plays the sound, and keeps each buffer's
// samples, play position, playing and looping, and volume as a voice of the
// recording's mix (host/core/sound_mix.h), which the capture mixes as its
// update cycles go. Without a real device (DirectSoundCreate fails: no sound
// driver) the layer's device records all the same. A device created while no
// recording lives is DirectSound's own.
//
// The layer takes the calls the module's sound layer makes and no other
// (each other call fails with DSERR_UNSUPPORTED): DirectSoundCreate;
// IDirectSound's SetCooperativeLevel, CreateSoundBuffer (8- and 16-bit PCM,
// mono or stereo), AddRef and Release; IDirectSoundBuffer's Lock, Unlock,
// SetCurrentPosition, Play, GetStatus, SetVolume, AddRef and Release. A
// buffer's status and position are the layer's: they follow the mix, not the
// real device (which Wine's null driver runs ahead of time), so that playback
// follows the update cycles as on Linux. Releasing the device silences its
// buffers; every later call on them fails.
#pragma once

#include <memory>

#include "host/core/sound_mix.h"

namespace kestrel::host {

// Points the import of dsound.dll's DirectSoundCreate of the loaded module
// `module` (an HMODULE) at the layer. False if the module does not import it.
bool record_direct_sound(void* module);

// While it lives, the devices created through the layer on this thread play
// into `mix` (a recording made while another lives on the thread takes over
// until it goes).
class DirectSoundRecording {
public:
    explicit DirectSoundRecording(std::shared_ptr<SoundMix> mix);
    ~DirectSoundRecording();
    DirectSoundRecording(const DirectSoundRecording&) = delete;
    DirectSoundRecording& operator=(const DirectSoundRecording&) = delete;

private:
    std::shared_ptr<SoundMix> mix_;
    DirectSoundRecording* previous_ = nullptr;
    friend std::shared_ptr<SoundMix> recording_mix();
};

// The mix of this thread's recording, or null.
std::shared_ptr<SoundMix> recording_mix();

// The layer's DirectSoundCreate, as the module's import reaches it: an
// IDirectSound* in `device`. When `forward` is false the layer's device has
// no real device behind it, as when DirectSound has no driver.
long direct_sound_create(const void* guid, void** device, void* outer, bool forward = true);

}  // namespace kestrel::host
