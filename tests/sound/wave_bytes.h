// Building WAVE files byte by byte for the tests, reading the committed ones
// from resources/waves, and holding bytes in an allocation of exactly their
// size so that AddressSanitizer sees any read past them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kestrel::sound::test {

using ByteVector = std::vector<std::uint8_t>;

void append_u16(ByteVector& bytes, std::uint16_t value);
void append_u32(ByteVector& bytes, std::uint32_t value);

// A chunk: id, size word, contents, and the pad byte after odd contents.
ByteVector chunk(const char (&id)[5], const ByteVector& contents);
// A chunk whose size word says `size`, whatever its contents.
ByteVector chunk_claiming(const char (&id)[5], std::uint32_t size, const ByteVector& contents);
// "RIFF", the size of what follows, "WAVE", then the chunks.
ByteVector riff_wave(std::initializer_list<ByteVector> chunks);

// The contents of a "fmt " chunk: the 16-byte record, then (when
// `extra` is given) the extra-size word and the extra bytes.
struct FormatFields {
    std::uint16_t format_tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t samples_per_second = 22050;
    std::uint32_t average_bytes_per_second = 44100;
    std::uint16_t block_align = 2;
    std::uint16_t bits_per_sample = 16;
};
ByteVector format_contents(const FormatFields& fields);
ByteVector format_contents(const FormatFields& fields, const ByteVector& extra);

// The extra bytes of an MS-ADPCM record: samples per block and a coefficient table.
ByteVector adpcm_extra(std::uint16_t samples_per_block,
                       std::initializer_list<std::pair<std::int16_t, std::int16_t>> coefficients);
// The standard seven coefficient pairs.
ByteVector standard_adpcm_extra(std::uint16_t samples_per_block);

// A committed WAVE file, by its resource id (resources/waves/ID_*.wav).
ByteVector wave_file(std::uint16_t id);

// Bytes in a heap block of exactly their size.
struct ExactBytes {
    std::unique_ptr<std::uint8_t[]> block;
    std::size_t size = 0;
    std::span<const std::uint8_t> span() const { return {block.get(), size}; }
};
ExactBytes exact(const ByteVector& bytes);

}  // namespace kestrel::sound::test
