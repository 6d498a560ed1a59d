// Test-only access to the sound layer's module-wide state. Never included by
// the module's own code.
#pragma once

#include "sound/sound.h"

namespace kestrel::sound::testing {

// Back to the state of a freshly loaded module.
inline void reset_sound_enabled() { SoundEnabled = 1; }

}  // namespace kestrel::sound::testing
