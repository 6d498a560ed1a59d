// Reading a WAVE file held in memory: the RIFF chunk of form "WAVE", its first
// "fmt " chunk and the first "data" chunk after it. Every size is checked
// against the bytes before anything is read; nothing here depends on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kestrel::sound {

using Bytes = std::span<const std::uint8_t>;

namespace wave_tag {
inline constexpr std::uint16_t pcm = 1;
inline constexpr std::uint16_t ms_adpcm = 2;
}  // namespace wave_tag

// The format record of a "fmt " chunk (the layout of a WAVEFORMATEX).
struct WaveFormat {
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samples_per_second = 0;
    std::uint32_t average_bytes_per_second = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint16_t extra_size = 0;  // 0 when the chunk has no extra-size word
};

// A WAVE file as found in its bytes; the spans point into them.
struct WaveView {
    WaveFormat format;
    std::uint32_t format_chunk_size = 0;
    Bytes format_extra{};  // the extra_size bytes after the extra-size word
    Bytes data{};          // the "data" chunk's contents, without the pad byte
};

// The format record of a "fmt " chunk's contents and its extra bytes, or none
// if the chunk is shorter than 16 bytes, its extra bytes run past it, or it
// has no channels, no sample rate or a block alignment of 0. A chunk of 16 or
// 17 bytes has no extra-size word: extra_size is 0.
struct FormatChunk {
    WaveFormat format;
    Bytes extra{};
};
std::optional<FormatChunk> read_format_chunk(Bytes contents);

// The WAVE file in `bytes`, or none when it is malformed: not a RIFF chunk of
// form "WAVE", the RIFF size beyond the bytes, a chunk running past the RIFF
// chunk, no "fmt " chunk, a "fmt " chunk read_format_chunk refuses, or no
// "data" chunk after the "fmt " chunk (the first "fmt " chunk, then the first
// "data" chunk after it, as mmioDescend finds them). Chunks are word-aligned:
// an odd-sized chunk is followed by a pad byte (a missing pad after the last
// chunk is accepted). Unknown chunks are skipped.
std::optional<WaveView> read_wave(Bytes bytes);

// Little-endian readers over bytes known to be long enough.
inline std::uint16_t read_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t read_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace kestrel::sound
