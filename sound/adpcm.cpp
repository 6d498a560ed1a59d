// The MS-ADPCM decoder. A block starts with a header for each channel
// (predictor index, delta, sample 1, sample 2; fields interleaved by channel);
// its first two output frames are sample 2 then sample 1, and every following
// nibble, high nibble first, channels interleaved, gives one more sample.
#include "sound/adpcm.h"

#include <algorithm>

namespace kestrel::sound {

namespace {

// Weights for the last sample and the one before it, in 256ths. {256, 0} repeats the last sample;
// {512, -256} continues the straight line through both.
constexpr std::int32_t standard_coefficients[7][2] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232},
};

// Indexed by the raw nibble, not its signed value. Small steps shrink delta to 230/256, about nine
// tenths; nibble 8, which stands for -8, triples it with 768/256.
constexpr std::int32_t adaptation[16] = {
    230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230,
};

// One predictor byte and three 16-bit fields: 1 + 2 + 2 + 2.
constexpr std::size_t header_bytes_per_channel = 7;
// Without a floor, integer division would wear delta down to 0 in quiet passages, and later
// nibbles could no longer change the sound.
constexpr std::int32_t smallest_delta = 16;
// Far above any delta a real stream reaches; keeps the arithmetic of a crafted
// stream inside 32 bits (its samples are clipped long before).
constexpr std::int32_t largest_delta = 0x00FFFFFF;

// sample_1 is the newest output and sample_2 the one before it. Each channel keeps its own state,
// which starts afresh from the header of every block.
struct ChannelState {
    std::int32_t coefficient_1 = 0;
    std::int32_t coefficient_2 = 0;
    std::int32_t delta = 0;
    std::int32_t sample_1 = 0;
    std::int32_t sample_2 = 0;
};

std::int16_t to_i16(std::uint16_t word) { return static_cast<std::int16_t>(word); }

// Writes the low byte first, as PCM wave data needs. The sample must already lie in the 16-bit
// range, which the clamp in next_sample and the 16-bit header fields ensure.
void put_sample(std::vector<std::uint8_t>& pcm, std::int32_t sample) {
    auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample));
    pcm.push_back(static_cast<std::uint8_t>(word & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>(word >> 8));
}

// With samples 1000 and 900, coefficients 512 and -256, delta 100 and nibble 14, the prediction is
// (512000 - 230400) / 256 = 1100. The nibble counts as -2, so the sample is 900, and delta becomes
// 230 * 100 / 256 = 89.
std::int32_t next_sample(ChannelState& state, std::uint8_t nibble) {
    std::int32_t signed_nibble = nibble >= 8 ? nibble - 16 : nibble;
    std::int64_t prediction =
        (std::int64_t(state.sample_1) * state.coefficient_1 +
         std::int64_t(state.sample_2) * state.coefficient_2) / 256;
    std::int64_t sample = std::clamp<std::int64_t>(
        prediction + std::int64_t(signed_nibble) * state.delta, -32768, 32767);
    // Delta changes only after the sample has used the old value. The product is formed in 64
    // bits; after the division even the largest delta, tripled, fits 32 bits.
    state.delta = std::clamp(
        static_cast<std::int32_t>(std::int64_t(adaptation[nibble]) * state.delta / 256),
        smallest_delta, largest_delta);
    state.sample_2 = state.sample_1;
    state.sample_1 = static_cast<std::int32_t>(sample);
    return state.sample_1;
}

