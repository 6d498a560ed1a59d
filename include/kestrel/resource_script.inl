// Reading the .res form of a compiled resource script: a sequence of entries,
// each a header (data size, header size, type, name, version words, memory
// flags, language) followed by the data, both aligned to 4 bytes. A type or a
// name is either 0xFFFF and a number, or a zero-terminated UTF-16 text.
#pragma once

#include <cstring>

namespace kestrel::platform {
namespace res_detail {

inline std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint16_t read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Reads a type or name field at `at` within a header of `size` bytes; false
// if it runs past the header.
inline bool read_name(const std::uint8_t* header, std::size_t size, std::size_t& at, bool& named,
                      std::uint16_t& number, char* text, std::size_t text_size) {
    if (at + 2 > size) return false;
    if (read16(header + at) == 0xFFFF) {
        if (at + 4 > size) return false;
        named = false;
        number = read16(header + at + 2);
        at += 4;
        return true;
    }
    named = true;
    number = 0;
    std::size_t length = 0;
    while (true) {
        if (at + 2 > size) return false;
        std::uint16_t unit = read16(header + at);
        at += 2;
        if (unit == 0) break;
        if (length + 1 < text_size) text[length++] = unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    if (text_size) text[length] = '\0';
    return true;
}

}  // namespace res_detail

template <typename Visit>
bool for_each_resource(ResourceBytes script, Visit&& each) {
    using namespace res_detail;
    std::size_t at = 0;
    while (at < script.size()) {
        if (script.size() - at < 8) return false;
        const std::uint8_t* entry = script.data() + at;
        std::uint32_t data_size = read32(entry);
        std::uint32_t header_size = read32(entry + 4);
        std::size_t room = script.size() - at;
        if (header_size < 8 + 16 + 8 || header_size > room || data_size > room - header_size)
            return false;
        ResourceEntry found;
        std::size_t field = 8;
        bool named_name = false;
        char name_text[16];
        std::uint16_t name_number = 0;
        if (!read_name(entry, header_size, field, found.named_type, found.type.number,
                       found.type_name, sizeof found.type_name) ||
            !read_name(entry, header_size, field, named_name, name_number, name_text,
                       sizeof name_text))
            return false;
        field = (field + 3) & ~std::size_t(3);
        // data version (4), memory flags (2), language (2), version (4), characteristics (4)
        if (field + 16 > header_size) return false;
        found.language = read16(entry + field + 6);
        found.id = name_number;
        found.bytes = script.subspan(at + header_size, data_size);
        if (!named_name && (found.named_type || found.type.number != 0)) each(found);
        std::size_t next = (std::size_t(header_size) + data_size + 3) & ~std::size_t(3);
        at += std::min(next, room);
    }
    return true;
}

}  // namespace kestrel::platform
