#include "host/core/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/core/host_error.h"

namespace kestrel::host {

std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = byte < 0x80                   ? 1
                               : byte > 0xF4                 ? 0
                               : byte >= 0xF0                ? 4
                               : byte >= 0xE0                ? 3
                               : byte >= 0xC2                ? 2
                                                             : 0;
    if (length == 0 || at + length > text.size()) return 0;
    std::uint32_t code = byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 1 && (code < smallest[length] || code > 0x10FFFF ||
                       (code >= 0xD800 && code <= 0xDFFF)))
        return 0;
    return length;
}


std::string read_text_file(const std::string& path, std::string_view kind) {
    const std::string what(kind);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw HostError(path + ": is a folder, not a " + what + " file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw HostError(path + ": cannot open the " + what + " file (" + std::strerror(errno) +
                        ")");
    std::string text;
    char block[65536];
    while (file) {
        file.read(block, sizeof block);
        text.append(block, static_cast<std::size_t>(file.gcount()));
        if (text.size() > max_text_file_bytes)
            throw HostError(path + ": the " + what + " file is larger than " +
                            std::to_string(max_text_file_bytes >> 20) + " MB");
    }
    if (file.bad()) throw HostError(path + ": cannot read the " + what + " file");
    return text;
}

std::string shown_text(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8_length(text, i);
        if (length == 0 || (length == 1 && ((byte < 0x20 && byte != '\t') || byte == 0x7F))) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
            ++i;
            continue;
        }
        shown.append(text.substr(i, length));
        i += length;
    }
    return shown;
}

std::string html_escaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace kestrel::host
