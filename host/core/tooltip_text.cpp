#include "host/core/tooltip_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kestrel::host {
namespace {

// Placeholders never grow past this; anything longer is not one of ours.
constexpr std::size_t max_format_length = 16;
constexpr std::size_t max_tooltip_length = 1024;

long long truncated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18) return std::numeric_limits<long long>::max();
    if (value <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);  // towards zero
}

// The buffer one argument is printed into.
constexpr std::size_t print_buffer_size = 512;

// A printf conversion the host accepts: flags 0 - + blank, width, precision,
// then d, s or f. A width or precision larger than the print buffer could
// show is refused: printf would spend seconds and hundreds of megabytes on a
// number of a million digits, to be cut at the buffer's end.
bool valid_format(const std::string& format) {
    if (format.empty() || format.size() > max_format_length) return false;
    std::size_t i = 0;
    auto digits_at_most = [&](std::size_t largest) {
        std::size_t number = 0;
        while (i < format.size() - 1 && std::isdigit(static_cast<unsigned char>(format[i]))) {
            number = std::min<std::size_t>(number * 10 + static_cast<std::size_t>(format[i] - '0'),
                                           largest + 1);
            ++i;
        }
        return number <= largest;
    };
    while (i < format.size() - 1 && std::strchr("0-+ ", format[i])) ++i;
    if (!digits_at_most(print_buffer_size)) return false;
    if (i < format.size() - 1 && format[i] == '.') {
        ++i;
        if (!digits_at_most(print_buffer_size)) return false;
    }
    return i == format.size() - 1 && std::strchr("dsf", format[i]);
}

// One argument printed by its format, or false when it cannot be.
bool print_argument(const std::string& format, TooltipArgument& argument, std::string& out) {
    char conversion = format.back();
    std::string spec = "%" + format;
    char buffer[print_buffer_size];
    int written = -1;
    if (conversion == 's') {
        const char* text = argument.text ? argument.text(&argument) : nullptr;
        if (!text) return false;
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(), text);
    } else {
        double value = argument.number ? argument.number(&argument) : 0.0;
        if (!argument.number) return false;
        if (conversion == 'd') {
            spec.back() = 'l';
            spec += "ld";
            written = std::snprintf(buffer, sizeof buffer, spec.c_str(), truncated(value));
        } else {
            written = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
        }
    }
    if (written < 0) return false;
    out.append(buffer, std::strlen(buffer));
    return true;
}

}  // namespace

std::string format_tooltip(const char* format, std::uint32_t argument_count,
                           TooltipArgument* arguments) {
    std::string out;
    if (!format) return out;
    const char* p = format;
    while (*p && out.size() < max_tooltip_length) {
        // %N!FORMAT!
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[2] == '!') {
            const char* close = std::strchr(p + 3, '!');
            if (close) {
                std::uint32_t number = static_cast<std::uint32_t>(p[1] - '0');
                std::string spec(p + 3, static_cast<std::size_t>(close - (p + 3)));
                if (arguments && number <= argument_count && valid_format(spec) &&
                    print_argument(spec, arguments[number - 1], out)) {
                    p = close + 1;
                    continue;
                }
            }
        }
        out += *p++;
    }
    if (out.size() > max_tooltip_length) out.resize(max_tooltip_length);
    return out;
}

namespace {

// Code points of 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t windows1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string windows1252_to_utf8(std::string_view text) {
    const auto& high = windows1252_high;
    std::string out;
    out.reserve(text.size());
    for (unsigned char byte : text) {
        char32_t code = byte;
        if (byte >= 0x80 && byte <= 0x9F) code = high[byte - 0x80] ? high[byte - 0x80] : 0xFFFD;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_windows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        std::size_t length = 0;
        if (byte < 0x80) {
            code = byte;
            length = 1;
        } else if ((byte & 0xE0) == 0xC0) {
            code = byte & 0x1F;
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            code = byte & 0x0F;
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            code = byte & 0x07;
            length = 4;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        i += length;
        char mapped = '?';
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            mapped = static_cast<char>(code);
        } else {
            for (int k = 0; k < 32; ++k)
                if (windows1252_high[k] && windows1252_high[k] == code)
                    mapped = static_cast<char>(0x80 + k);
        }
        out += mapped;
    }
    return out;
}

}  // namespace kestrel::host
