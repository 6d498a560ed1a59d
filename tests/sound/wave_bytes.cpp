// The WAVE builders and file readers of the sound tests.
#include "wave_bytes.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrel::sound::test {

// Builds WAVE files from the bottom up and holds their bytes for the reader. Little-endian words
// make up format records and chunk headers, chunks join into a RIFF file, and the claimed size can
// be set apart from the contents to make malformed input. Committed files are read from disk by
// id, and a copy can be placed in a block with no spare room behind it.
void append_u16(ByteVector& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_u32(ByteVector& bytes, std::uint32_t value) {
    append_u16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    append_u16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// The array of 5 is four letters and the terminating zero, so a literal of another length does not
// compile; only the four letters are copied.
ByteVector chunk_claiming(const char (&id)[5], std::uint32_t size, const ByteVector& contents) {
    ByteVector bytes(id, id + 4);
    append_u32(bytes, size);
    bytes.insert(bytes.end(), contents.begin(), contents.end());
    return bytes;
}

ByteVector chunk(const char (&id)[5], const ByteVector& contents) {
    ByteVector bytes = chunk_claiming(id, static_cast<std::uint32_t>(contents.size()), contents);
    // The pad comes after the size word is written, so it is not counted: three bytes of contents
    // give size 3 and four bytes on disk.
    if (contents.size() % 2) bytes.push_back(0);
    return bytes;
}

ByteVector riff_wave(std::initializer_list<ByteVector> chunks) {
    ByteVector body{'W', 'A', 'V', 'E'};
    for (const ByteVector& part : chunks) body.insert(body.end(), part.begin(), part.end());
    // The whole file is itself a chunk. A 16-byte fmt and 8 data bytes give a RIFF size of 4 + 24
    // + 16 = 44.
    return chunk("RIFF", body);
}

ByteVector format_contents(const FormatFields& fields) {
    ByteVector bytes;
    append_u16(bytes, fields.format_tag);
    append_u16(bytes, fields.channels);
    append_u32(bytes, fields.samples_per_second);
    append_u32(bytes, fields.average_bytes_per_second);
    append_u16(bytes, fields.block_align);
    append_u16(bytes, fields.bits_per_sample);
    return bytes;
}

ByteVector format_contents(const FormatFields& fields, const ByteVector& extra) {
    ByteVector bytes = format_contents(fields);
    // Written even for empty extra bytes, which gives an 18-byte record rather than a 16-byte one.
    append_u16(bytes, static_cast<std::uint16_t>(extra.size()));
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return bytes;
}

ByteVector adpcm_extra(std::uint16_t samples_per_block,
                       std::initializer_list<std::pair<std::int16_t, std::int16_t>> coefficients) {
    ByteVector bytes;
    append_u16(bytes, samples_per_block);
    append_u16(bytes, static_cast<std::uint16_t>(coefficients.size()));
    for (auto [first, second] : coefficients) {
        // The cast keeps the two's complement bits, so -256 becomes 0xFF00 and is stored as 00 FF.
        append_u16(bytes, static_cast<std::uint16_t>(first));
        append_u16(bytes, static_cast<std::uint16_t>(second));
    }
    return bytes;
}

ByteVector standard_adpcm_extra(std::uint16_t samples_per_block) {
    return adpcm_extra(
        samples_per_block,
        {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}});
}

ByteVector wave_file(std::uint16_t id) {
    // The underscore keeps id 130 from matching a name that starts with 1300_.
    const std::string prefix = std::to_string(id) + "_";
    for (const auto& entry : std::filesystem::directory_iterator(KESTREL_WAVES_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".wav") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        return ByteVector(std::istreambuf_iterator<char>(file), {});
    }
    throw std::runtime_error("no WAVE file for id " + std::to_string(id));
}

ExactBytes exact(const ByteVector& bytes) {
    ExactBytes held{.block = std::make_unique<std::uint8_t[]>(bytes.size()), .size = bytes.size()};
    // An empty vector may return a null pointer from data(), which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(held.block.get(), bytes.data(), bytes.size());
    return held;
}

}  // namespace kestrel::sound::test
