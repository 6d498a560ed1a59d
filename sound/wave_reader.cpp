// The RIFF/WAVE reader: walks the chunks of the RIFF chunk with 64-bit offsets
// so that no size, however large, wraps round, and reads nothing it has not
// checked to lie inside the bytes.
#include "sound/wave_reader.h"

#include <cstring>

namespace kestrel::sound {

namespace {

constexpr std::uint64_t chunk_header_size = 8;
constexpr std::uint32_t format_record_size = 16;  // without the extra-size word

bool is_id(const std::uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

// One chunk inside the RIFF chunk: where its contents start and how long they are.
struct Chunk {
    const std::uint8_t* id = nullptr;
    std::uint64_t contents = 0;
    std::uint32_t size = 0;
};

// The chunk at `at`, or none if its header or contents run past `end`.
std::optional<Chunk> chunk_at(Bytes bytes, std::uint64_t at, std::uint64_t end) {
    if (end - at < chunk_header_size) return std::nullopt;
    const std::uint8_t* header = bytes.data() + at;
    Chunk chunk{.id = header, .contents = at + chunk_header_size, .size = read_u32(header + 4)};
    if (chunk.size > end - chunk.contents) return std::nullopt;
    return chunk;
}

// Where the chunk after `chunk` starts: past its contents and its pad byte.
std::uint64_t after(const Chunk& chunk, std::uint64_t end) {
    std::uint64_t next = chunk.contents + chunk.size + (chunk.size & 1);
    return next < end ? next : end;
}

}  // namespace

std::optional<FormatChunk> read_format_chunk(Bytes contents) {
    if (contents.size() < format_record_size) return std::nullopt;
    const std::uint8_t* p = contents.data();
    const bool has_extra_size = contents.size() >= format_record_size + 2;
    FormatChunk chunk{.format = {
                          .format_tag = read_u16(p),
                          .channels = read_u16(p + 2),
                          .samples_per_second = read_u32(p + 4),
                          .average_bytes_per_second = read_u32(p + 8),
                          .block_align = read_u16(p + 12),
                          .bits_per_sample = read_u16(p + 14),
                          .extra_size = has_extra_size ? read_u16(p + 16) : std::uint16_t(0),
                      }};
    const WaveFormat& format = chunk.format;
    if (format.channels == 0 || format.samples_per_second == 0 || format.block_align == 0)
        return std::nullopt;
    if (format.extra_size > 0) {
        if (format.extra_size > contents.size() - format_record_size - 2) return std::nullopt;
        chunk.extra = contents.subspan(format_record_size + 2, format.extra_size);
    }
    return chunk;
}

std::optional<WaveView> read_wave(Bytes bytes) {
    if (bytes.size() < 12 || !is_id(bytes.data(), "RIFF") || !is_id(bytes.data() + 8, "WAVE"))
        return std::nullopt;
    std::uint32_t riff_size = read_u32(bytes.data() + 4);
    if (riff_size < 4 || riff_size > bytes.size() - 8) return std::nullopt;
    const std::uint64_t end = chunk_header_size + riff_size;

    std::uint64_t at = 12;
    std::optional<WaveView> wave;
    while (at < end) {
        std::optional<Chunk> chunk = chunk_at(bytes, at, end);
        if (!chunk) return std::nullopt;
        const std::uint8_t* contents = bytes.data() + chunk->contents;
        if (!wave && is_id(chunk->id, "fmt ")) {
            std::optional<FormatChunk> format = read_format_chunk(Bytes(contents, chunk->size));
            if (!format) return std::nullopt;
            wave = WaveView{.format = format->format,
                            .format_chunk_size = chunk->size,
                            .format_extra = format->extra};
        } else if (wave && is_id(chunk->id, "data")) {
            wave->data = Bytes(contents, chunk->size);
            return wave;
        }
        at = after(*chunk, end);
    }
    return std::nullopt;
}

}  // namespace kestrel::sound
