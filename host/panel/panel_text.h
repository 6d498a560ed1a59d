// The text helpers that the panel file's reader and its placing share: the
// case-blind comparison of names and the quoting of a user's text in a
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

// A user's text in a message, quoted, its control bytes escaped.
inline std::string quoted(std::string_view text) { return "'" + shown_text(text) + "'"; }

}  // namespace kestrel::host
