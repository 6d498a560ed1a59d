// The parameter texts in words, for a read-me in plain text: every key of
// every gauge that reads one (parameter_keys.h), gauges that share their keys
// listed together, and what the texts of a panel file's gauge lines do.
#pragma once

#include <span>
#include <string>

#include "host/panel/panel_file.h"

namespace kestrel::host {

// Lines of at most this many characters, but for a word longer than a line.
inline constexpr std::size_t guide_width = 78;

// The gauges' keys, for the gauges named (a module's catalogue, in its
// order; those that read no text are left out), each gauge written as
// MODULE!GAUGE; then, when `panel` is given, each of its gauge lines with a
// text, key by key as the gauge reads it. Lines end in '\n'.
std::string parameter_guide(std::string_view module, std::span<const std::string> gauges,
                            const PanelConfig* panel = nullptr);

}  // namespace kestrel::host
