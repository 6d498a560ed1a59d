#include "host/core/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/core/host_error.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrel::host {

std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = byte < 0x80    ? 1
                               : byte > 0xF4  ? 0
                               : byte >= 0xF0 ? 4
                               : byte >= 0xE0 ? 3
                               : byte >= 0xC2 ? 2
                                              : 0;
    if (length == 0 || at + length > text.size()) return 0;
    std::uint32_t code = byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 1 &&
        (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
        return 0;
    return length;
}

namespace {

// What a path that is not a regular file names, for the refusal.
const char* kind_of_special_file(const std::filesystem::file_status& status) {
    using std::filesystem::file_type;
    switch (status.type()) {
    case file_type::directory:
        return "a folder";
    case file_type::fifo:
        return "a named pipe";
    case file_type::socket:
        return "a socket";
    case file_type::block:
    case file_type::character:
        return "a device";
    default:
        return "no regular file";
    }
}

std::string refusal(const std::string& path, const char* kind, const std::string& what) {
    return path + ": is " + kind + ", not a " + what + " file";
}

}  // namespace

std::string read_text_file(const std::string& path, std::string_view kind) {
    const std::string what(kind);
#if defined(_WIN32)
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw HostError(refusal(path, kind_of_special_file(status), what));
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
#else
    // A named pipe or a device would hold the caller until somebody writes
    // to it: what the path names is refused before it is opened, and what
    // was opened (without waiting, should the path have changed since) is
    // checked again.
    std::error_code error;
    const std::filesystem::file_status named = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(named) && !std::filesystem::is_regular_file(named))
        throw HostError(refusal(path, kind_of_special_file(named), what));
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        throw HostError(path + ": cannot open the " + what + " file (" + std::strerror(errno) +
                        ")");
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw HostError(path + ": cannot read the " + what + " file (" + std::strerror(errno) +
                        ")");
    if (!S_ISREG(status.st_mode)) {
        const auto type = S_ISDIR(status.st_mode)    ? std::filesystem::file_type::directory
                          : S_ISFIFO(status.st_mode) ? std::filesystem::file_type::fifo
                          : S_ISSOCK(status.st_mode) ? std::filesystem::file_type::socket
                          : S_ISCHR(status.st_mode)  ? std::filesystem::file_type::character
                          : S_ISBLK(status.st_mode)  ? std::filesystem::file_type::block
                                                     : std::filesystem::file_type::unknown;
        throw HostError(
            refusal(path, kind_of_special_file(std::filesystem::file_status(type)), what));
    }
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw HostError(path + ": cannot read the " + what + " file");
        if (got == 0) break;
        text.append(block, static_cast<std::size_t>(got));
        if (text.size() > max_text_file_bytes)
            throw HostError(path + ": the " + what + " file is larger than " +
                            std::to_string(max_text_file_bytes >> 20) + " MB");
    }
    return text;
#endif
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
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace kestrel::host
