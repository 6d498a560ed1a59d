// Listens to the cockpit audio the host captures and tells which of the
// module's recordings start in it, and on which update cycle, by comparing
// the capture's waveform with the module's own WAVE files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "host/core/audio_capture.h"

namespace kestrel::test {

// A recording that starts in the mix of one update cycle (0 is the first
// cycle captured). A sound that is none of the recordings has wave id 0.
struct Heard {
    int update = 0;
    std::uint16_t wave_id = 0;
    friend bool operator==(const Heard&, const Heard&) = default;
};
using Transcript = std::vector<Heard>;

void PrintTo(const Heard& heard, std::ostream* out);

// Everything that starts in the capture, in order, given the frames the host
// mixes per update cycle. Recordings may overlap; each is found from where it
// starts on. With `gains`, also the gain each recording is heard with, one for
// each entry (1 for a recording at full scale in the left channel).
Transcript transcribe(const host::AudioCapture& capture, std::size_t frames_per_update,
                      std::vector<double>* gains = nullptr);

}  // namespace kestrel::test
