// A WAVE resource made ready for a sound buffer: its format record and its
// sample bytes, Microsoft ADPCM decoded to 16-bit PCM.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/wave_reader.h"

namespace kestrel::sound {

struct LoadedWave {
    WaveFormat format;
    std::vector<std::uint8_t> format_extra;  // the extra_size bytes of the record
    std::vector<std::uint8_t> samples;
};

// Reads the WAVE file in `bytes` into `wave`; false if it is malformed (see
// read_wave, read_adpcm_layout, decode_adpcm). Windows reads the chunks through
// the mmio calls over the memory block, after read_wave has checked them.
bool load_wave(Bytes bytes, LoadedWave& wave);

}  // namespace kestrel::sound
