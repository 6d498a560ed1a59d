// A small library carrying the sound layer as the module does, for the
// unload test: its one export makes a device and a playing buffer, then
// switches sound off so that the rules leave both unreleased.
#include "sound/sound.h"

extern "C" __attribute__((visibility("default"))) int kestrel_probe_leave_sound_behind(
    kestrel::ExtraWord module) {
    using namespace kestrel::sound;
    const int enabled_at_start = SoundEnabled;
    SoundDevice device;
    SoundBuffer click;
    SoundBuffer missing;
    if (!create_sound_device(find_host_window(), device)) return 0;
    if (load_wave_resource(nullptr, device, click, 10, module) != 3828) return 0;
    if (!play_sound(click)) return 0;
    load_wave_resource(nullptr, device, missing, 11, module);  // not carried: sound off
    release_sound_buffer(click);
    release_sound_device(device);
    return enabled_at_start == 1 && SoundEnabled == 0 && click.handle && device.handle ? 1 : 0;
}
