// Tooltip texts: the host's own text table, the format texts with their
// placeholders, and the conversion of the module's Windows-1252 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// The host's text for a tooltip or help text id. An id the table does not
// hold gives "Text 0xABCD", so a tooltip is never silently empty.
std::string host_text(std::uint32_t text_id);

// Fills the placeholders %N!FORMAT! of a format text (N from 1 to the
// argument count; FORMAT a printf conversion: d, s, or a number format such as
// 07.2f) from the argument callbacks. d truncates towards zero. A placeholder
// that names no argument, that cannot be read, or whose width or precision is
// more than 512 (more than one argument is shown with), stays as written.
// Input and result are Windows-1252.
std::string format_tooltip(const char* format, std::uint32_t argument_count,
                           TooltipArgument* arguments);

// A module text in UTF-8. The five bytes Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90 and 0x9D) become U+FFFD.
std::string windows1252_to_utf8(std::string_view text);

// The other way, for texts handed to the module (parameter texts): a
// character the code page lacks, or a malformed sequence, becomes '?'.
std::string utf8_to_windows1252(std::string_view text);

}  // namespace kestrel::host
