// The scanner every gauge uses to read its parameter text: key letters, the
// comment rule, numbers, panel names and tooltip window names. A key's value
// begins at the very next character, so callers pass the text right after
// the key they found.
#pragma once

#include <cstdint>

#include "kestrel/gauge_interface.h"

namespace kestrel::params {

// The parameter text of a placed gauge: 8-bit, zero-terminated, owned by the
// host; it may be absent or empty.
using ParameterString = char*;

// A panel window number; -1 for none.
using PanelIdentifier = std::int32_t;

inline constexpr PanelIdentifier no_panel = -1;

// The position of the first occurrence of `key` in `text`, or null when there
// is none or when a comment character ('/', '#', '\'') comes before it.
char* find_parameter_key(char* text, char key);
const char* find_parameter_key(const char* text, char key);

// Leading white space, an optional sign, then decimal digits up to the first
// non-digit; no digits give 0. Beyond the 32-bit range the value saturates.
std::int32_t read_parameter_number(const char* text);

// A panel name at the very start of the text, else a number; -1 for an absent
// or empty text.
PanelIdentifier read_panel_identifier(const char* text);

// A tooltip window name at the very start of the text, else a number of at
// least 0xA000; 0 for none.
std::uint32_t read_tooltip_id(const char* text);

// 1 when the gauge's parameter text has the key s followed by the number 1.
int read_parameter_flag(const GaugeHeader* gauge);

}  // namespace kestrel::params
