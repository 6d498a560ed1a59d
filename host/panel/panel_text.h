// The text helpers that the panel file's reader, its placing and its editing
// share: the case-blind comparison of names, the blanks and comments of a
// line as the reader sees them, and the quoting of a user's text in a
// diagnostic. For the panel's own .cpp files.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "host/core/text_file.h"

namespace kestrel::host {

inline bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

inline bool starts_with_text(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && same_text(text.substr(0, start.size()), start);
}

// What the reader takes for a blank around a word, a value or a line.
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Where a comment ("//" or ';') starts in the text, or npos.
inline std::size_t comment_at(std::string_view text) {
    return std::min(text.find("//"), text.find(';'));
}

inline std::string_view without_comment(std::string_view text) {
    std::size_t at = comment_at(text);
    return trim(at == std::string_view::npos ? text : text.substr(0, at));
}

inline bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// WORD followed by at least one digit: "Window00", "gauge12", "file_1024".
inline bool numbered(std::string_view name, std::string_view word) {
    return starts_with_text(name, word) && all_digits(name.substr(word.size()));
}

// A user's text in a message, quoted, its control bytes escaped.
inline std::string quoted(std::string_view text) { return "'" + shown_text(text) + "'"; }

}  // namespace kestrel::host