// Expects one or two channels, as read_adpcm_layout ensures, since there are two states. Every
// check comes before the first put_sample, so a refused block adds nothing to pcm.
bool decode_block(const AdpcmLayout& layout, const std::uint8_t* block, std::size_t size,
                  std::vector<std::uint8_t>& pcm) {
    const std::size_t channels = layout.channels;
    if (size < header_bytes_per_channel * channels) return false;
    ChannelState state[2];
    for (std::size_t c = 0; c < channels; ++c) {
        std::uint8_t predictor = block[c];
        if (layout.coefficients.empty()) {
            if (predictor >= std::size(standard_coefficients)) return false;
            state[c].coefficient_1 = standard_coefficients[predictor][0];
            state[c].coefficient_2 = standard_coefficients[predictor][1];
        } else {
            if (predictor >= layout.coefficient_count) return false;
            const std::uint8_t* pair = layout.coefficients.data() + 4 * predictor;
            state[c].coefficient_1 = to_i16(read_u16(pair));
            state[c].coefficient_2 = to_i16(read_u16(pair + 2));
        }
        // With two channels the predictors are bytes 0 and 1, the deltas start at 2 and 4, sample
        // 1 at 6 and 8, sample 2 at 10 and 12, and the nibbles at 14.
        state[c].delta = to_i16(read_u16(block + channels + 2 * c));
        state[c].sample_1 = to_i16(read_u16(block + 3 * channels + 2 * c));
        state[c].sample_2 = to_i16(read_u16(block + 5 * channels + 2 * c));
    }
    for (std::size_t c = 0; c < channels; ++c) put_sample(pcm, state[c].sample_2);
    for (std::size_t c = 0; c < channels; ++c) put_sample(pcm, state[c].sample_1);
    // Nibbles alternate between the channels, so with two channels each byte
    // holds one sample of each; with one, two samples in a row.
    std::size_t channel = 0;
    // Runs to the size given, not to block_align, so a short last block simply yields fewer
    // samples.
    for (std::size_t at = header_bytes_per_channel * channels; at < size; ++at) {
        for (std::uint8_t nibble : {std::uint8_t(block[at] >> 4), std::uint8_t(block[at] & 0xF)}) {
            put_sample(pcm, next_sample(state[channel], nibble));
            channel = (channel + 1) % channels;
        }
    }
    return true;
}

}  // namespace

std::optional<AdpcmLayout> read_adpcm_layout(const WaveFormat& format, Bytes format_extra) {
    if (format.channels < 1 || format.channels > 2 || format.bits_per_sample != 4)
        return std::nullopt;
    if (format_extra.size() < 2) return std::nullopt;
    AdpcmLayout layout{
        .channels = format.channels,
        .block_align = format.block_align,
        .samples_per_block = read_u16(format_extra.data()),
    };
    const std::size_t header = header_bytes_per_channel * format.channels;
    // Keeps the subtraction below from wrapping round, and guarantees decode_adpcm a block_align
    // that is not zero to divide and step by.
    if (format.block_align <= header) return std::nullopt;
    // Two samples come from the header and one from each nibble. A mono block of 256 bytes holds 2
    // + 249 * 2 = 500 for its channel; a stereo block of 1024 holds 2 + 1010 = 1012 for each.
    std::size_t held = 2 + (format.block_align - header) * 2 / format.channels;
    if (layout.samples_per_block != held) return std::nullopt;
    // Without a table, or with a count of 0, coefficients stays empty and decode_block uses the
    // standard pairs.
    if (format_extra.size() >= 4) {
        layout.coefficient_count = read_u16(format_extra.data() + 2);
        std::size_t table = std::size_t(4) * layout.coefficient_count;
        if (table > format_extra.size() - 4) return std::nullopt;
        layout.coefficients = format_extra.subspan(4, table);
    }
    return layout;
}

// Two bytes for each channel's sample: stereo at 44100 gives a block_align of 4 and 176400 bytes a
// second.
WaveFormat decoded_adpcm_format(const WaveFormat& format) {
    auto block_align = static_cast<std::uint16_t>(2 * format.channels);
    return {
        .format_tag = wave_tag::pcm,
        .channels = format.channels,
        .samples_per_second = format.samples_per_second,
        .average_bytes_per_second = format.samples_per_second * block_align,
        .block_align = block_align,
        .bits_per_sample = 16,
        .extra_size = 0,
    };
}

// Appends to pcm. On false, the blocks decoded before the bad one remain there; empty data gives
// true and adds nothing.
bool decode_adpcm(const AdpcmLayout& layout, Bytes data, std::vector<std::uint8_t>& pcm) {
    // Rounded up so that a short last block counts as a whole one; the reservation is therefore an
    // upper bound.
    const std::size_t blocks = (data.size() + layout.block_align - 1) / layout.block_align;
    pcm.reserve(pcm.size() + blocks * layout.samples_per_block * layout.channels * 2);
    for (std::size_t at = 0; at < data.size(); at += layout.block_align) {
        std::size_t size = std::min<std::size_t>(layout.block_align, data.size() - at);
        if (!decode_block(layout, data.data() + at, size, pcm)) return false;
    }
    return true;
}

}  // namespace kestrel::sound
