// Reading the text files a user gives the host (panel files, scenarios) and
// showing their text in messages.
//
// A file is read whole, up to a bound: a file larger than the bound (a device
// that never ends, /dev/zero, included) is refused before its memory is
// spent, and a folder is named as one. Text from a user's file is shown in a
// message with control bytes and bytes that are not UTF-8 escaped as \xNN, so
// that a message never retitles, clears or otherwise drives the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel::host {

// The largest panel or scenario file the host reads, and its longest line.
inline constexpr std::size_t max_text_file_bytes = std::size_t(16) << 20;
inline constexpr std::size_t max_text_line_bytes = 64 * 1024;

// The file's bytes; throws HostError "PATH: cannot open the KIND file (...)",
// "PATH: is a folder, not a KIND file" (or a named pipe, a socket, a device:
// anything but a regular file is refused without waiting on it), "PATH: the
// KIND file is larger than 16 MB" or "PATH: cannot read the KIND file".
// `kind` is "panel" or "scenario".
std::string read_text_file(const std::string& path, std::string_view kind);

// The length of the valid UTF-8 sequence that starts at `at` (1 to 4), or 0
// where none does: a stray or overlong byte, a surrogate, a code past
// U+10FFFF, a sequence cut short.
std::size_t utf8_length(std::string_view text, std::size_t at);

// `text` with every control byte (below 0x20 but the tab, and 0x7F) and
// every byte that is not part of valid UTF-8 written as \xNN.
std::string shown_text(std::string_view text);

// `text` with &, <, > and " written as HTML entities, for the pages the host
// writes (the demo's, the gauge reference's and its SVG plots).
std::string html_escaped(std::string_view text);

}  // namespace kestrel::host
