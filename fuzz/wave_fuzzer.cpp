// The RIFF/WAVE reader and the MS-ADPCM decoder over any bytes, as a WAVE
// resource reaches them: what they accept lies inside the bytes, and what
// the decoder makes is whole 16-bit frames.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "sound/adpcm.h"
#include "sound/wave_reader.h"
#include "sound/wave_resource.h"

using namespace kestrel;

namespace {

bool inside(sound::Bytes part, sound::Bytes whole) {
    return part.empty() ||
           (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sound::Bytes bytes(data, size);
    const std::optional<sound::WaveView> view = sound::read_wave(bytes);
    if (view) {
        fuzz::require(inside(view->data, bytes) && inside(view->format_extra, bytes),
                      "the WAVE's parts lie inside its bytes");
        fuzz::require(view->format_extra.size() == view->format.extra_size,
                      "the extra bytes are as many as the record says");
    }
    sound::LoadedWave wave;
    if (!sound::load_wave(bytes, wave)) return 0;
    fuzz::require(view.has_value(), "nothing loads that the reader refuses");
    if (view->format.format_tag == sound::wave_tag::ms_adpcm) {
        const std::size_t frame = 2u * wave.format.channels;
        fuzz::require(wave.format.bits_per_sample == 16 && frame != 0 &&
                          wave.samples.size() % frame == 0,
                      "decoded ADPCM is whole 16-bit frames");
    } else {
        fuzz::require(wave.samples.size() == view->data.size(), "PCM samples are the data chunk");
    }
    return 0;
}
