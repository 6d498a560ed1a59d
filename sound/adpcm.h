// Microsoft ADPCM (format tag 2) decoded to 16-bit PCM before a buffer is made
// of it: sound devices commonly refuse compressed buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/wave_reader.h"

namespace kestrel::sound {

// How the blocks of an MS-ADPCM stream are laid out, from its format record.
struct AdpcmLayout {
    std::uint16_t channels = 0;
    std::uint16_t block_align = 0;
    std::uint16_t samples_per_block = 0;
    std::uint16_t coefficient_count = 0;
    Bytes coefficients{};  // coefficient_count pairs of 16-bit words; empty: the standard seven
};

// The layout of a tag-2 format, or none: not 1 or 2 channels, not 4 bits per
// sample, no samples-per-block word, a block no longer than its header,
// samples per block other than what the block alignment holds, or a
// coefficient table running past the extra bytes.
std::optional<AdpcmLayout> read_adpcm_layout(const WaveFormat& format, Bytes format_extra);

// The format record of the decoded samples: 16-bit PCM, same channels and rate.
WaveFormat decoded_adpcm_format(const WaveFormat& format);

// Decodes every block of `data` (the last may be short) into interleaved
// 16-bit little-endian samples appended to `pcm`. False, with `pcm` in no
// useful state, when a block is shorter than its header or names a predictor
// beyond the coefficient table.
bool decode_adpcm(const AdpcmLayout& layout, Bytes data, std::vector<std::uint8_t>& pcm);

}  // namespace kestrel::sound
